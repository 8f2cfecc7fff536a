#include "compilers/tcoutputrules.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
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

QString TCOutputRules::outputPath(const QString &root, const QString &destination, const QString &file)
{
    const QString base = QDir::cleanPath(destination);
    QString prefix = root.isEmpty() ? QString() : QDir::cleanPath(root);
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    const QString path = QDir::cleanPath(file);
    const QString relative = !prefix.isEmpty() && path.startsWith(prefix) ? path.mid(prefix.size())
                                                                          : QFileInfo(path).fileName();
    return base.endsWith(QLatin1Char('/')) ? base + relative : base + QLatin1Char('/') + relative;
}

bool TCOutputRules::isSource(const QString &path) const
{
    const QString canonical = canonicalPath(path);
    return !canonical.isEmpty() && m_sources.contains(canonical);
}
