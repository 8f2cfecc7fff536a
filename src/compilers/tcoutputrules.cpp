/*
 * Maps each source file to the path its output takes under a destination folder, and recognises
 * the run's own sources by canonical path. The constructor canonicalises the source list once, and
 * isSource canonicalises the query the same way, so two spellings of one existing file compare
 * equal.
 */
#include "compilers/tcoutputrules.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    // A path that does not exist maps to an empty string, which the constructor drops and isSource
    // treats as no match.
    return info.exists() ? info.canonicalFilePath() : QString();
}
}

TCOutputRules::TCOutputRules(const QString &root, const QString &destination, const QStringList &sources)
    : m_root(root), m_destination(destination)
{
    for (const QString &file : sources) {
        const QString canonical = canonicalPath(file);
        if (!canonical.isEmpty())
            m_sources.insert(canonical);
    }
}

QString TCOutputRules::relativePath(const QString &root, const QString &file)
{
    if (root.isEmpty())
        return QString();
    QString prefix = QDir::cleanPath(root);
    // The trailing slash keeps root /a/b from matching /a/bc/x.js, while /a/b/c/x.js gives c/x.js.
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    const QString path = QDir::cleanPath(file);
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

bool TCOutputRules::isSource(const QString &path) const
{
    const QString canonical = canonicalPath(path);
    return !canonical.isEmpty() && m_sources.contains(canonical);
}
