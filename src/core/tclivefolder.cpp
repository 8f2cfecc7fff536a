#include "core/tclivefolder.h"

#include <QDir>
#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
// The lock's file inside a live folder. It gets this name only once it is locked, so a
// folder without it is still being set up and is left alone.
const QString kLockName = QStringLiteral(".tc-live");
const QString kNewLockName = QStringLiteral(".tc-live-new");
}

TCLiveFolder::TCLiveFolder(const QString &templatePath) : m_folder(templatePath)
{
    if (!m_folder.isValid()) {
        m_error = m_folder.errorString();
        return;
    }
#ifndef Q_OS_WIN
    const QByteArray fresh = QFile::encodeName(m_folder.filePath(kNewLockName));
    // Not inherited by the tools: only this program's life keeps the folder live.
    m_lock = ::open(fresh.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0
        || ::rename(fresh.constData(), QFile::encodeName(m_folder.filePath(kLockName)).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
#endif
    m_valid = true;
}

TCLiveFolder::~TCLiveFolder()
{
    // Removed while still locked: no other run may take it for a dead one's meanwhile.
    m_folder.remove();
#ifndef Q_OS_WIN
    if (m_lock >= 0)
        ::close(m_lock);
#endif
}

int TCLiveFolder::removeDead(const QString &folder, const QString &prefix)
{
    int removed = 0;
#ifdef Q_OS_WIN
    Q_UNUSED(folder)
    Q_UNUSED(prefix)
#else
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!name.startsWith(prefix))
            continue;
        const QString path = dir.filePath(name);
        const int lock = ::open(QFile::encodeName(path + QLatin1Char('/') + kLockName).constData(),
                                O_RDONLY | O_CLOEXEC);
        if (lock < 0)
            continue;
        // Held while removing, so that two runs never remove the same folder at once.
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively())
            ++removed;
        ::close(lock);
    }
#endif
    return removed;
}
