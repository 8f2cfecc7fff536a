/*
 * Decides where each source file of a run is written, and keeps a run from writing over its own
 * sources. The constructor records every existing source by canonical path and, off Windows, by
 * device and node. It then picks the base folder that outputs keep their paths below. It also maps
 * each file whose output collides with an earlier file's to that earlier file. outputPath,
 * sharedOutput, sourceOutput and isSource then answer from that state, which the const queries
 * only read.
 */
#include "core/tcoutputrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {
QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    // A missing file has no canonical path, so it yields empty and callers skip it.
    return info.exists() ? info.canonicalFilePath() : QString();
}

// The file's device and node, links followed; empty when it does not exist.
QByteArray fileNode(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path)
    return QByteArray();
#else
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    // The two numbers are joined by a colon, so equal keys mean the same file on the same device.
    return QByteArray::number(qulonglong(info.st_dev)) + ':' + QByteArray::number(qulonglong(info.st_ino));
#endif
}
}

TCOutputRules::TCOutputRules(const QString &root, const QString &destination, const QStringList &sources)
    : m_base(root), m_destination(destination), m_files(sources)
{
    for (const QString &file : sources) {
        const QString canonical = canonicalPath(file);
        if (!canonical.isEmpty())
            m_sources.insert(canonical);
        const QByteArray node = fileNode(file);
        if (!node.isEmpty())
            m_sourceNodes.insert(node);
        // One source outside the root drops the root for all of them. For example, root /site with
        // /site/a.js and /other/b.js falls back to commonFolder, which gives /, so the outputs
        // become site/a.js and other/b.js under the destination.
        if (relativePath(root, file).isEmpty())
            m_base = QString();
    }
    if (m_base.isEmpty())
        m_base = commonFolder(sources);
    // Maps each output path to the first source that claimed it; a later file with the same output
    // is recorded in m_sharedWith against that first file, in source order.
    QHash<QString, QString> first;
    for (const QString &file : sources) {
        const QString output = outputPath(file);
        const auto earlier = first.constFind(output);
        if (earlier == first.constEnd())
            first.insert(output, file);
        else
            m_sharedWith.insert(file, earlier.value());
    }
}

QString TCOutputRules::commonFolder(const QStringList &files)
{
    if (files.isEmpty())
        return QString();
    QStringList common = QFileInfo(QDir::cleanPath(files.first())).path().split(QLatin1Char('/'));
    for (const QString &file : files) {
        const QStringList parts = QFileInfo(QDir::cleanPath(file)).path().split(QLatin1Char('/'));
        int same = 0;
        // Paths are compared part by part rather than character by character, so /a/bc and /a/b
        // share only /a.
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common = common.mid(0, same);
    }
    const QString folder = common.join(QLatin1Char('/'));
    // Files with nothing in common but the top of the file system.
    return folder.isEmpty() && !common.isEmpty() ? QStringLiteral("/") : folder;
}

QString TCOutputRules::relativePath(const QString &root, const QString &file)
{
    if (root.isEmpty())
        return QString();
    QString prefix = QDir::cleanPath(root);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    const QString path = QDir::cleanPath(file);
    // A path equal to the root itself has no trailing slash after cleaning, so it counts as
    // outside the root.
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

QString TCOutputRules::outputPath(const QString &root, const QString &destination, const QString &file)
{
    const QString base = QDir::cleanPath(destination);
    QString relative = relativePath(root, file);
    if (relative.isEmpty())
        relative = QFileInfo(QDir::cleanPath(file)).fileName();
    return base.endsWith(QLatin1Char('/')) ? base + relative : base + QLatin1Char('/') + relative;
}

QString TCOutputRules::sourceOutput(QString *file) const
{
    for (const QString &source : m_files) {
        const QString output = outputPath(source);
        // Sources are tried in run order, so the first file whose output lands on a source is the
        // one reported.
        if (isSource(output)) {
            if (file)
                *file = source;
            return output;
        }
    }
    return QString();
}

bool TCOutputRules::isSource(const QString &path) const
{
    const QString canonical = canonicalPath(path);
    // An output that does not exist yet cannot be a source, so neither set is consulted.
    if (canonical.isEmpty())
        return false;
    if (m_sources.contains(canonical))
        return true;
    // The node check catches another path to the same file whose canonical spelling differs.
    const QByteArray node = fileNode(path);
    return !node.isEmpty() && m_sourceNodes.contains(node);
}
