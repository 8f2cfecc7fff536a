#include "core/tctooloutput.h"

#include "core/tctoolmessages.h"

QString toolText(const QByteArray &data)
{
    QString text = QString::fromUtf8(data.constData(), data.size());
    // A NUL would end the text in most of what shows it: it shows as the symbol for NUL.
    text.replace(QChar(0), QChar(0x2400));
    return text;
}

void TCToolOutput::append(const QByteArray &data, Channel channel)
{
    if (data.isEmpty())
        return;
    QByteArray piece;
    // Pieces of two streams do not continue each other's lines.
    const QByteArray &last = m_tail.isEmpty() ? m_head : m_tail;
    if (channel != m_channel && !last.isEmpty() && !last.endsWith('\n'))
        piece += '\n';
    piece += data;
    m_channel = channel;
    m_size += piece.size();
    if (m_tail.isEmpty() && m_head.size() < HeadBytes) {
        const int room = HeadBytes - m_head.size();
        m_head += piece.left(room);
        if (piece.size() <= room)
            return;
        piece = piece.mid(room);
        m_tailAtLine = m_head.endsWith('\n');
    }
    m_tail += piece;
    // Cut in large steps, so that each byte is moved a bounded number of times.
    if (m_tail.size() > 2 * TailBytes) {
        int cut = m_tail.size() - TailBytes;
        // At a line's end, so that the lines cut are whole for the errors kept of them.
        const int lineEnd = m_tail.lastIndexOf('\n', cut - 1);
        if (lineEnd > 0)
            cut = lineEnd + 1;
        keepErrors(m_tail.left(cut));
        m_tailAtLine = lineEnd > 0;
        m_tail.remove(0, cut);
        m_dropped += cut;
    }
}

void TCToolOutput::appendLine(const QString &text)
{
    append(text.toUtf8() + '\n', Program);
}

void TCToolOutput::keepErrors(const QByteArray &cut)
{
    if (m_keptErrors.size() >= KeptErrorBytes)
        return;
    const QByteArray errors = TCToolMessages::errorLines(m_tailAtLine ? cut : cut.mid(cut.indexOf('\n') + 1));
    m_keptErrors += errors.left(KeptErrorBytes - m_keptErrors.size());
}

void TCToolOutput::prependLines(const QStringList &lines)
{
    TCToolOutput joined;
    for (const QString &line : lines)
        joined.appendLine(line);
    if (!isEmpty())
        joined.append(text().toUtf8(), m_channel);
    *this = joined;
}

QString TCToolOutput::text() const
{
    QByteArray tail = m_tail;
    qint64 dropped = m_dropped;
    QByteArray kept = m_keptErrors;
    bool atLine = m_tailAtLine;
    if (tail.size() > TailBytes) {
        int cut = tail.size() - TailBytes;
        const int lineEnd = tail.lastIndexOf('\n', cut - 1);
        if (lineEnd > 0)
            cut = lineEnd + 1;
        const QByteArray piece = atLine ? tail.left(cut) : tail.left(cut).mid(tail.indexOf('\n') + 1);
        if (kept.size() < KeptErrorBytes)
            kept += TCToolMessages::errorLines(piece).left(KeptErrorBytes - kept.size());
        atLine = lineEnd > 0;
        dropped += cut;
        tail.remove(0, cut);
    }
    if (dropped == 0)
        return toolText(m_head + tail);
    // Whole lines on both sides of the gap.
    QByteArray head = m_head;
    const int headEnd = head.lastIndexOf('\n');
    if (headEnd >= 0) {
        dropped += head.size() - headEnd - 1;
        head.truncate(headEnd + 1);
    }
    const int tailStart = atLine ? -1 : tail.indexOf('\n');
    if (tailStart >= 0) {
        dropped += tailStart + 1;
        tail.remove(0, tailStart + 1);
    }
    return toolText(head) + tr("[… %L1 bytes of the tool's output left out …]").arg(dropped - kept.size())
         + QLatin1Char('\n') + toolText(kept) + toolText(tail);
}
