#include "app/tclanguage.h"
#include "app/tcevents.h"
#include "compilers/tccsscompiler.h"
#include "compilers/tchtmlcompiler.h"
#include "compilers/tcjavascriptcompiler.h"
#include "files/tcfileset.h"

const QVector<TCLanguage> &TCLanguage::all()
{
    static const QVector<TCLanguage> languages{
        {TCPage::Javascript, TCFileType::Javascript, QT_TRANSLATE_NOOP("TCLanguage", "Javascript"),
         QT_TRANSLATE_NOOP("TCLanguage", "Javascript"), QT_TRANSLATE_NOOP("TCLanguage", "Javascript Files"),
         ":/images/javascript", ":/icons/javascript", {QStringLiteral("*.js")}, nullptr, {},
         &TCJavascriptCompiler::compile},
        {TCPage::Css, TCFileType::Css, QT_TRANSLATE_NOOP("TCLanguage", "CSS"), QT_TRANSLATE_NOOP("TCLanguage", "CSS"),
         QT_TRANSLATE_NOOP("TCLanguage", "CSS Files"), ":/images/css", ":/icons/css", {QStringLiteral("*.css")},
         nullptr, {}, &TCCSSCompiler::compile},
        // HTML Compressor takes XML as well; a scan leaves XML files out all the same.
        {TCPage::Html, TCFileType::Html, QT_TRANSLATE_NOOP("TCLanguage", "HTML/XML"),
         QT_TRANSLATE_NOOP("TCLanguage", "HTML"), QT_TRANSLATE_NOOP("TCLanguage", "HTML Files"), ":/images/html",
         ":/icons/html", {QStringLiteral("*.html"), QStringLiteral("*.htm"), QStringLiteral("*.php")},
         QT_TRANSLATE_NOOP("TCLanguage", "XML Files"), {QStringLiteral("*.xml")}, &TCHTMLCompiler::compile},
        {TCPage::Php, TCFileType::Php, QT_TRANSLATE_NOOP("TCLanguage", "PHP"), QT_TRANSLATE_NOOP("TCLanguage", "PHP"),
         QT_TRANSLATE_NOOP("TCLanguage", "PHP Files"), ":/images/php", ":/icons/php", {QStringLiteral("*.php")},
         nullptr, {}, nullptr},
    };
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
