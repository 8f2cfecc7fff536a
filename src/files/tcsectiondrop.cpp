/*
 * Accepts a drag over a section only when it carries local file URLs, and on drop turns them into
 * a single file event posted to the section. A lone folder becomes a folder event. Otherwise only
 * regular files that match the section's open patterns are posted, all together, and leftOut
 * reports how many dropped items were skipped.
 */
#include "files/tcsectiondrop.h"

#include "app/tcevents.h"
#include "core/tcfileset.h"
#include "files/tctreesection.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        // Only local files count: a drag holding nothing but web links gives an empty list and is
        // refused.
        if (url.isLocalFile())
            paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
    }
    return paths;
}
}

TCSectionDrop::TCSectionDrop(TCTreeSection *section) : QObject(section), m_section(section)
{
    section->setAcceptDrops(true);
    section->installEventFilter(this);
}

bool TCSectionDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_section)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Returning false passes the event on unaccepted, so the section's own handling decides
        // what happens.
        if (localPaths(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localPaths(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        take(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void TCSectionDrop::take(const QStringList &paths)
{
    // A folder is taken only when it is dropped alone. A folder among other items fails the isFile
    // test below and counts as left out: dropping a folder and two matching .html files posts the
    // two files and reports "1 of 3".
    if (paths.size() == 1 && QFileInfo(paths.first()).isDir()) {
        tcPostEvent(m_section, new TCFileEvent(TCFileKind::Folder, QDir::fromNativeSeparators(paths.first()), false));
        return;
    }
    // What the section's "Choose Files" dialog offers.
    const QStringList wanted = m_section->fileSet().openPatterns();
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Entries that vanished or are not regular files fail isFile and end up counted as left
        // out.
        if (info.isFile() && QDir::match(wanted, info.fileName()))
            files << QDir::fromNativeSeparators(path);
    }
    if (!files.isEmpty())
        tcPostEvent(m_section, new TCFileEvent(TCFileKind::Files, files, true));
    // For example, 5 dropped items with 3 matching files give left = 2, and the message names
    // every pattern the section offers.
    const int left = paths.size() - files.size();
    if (left > 0) {
        emit leftOut(tr("%1 of %2 dropped items left out: this section takes %3 files, or one folder.")
                         .arg(left)
                         .arg(paths.size())
                         .arg(wanted.join(QStringLiteral(", "))));
    }
}
