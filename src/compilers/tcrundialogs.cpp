/*
 * Sends a request to the compile entry of its language's dialog. PHP, and any value outside the
 * listed cases, gets an empty default result and no dialog is shown.
 */
#include "compilers/tcrundialogs.h"

#include "compilers/tccsscompiler.h"
#include "compilers/tchtmlcompiler.h"
#include "compilers/tcjavascriptcompiler.h"

CompileResult TCRunDialogs::compile(QWidget *parent, const TCRunRequest &request)
{
    switch (request.language) {
    case TCLanguageId::Javascript:
        return TCJavascriptCompiler::compile(parent, request);
    case TCLanguageId::Css:
        return TCCSSCompiler::compile(parent, request);
    case TCLanguageId::Html:
        return TCHTMLCompiler::compile(parent, request);
    case TCLanguageId::Php:
        break;
    }
    return CompileResult();
}
