#include "core/tcwatcher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// The run's own folders beside an output: what a tool writes before it is put in place.
bool isRunFolder(const QString &name)
{
    return name.startsWith(QLatin1String(".tc-"));
}

QString watchLimit()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    return limit.open(QIODevice::ReadOnly) ? QString::fromLatin1(limit.readAll().trimmed()) : QString();
}
}

TCWatcher::TCWatcher(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    m_poll.setInterval(PollMs);
    connect(&m_settle, &QTimer::timeout, this, &TCWatcher::settle);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        for (const QString &folder : qAsConst(m_polled))
            m_dirty.insert(folder);
        settle();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TCWatcher::touched);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TCWatcher::touched);
}

void TCWatcher::watch(const QStringList &files, const QStringList &folders, const QStringList &ignored)
{
    for (const QString &folder : ignored)
        m_ignored << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString &folder : folders)
        addFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (const QString &file : files) {
        const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        m_listed.insert(path);
        addFile(path);
        // A file saved by renaming another over it is seen through its folder.
        watchPath(QFileInfo(path).absolutePath(), true);
    }
}

bool TCWatcher::isIgnored(const QString &path) const
{
    for (const QString &folder : m_ignored) {
        if (path == folder || path.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (isRunFolder(part))
            return true;
    }
    return false;
}

void TCWatcher::watchPath(const QString &path, bool folder)
{
    if (m_watched.contains(path) || m_polled.contains(path))
        return;
    if (m_watcher.addPath(path)) {
        m_watched.insert(path);
        return;
    }
    if (!QFileInfo::exists(path))
        return;
    // Refused: the system's limit on watches. The folder is looked at every PollMs instead.
    const QString polled = folder ? path : QFileInfo(path).absolutePath();
    m_polled.insert(polled);
    if (!m_poll.isActive())
        m_poll.start();
    if (!m_limitSaid) {
        m_limitSaid = true;
        const QString limit = watchLimit();
        emit note(tr("The system refuses more watches (fs.inotify.max_user_watches is %1): folders that cannot "
                     "be watched are checked every %2 s instead. Raise the limit with \"sudo sysctl "
                     "fs.inotify.max_user_watches=524288\" (and in /etc/sysctl.conf to keep it).")
                      .arg(limit.isEmpty() ? tr("unknown") : limit)
                      .arg(PollMs / 1000));
    }
}

void TCWatcher::addFolder(const QString &folder)
{
    if (m_folders.contains(folder) || isIgnored(folder) || !QFileInfo(folder).isDir())
        return;
    m_folders.insert(folder);
    watchPath(folder, true);
    QStringList ignoredChanges;
    scanFolder(folder, &ignoredChanges);
}

TCWatcher::State TCWatcher::stateOf(const QFileInfo &info)
{
    return info.isFile() ? State{info.size(), info.lastModified().toMSecsSinceEpoch()} : State();
}

void TCWatcher::addFile(const QString &file)
{
    const QFileInfo info(file);
    m_state.insert(file, stateOf(info));
    if (info.isFile())
        watchPath(file, false);
}

void TCWatcher::touched(const QString &path)
{
    // A path that went (an editor's save renames over it) is no longer watched by the system.
    if (!m_watcher.files().contains(path) && !m_watcher.directories().contains(path))
        m_watched.remove(path);
    m_dirty.insert(path);
    m_settle.start();
}

// Files below the folder that changed since it was last looked at; new folders are watched.
void TCWatcher::scanFolder(const QString &folder, QStringList *changes)
{
    QSet<QString> present;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        if (isIgnored(path))
            continue;
        if (entry.isDir()) {
            if (!m_folders.contains(path)) {
                addFolder(path);
                // Whatever came with the new folder is new.
                for (auto it = m_state.constBegin(); it != m_state.constEnd(); ++it) {
                    if (it.key().startsWith(path + QLatin1Char('/')))
                        *changes << it.key();
                }
            }
            continue;
        }
        present.insert(path);
        const State now = stateOf(entry);
        const auto known = m_state.constFind(path);
        if (known == m_state.constEnd() || !(known.value() == now))
            *changes << path;
        m_state.insert(path, now);
        watchPath(path, false);
    }
    // Gone from this folder: files directly in it, not those of its subfolders.
    for (auto it = m_state.begin(); it != m_state.end();) {
        if (QFileInfo(it.key()).absolutePath() == folder && !present.contains(it.key())
            && (m_folders.contains(folder) || m_listed.contains(it.key()))) {
            if (it.value().size >= 0 || m_listed.contains(it.key()))
                *changes << it.key();
            if (m_listed.contains(it.key())) {
                it.value() = State();
                ++it;
            } else {
                it = m_state.erase(it);
            }
        } else {
            ++it;
        }
    }
}

void TCWatcher::settle()
{
    QStringList changes;
    const QSet<QString> dirty = m_dirty;
    m_dirty.clear();
    for (const QString &path : dirty) {
        if (m_folders.contains(path) || m_polled.contains(path)) {
            scanFolder(path, &changes);
            continue;
        }
        const QFileInfo info(path);
        if (info.isDir()) {
            // The folder of a listed file: only that file counts.
            for (const QString &file : qAsConst(m_listed)) {
                const QFileInfo listed(file);
                if (listed.absolutePath() == path) {
                    const State now = stateOf(listed);
                    if (!(m_state.value(file) == now)) {
                        changes << file;
                        m_state.insert(file, now);
                        if (now.size >= 0)
                            watchPath(file, false);
                    }
                }
            }
            continue;
        }
        if (!m_state.contains(path))
            continue;
        const State now = stateOf(info);
        // A write that keeps size and time to the millisecond still counts: the watch fired.
        changes << path;
        m_state.insert(path, now);
        if (info.isFile())
            watchPath(path, false);
        else if (!m_listed.contains(path))
            m_state.remove(path);
    }
    changes.removeDuplicates();
    std::sort(changes.begin(), changes.end());
    if (!changes.isEmpty())
        emit changed(changes);
}
