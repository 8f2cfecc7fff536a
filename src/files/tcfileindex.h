#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// Hashed view of a file list: whether a path is chosen and whether a folder has a
// chosen file below it, each without a pass over the whole list. Build it again
// whenever the list changes.
class TCFileIndex {
public:
    TCFileIndex() = default;
    explicit TCFileIndex(const QStringList &files);

    bool contains(const QString &path) const { return m_files.contains(path); }
    // Same answer as TCFileSet::containsUnder for the list the index was built from.
    bool containsUnder(const QString &folder) const { return m_folders.contains(folder); }

private:
    QSet<QString> m_files;
    QSet<QString> m_folders;
};
