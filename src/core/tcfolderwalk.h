#pragma once
#include "core/tcfileset.h"

#include <QFileInfoList>
#include <QList>
#include <QString>

// Walks a folder tree one entry at a time and collects the files a language's scan takes,
// in the scan's order (a folder's files by ascending name, then its sub-folders, each the
// same way): the window's scanning dialog takes a few steps per turn of its event loop, a run
// without a window walks to the end at once. One walk, so both find the same files, and both
// learn what it left out (links, unreadable folders, names that are no text).
class TCFolderWalk {
public:
    // The walk leaves out `skipped` (a folder or a file) wherever it meets it.
    TCFolderWalk(const QString &folder, int type, const QString &skipped = QString());

    // Every file of the folder, walked to the end.
    static TCFileSet scan(const QString &folder, int type, const QString &skipped = QString());

    bool atEnd() const { return m_stack.isEmpty(); }
    // Takes one entry; returns the file it added, or nothing.
    QString step();
    TCFileSet fileSet() const { return m_fileSet; }

private:
    void listDirectory(const QString &path);
    // Records the links in the folder, or the folder itself when it cannot be listed.
    void noteLeftOut(const QString &path);

    QList<QFileInfoList> m_stack;
    TCFileSet m_fileSet;
    QString m_skipped;
};
