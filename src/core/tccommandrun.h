#pragma once
#include "core/tccommandreport.h"
#include "core/tcproject.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

class TCRun;
class TCSiteBuild;

// Runs a project's sections without a window, with the same runs, requests and arguments as the
// window: checks the project first, compiles the files whose outputs are not up to date, reports
// each file in its place among the section's files, and stops every tool on Ctrl+C or SIGTERM.
class TCCommandRun : public QObject {
    Q_OBJECT

public:
    explicit TCCommandRun(QObject *parent = nullptr);

    TCCommandReport &report() { return m_report; }
    void setForce(bool force) { m_force = force; }
    bool force() const { return m_force; }
    void setAllowOutside(bool allow) { m_allowOutside = allow; }

    // The sections to run, or false with the reason printed.
    bool loadProject(const QString &path, const QString &only, TCProject *project,
                     QVector<TCProject::Section> *sections);
    // Runs one section, or only the files of it in subset (nothing when subset holds none of
    // them); false when it was interrupted.
    bool runSection(const TCProject &project, const TCProject::Section &section,
                    const QSet<QString> *subset = nullptr);

    // From here on Ctrl+C and SIGTERM stop what runs.
    void installSignalHandlers();
    bool isInterrupted() const { return m_interrupted; }
    // Asked as each file is recorded: after a stop what the tools say is no file's outcome.
    bool stopCame();
    // What a stop ends: a site's build, else the section's run.
    void setBuild(TCSiteBuild *build) { m_build = build; }
    void setRun(TCRun *run) { m_run = run; }
    bool isRunning() const { return m_run; }

signals:
    // Ctrl+C or SIGTERM came.
    void interrupted();

private:
    void interrupt();

    TCCommandReport m_report;
    bool m_force = false;
    bool m_allowOutside = false;
    bool m_interrupted = false;
    TCRun *m_run = nullptr;
    TCSiteBuild *m_build = nullptr;
};
