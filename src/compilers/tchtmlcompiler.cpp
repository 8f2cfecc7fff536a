#include "compilers/tchtmlcompiler.h"

#include "compilers/tcprocesshtml.h"

TCHTMLCompiler::TCHTMLCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(tr("HTML/XML Compiler"));
}

TCProcess *TCHTMLCompiler::createProcess() const
{
    return new TCProcessHtml;
}

CompileResult TCHTMLCompiler::compile(QWidget *parent, const TCFileSet &files, const QStringList &arguments)
{
    return runDialog<TCHTMLCompiler>(parent, files, arguments);
}

QStringList TCHTMLCompiler::jobArguments(const QString &file, const QString &output) const
{
    return {QStringLiteral("--output"), output, file};
}

QString TCHTMLCompiler::completionText() const
{
    return tr("HTML/XML Compilation Completed!");
}
