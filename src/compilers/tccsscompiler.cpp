#include "compilers/tccsscompiler.h"

#include "app/tcevents.h"
#include "compilers/tcprocesscss.h"
#include "compilers/tctoolchecks.h"

#include <QFile>

TCCSSCompiler::TCCSSCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(tr("CSS Compiler"));
}

TCProcess *TCCSSCompiler::createProcess() const
{
    return new TCProcessCss;
}

CompileResult TCCSSCompiler::compile(QWidget *parent, const TCFileSet &files, const QStringList &arguments)
{
    return runDialog<TCCSSCompiler>(parent, files, arguments);
}

void TCCSSCompiler::setArguments(const QStringList &arguments)
{
    // The page sends a bare flag; each file then gets its own map beside its output.
    QStringList list = arguments;
    const int flag = list.indexOf(QStringLiteral("--output-renaming-map"));
    if (flag >= 0) {
        list.removeAt(flag);
        m_renamingMap = true;
    }
    TCRootCompiler::setArguments(list);
}

QStringList TCCSSCompiler::jobArguments(const QString &file, const QString &output) const
{
    if (compilerId() != TCCompilerId::Stylesheets)
        return {QStringLiteral("-o"), output, file};
    QStringList list;
    if (m_renamingMap)
        list << QStringLiteral("--output-renaming-map") << output + QStringLiteral(".map.js");
    list << file << QStringLiteral("--output-file") << output;
    return list;
}

QString TCCSSCompiler::completionText() const
{
    return tr("CSS Compilation Completed!");
}

namespace {
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

QString TCCSSCompiler::finishOutput(const QString &file, const QString &toolOutput, const QString &) const
{
    // YUI Compressor drops the blanks that calc() needs around "+" and "-"; browsers then
    // throw the rule away. Blanks the source already lacked are the source's own.
    if (compilerId() != TCCompilerId::Yui)
        return QString();
    const QByteArray output = contentOf(toolOutput);
    if (TCToolChecks::unspacedCalcOperators(output) > TCToolChecks::unspacedCalcOperators(contentOf(file)))
        return tr("Not compiled: YUI Compressor breaks calc() expressions (it removes the blanks around "
                  "\"+\" and \"-\" that browsers need). Closure Stylesheets on the same page keeps them.");
    return QString();
}
