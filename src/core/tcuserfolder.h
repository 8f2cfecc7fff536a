#pragma once
#include <QStandardPaths>
#include <QString>

// A folder of the program's below one of the user's standard folders, created when missing.
// Without a usable home (no HOME, or a standard folder that cannot be made) it lies in a
// private folder of this user below the system's temporary folder instead, never at the top
// of the file system. Empty, with why set, when no folder at all can be made.
QString tcUserFolder(QStandardPaths::StandardLocation location, const QString &name,
                     QString *why = nullptr);
