/*
 * The Javascript member of the TCRootCompiler family: it titles its window and supplies its file
 * type and completion message, and its static compile runs the dialog through runDialog and
 * returns its result.
 */
#include "compilers/tcjavascriptcompiler.h"

TCJavascriptCompiler::TCJavascriptCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(tr("Javascript Compiler"));
}

CompileResult TCJavascriptCompiler::compile(QWidget *parent, const TCRunRequest &request)
{
    return runDialog<TCJavascriptCompiler>(parent, request);
}

QString TCJavascriptCompiler::completionText() const
{
    return tr("Javascript Compiler Completed!");
}

int TCJavascriptCompiler::fileType() const
{
    return TCFileType::Javascript;
}
