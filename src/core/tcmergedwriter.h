#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

class QSaveFile;

// Writes the pieces of a merged run beside the merged output file and puts them in place
// only at the end: the file then holds either its earlier content, untouched, or one
// run's complete output.
class TCMergedWriter {
    Q_DECLARE_TR_FUNCTIONS(TCMergedWriter)

public:
    explicit TCMergedWriter(const QString &destination = QString());
    ~TCMergedWriter();

    QString destination() const { return m_destination; }
    // Appends "// Data <number>", the piece and a blank line. On failure says why; once the
    // file could not be opened every later piece fails with the same reason.
    bool append(int number, const QByteArray &piece, QString *why);
    int pieceCount() const { return m_pieces; }
    // Why a write failed; empty while none has.
    QString writeError() const { return m_writeError; }
    // Puts the pieces in place; with no piece written the earlier file is left alone.
    bool commit(QString *why);
    // Drops what was written; the earlier file stays as it was.
    void discard();

private:
    QString m_destination;
    std::unique_ptr<QSaveFile> m_file;
    QString m_openError;
    QString m_writeError;
    int m_pieces = 0;
};
