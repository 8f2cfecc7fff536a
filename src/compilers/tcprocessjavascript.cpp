/*
 * Chooses the script tool's archive: Closure Compiler for its compiler id, and YUI Compressor for
 * any other id.
 */
#include "compilers/tcprocessjavascript.h"

#include "app/tcevents.h"
#include "compilers/tcpaths.h"

TCProcessJavascript::TCProcessJavascript(QObject *parent) : TCProcess(parent) {}

QString TCProcessJavascript::archivePath() const
{
    return compilerId() == TCCompilerId::Closure ? closureCompilerPath() : yuiCompressorPath();
}
