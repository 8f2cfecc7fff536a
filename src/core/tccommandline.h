#pragma once
#include "core/tcproject.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

class TCRun;
class TCSiteBuild;
class TCWatcher;

// The program without a window: runs a project's sections with the same runs, requests and
// arguments as the window, prints a line per file and a summary (or one JSON report), and
// says by its exit status whether everything compiled.
class TCCommandLine : public QObject {
    Q_OBJECT

public:
    enum Status : int {
        AllCompiled = 0,
        SomeFailed = 1,
        NothingRan = 2, // usage error, unreadable or invalid project
        // Everything ran, but what it printed could not all be written.
        ReportLost = 3,
        Interrupted = 130,
        // Watching ends by a signal: that is how it normally ends.
        WatchEnded = 0,
    };

    // Whether these arguments ask for the command line rather than the window.
    static bool wanted(int argc, char **argv);
    // Makes the application object, runs what the arguments ask and returns the exit status.
    static int exec(int argc, char **argv);

    explicit TCCommandLine(QObject *parent = nullptr);
    int run(const QStringList &arguments);

    static QString usage();

private:
    // The sections to run, or an empty list with the reason printed (exit 2).
    bool loadProject(const QString &path, const QString &only, TCProject *project,
                     QVector<TCProject::Section> *sections);
    int runProject(const QString &path, const QString &only, bool json);
    int watchProject(const QString &path, const QString &only);
    // A site project: the whole site into its output.
    int buildSite(const TCProject &project);
    // Runs one section, or only the files of it in subset; false when it was interrupted.
    bool runSection(const TCProject &project, const TCProject::Section &section,
                    const QSet<QString> *subset = nullptr);
    void report(const TCProject &project, const TCProject::Section &section, const QString &file,
                const TCRun *run, const QString &why);
    void reportUpToDate(const TCProject &project, const TCProject::Section &section, const QString &file,
                        const QString &output);
    // What the watch looks at for these sections: their files and folders, the project file.
    void watchSections(const TCProject &project, const QVector<TCProject::Section> &sections);
    void compileChanges(const QStringList &files);
    void progress(const QString &text);
    void interrupt();
    // Reads a signal the handler passed on; false when none is waiting.
    static bool takeSignal();
    void installSignalHandlers();

    void out(const QString &text);
    void err(const QString &text);

    // Why standard output could not be written; empty while it could.
    QString m_reportLost;
    bool m_allowOutside = false;
    bool m_json = false;
    bool m_force = false;
    bool m_watching = false;
    int m_upToDate = 0;
    TCWatcher *m_watcher = nullptr;
    QString m_only;
    TCProject m_project;
    QVector<TCProject::Section> m_sections;
    QStringList m_pending;
    QByteArray m_projectBytes; // of the project file last read
    // The files sections' options name (externs, flag files), with the sections naming them.
    QHash<QString, QSet<int>> m_namedBy;
    std::function<void()> m_stopWatching;
    bool m_terminal = false;
    bool m_interrupted = false;
    bool m_progressShown = false;
    TCRun *m_run = nullptr;
    TCSiteBuild *m_build = nullptr;
    int m_compiled = 0;
    int m_failed = 0;
    bool m_missingFolder = false;
    qint64 m_bytesIn = 0;
    qint64 m_bytesOut = 0;
    QJsonArray m_files;
    QJsonArray m_leftOut; // entries the folder scans could not take, and why
};
