/*
 * The HTML/XML member of the TCRootCompiler family: it titles its window and supplies its file
 * type and completion message, and compile opens it through runDialog.
 */
#include "compilers/tchtmlcompiler.h"

TCHTMLCompiler::TCHTMLCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(tr("HTML/XML Compiler"));
}

CompileResult TCHTMLCompiler::compile(QWidget *parent, const TCRunRequest &request)
{
    return runDialog<TCHTMLCompiler>(parent, request);
}

QString TCHTMLCompiler::completionText() const
{
    return tr("HTML/XML Compilation Completed!");
}

int TCHTMLCompiler::fileType() const
{
    return TCFileType::Html;
}
