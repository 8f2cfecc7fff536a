#include "compilers/tccsscompiler.h"

#include "compilers/tcprocess.h"

TCCSSCompiler::TCCSSCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(QStringLiteral("CSS Compiler"));
    m_process = new TCProcessCss;
    setToolProcess(m_process);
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

void TCCSSCompiler::setFileSet(const TCFileSet &files)
{
    TCRootCompiler::setFileSet(files);
    m_process->setCompilerId(files.mode());
}

QStringList TCCSSCompiler::jobArguments(const QString &file, const QString &output) const
{
    if (m_process->compilerId() != 2)
        return {QStringLiteral("-o"), output, file};
    QStringList list;
    if (m_renamingMap)
        list << QStringLiteral("--output-renaming-map") << output + QStringLiteral(".map.js");
    list << file << QStringLiteral("--output-file") << output;
    return list;
}

QString TCCSSCompiler::completionText() const
{
    return QStringLiteral("CSS Compilation Completed!");
}
