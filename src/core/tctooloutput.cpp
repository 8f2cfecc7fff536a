#include "core/tctooloutput.h"

#include "core/tctoolmessages.h"

QString toolText(const QByteArray &data)
{
    QString text = QString::fromUtf8(data.constData(), data.size());
    // A NUL would end the text in most of what shows it: it shows as the symbol for NUL.
    text.replace(QChar(0), QChar(0x2400));
    return text;
}

namespace {
// Cuts the front of tail, at a line's end where it can, so that about TailBytes stay; the
// error lines of what goes are added to kept. atLine: the tail starts a line.
void cutFront(QByteArray &tail, qint64 &dropped, QByteArray &kept, bool &atLine)
{
    int cut = tail.size() - TCToolOutput::TailBytes;
    const int lineEnd = tail.lastIndexOf('\n', cut - 1);
    if (lineEnd > 0)
        cut = lineEnd + 1;
    if (kept.size() < TCToolOutput::KeptErrorBytes) {
        // Whole lines only: a front that goes on with a line cut earlier starts at its next line.
        const QByteArray piece = tail.left(cut);
        kept += TCToolMessages::errorLines(atLine ? piece : piece.mid(piece.indexOf('\n') + 1))
                    .left(TCToolOutput::KeptErrorBytes - kept.size());
    }
    atLine = lineEnd > 0;
    dropped += cut;
    tail.remove(0, cut);
}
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
    if (m_tail.size() > 2 * TailBytes)
        cutFront(m_tail, m_dropped, m_keptErrors, m_tailAtLine);
}

void TCToolOutput::appendLine(const QString &text)
{
    append(text.toUtf8() + '\n', Program);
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
    if (tail.size() > TailBytes)
        cutFront(tail, dropped, kept, atLine);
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
