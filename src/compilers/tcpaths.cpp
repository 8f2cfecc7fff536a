/*
 * Builds the absolute paths of the bundled tools from the executable's own folder. Each tool
 * archive lives in the services folder beside it, and the Java launcher lives under tools/jre/bin.
 */
#include "compilers/tcpaths.h"

#include <QCoreApplication>

QString servicesPath(const QString &name)
{
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/services");
    // With no name, the folder itself is returned, without a trailing slash.
    if (!name.isEmpty())
        path += QStringLiteral("/") + name;
    return path;
}

QString javaPath()
{
    // The launcher carries ".exe" only where the platform needs it.
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tools/jre/bin/java.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tools/jre/bin/java");
#endif
}

QString closureCompilerPath()
{
    return servicesPath(QStringLiteral("jscompiler.jar"));
}

QString closureStylesheetsPath()
{
    return servicesPath(QStringLiteral("csscompiler.jar"));
}

QString htmlCompressorPath()
{
    return servicesPath(QStringLiteral("htmlcompressor.jar"));
}

QString yuiCompressorPath()
{
    return servicesPath(QStringLiteral("yuicompressor.jar"));
}
