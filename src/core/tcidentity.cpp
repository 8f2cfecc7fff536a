#include "core/tcidentity.h"

#include <QCoreApplication>

void TCIdentity::apply()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Halvane"));
    QCoreApplication::setApplicationName(QStringLiteral("TC Compiler"));
    QCoreApplication::setApplicationVersion(version());
}

QString TCIdentity::version()
{
    // One version for the program and its package: the build passes the project's.
    return QStringLiteral(TC_VERSION);
}
