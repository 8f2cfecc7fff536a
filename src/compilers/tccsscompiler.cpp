#include "compilers/tccsscompiler.h"

#include "app/tcevents.h"
#include "compilers/tcprocesscss.h"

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
