#pragma once
#include "core/tcproject.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>

class TCCommandRun;
class TCWatcher;

// Watching without a window: brings the project up to date, then compiles what each change
// touched (a file, a file the options name, the project file itself) until Ctrl+C or SIGTERM.
class TCCommandWatch : public QObject {
    Q_OBJECT

public:
    explicit TCCommandWatch(TCCommandRun *run, QObject *parent = nullptr);
    // Returns the exit status.
    int watch(const QString &path, const QString &only);

private:
    // What the watch looks at for these sections: their files and folders, the project file.
    void watchSections();
    void compileChanges(const QStringList &files);

    TCCommandRun *m_run;
    TCWatcher *m_watcher = nullptr;
    QString m_only;
    TCProject m_project;
    QVector<TCProject::Section> m_sections;
    QStringList m_pending;
    QByteArray m_projectBytes; // of the project file last read
    // The files sections' options name (externs, flag files), with the sections naming them.
    QHash<QString, QSet<int>> m_namedBy;
};
