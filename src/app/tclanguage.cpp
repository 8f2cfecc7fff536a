#include "app/tclanguage.h"

#include "app/tcevents.h"
#include "compilers/tccsscompiler.h"
#include "compilers/tchtmlcompiler.h"
#include "compilers/tcjavascriptcompiler.h"
#include "core/tcfileset.h"

#include <QHash>

const QVector<TCLanguage> &TCLanguage::all()
{
    // The window's page and run dialog for each of the core's languages, in page order.
    struct Entry {
        int fileType;
        unsigned int page;
        TCLanguage::Compile compile;
    };
    static const Entry entries[] = {
        {TCFileType::Javascript, TCPage::Javascript, &TCJavascriptCompiler::compile},
        {TCFileType::Css, TCPage::Css, &TCCSSCompiler::compile},
        {TCFileType::Html, TCPage::Html, &TCHTMLCompiler::compile},
        {TCFileType::Php, TCPage::Php, nullptr},
    };
    static const QVector<TCLanguage> languages = [] {
        QVector<TCLanguage> list;
        for (const Entry &entry : entries)
            list << TCLanguage{*TCLanguageInfo::forFileType(entry.fileType), entry.page, entry.compile};
        return list;
    }();
    return languages;
}

int TCLanguage::indexOfPage(unsigned int page)
{
    const QVector<TCLanguage> &languages = all();
    for (int i = 0; i < languages.size(); ++i) {
        if (languages.at(i).page == page)
            return i;
    }
    return -1;
}

const TCLanguage *TCLanguage::forPage(unsigned int page)
{
    const int index = indexOfPage(page);
    return index < 0 ? nullptr : &all().at(index);
}

const TCLanguage *TCLanguage::forFileType(int type)
{
    for (const TCLanguage &language : all()) {
        if (language.fileType == type)
            return &language;
    }
    return nullptr;
}

TCToolId TCLanguage::toolOf(int compilerId)
{
    static const QHash<int, TCToolId> tools{
        {TCCompilerId::Yui, TCToolId::Yui},
        {TCCompilerId::Closure, TCToolId::Closure},
        {TCCompilerId::Stylesheets, TCToolId::Stylesheets},
        {TCCompilerId::HtmlCompressor, TCToolId::HtmlCompressor},
        {TCCompilerId::Esbuild, TCToolId::Esbuild},
        {TCCompilerId::Minify, TCToolId::Minify},
    };
    return tools.value(compilerId, TCToolId::Yui);
}
