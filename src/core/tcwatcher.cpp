#include "core/tcwatcher.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {
// The run's own folders beside an output, named ".tc-" and more: what a tool writes before it
// is put in place. Paths here are absolute, so such a folder shows as this anywhere in one.
const QLatin1String kRunFolder("/.tc-");

// Asked for every entry a walk or a rescan lists: it makes no new string.
bool isUnder(const QString &path, const QString &folder)
{
    return path.startsWith(folder) && (path.size() == folder.size() || path.at(folder.size()) == QLatin1Char('/'));
}

QString parentOf(const QString &path)
{
    return QFileInfo(path).path();
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString watchLimit()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    return limit.open(QIODevice::ReadOnly) ? QString::fromLatin1(limit.readAll().trimmed()) : QString();
}

#ifdef Q_OS_LINUX
// What a folder's watch reports: its entries made, written, renamed, removed or given other
// rights, and the folder itself going.
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE
                                 | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr int kEventBuffer = 64 * 1024;
#endif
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
        m_checkListed = true;
        settle();
    });
#ifdef Q_OS_LINUX
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0) {
        m_events = std::make_unique<QSocketNotifier>(m_inotify, QSocketNotifier::Read);
        connect(m_events.get(), &QSocketNotifier::activated, this, &TCWatcher::readEvents);
    }
#endif
    if (m_inotify < 0) {
        m_fallback = std::make_unique<QFileSystemWatcher>();
        connect(m_fallback.get(), &QFileSystemWatcher::directoryChanged, this,
                [this](const QString &path) { touched(path, QString(), false, true); });
    }
}

TCWatcher::~TCWatcher()
{
    m_events.reset();
#ifdef Q_OS_LINUX
    if (m_inotify >= 0)
        ::close(m_inotify);
#endif
}

void TCWatcher::watch(const QStringList &files, const QStringList &folders, const QStringList &ignored)
{
    for (const QString &folder : ignored)
        m_ignored << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString &folder : folders) {
        const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (!m_roots.contains(path))
            m_roots << path;
    }
    for (const QString &folder : folders)
        m_walkQueue << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString &file : files) {
        const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        if (m_listed.contains(path))
            continue;
        m_listed.insert(path);
        m_listedState.insert(path, stateOf(path));
    }
    // The folders are walked in slices; missing ones are said and watched for now.
    if (m_ready && !m_walkQueue.isEmpty()) {
        m_ready = false;
        QTimer::singleShot(0, this, &TCWatcher::walkSlice);
    }
    QStringList ignoredChanges;
    m_checkListed = true;
    checkListed(&ignoredChanges);
    if (m_ready)
        QTimer::singleShot(0, this, &TCWatcher::ready);
}

QStringList TCWatcher::files() const
{
    QStringList all = m_listed.values();
    for (auto it = m_folders.constBegin(); it != m_folders.constEnd(); ++it) {
        for (auto file = it->files.constBegin(); file != it->files.constEnd(); ++file)
            all << it.key() + QLatin1Char('/') + file.key();
    }
    return all;
}

int TCWatcher::systemWatches() const
{
    return m_inotify >= 0 ? m_watchPaths.size() : m_fallback->directories().size();
}

TCWatcher::Presence TCWatcher::presenceOf(const QString &path, QByteArray *id)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (id)
        *id = path.toUtf8();
    return info.isDir() ? (info.isReadable() ? Presence::Folder : Presence::Unreadable)
                        : (info.exists() ? Presence::File : Presence::Gone);
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return errno == EACCES ? Presence::Unreadable : Presence::Gone;
    if (!S_ISDIR(info.st_mode))
        return Presence::File;
    if (id)
        *id = QByteArray::number(qulonglong(info.st_dev)) + ':' + QByteArray::number(qulonglong(info.st_ino));
    return ::access(name.constData(), R_OK | X_OK) == 0 ? Presence::Folder : Presence::Unreadable;
#endif
}

TCWatcher::State TCWatcher::stateOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? State{info.size(), info.lastModified().toMSecsSinceEpoch()} : State();
}

bool TCWatcher::isRoot(const QString &path) const
{
    return m_roots.contains(path);
}

bool TCWatcher::isIgnored(const QString &path) const
{
    if (path.contains(kRunFolder))
        return true;
    for (const QString &folder : m_ignored) {
        if (!isUnder(path, folder))
            continue;
        // An output folder that holds a watched folder (a site published from its sources'
        // folder) hides nothing of it: the outputs themselves are never sources.
        const bool holdsRoot = std::any_of(m_roots.cbegin(), m_roots.cend(), [&](const QString &root) {
            return isUnder(root, folder) && isUnder(path, root);
        });
        if (!holdsRoot)
            return true;
    }
    return false;
}

bool TCWatcher::watchFolder(const QString &path)
{
    if (m_watches.contains(path) || m_polled.contains(path))
        return false;
#ifdef Q_OS_LINUX
    if (m_inotify >= 0) {
        const int watch = inotify_add_watch(m_inotify, QFile::encodeName(path).constData(), kFolderEvents);
        if (watch >= 0) {
            // One node reached by two paths has one watch: its first path reports it.
            if (!m_watchPaths.contains(watch))
                m_watchPaths.insert(watch, path);
            m_watches.insert(path, watch);
            return true;
        }
        if (errno != ENOSPC)
            return false;
    }
#endif
    if (m_fallback && m_fallback->addPath(path)) {
        m_watches.insert(path, -1);
        return true;
    }
    if (!QFileInfo(path).isDir())
        return false;
    // Refused: the system's limit on watches. The folder is looked at every PollMs instead.
    m_polled.insert(path);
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
    return true;
}

void TCWatcher::unwatchFolder(const QString &path)
{
    m_polled.remove(path);
    // The folder of a listed file stays watched: the file may come back.
    for (const QString &file : qAsConst(m_listed)) {
        if (parentOf(file) == path)
            return;
    }
    const auto it = m_watches.find(path);
    if (it == m_watches.end())
        return;
    const int watch = it.value();
    m_watches.erase(it);
#ifdef Q_OS_LINUX
    if (m_inotify >= 0 && m_watchPaths.value(watch) == path) {
        m_watchPaths.remove(watch);
        inotify_rm_watch(m_inotify, watch);
        return;
    }
#endif
    if (watch < 0 && m_fallback)
        m_fallback->removePath(path);
}

// A folder's entries as the walk takes them: links are never followed, ignored paths left out.
QFileInfoList TCWatcher::entriesOf(const QString &path) const
{
    QFileInfoList entries = QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                                     | QDir::System | QDir::NoSymLinks);
    const auto ignored = [&](const QFileInfo &entry) { return isIgnored(path + QLatin1Char('/') + entry.fileName()); };
    entries.erase(std::remove_if(entries.begin(), entries.end(), ignored), entries.end());
    return entries;
}

// Watches the folder, then lists it: its files and the folders still to walk.
QStringList TCWatcher::addFolder(const QString &path, QStringList *changes)
{
    if (m_folders.contains(path) || isIgnored(path))
        return {};
    QByteArray id;
    const Presence presence = presenceOf(path, &id);
    if (presence == Presence::Unreadable && !m_unreadable.contains(path)) {
        m_unreadable.insert(path);
        emit said(tr("%1 cannot be read: its files are not compiled until it can be.").arg(shown(path)));
    }
    // A folder met again through a link or a mount is walked once.
    if (presence != Presence::Folder || m_walkedIds.contains(id))
        return {};
    m_walkedIds.insert(id);
    m_unreadable.remove(path);
    watchFolder(path);
    Folder folder;
    folder.id = id;
    QStringList subfolders;
    const QFileInfoList entries = entriesOf(path);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString child = path + QLatin1Char('/') + name;
        if (entry.isDir()) {
            folder.folders.insert(name);
            subfolders << child;
            continue;
        }
        folder.files.insert(name, State{entry.size(), entry.lastModified().toMSecsSinceEpoch()});
        if (changes)
            *changes << child;
    }
    m_folders.insert(path, folder);
    return subfolders;
}

void TCWatcher::walk(const QString &path, QStringList *changes)
{
    QStringList queue{path};
    while (!queue.isEmpty())
        queue += addFolder(queue.takeLast(), changes);
}

void TCWatcher::walkSlice()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_walkQueue.isEmpty() && slice.elapsed() < WalkSliceMs)
        m_walkQueue += addFolder(m_walkQueue.takeLast(), nullptr);
    if (!m_walkQueue.isEmpty()) {
        QTimer::singleShot(0, this, &TCWatcher::walkSlice);
        return;
    }
    if (!m_ready) {
        m_ready = true;
        emit ready();
    }
}

void TCWatcher::removeFolder(const QString &path, QStringList *changes)
{
    const auto it = m_folders.find(path);
    if (it == m_folders.end())
        return;
    const Folder folder = it.value();
    m_folders.erase(it);
    m_walkedIds.remove(folder.id);
    for (auto file = folder.files.constBegin(); file != folder.files.constEnd(); ++file)
        *changes << path + QLatin1Char('/') + file.key();
    for (const QString &name : folder.folders)
        removeFolder(path + QLatin1Char('/') + name, changes);
    unwatchFolder(path);
    m_unreadable.remove(path);
}

// The folder listed again: files written, added or gone; folders added or gone.
void TCWatcher::rescan(const QString &path, QStringList *changes)
{
    QByteArray id;
    const Presence presence = presenceOf(path, &id);
    if (presence == Presence::Unreadable) {
        // Its files are neither changed nor gone: their outputs stay as they are.
        if (!m_unreadable.contains(path)) {
            m_unreadable.insert(path);
            emit said(tr("%1 cannot be read: its files are not compiled until it can be, and their outputs are "
                         "left as they are.")
                          .arg(shown(path)));
        }
        return;
    }
    if (presence != Presence::Folder || id != m_folders.value(path).id) {
        // Gone, or deleted and made again: what was in it went, what is in it now is new.
        removeFolder(path, changes);
        if (presence == Presence::Folder && (isRoot(path) || m_folders.contains(parentOf(path))))
            walk(path, changes);
        m_checkListed = true;
        return;
    }
    if (m_unreadable.remove(path))
        emit said(tr("%1 can be read again.").arg(shown(path)));
    QSet<QString> files;
    QSet<QString> folders;
    QStringList added;
    const QFileInfoList entries = entriesOf(path);
    Folder &folder = m_folders[path];
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString child = path + QLatin1Char('/') + name;
        if (entry.isDir()) {
            folders.insert(name);
            if (!m_folders.contains(child))
                added << child;
            continue;
        }
        files.insert(name);
        const State now{entry.size(), entry.lastModified().toMSecsSinceEpoch()};
        const auto known = folder.files.constFind(name);
        if (known == folder.files.constEnd() || !(known.value() == now))
            *changes << child;
        folder.files.insert(name, now);
    }
    for (auto it = folder.files.begin(); it != folder.files.end();) {
        if (files.contains(it.key())) {
            ++it;
            continue;
        }
        *changes << path + QLatin1Char('/') + it.key();
        it = folder.files.erase(it);
    }
    const QSet<QString> gone = folder.folders - folders;
    folder.folders = folders;
    // The reference is not used past here: the walks below change the table.
    for (const QString &name : gone)
        removeFolder(path + QLatin1Char('/') + name, changes);
    for (const QString &child : qAsConst(added))
        walk(child, changes);
}

// Says once that something listed is missing, and once that it appeared again.
void TCWatcher::notePresence(const QString &path, bool present)
{
    if (present && m_missing.remove(path))
        emit said(tr("%1 appeared.").arg(shown(path)));
    if (!present && !m_missing.contains(path)) {
        m_missing.insert(path);
        emit said(tr("%1 is missing: it is watched for and compiled when it appears.").arg(shown(path)));
    }
}

// Watches the nearest folder of the path that exists; true when that is a new watch.
bool TCWatcher::watchNearestFolder(const QString &path)
{
    QString nearest = parentOf(path);
    while (presenceOf(nearest) == Presence::Gone && parentOf(nearest) != nearest)
        nearest = parentOf(nearest);
    return watchFolder(nearest);
}

// Listed files compared, missing listed folders looked for; whatever is still missing is
// watched for through the nearest folder that exists.
void TCWatcher::checkListed(QStringList *changes)
{
    if (!m_checkListed)
        return;
    m_checkListed = false;
    bool newWatch = false;
    for (const QString &root : qAsConst(m_roots)) {
        if (m_folders.contains(root) || isIgnored(root))
            continue;
        const Presence presence = presenceOf(root);
        if (presence == Presence::Folder) {
            // Before the first walk ends, that walk takes it.
            if (m_ready)
                walk(root, changes);
            notePresence(root, true);
            continue;
        }
        if (presence == Presence::Gone)
            notePresence(root, false);
        newWatch = watchNearestFolder(root) || newWatch;
    }
    for (auto it = m_listedState.begin(); it != m_listedState.end(); ++it) {
        const QString &file = it.key();
        const State now = stateOf(file);
        if (!(now == it.value())) {
            *changes << file;
            it.value() = now;
        }
        notePresence(file, now.size >= 0);
        // Every way of saving it (in place, by rename, deleted and written again) shows in its folder.
        newWatch = watchNearestFolder(file) || newWatch;
    }
    // What appeared before its new watch was in place is found by looking once more.
    if (newWatch) {
        m_checkListed = true;
        m_settle.start();
    }
}

void TCWatcher::touched(const QString &folder, const QString &name, bool written, bool self)
{
    if (m_folders.contains(folder)) {
        m_dirty.insert(folder);
        if (written && !name.isEmpty())
            m_written.insert(folder + QLatin1Char('/') + name);
    }
    // The folder itself went or changed its rights: its parent's listing says which.
    if (self && m_folders.contains(parentOf(folder)))
        m_dirty.insert(parentOf(folder));
    if (written && m_listed.contains(folder + QLatin1Char('/') + name))
        m_written.insert(folder + QLatin1Char('/') + name);
    m_checkListed = true;
    m_settle.start();
}

void TCWatcher::readEvents()
{
#ifdef Q_OS_LINUX
    alignas(inotify_event) char buffer[kEventBuffer];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: every folder is listed again.
                for (auto it = m_folders.constBegin(); it != m_folders.constEnd(); ++it)
                    m_dirty.insert(it.key());
                m_checkListed = true;
                m_settle.start();
                continue;
            }
            const QString folder = m_watchPaths.value(event->wd);
            if (folder.isEmpty())
                continue;
            if (event->mask & IN_IGNORED) {
                m_watchPaths.remove(event->wd);
                if (m_watches.value(folder) == event->wd)
                    m_watches.remove(folder);
                touched(folder, QString(), false, true);
                continue;
            }
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            touched(folder, name, event->mask & (IN_MODIFY | IN_CLOSE_WRITE),
                    name.isEmpty() || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)));
        }
    }
#endif
}

void TCWatcher::settle()
{
    QStringList changes;
    QStringList dirty = std::exchange(m_dirty, {}).values();
    // Parents first: a folder gone takes its subfolders with it.
    std::sort(dirty.begin(), dirty.end());
    for (const QString &folder : qAsConst(dirty)) {
        if (m_folders.contains(folder))
            rescan(folder, &changes);
    }
    const QSet<QString> written = std::exchange(m_written, {});
    // A write that keeps size and time to the millisecond still counts: the watch saw it.
    for (const QString &file : written) {
        const auto folder = m_folders.constFind(parentOf(file));
        if (m_listed.contains(file)
            || (folder != m_folders.constEnd() && folder->files.contains(QFileInfo(file).fileName())))
            changes << file;
    }
    checkListed(&changes);
    changes.removeDuplicates();
    std::sort(changes.begin(), changes.end());
    if (!changes.isEmpty())
        emit changed(changes);
}
