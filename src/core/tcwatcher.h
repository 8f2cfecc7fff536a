#pragma once
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

// Watches a project's files and folders (with everything below them) and says which files
// changed, appeared or went, once the changes have settled: an editor's save (write, rename,
// touch) is one change. Ignored folders (the outputs) and the program's own temporary folders
// never count, so watching what a run writes cannot start another run.
class TCWatcher : public QObject {
    Q_OBJECT
public:
    // How long changes are gathered after the last one.
    static constexpr int SettleMs = 100;
    // How often folders the system would not watch are looked at instead.
    static constexpr int PollMs = 2000;

    explicit TCWatcher(QObject *parent = nullptr);

    void watch(const QStringList &files, const QStringList &folders, const QStringList &ignored = {});
    // Every file watched now, in no particular order.
    QStringList files() const { return m_state.keys(); }
    // The folders looked at every PollMs because the system refused to watch them.
    QStringList polledFolders() const { return m_polled.values(); }

signals:
    // Files written, added or removed since the last report, sorted.
    void changed(const QStringList &files);
    // Said once: the system refuses more watches, and how to raise its limit.
    void note(const QString &text);

private:
    struct State {
        qint64 size = -1;
        qint64 time = -1;
        bool operator==(const State &other) const { return size == other.size && time == other.time; }
    };
    static State stateOf(const QFileInfo &info);
    bool isIgnored(const QString &path) const;
    void addFolder(const QString &folder);
    void addFile(const QString &file);
    void watchPath(const QString &path, bool folder);
    void touched(const QString &path);
    void settle();
    void scanFolder(const QString &folder, QStringList *changes);

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_poll;
    QStringList m_ignored;
    QSet<QString> m_folders;
    QSet<QString> m_listed; // files watched by name, outside any folder
    QSet<QString> m_dirty;
    QSet<QString> m_polled;
    QSet<QString> m_watched;
    QHash<QString, State> m_state;
    bool m_limitSaid = false;
};
