/*
 * Maps the core's languages to window pages and the pages' compiler ids to the core's tools. all()
 * builds its table once, on the first call, from the core's info for each file type in page order;
 * forPage, forFileType and forLanguage scan it in order and return the first match or null.
 */
#include "app/tclanguage.h"

#include "app/tcevents.h"
#include "core/tcfileset.h"

#include <algorithm>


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
    // Built once on first use; forFileType's result is dereferenced, so each listed file type
    // needs core info.
    static const QVector<TCLanguage> languages = [] {
        QVector<TCLanguage> list;
        for (const Entry &entry : entries)
            list << TCLanguage{*TCLanguageInfo::forFileType(entry.fileType), entry.page};
        return list;
    }();
    return languages;
}

namespace {
template <typename Matches>
const TCLanguage *firstLanguage(Matches matches)
{
    const QVector<TCLanguage> &languages = TCLanguage::all();
    const auto found = std::find_if(languages.cbegin(), languages.cend(), matches);
    // The pointer refers into the static table, which lives as long as the program.
    return found == languages.cend() ? nullptr : &*found;
}
}

int TCLanguage::indexOfPage(unsigned int page)
{
    const TCLanguage *language = forPage(page);
    // Pointer difference from the table's start: the Css page's entry is at index 1.
    return language ? int(language - all().constData()) : -1;
}

const TCLanguage *TCLanguage::forPage(unsigned int page)
{
    return firstLanguage([page](const TCLanguage &language) { return language.page == page; });
}

const TCLanguage *TCLanguage::forFileType(int type)
{
    return firstLanguage([type](const TCLanguage &language) { return language.fileType == type; });
}

const TCLanguage *TCLanguage::forLanguage(TCLanguageId id)
{
    return firstLanguage([id](const TCLanguage &language) { return language.id == id; });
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
    // An unknown id falls back to Yui's tool; TCCompilerId::Php has no entry, so it maps to Yui
    // too.
    return TCToolId::Yui;
}

int TCLanguage::compilerIdOf(TCToolId tool)
{
    for (const CompilerTool &entry : kCompilerTools) {
        if (entry.tool == tool)
            return entry.compilerId;
    }
    // Unlike toolOf, an unmatched tool gives -1 rather than a default.
    return -1;
}
