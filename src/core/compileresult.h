#pragma once
#include "core/tcfileset.h"

#include <QCoreApplication>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// What a run did: a run-wide error or message, and every file sorted by outcome
// with what its tool printed.
class CompileResult {
    Q_DECLARE_TR_FUNCTIONS(CompileResult)

public:
    // Lines of a file's log that its report in the activity log shows.
    static constexpr int ReportLines = 200;

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool isError() const { return m_error; }
    bool error() const { return m_error; }
    QString message() const { return m_message; }
    // A failure of the run as a whole.
    void setError(const QString &message);
    void setMessage(const QString &message);
    QString root() const { return m_root; }
    void setRoot(const QString &root) { m_root = root; }

    QStringList successful() const { return m_successful; }
    QStringList failed() const { return m_failed; }
    QStringList pending() const { return m_pending; }
    void setPending(const QStringList &files) { m_pending = files; }
    // Pending, then successful, then failed.
    QStringList allFiles() const;
    // Move one pending entry of the file; a file that is not pending is left alone.
    // A successful file also records where its output went (its own file, or the merged
    // file holding it) and how many bytes the tool wrote for it; a negative size is read
    // from the output file now. The source's size is taken now as well.
    void markSuccessful(const QString &file, const QString &output = QString(), qint64 outputSize = -1);
    void markFailed(const QString &file);
    // Moves a successful or failed file back to the front of pending, forgetting its output.
    void markPending(const QString &file);

    void appendLog(const QString &file, const QString &text);
    // Errors the tool reported for a file it still compiled (a page whose embedded script it
    // could not read stays as it was, and the tool ends well).
    int errorCount(const QString &file) const { return m_errorCounts.value(file); }
    void setErrorCount(const QString &file, int count);
    // How many lines of a tool's output report an error.
    static int countErrors(const QString &log);
    QString logText(const QString &file) const;

    // Sizes of a successful file; -1 when unknown.
    QString outputPath(const QString &file) const;
    qint64 sourceSize(const QString &file) const;
    qint64 outputSize(const QString &file) const;
    // The merged output file of a merged run; empty otherwise.
    QString mergedFile() const { return m_mergedFile; }
    void setMergedFile(const QString &path) { m_mergedFile = path; }
    // The digest of the bytes a file's tool read, taken before the tool started; empty when
    // no tool started for it.
    QString inputDigest(const QString &file) const { return m_inputDigests.value(file); }
    void setInputDigest(const QString &file, const QString &digest) { m_inputDigests.insert(file, digest); }
    // What the run put beside a file's output (source maps, renaming maps, legal-comment files).
    QStringList sideFiles(const QString &file) const { return m_sideFiles.value(file); }
    void setSideFiles(const QString &file, const QStringList &paths) { m_sideFiles.insert(file, paths); }

    // The compressed copies written beside a successful file's output; -1 where none was.
    void setCompressedSizes(const QString &file, qint64 gzipBytes, qint64 brotliBytes);
    qint64 gzipSize(const QString &file) const { return m_compressed.value(file, {-1, -1}).first; }
    qint64 brotliSize(const QString &file) const { return m_compressed.value(file, {-1, -1}).second; }
    // Takes in another run's files with everything recorded for them; the run-wide error,
    // message, merged file and time stay this result's own.
    void append(const CompileResult &other);

    qint64 elapsedMs() const { return m_elapsedMs; }
    void setElapsedMs(qint64 ms) { m_elapsedMs = ms; }

    // The activity log's block for a file whose outcome is recorded: its outcome line
    // and, under it, what the tool printed for it.
    QString fileReport(const QString &file) const;
    // The file's sizes and saving, e.g. "1,200 → 400 bytes, 66.7% saved".
    QString sizeReport(const QString &file) const;
    // The run in one line: files, bytes in and out, saving and time; a merged run names
    // its output file and how many of the run's files it holds.
    QString summary() const;

    static QString bytesText(qint64 bytes);
    // Sizes before and after and the saving, e.g. "1,200 → 400 bytes, 66.7% saved".
    static QString sizesText(qint64 source, qint64 output);
    // How much smaller the output is than its source, in percent.
    static QString savingText(qint64 source, qint64 output);
    static QString durationText(qint64 ms);

private:
    QString shownPath(const QString &file) const;

    int m_type = TCFileType::AnyFile;
    bool m_error = true;
    QString m_message = tr("An error occurred. Please try again later.");
    QString m_root;
    QStringList m_successful;
    QStringList m_failed;
    QStringList m_pending;
    QMap<QString, QString> m_logs;
    QMap<QString, int> m_errorCounts;
    struct Output {
        QString path;
        qint64 sourceSize = -1;
        qint64 size = -1;
    };
    QMap<QString, Output> m_outputs;
    QString m_mergedFile;
    QMap<QString, QString> m_inputDigests;
    QMap<QString, QStringList> m_sideFiles;
    QMap<QString, QPair<qint64, qint64>> m_compressed; // gzip, brotli
    qint64 m_elapsedMs = 0;
};
