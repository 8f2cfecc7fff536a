#pragma once
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Where a run writes each file's output, and which paths it must never write to:
// the run's own sources.
class TCOutputRules {
    Q_DECLARE_TR_FUNCTIONS(TCOutputRules)

public:
    TCOutputRules() = default;
    // When a file of the run lies outside the root, every output keeps its path below the
    // folder all the run's files share, so that files of the same name from different
    // folders never meet in one output.
    TCOutputRules(const QString &root, const QString &destination, const QStringList &sources);

    // The file's path relative to the root, placed under the destination. Only a leading
    // root counts, so a root that recurs inside the path is left alone; a file outside the
    // root keeps just its name.
    static QString outputPath(const QString &root, const QString &destination, const QString &file);
    // The file's path below a leading root; empty when the file is not under it.
    static QString relativePath(const QString &root, const QString &file);
    // The deepest folder that holds every file; empty for no file.
    static QString commonFolder(const QStringList &files);
    QString outputPath(const QString &file) const { return outputPath(m_base, m_destination, file); }
    // The folder the outputs' paths are taken relative to.
    QString base() const { return m_base; }

    // The earlier file of the run whose output the file's would be; empty when it has its own.
    QString sharedOutput(const QString &file) const { return m_sharedWith.value(file); }
    // A source file that some file's output would be, with the file; empty when none is.
    QString sourceOutput(QString *file = nullptr) const;

    // True when the path names one of the sources, under whatever spelling or link, or by
    // another path to the same file: a bind mount, a file system that ignores case.
    bool isSource(const QString &path) const;

private:
    QString m_base;
    QString m_destination;
    // Canonical paths of the sources that existed when the run was set up.
    QSet<QString> m_sources;
    // Their device and node, which every path to the same file shares.
    QSet<QByteArray> m_sourceNodes;
    QStringList m_files;
    QHash<QString, QString> m_sharedWith;
};
