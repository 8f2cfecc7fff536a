/*
 * Gathers a merged run's pieces in one QSaveFile and replaces the destination only on commit.
 * append opens the file lazily on the first piece, so a run that appends nothing never creates it.
 * Each append then adds one numbered block. A run ends with commit or discard. After any short
 * write, commit discards everything instead of publishing output with a cut-off piece in it.
 */
#include "core/tcmergedwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TCMergedWriter::TCMergedWriter(const QString &destination) : m_destination(destination) {}

TCMergedWriter::~TCMergedWriter() = default;

bool TCMergedWriter::append(int number, const QByteArray &piece, QString *why)
{
    if (!m_openError.isEmpty()) {
        *why = m_openError;
        return false;
    }
    if (!m_file) {
        // The destination's folder is created first, because QSaveFile needs it to exist. mkpath's
        // result is not checked: a folder that could not be made shows up as the open failure
        // below.
        QDir().mkpath(QFileInfo(m_destination).absolutePath());
        m_file = std::make_unique<QSaveFile>(m_destination);
        // Unbuffered: a full disk shows at the write that meets it, with its cause.
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_openError = tr("Not compiled into the merged output: \"%1\" could not be opened for writing (%2).")
                              .arg(m_destination, m_file->errorString());
            m_file.reset();
            *why = m_openError;
            return false;
        }
    }
    // For example, number 3 and piece "a=1" give "// Data 3\na=1\n\n", which is 15 bytes.
    const QByteArray block = QByteArrayLiteral("// Data ") + QByteArray::number(number) + '\n' + piece
                           + QByteArrayLiteral("\n\n");
    // A write that meets the disk's end writes what fits; the next one says why it stopped.
    qint64 done = 0;
    while (done < block.size()) {
        const qint64 written = m_file->write(block.constData() + done, block.size() - done);
        if (written <= 0)
            break;
        done += written;
    }
    if (done != block.size()) {
        m_writeError = m_file->errorString();
        *why = tr("Not compiled into the merged output: writing to \"%1\" failed (%2).").arg(m_destination, m_writeError);
        return false;
    }
    // Only complete blocks are counted. commit uses a count of zero to leave the earlier file
    // untouched.
    ++m_pieces;
    return true;
}

bool TCMergedWriter::commit(QString *why)
{
    // What was written after a failed write would follow a cut-off piece.
    if (!m_writeError.isEmpty()) {
        discard();
        *why = tr("The merged output \"%1\" could not be written (%2); it was left as it was.")
                   .arg(m_destination, m_writeError);
        return false;
    }
    if (!m_file || m_pieces == 0) {
        discard();
        return true;
    }
    const bool done = m_file->commit();
    if (!done)
        *why = tr("The merged output \"%1\" could not be written (%2).")
                   .arg(m_destination, m_file->errorString());
    // The file is released even on success, so a second commit finds no file and returns true
    // without touching the destination.
    m_file.reset();
    return done;
}

void TCMergedWriter::discard()
{
    // cancelWriting, then the reset, drops the temporary file, so the destination keeps its
    // earlier content.
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
