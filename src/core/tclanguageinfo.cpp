/*
 * Keeps the fixed table of languages the program handles, with two lookups into it. all() builds
 * the table once, on its first call, as a function-local static. The pointers that forFileType and
 * forLanguage return therefore point into that table and stay valid for the program's whole run.
 * Both lookups walk the table in order through firstLanguage and return the first row that
 * matches, or null when none does.
 */
#include "core/tclanguageinfo.h"
#include "core/tcfileset.h"

const QVector<TCLanguageInfo> &TCLanguageInfo::all()
{
    // Row order is page order. The HTML row also collects "*.php", so a folder scan for HTML picks
    // up PHP files too. The PHP row has an empty tool list, so hasTool() is false for it.
    static const QVector<TCLanguageInfo> languages{
        {TCFileType::Javascript, QT_TRANSLATE_NOOP("TCLanguage", "Javascript"),
         QT_TRANSLATE_NOOP("TCLanguage", "Javascript"), QT_TRANSLATE_NOOP("TCLanguage", "Javascript Files"),
         ":/images/javascript", ":/icons/javascript", {QStringLiteral("*.js")}, nullptr, {},
         {TCToolId::Yui, TCToolId::Closure, TCToolId::Esbuild}, TCLanguageId::Javascript},
        {TCFileType::Css, QT_TRANSLATE_NOOP("TCLanguage", "CSS"), QT_TRANSLATE_NOOP("TCLanguage", "CSS"),
         QT_TRANSLATE_NOOP("TCLanguage", "CSS Files"), ":/images/css", ":/icons/css", {QStringLiteral("*.css")},
         nullptr, {}, {TCToolId::Yui, TCToolId::Stylesheets, TCToolId::Esbuild}, TCLanguageId::Css},
        // Both tools take XML as well, and minify SVG; a scan leaves XML and SVG files out all the
        // same.
        {TCFileType::Html, QT_TRANSLATE_NOOP("TCLanguage", "HTML/XML"), QT_TRANSLATE_NOOP("TCLanguage", "HTML"),
         QT_TRANSLATE_NOOP("TCLanguage", "HTML Files"), ":/images/html", ":/icons/html",
         {QStringLiteral("*.html"), QStringLiteral("*.htm"), QStringLiteral("*.php")},
         QT_TRANSLATE_NOOP("TCLanguage", "XML and SVG Files"), {QStringLiteral("*.xml"), QStringLiteral("*.svg")},
         {TCToolId::HtmlCompressor, TCToolId::Minify}, TCLanguageId::Html},
        {TCFileType::Php, QT_TRANSLATE_NOOP("TCLanguage", "PHP"), QT_TRANSLATE_NOOP("TCLanguage", "PHP"),
         QT_TRANSLATE_NOOP("TCLanguage", "PHP Files"), ":/images/php", ":/icons/php", {QStringLiteral("*.php")},
         nullptr, {}, {}, TCLanguageId::Php},
    };
    return languages;
}

namespace {
// Takes any predicate on a row and returns the address of the matching row itself, not a copy; the
// caller must never delete it.
template <typename Matches>
const TCLanguageInfo *firstLanguage(Matches matches)
{
    for (const TCLanguageInfo &language : TCLanguageInfo::all()) {
        if (matches(language))
            return &language;
    }
    return nullptr;
}
}

const TCLanguageInfo *TCLanguageInfo::forFileType(int type)
{
    return firstLanguage([type](const TCLanguageInfo &language) { return language.fileType == type; });
}

const TCLanguageInfo *TCLanguageInfo::forLanguage(TCLanguageId id)
{
    return firstLanguage([id](const TCLanguageInfo &language) { return language.id == id; });
}
