#include "core/tcfolderwalk.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// One spelling per place, however the user typed it (relative, trailing slash, "..").
QString comparablePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
}

TCFolderWalk::TCFolderWalk(const QString &folder, int type, const QString &skipped)
    : m_fileSet(type), m_skipped(skipped.isEmpty() ? QString() : comparablePath(skipped))
{
    m_fileSet.setFromFolder(true);
    m_fileSet.setRoot(folder);
    listDirectory(folder);
}

void TCFolderWalk::noteLeftOut(const QString &path)
{
    // A folder whose entries cannot be listed lists as empty: it is named instead.
    const QFileInfo folder(path);
    if (!folder.isReadable() || !folder.isExecutable()) {
        TCFileSet::LeftOut unreadable;
        unreadable.folder = folder.path();
        unreadable.reason = TCFileSet::LeftOut::Unreadable;
        unreadable.folders = 1;
        unreadable.paths << path;
        m_fileSet.addLeftOut(unreadable);
        return;
    }
    // Links are not followed, but a link among the files is named, not passed over in silence.
    TCFileSet::LeftOut links;
    links.folder = path;
    links.reason = TCFileSet::LeftOut::Link;
    const QStringList filters = m_fileSet.nameFilters();
    QDir dir(path);
    dir.setFilter(QDir::Files | QDir::AllDirs | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    for (const QFileInfo &entry : dir.entryInfoList()) {
        if (!entry.isSymLink() || (!m_skipped.isEmpty() && comparablePath(entry.filePath()) == m_skipped))
            continue;
        if (entry.isDir())
            ++links.folders;
        else if (QDir::match(filters, entry.fileName()))
            ++links.files;
        else
            continue;
        links.paths << entry.filePath();
    }
    if (!links.paths.isEmpty())
        m_fileSet.addLeftOut(links);
}

TCFileSet TCFolderWalk::scan(const QString &folder, int type, const QString &skipped)
{
    TCFolderWalk walk(folder, type, skipped);
    while (!walk.atEnd())
        walk.step();
    return walk.fileSet();
}

QString TCFolderWalk::step()
{
    while (!m_stack.isEmpty()) {
        QFileInfoList &top = m_stack.last();
        if (top.isEmpty()) {
            m_stack.removeLast();
            continue;
        }
        const QFileInfo entry = top.takeLast();
        if (entry.isDir()) {
            listDirectory(entry.filePath());
            return QString();
        }
        m_fileSet.addFile(entry.filePath());
        if (top.isEmpty())
            m_stack.removeLast();
        return entry.filePath();
    }
    return QString();
}

void TCFolderWalk::listDirectory(const QString &path)
{
    QFileInfoList entries;
    TCFileSet::LeftOut leftOut;
    if (!m_fileSet.listFolder(path, entries, &leftOut))
        return;
    if (leftOut.files > 0 || leftOut.folders > 0)
        m_fileSet.addLeftOut(leftOut);
    noteLeftOut(path);
    if (!m_skipped.isEmpty() && comparablePath(path) == QFileInfo(m_skipped).path()) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const QFileInfo &entry) {
                                         return comparablePath(entry.filePath()) == m_skipped;
                                     }),
                      entries.end());
    }
    // Files in ascending name order, then each sub-folder the same way: users order what a
    // merge joins by naming the files. The walk takes each listing's last entry first.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        if (a.isDir() != b.isDir())
            return a.isDir();
        return a.fileName() > b.fileName();
    });
    m_stack.append(entries);
}
