#pragma once
#include <QString>

// Paths of the Java runtime and the tool archives installed in the application folder.
QString servicesPath(const QString &name = QString());
QString javaPath();
QString closureCompilerPath();
QString closureStylesheetsPath();
QString htmlCompressorPath();
QString yuiCompressorPath();
