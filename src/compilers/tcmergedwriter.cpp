/*
 * Collects numbered pieces into one destination file through a QSaveFile, so the destination is
 * replaced only when commit succeeds. The file is opened on the first append, with any missing
 * folders created first. An open failure is remembered and returned by every later append. commit
 * with no pieces written cancels instead of writing, and discard throws away whatever was written.
 */
#include "compilers/tcmergedwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TCMergedWriter::TCMergedWriter(const QString &destination) : m_destination(destination) {}

TCMergedWriter::~TCMergedWriter() = default;

bool TCMergedWriter::append(int number, const QByteArray &piece, QString *why)
{
    // Once opening has failed, every later append fails with the same message and does not retry.
    if (!m_openError.isEmpty()) {
        *why = m_openError;
        return false;
    }
    if (!m_file) {
        QDir().mkpath(QFileInfo(m_destination).absolutePath());
        m_file = std::make_unique<QSaveFile>(m_destination);
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_openError = tr("Not compiled into the merged output: \"%1\" could not be opened for writing (%2).")
                              .arg(m_destination, m_file->errorString());
            m_file.reset();
            *why = m_openError;
            return false;
        }
    }
    // For number 3 the block is "// Data 3\n", then the piece, then a blank line.
    const QByteArray block = QByteArrayLiteral("// Data ") + QByteArray::number(number) + '\n' + piece
                           + QByteArrayLiteral("\n\n");
    // A short write fails only this piece: the file stays open and the piece is not counted.
    if (m_file->write(block) != block.size()) {
        *why = tr("Not compiled into the merged output: writing to \"%1\" failed (%2).")
                   .arg(m_destination, m_file->errorString());
        return false;
    }
    ++m_pieces;
    return true;
}

bool TCMergedWriter::commit(QString *why)
{
    // Nothing opened or nothing written counts as success and leaves the destination untouched.
    if (!m_file || m_pieces == 0) {
        discard();
        return true;
    }
    const bool done = m_file->commit();
    if (!done)
        *why = tr("The merged output \"%1\" could not be written (%2).")
                   .arg(m_destination, m_file->errorString());
    // Reset whether or not the commit worked, so a later append opens the destination again.
    m_file.reset();
    return done;
}

void TCMergedWriter::discard()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
