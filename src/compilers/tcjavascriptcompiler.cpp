#include "compilers/tcjavascriptcompiler.h"

#include "compilers/tcprocess.h"

TCJavascriptCompiler::TCJavascriptCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(QStringLiteral("Javascript Compiler"));
    m_process = new TCProcessJavascript;
    setToolProcess(m_process);
}

CompileResult TCJavascriptCompiler::compile(QWidget *parent, const TCFileSet &files,
                                            const QStringList &arguments)
{
    return runDialog<TCJavascriptCompiler>(parent, files, arguments);
}

void TCJavascriptCompiler::setFileSet(const TCFileSet &files)
{
    TCRootCompiler::setFileSet(files);
    m_process->setCompilerId(files.mode());
}

QStringList TCJavascriptCompiler::jobArguments(const QString &file, const QString &output) const
{
    if (m_process->compilerId() == 1)
        return {QStringLiteral("--js"), file, QStringLiteral("--js_output_file"), output};
    return {QStringLiteral("-o"), output, file};
}

QString TCJavascriptCompiler::completionText() const
{
    return QStringLiteral("Javascript Compiler Completed!");
}
