#include "app/tcapplication.h"
#include "app/tcconstants.h"

#include <QIcon>

TCApplication::TCApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    addLibraryPath(applicationDirPath() + QStringLiteral("/lib"));
    setOrganizationName(QStringLiteral("Halvane"));
    setOrganizationDomain(QString::fromLatin1(TCSite::Domain));
    setApplicationName(QStringLiteral("TC Compiler"));
    // One version for the program and its package: the build passes the project's.
    setApplicationVersion(QStringLiteral(TC_VERSION));
    // Title bars and task bars show the same picture as the desktop entry.
    setWindowIcon(QIcon(QStringLiteral(":/app/icon")));
}
