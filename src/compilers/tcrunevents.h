#pragma once
#include <QHash>
#include <QObject>

class TCRun;

// Turns a run's signals into the application's compile events, so that the activity log and
// the workspace see a run as they always have: each piece of a tool's output, each file's
// report in file order, and the run's own notes.
class TCRunEvents : public QObject {
    Q_OBJECT
public:
    explicit TCRunEvents(TCRun *run, QObject *parent = nullptr);
    // Hands every event posted so far to the application's filters.
    void deliver();

private:
    // How much of one file's output goes to the activity log while its tool runs: a tool
    // that prints megabytes would keep the window busy drawing it. The file's report holds
    // what was kept of it.
    static constexpr qint64 LiveOutputBytes = 64 * 1024;

    void postOutput(const QString &file, const QByteArray &data, bool standardError);

    TCRun *m_run = nullptr;
    QHash<QString, qint64> m_liveBytes;
};
