/*
 * Checks TCOptionTable, which turns a language, a tool and a map of option values into the
 * argument list passed to that tool. defaults_data and defaults check that an empty map and the
 * table's own defaults give the same list a fresh page gives. arguments_data and arguments trace
 * many value maps to exact lists, pinning order, trimming, conditions between options, nested
 * sections and refused options. tableHoldsTogether walks options() and sections() to check key
 * spelling, uniqueness, choices and that every condition names a real option. Each data function
 * feeds its paired slot row by row through QFETCH, and the tests share no state.
 */
#include "core/tcoptiontable.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using Language = TCOptionTable::Language;
using Tool = TCOptionTable::Tool;

// Registering both enums lets addColumn<Language> and addColumn<Tool> accept them as test columns
// and lets QFETCH read them back.
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(Tool)

namespace {

// Closure takes each option as a single "--name=value" argument. Rows that add flags usually
// rebuild the whole list, because new flags land between these entries rather than after them.
const QStringList kClosureFresh{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT3"};
// Closure Stylesheets takes each flag and its value as two separate arguments, unlike Closure's
// "=" form.
const QStringList kStylesheetsFresh{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE",
                                    "--rename", "NONE", "--vendor", "WEBKIT"};
// The arguments of a fresh HTML Compressor page: the document type, and surrounding spaces trimmed
// to "min".
const QStringList kHtmlFresh{"--type", "html", "--remove-surrounding-spaces", "min"};

// The Closure Stylesheets list of a fresh page with elements before the renaming options.
QStringList stylesheets(const QStringList &front, const QStringList &beforeRename = {})
{
    // The result is front, then the orientation pairs, then beforeRename, then the rename and
    // vendor pairs. For example, stylesheets({}, {"--output-renaming-map-format", "JSON"}) puts
    // those two arguments between "NOCHANGE" and "--rename".
    return front + QStringList{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE"} + beforeRename
        + QStringList{"--rename", "NONE", "--vendor", "WEBKIT"};
}

// Builds an HTML Compressor value map: the page's own options nest under "html", and other
// sections such as "yui", "closure", "xml" or "css" sit beside them at the top level.
QVariantMap html(const QVariantMap &htmlOptions, const QVariantMap &sections = {})
{
    QVariantMap values = sections;
    // The two inserts come after the copy, so they replace any "documentType" or "html" entry
    // passed in sections.
    values.insert("documentType", "html");
    values.insert("html", htmlOptions);
    return values;
}

} // namespace

class TstCore : public QObject {
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void arguments_data();
    void arguments();
    void tableHoldsTogether();
};

void TstCore::defaults_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("javascript yui") << Language::Javascript << Tool::Yui << QStringList{"--type", "js"};
    QTest::newRow("javascript closure") << Language::Javascript << Tool::Closure << kClosureFresh;
    QTest::newRow("css yui") << Language::Css << Tool::Yui << QStringList{"--type", "css"};
    QTest::newRow("css stylesheets") << Language::Css << Tool::Stylesheets << kStylesheetsFresh;
    // Without any values, HTML Compressor still gets a type and a spaces setting.
    QTest::newRow("html") << Language::Html << Tool::HtmlCompressor << kHtmlFresh;
    // minify's own defaults: nothing to say.
    QTest::newRow("html minify") << Language::Html << Tool::Minify << QStringList();
    // Closure is not a CSS tool, so the expected list is empty in both checks.
    QTest::newRow("no such tool for the language") << Language::Css << Tool::Closure << QStringList();
}

// The defaults give what a fresh page gives, whether spelled out or left out.
void TstCore::defaults()
{
    QFETCH(Language, language);
    QFETCH(Tool, tool);
    QFETCH(QStringList, expected);
    // The first call leaves every option unset. The second feeds back what defaults() reports, so
    // a default that added an argument a fresh page lacks would break this row.
    QCOMPARE(TCOptionTable::arguments(language, tool, QVariantMap()), expected);
    QCOMPARE(TCOptionTable::arguments(language, tool, TCOptionTable::defaults(language, tool)), expected);
}

void TstCore::arguments_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("expected");
    const Language js = Language::Javascript;
    const Language css = Language::Css;

    // QVariantMap iterates keys in sorted order (disableOptimizations, lineBreak, noMunge), yet
    // the expected order is nomunge, disable-optimizations, line-break, so the output follows the
    // table and not the map.
    QTest::newRow("yui flags in table order")
        << js << Tool::Yui
        << QVariantMap{{"lineBreak", "120"}, {"disableOptimizations", true}, {"noMunge", true}}
        << QStringList{"--type", "js", "--nomunge", "--disable-optimizations", "--line-break", "120"};
    // The value " 80 " is trimmed to "80" before it is sent.
    QTest::newRow("padded line break") << js << Tool::Yui << QVariantMap{{"lineBreak", " 80 "}}
                                       << QStringList{"--type", "js", "--line-break", "80"};
    // A value of only blanks drops both the flag and its value.
    QTest::newRow("blank line break") << css << Tool::Yui << QVariantMap{{"lineBreak", "   "}}
                                      << QStringList{"--type", "css"};

    // These three are switched on, yet they add nothing to the fresh list.
    QTest::newRow("refused options send nothing")
        << js << Tool::Closure
        << QVariantMap{{"acceptConstKeyword", true}, {"createNameMapFiles", true}, {"processJqueryPrimitives", true}}
        << kClosureFresh;
    // formatting depends on debug, so without debug the chosen formatting is not sent.
    QTest::newRow("formatting needs debug") << js << Tool::Closure << QVariantMap{{"formatting", "SINGLE_QUOTES"}}
                                            << kClosureFresh;
    QTest::newRow("formatting with debug")
        << js << Tool::Closure << QVariantMap{{"formatting", "SINGLE_QUOTES"}, {"debug", true}}
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--debug", "--formatting=SINGLE_QUOTES",
                       "--language_in=ECMASCRIPT3"};
    // Switching on debug alone still sends a formatting: PRETTY_PRINT, the first choice.
    QTest::newRow("debug brings the first formatting")
        << js << Tool::Closure << QVariantMap{{"debug", true}}
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--debug", "--formatting=PRETTY_PRINT",
                       "--language_in=ECMASCRIPT3"};
    // Each entry is split into lines, each line is trimmed, and blank lines are dropped. Here "
    // A=1 " gives A=1, the second entry gives B=2 and C='x y' (the inner space kept within one
    // argument), and "  " gives nothing.
    QTest::newRow("defines per trimmed line")
        << js << Tool::Closure << QVariantMap{{"defines", QStringList{" A=1 ", "B=2\n\n  C='x y'", "  "}}}
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--define=A=1", "--define=B=2", "--define=C='x y'",
                       "--language_in=ECMASCRIPT3"};
    // A single string is split the same way, with "\r\n" counted as one break, and " jsx " is
    // trimmed.
    QTest::newRow("lines given as one text")
        << js << Tool::Closure << QVariantMap{{"extraAnnotationNames", "ngInject\r\n jsx "}}
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--extra_annotation_name=ngInject",
                       "--extra_annotation_name=jsx", "--language_in=ECMASCRIPT3"};
    // Only line breaks separate paths: ';' stays part of the name, the empty entry is dropped, and
    // the space in "b c.js" stays inside one argument.
    QTest::newRow("externs per path, a ';' in a name kept")
        << js << Tool::Closure << QVariantMap{{"externs", QStringList{"/lib/jquery;1.7.js", "", "/lib/b c.js"}}}
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--externs=/lib/jquery;1.7.js",
                       "--externs=/lib/b c.js", "--language_in=ECMASCRIPT3"};
    // "FAST" is not a compilation level, so WHITESPACE_ONLY is kept; ECMASCRIPT_2020 is accepted
    // and replaces ECMASCRIPT3.
    QTest::newRow("unknown choice is the default")
        << js << Tool::Closure << QVariantMap{{"compilationLevel", "FAST"}, {"languageIn", "ECMASCRIPT_2020"}}
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT_2020"};
    // An empty output language means the same as the input, so no --language_out is sent.
    QTest::newRow("output language same as input") << js << Tool::Closure << QVariantMap{{"languageOut", ""}}
                                                   << kClosureFresh;
    // These two flags come after --language_in, so here they can be appended to the fresh list.
    QTest::newRow("output language")
        << js << Tool::Closure << QVariantMap{{"languageOut", "ECMASCRIPT5"}, {"processCommonJsModules", true}}
        << kClosureFresh + QStringList{"--language_out=ECMASCRIPT5", "--process_common_js_modules"};
    // The source-map switch sends a fixed value holding the %outname% placeholder, and the flag
    // file path keeps its space inside one argument.
    QTest::newRow("source map and flag file")
        << js << Tool::Closure << QVariantMap{{"createSourceMap", true}, {"flagFile", "/etc/closure flags.txt"}}
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--create_source_map=%outname%.map",
                       "--flagfile=/etc/closure flags.txt", "--language_in=ECMASCRIPT3"};

    QTest::newRow("notice kept as written")
        << css << Tool::Stylesheets << QVariantMap{{"copyrightNotice", "  (c) Me\n  All rights.  "}}
        << stylesheets({"--copyright-notice", "  (c) Me\n  All rights.  "});
    // A notice made only of blanks is still dropped entirely.
    QTest::newRow("notice of blanks") << css << Tool::Stylesheets << QVariantMap{{"copyrightNotice", " \n\t "}}
                                      << kStylesheetsFresh;
    // Plain texts are trimmed, and a blank one sends nothing.
    QTest::newRow("trimmed texts")
        << css << Tool::Stylesheets
        << QVariantMap{{"allowedNonStandardFunction", "  alpha() "}, {"gssFunctionMapProvider", "   "}}
        << stylesheets({"--allowed-non-standard-function", "alpha()"});
    // renamingMap adds no flag of its own; it only lets its format through, which lands between
    // the orientation pairs and the rename pair.
    QTest::newRow("renaming map gives its format, not its own flag")
        << css << Tool::Stylesheets << QVariantMap{{"renamingMap", true}, {"renamingMapFormat", "JSON"}}
        << stylesheets({}, {"--output-renaming-map-format", "JSON"});
    // Without renamingMap the format is ignored.
    QTest::newRow("format without map") << css << Tool::Stylesheets << QVariantMap{{"renamingMapFormat", "JSON"}}
                                        << kStylesheetsFresh;
    // Each entry becomes its own flag and value pair, trimmed.
    QTest::newRow("excluded classes per line")
        << css << Tool::Stylesheets << QVariantMap{{"excludedClasses", QStringList{"keep-one", " keep-two "}}}
        << stylesheets({"--excluded-classes-from-renaming", "keep-one", "--excluded-classes-from-renaming",
                        "keep-two"});

    const Language htmlLanguage = Language::Html;
    const Tool htmlTool = Tool::HtmlCompressor;
    // For an XML document only the "xml" section is read, so the "html" section's switches are
    // ignored even though they are set.
    QTest::newRow("xml reads only its own options")
        << htmlLanguage << htmlTool
        << QVariantMap{{"documentType", "xml"},
                       {"html", QVariantMap{{"preserveComments", true}, {"compressJs", true}}},
                       {"xml", QVariantMap{{"preserveIntertagSpaces", true}}}}
        << QStringList{"--type", "xml", "--preserve-intertag-spaces"};
    // For an HTML document the "xml" section is ignored, and --preserve-comments lands between the
    // type and the spaces option.
    QTest::newRow("html reads not the xml options")
        << htmlLanguage << htmlTool
        << html({{"preserveComments", true}}, {{"xml", QVariantMap{{"preserveIntertagSpaces", true}}}})
        << QStringList{"--type", "html", "--preserve-comments", "--remove-surrounding-spaces", "min"};
    // With compressJs on and no compressor named, yui is used and only the yui section's
    // preserveSemicolons comes through; its lineBreak and the closure section add nothing.
    QTest::newRow("embedded yui")
        << htmlLanguage << htmlTool
        << html({{"compressJs", true}}, {{"yui", QVariantMap{{"preserveSemicolons", true}, {"lineBreak", "80"}}},
                                         {"closure", QVariantMap{{"customExternsOnly", true}}}})
        << kHtmlFresh + QStringList{"--compress-js", "--js-compressor", "yui", "--preserve-semi"};
    // Naming closure as the compressor reads the closure section, whose level and externs go out
    // as separate flag and value arguments; the yui section is ignored.
    QTest::newRow("embedded closure")
        << htmlLanguage << htmlTool
        << html({{"compressJs", true}, {"jsCompressor", "closure"}, {"preservePhp", true}},
                {{"yui", QVariantMap{{"noMunge", true}}},
                 {"closure", QVariantMap{{"compilationLevel", "advanced"}, {"externs", "/lib/e.js"}}}})
        << kHtmlFresh
               + QStringList{"--compress-js", "--js-compressor", "closure", "--closure-opt-level", "advanced",
                             "--closure-externs", "/lib/e.js", "--preserve-php"};
    // Without compressJs, neither the compressor choice nor the closure section is read.
    QTest::newRow("compressor unread without compression")
        << htmlLanguage << htmlTool
        << html({{"jsCompressor", "closure"}}, {{"closure", QVariantMap{{"customExternsOnly", true}}}})
        << kHtmlFresh;
    // The css section's lineBreak sends nothing, while the rules path goes out after --preserve.
    QTest::newRow("embedded css, its line break refused")
        << htmlLanguage << htmlTool
        << html({{"compressCss", true}, {"preserveRules", "/r/rules.txt"}}, {{"css", QVariantMap{{"lineBreak", "80"}}}})
        << kHtmlFresh + QStringList{"--compress-css", "--preserve", "/r/rules.txt"};
    // A document type that is not known falls back to html.
    QTest::newRow("unknown document type is html")
        << htmlLanguage << htmlTool << QVariantMap{{"documentType", "svg"}} << kHtmlFresh;

    // minify reads the type from each file's name: every option is there at once.
    QTest::newRow("minify flags and precisions, in the table's order")
        << htmlLanguage << Tool::Minify
        << QVariantMap{{"keepSvgComments", true}, {"svgPrecision", " 3 "}, {"keepQuotes", true}, {"jsPrecision", ""}}
        << QStringList{"--html-keep-quotes", "--svg-precision=3", "--svg-keep-comments"};
    // "0" is a real value and is sent; only blank precisions, such as the empty jsPrecision above,
    // are dropped.
    QTest::newRow("minify precision 0 keeps every digit")
        << htmlLanguage << Tool::Minify << QVariantMap{{"cssPrecision", "0"}} << QStringList{"--css-precision=0"};
    // minify ignores documentType and the "html" section that html() builds.
    QTest::newRow("minify reads not HTML Compressor's options")
        << htmlLanguage << Tool::Minify << html({{"preserveComments", true}}, {}) << QStringList();
}

void TstCore::arguments()
{
    QFETCH(Language, language);
    QFETCH(Tool, tool);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, expected);
    QCOMPARE(TCOptionTable::arguments(language, tool, values), expected);
}

// Keys a project file can keep, conditions that name real options, choices to default to.
void TstCore::tableHoldsTogether()
{
    // A key must start with a lowercase ASCII letter and go on with ASCII letters and digits only.
    static const QRegularExpression lowerCamelCase(QStringLiteral("^[a-z][a-zA-Z0-9]*$"));
    QSet<QString> seen;
    for (const TCOptionTable::Option &option : TCOptionTable::options()) {
        const QString key = QString::fromLatin1(option.key);
        // Labels each option by language and tool (as numbers), section and key. The label both
        // names a failing option and is the identity checked for duplicates.
        const QString where = QStringLiteral("%1/%2/%3/%4")
                                  .arg(int(option.language))
                                  .arg(int(option.tool))
                                  .arg(QLatin1String(option.section), key);
        QVERIFY2(lowerCamelCase.match(key).hasMatch(), qPrintable(where));
        // The same key may repeat across sections, tools or languages, but not within one of them.
        QVERIFY2(!seen.contains(where), qPrintable("twice: " + where));
        seen.insert(where);
        // Every option must belong to a language and tool pair that tool() knows.
        QVERIFY2(TCOptionTable::tool(option.language, option.tool), qPrintable(where));
        const bool chooses = option.kind == TCOptionTable::Kind::Choice || option.kind == TCOptionTable::Kind::Switch;
        // Choice and Switch options must list choices, and every other kind must list none.
        QVERIFY2(chooses == !option.choices.isEmpty(), qPrintable(where));
        // An option is conditional only when when.key is set; the option it names must exist for
        // the same language and tool.
        if (option.when.key) {
            QVERIFY2(TCOptionTable::option(option.language, option.tool, QLatin1String(option.when.section),
                                           QLatin1String(option.when.key)),
                     qPrintable(where));
        }
        // An empty section name means top level. Any other name must match a section registered
        // for the same language and tool, and known stays true once any match is found.
        if (*option.section) {
            bool known = false;
            for (const TCOptionTable::Section &section : TCOptionTable::sections()) {
                known = known
                    || (section.language == option.language && section.tool == option.tool
                        && qstrcmp(section.name, option.section) == 0);
            }
            QVERIFY2(known, qPrintable("no such section: " + where));
        }
    }
    // Unlike options, every section is checked for a condition, and the option it names must
    // exist. The section's name serves as the failure message.
    for (const TCOptionTable::Section &section : TCOptionTable::sections()) {
        QVERIFY2(TCOptionTable::option(section.language, section.tool, QLatin1String(section.when.section),
                                       QLatin1String(section.when.key)),
                 section.name);
    }
}

// The table needs no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TstCore)
#include "tst_core.moc"
