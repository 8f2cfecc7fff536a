#pragma once
#include "core/tcfileset.h"
#include "core/tcproject.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class TCRun;

// What the command line prints: a line per file and a summary on standard output, or one JSON
// report there instead; notes, warnings and the progress line on standard error.
class TCCommandReport {
    Q_DECLARE_TR_FUNCTIONS(TCCommandReport)

public:
    TCCommandReport();

    // Done first, before anything is opened: see the definition.
    static void fillClosedStreams();

    void setJson(bool json) { m_json = json; }
    bool json() const { return m_json; }
    // A watch's lines start with the time of day.
    void setWatching(bool watching) { m_watching = watching; }
    static QString clockTime();

    // A file compiled by the run, or failed: by the run's result, or for the reason why.
    void fileEnded(const TCProject &project, const TCProject::Section &section, const QString &file,
                   const TCRun *run, const QString &why);
    void upToDate(const TCProject &project, const TCProject::Section &section, const QString &file,
                  const QString &output);
    void missingFolder(const TCProject &project, const TCProject::Section &section, const QString &folder);
    // What a scan met and could not take.
    void leftOut(const TCProject &project, const TCProject::Section &section, const TCFileSet::LeftOut &left);
    // What a site's build does besides compiling.
    void copied(const TCProject &project, const QString &source, const QString &output);
    void copyFailed(const TCProject &project, const QString &source, const QString &why);
    void removed(const TCProject &project, const QString &output);
    // A failure that is no file's: a merged output the run could not write.
    void countFailure() { ++m_failed; }
    void fileStarted(int done, int total, const QString &key, const QString &file);

    int compiledCount() const { return m_compiled; }
    int failedCount() const { return m_failed; }
    bool folderMissing() const { return m_missingFolder; }
    // The summary line up to its sizes: "N compiled, N failed", what more, the sizes.
    QString countsLine(const QString &more = QString()) const;
    // The files and counts, for a site's build to complete and print().
    QJsonObject jsonReport() const;
    void print(const QJsonObject &report);
    // After a project's sections ran: the summary line or the whole JSON report.
    void summary(qint64 elapsedMs);

    void out(const QString &text);
    void err(const QString &text);
    void progress(const QString &text);
    // Why standard output could not be written; empty while it could.
    QString lost() const { return m_reportLost; }

private:
    // One file's entry in the JSON report; a size below 0 is none.
    static QJsonObject entry(const QJsonValue &section, const QJsonValue &input, const QJsonValue &output,
                             const QString &status, qint64 inputBytes, qint64 outputBytes,
                             const QStringList &messages);

    QString m_reportLost;
    bool m_json = false;
    bool m_watching = false;
    bool m_terminal = false;
    bool m_progressShown = false;
    int m_compiled = 0;
    int m_failed = 0;
    int m_upToDate = 0;
    bool m_missingFolder = false;
    qint64 m_bytesIn = 0;
    qint64 m_bytesOut = 0;
    QJsonArray m_files;
    QJsonArray m_leftOut; // entries the folder scans could not take, and why
};
