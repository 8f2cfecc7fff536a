#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// Where a run writes each file's output, and which paths it must never write to:
// the run's own sources.
class TCOutputRules {
public:
    TCOutputRules() = default;
    TCOutputRules(const QString &root, const QString &destination, const QStringList &sources);

    // The file's path relative to the root, placed under the destination. Only a leading
    // root counts, so a root that recurs inside the path is left alone; a file outside the
    // root keeps just its name.
    static QString outputPath(const QString &root, const QString &destination, const QString &file);
    // The file's path below a leading root; empty when the file is not under it.
    static QString relativePath(const QString &root, const QString &file);
    QString outputPath(const QString &file) const { return outputPath(m_root, m_destination, file); }

    // True when the path names one of the sources, under whatever spelling or link.
    bool isSource(const QString &path) const;

private:
    QString m_root;
    QString m_destination;
    // Canonical paths of the sources that existed when the run was set up.
    QSet<QString> m_sources;
};
