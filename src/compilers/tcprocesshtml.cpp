/*
 * Always runs the HTML Compressor archive, whatever compiler id is set.
 */
#include "compilers/tcprocesshtml.h"

#include "compilers/tcpaths.h"

TCProcessHtml::TCProcessHtml(QObject *parent) : TCProcess(parent) {}

QString TCProcessHtml::archivePath() const
{
    return htmlCompressorPath();
}
