/*
 * Chooses the stylesheet tool's archive: Closure Stylesheets for its compiler id, and YUI
 * Compressor for any other id.
 */
#include "compilers/tcprocesscss.h"

#include "app/tcevents.h"
#include "compilers/tcpaths.h"

TCProcessCss::TCProcessCss(QObject *parent) : TCProcess(parent) {}

QString TCProcessCss::archivePath() const
{
    return compilerId() == TCCompilerId::Stylesheets ? closureStylesheetsPath() : yuiCompressorPath();
}
