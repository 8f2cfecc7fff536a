#include "app/tcapplication.h"
#include "app/tcconstants.h"
#include "core/tcidentity.h"

#include <QIcon>

TCApplication::TCApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    addLibraryPath(applicationDirPath() + QStringLiteral("/lib"));
    TCIdentity::apply();
    setOrganizationDomain(QString::fromLatin1(TCSite::Domain));
    // Title bars and task bars show the same picture as the desktop entry.
    setWindowIcon(QIcon(QStringLiteral(":/app/icon")));
}
