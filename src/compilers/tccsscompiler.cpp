/*
 * The CSS member of the TCRootCompiler family: it titles its window and supplies its file type and
 * completion message, and compile opens it through runDialog.
 */
#include "compilers/tccsscompiler.h"

TCCSSCompiler::TCCSSCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(tr("CSS Compiler"));
}

CompileResult TCCSSCompiler::compile(QWidget *parent, const TCRunRequest &request)
{
    return runDialog<TCCSSCompiler>(parent, request);
}

QString TCCSSCompiler::completionText() const
{
    return tr("CSS Compilation Completed!");
}

int TCCSSCompiler::fileType() const
{
    return TCFileType::Css;
}
