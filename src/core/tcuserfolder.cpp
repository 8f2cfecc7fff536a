/*
 * Finds or creates a writable per-user folder for a standard location, optionally with a
 * sub-folder name. The platform's standard location is used when there is a home; if there is
 * none, or that folder cannot be made, a folder in the system temporary folder is used instead.
 * That folder must be owned by this user and limited to owner access, and it holds "cache" or
 * "data" below it. On failure the result is empty and *why explains each attempt, joined by "; ".
 */
#include "core/tcuserfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {
bool hasHome()
{
#ifdef Q_OS_WIN
    return true;
#else
    const QByteArray home = qgetenv("HOME");
    // An unset HOME, or HOME set to "/", counts as no home.
    return !home.isEmpty() && home != "/";
#endif
}

bool makeFolder(const QString &path)
{
    // Succeeds only if the path is afterwards a writable directory; an empty path fails.
    return !path.isEmpty() && QDir().mkpath(path) && QFileInfo(path).isDir() && QFileInfo(path).isWritable();
}

// The system's temporary folder is shared by every user: the program's folder there must be
// this user's own and no link, or another user could read or replace what is written in it.
QString privateTemporaryFolder(QString *why)
{
    QString owner;
#ifndef Q_OS_WIN
    // On Windows the owner stays empty, so the folder name ends in "-".
    owner = QString::number(getuid());
#endif
    const QString folder = QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName()
                         + QLatin1Char('-') + owner;
    // The result of mkdir is ignored: an existing folder is fine, and the checks below decide.
    QDir().mkdir(folder);
    const QFileInfo info(folder);
    const bool mine = info.isDir() && !info.isSymLink()
#ifndef Q_OS_WIN
                      && info.ownerId() == getuid()
#endif
        ;
    // Permissions are reset to owner-only on every call, also for a folder that already existed.
    if (!mine || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        if (why)
            *why = QCoreApplication::translate("TCUserFolder", "\"%1\" is not a private folder of this user")
                       .arg(folder);
        return QString();
    }
    return folder;
}
}

QString tcUserFolder(QStandardPaths::StandardLocation location, const QString &name, QString *why)
{
    if (hasHome()) {
        const QString base = QStandardPaths::writableLocation(location);
        const QString folder = name.isEmpty() ? base : base + QLatin1Char('/') + name;
        if (makeFolder(folder))
            return folder;
        if (why)
            *why = QCoreApplication::translate("TCUserFolder", "\"%1\" could not be created").arg(folder);
    }
    QString reason;
    const QString temporary = privateTemporaryFolder(&reason);
    // Any location other than CacheLocation goes under "data".
    const QString kind = location == QStandardPaths::CacheLocation ? QStringLiteral("cache") : QStringLiteral("data");
    const QString folder = temporary.isEmpty() ? QString()
                                               : temporary + QLatin1Char('/') + kind
                                                     + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    if (!temporary.isEmpty() && makeFolder(folder))
        return folder;
    if (why) {
        const QString tried = temporary.isEmpty() ? reason
                                                  : QCoreApplication::translate("TCUserFolder", "\"%1\" could not be created")
                                                        .arg(folder);
        *why = why->isEmpty() ? tried : *why + QStringLiteral("; ") + tried;
    }
    return QString();
}
