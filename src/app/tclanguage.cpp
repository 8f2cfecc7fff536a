#include "app/tclanguage.h"

#include "app/tcevents.h"
#include "core/tcfileset.h"


const QVector<TCLanguage> &TCLanguage::all()
{
    // The window's page for each of the core's languages, in page order.
    struct Entry {
        int fileType;
        unsigned int page;
    };
    static const Entry entries[] = {
        {TCFileType::Javascript, TCPage::Javascript},
        {TCFileType::Css, TCPage::Css},
        {TCFileType::Html, TCPage::Html},
        {TCFileType::Php, TCPage::Php},
    };
    static const QVector<TCLanguage> languages = [] {
        QVector<TCLanguage> list;
        for (const Entry &entry : entries)
            list << TCLanguage{*TCLanguageInfo::forFileType(entry.fileType), entry.page};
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

const TCLanguage *TCLanguage::forId(TCLanguageId id)
{
    for (const TCLanguage &language : all()) {
        if (language.id == id)
            return &language;
    }
    return nullptr;
}

namespace {
// The pages' compiler ids and the core's tools.
struct CompilerTool {
    int compilerId;
    TCToolId tool;
};
constexpr CompilerTool kCompilerTools[] = {
    {TCCompilerId::Yui, TCToolId::Yui},
    {TCCompilerId::Closure, TCToolId::Closure},
    {TCCompilerId::Stylesheets, TCToolId::Stylesheets},
    {TCCompilerId::HtmlCompressor, TCToolId::HtmlCompressor},
    {TCCompilerId::Esbuild, TCToolId::Esbuild},
    {TCCompilerId::Minify, TCToolId::Minify},
};
}

TCToolId TCLanguage::toolOf(int compilerId)
{
    for (const CompilerTool &entry : kCompilerTools) {
        if (entry.compilerId == compilerId)
            return entry.tool;
    }
    return TCToolId::Yui;
}

int TCLanguage::compilerIdOf(TCToolId tool)
{
    for (const CompilerTool &entry : kCompilerTools) {
        if (entry.tool == tool)
            return entry.compilerId;
    }
    return -1;
}
