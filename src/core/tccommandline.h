#pragma once
#include "core/tccommandrun.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The program without a window: runs a project's sections with the same runs, requests and
// arguments as the window, prints a line per file and a summary (or one JSON report), and
// says by its exit status whether everything compiled. Reads the arguments and hands them on:
// a run to TCCommandRun, a site to TCCommandSite, a watch to TCCommandWatch.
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
    // As typed: the option that lets a project write outside its own folder.
    static QString allowOutsideOption();

private:
    int runProject(const QString &path, const QString &only);

    TCCommandRun m_runner;
};
