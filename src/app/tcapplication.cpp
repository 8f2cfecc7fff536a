#include "app/tcapplication.h"
#include "app/tcconstants.h"

TCApplication::TCApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    addLibraryPath(applicationDirPath() + QStringLiteral("/lib"));
    setOrganizationName(QStringLiteral("Halvane"));
    setOrganizationDomain(QString::fromLatin1(TCSite::Domain));
    setApplicationName(QStringLiteral("TC Compiler"));
    setApplicationVersion(QStringLiteral("1.0"));
}
