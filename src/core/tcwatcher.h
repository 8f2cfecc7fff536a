#pragma once
#include <QByteArray>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// Watches a project's files and folders (with everything below them) and says which files
// changed, appeared or went, once the changes have settled: an editor's save (write, rename,
// touch) is one change. The system watches folders, never the files in them one by one: a
// listed file outside the watched folders is seen through its own folder. Each real folder is
// walked once (by device and node), so links and mounts that lead back cannot make it loop.
// A listed folder or file that is missing is watched for through the nearest folder that
// exists. Ignored folders (the outputs) never count unless a watched folder lies inside them,
// and the program's own temporary folders never count, so what a run writes cannot start
// another run.
class TCWatcher : public QObject {
    Q_OBJECT
public:
    // How long changes are gathered after the last one.
    static constexpr int SettleMs = 100;
    // How often folders the system would not watch are looked at instead.
    static constexpr int PollMs = 2000;
    // How long the first walk lists folders before it lets the event loop turn (a signal, a stop).
    static constexpr int WalkSliceMs = 20;

    explicit TCWatcher(QObject *parent = nullptr);
    ~TCWatcher() override;

    // Adds to what is watched. The first walk goes on in slices: ready() when it is done.
    void watch(const QStringList &files, const QStringList &folders, const QStringList &ignored = {});
    // Every file watched now, in no particular order.
    QStringList files() const;
    // The folders looked at every PollMs because the system refused to watch them.
    QStringList polledFolders() const { return m_polled.values(); }
    // How many of the system's watches are held.
    int systemWatches() const;
    bool isReady() const { return m_ready; }

signals:
    // The first walk of what watch() named is done.
    void ready();
    // Files written, added or removed since the last report, sorted.
    void changed(const QStringList &files);
    // A line about what is watched: something listed is missing or appeared, a folder
    // cannot be read.
    void said(const QString &text);
    // Said once: the system refuses more watches, and how to raise its limit.
    void note(const QString &text);

private:
    struct State {
        qint64 size = -1;
        qint64 time = -1;
        bool operator==(const State &other) const { return size == other.size && time == other.time; }
    };
    struct Folder {
        QByteArray id;
        QHash<QString, State> files; // by name
        QSet<QString> folders;       // by name
    };
    enum class Presence { Gone, Unreadable, Folder, File };
    static Presence presenceOf(const QString &path, QByteArray *id = nullptr);
    static State stateOf(const QString &path);
    bool isIgnored(const QString &path) const;
    QFileInfoList entriesOf(const QString &path) const;
    bool isRoot(const QString &path) const;
    void walkSlice();
    QStringList addFolder(const QString &path, QStringList *changes);
    void walk(const QString &path, QStringList *changes);
    void removeFolder(const QString &path, QStringList *changes);
    void rescan(const QString &path, QStringList *changes);
    void checkListed(QStringList *changes);
    void watchNearest(const QString &path);
    bool watchFolder(const QString &path);
    void notePresence(const QString &path, bool present);
    bool watchNearestFolder(const QString &path);
    void unwatchFolder(const QString &path);
    void touched(const QString &folder, const QString &name, bool written, bool self);
    void readEvents();
    void settle();

    std::unique_ptr<QFileSystemWatcher> m_fallback; // where the system's own watches are not at hand
    int m_inotify = -1;
    std::unique_ptr<QSocketNotifier> m_events;
    QHash<int, QString> m_watchPaths;
    QHash<QString, int> m_watches;

    QTimer m_settle;
    QTimer m_poll;
    QStringList m_ignored;
    QStringList m_roots;            // folders listed
    QSet<QString> m_listed;         // files listed
    QHash<QString, State> m_listedState;
    QHash<QString, Folder> m_folders;
    QSet<QByteArray> m_walkedIds;
    QStringList m_walkQueue;
    bool m_ready = true;
    QSet<QString> m_dirty;   // folders to list again
    QSet<QString> m_written; // files written in place: changed whatever their size and time
    bool m_checkListed = false;
    QSet<QString> m_missing;
    QSet<QString> m_unreadable;
    QSet<QString> m_polled;
    bool m_limitSaid = false;
};
