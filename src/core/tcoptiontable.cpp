/*
 * Describes, as static tables, every option of every tool, and turns a page's saved values into
 * command-line arguments. Options are grouped by language and tool. An option outside the root
 * belongs to a section that another option's value switches on (sections()), and any option may
 * also carry its own condition. Values live in a QVariantMap keyed by option key, with one nested
 * map per section; value and setValue hide that nesting. layout, defaults, arguments and problem
 * all read the same options() table, so a row added to a builder function reaches all of them at
 * once.
 */
#include "core/tcoptiontable.h"

#include <QRegularExpression>

namespace {

using Language = TCOptionTable::Language;
using Tool = TCOptionTable::Tool;
using Kind = TCOptionTable::Kind;
using Form = TCOptionTable::Form;
using Option = TCOptionTable::Option;

constexpr Language Js = Language::Javascript;
constexpr Language Css = Language::Css;
constexpr Language Html = Language::Html;
constexpr Tool Yui = Tool::Yui;
constexpr Tool Closure = Tool::Closure;
constexpr Tool Stylesheets = Tool::Stylesheets;
constexpr Tool HtmlCompressor = Tool::HtmlCompressor;
constexpr Tool Esbuild = Tool::Esbuild;
constexpr Tool Minify = Tool::Minify;

// Sections of the HTML tool's values.
constexpr const char *kRoot = "";
// Each name here is both a section in sections() and the key of the nested map that holds that
// section's values.
constexpr const char *kHtml = "html";
constexpr const char *kXml = "xml";
constexpr const char *kScriptYui = "yui";
constexpr const char *kScriptClosure = "closure";
constexpr const char *kStyle = "css";

// Enabling an option again, should a later tool take it, is removing its refusal.
constexpr const char *kClosureRefuses =
    QT_TRANSLATE_NOOP("TCOptionTable", "Not available: the bundled Closure Compiler does not support this option.");
// A refusal makes effectiveValue ignore whatever value is stored and use the default. A refused
// flag therefore stays off, and a refused Digits field stays empty, so no argument is ever sent
// for it.
constexpr const char *kHtmlCompressorRefuses =
    QT_TRANSLATE_NOOP("TCOptionTable", "Not available: the bundled HTML Compressor does not support this option (it "
                                       "stops with an error on every file).");

// Used as the placeholder of every line-break field.
constexpr const char *kColumnNumber = QT_TRANSLATE_NOOP("TCOptionTable", "Column Number");

// The options YUI Compressor takes for JavaScript, on the JavaScript page and, under the
// HTML tool, for embedded scripts.
QVector<Option> yuiScriptOptions(Language language, Tool tool, const char *section, const char *lineBreakText,
                                 const char *lineBreakRefusal)
{
    // The same four rows serve the JavaScript page's root and the HTML tool's "yui" section; only
    // the caller's refusal and text differ between the two.
    return {
        {language, tool, section, "noMunge", Kind::Flag, "--nomunge",
         QT_TRANSLATE_NOOP("TCOptionTable", "Minify only, do not obfuscate")},
        {language, tool, section, "preserveSemicolons", Kind::Flag, "--preserve-semi",
         QT_TRANSLATE_NOOP("TCOptionTable", "Preserve all semicolons")},
        {language, tool, section, "disableOptimizations", Kind::Flag, "--disable-optimizations",
         QT_TRANSLATE_NOOP("TCOptionTable", "Disable all micro optimizations")},
        {language, tool, section, "lineBreak", Kind::Digits, "--line-break", lineBreakText, nullptr, kColumnNumber,
         {}, {}, lineBreakRefusal},
    };
}

// The YUI rows come first, then the Closure rows. Within one tool, this order is the order of the
// arguments. Closure's page order comes from groupOrders instead.
QVector<Option> javascriptOptions()
{
    QVector<Option> rows = yuiScriptOptions(Js, Yui, kRoot,
                                            QT_TRANSLATE_NOOP("TCOptionTable", "Insert a line break after:"), nullptr);
    // After the text, a row's positional fields run: tool tip, placeholder, choices, condition,
    // refusal, and whether a flag is on by default. Formatting's condition {kRoot, "debug"} has no
    // value, so it holds only while debug is true. Each Choice defaults to its first entry, and
    // any non-empty default is always sent. A fresh page thus passes
    // "--compilation_level=WHITESPACE_ONLY", joined with "=" because Closure's form is Joined. A
    // Flag's own text, such as "--charset=UTF-8", is passed exactly as written.
    rows += QVector<Option>{
        // On by default, as esbuild's: escaped, every accented letter of a script takes six bytes.
        {Js, Closure, kRoot, "charset", Kind::Flag, "--charset=UTF-8",
         QT_TRANSLATE_NOOP("TCOptionTable", "Keep non-ASCII characters"),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Off, they are written as escapes (\\u00e9), which is longer but safe for a page served "
                           "without a character set."),
         nullptr, {}, {}, nullptr, true},
        {Js, Closure, kRoot, "acceptConstKeyword", Kind::Flag, "--accept_const_keyword",
         QT_TRANSLATE_NOOP("TCOptionTable", "Accept \"const\" keyword."),
         QT_TRANSLATE_NOOP("TCOptionTable", "Allows usage of const keyword."), nullptr, {}, {}, kClosureRefuses},
        {Js, Closure, kRoot, "angularPass", Kind::Flag, "--angular_pass",
         QT_TRANSLATE_NOOP("TCOptionTable", "AngularJS pass"),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Generate $inject properties for AngularJS for functions annotated with @ngInject")},
        {Js, Closure, kRoot, "compilationLevel", Kind::Choice, "--compilation_level",
         QT_TRANSLATE_NOOP("TCOptionTable", "Compilation Level:"), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Whitespaces Only"), "WHITESPACE_ONLY"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Simple Optimizations"), "SIMPLE_OPTIMIZATIONS"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Advanced Optimizations (not recommended)"), "ADVANCED_OPTIMIZATIONS"}}},
        {Js, Closure, kRoot, "createNameMapFiles", Kind::Flag, "--create_name_map_files",
         QT_TRANSLATE_NOOP("TCOptionTable", "Create Name Map Files"),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "If true, variable renaming andproperty renaming map files will beproduced as {binary "
                           "name}_vars_map.outand {binary name}_props_map.out. Notethat this flag cannot be used "
                           "inconjunction with either variableMapOutputFile or property_map_output_file"),
         nullptr, {}, {}, kClosureRefuses},
        // Without a value the tool would take the next argument as the map's path; %outname%
        // puts each map beside its output.
        {Js, Closure, kRoot, "createSourceMap", Kind::Flag, "--create_source_map=%outname%.map",
         QT_TRANSLATE_NOOP("TCOptionTable", "Create Source Map"),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "If specified, a source map file mapping the generated source files back to the original "
                           "source file will be output to the specified path. The %outname% placeholder will expand "
                           "to the name of the output file that the source map corresponds to.")},
        {Js, Closure, kRoot, "debug", Kind::Flag, "--debug",
         QT_TRANSLATE_NOOP("TCOptionTable", "Enable Debugging Options.")},
        {Js, Closure, kRoot, "defines", Kind::Lines, "--define", QT_TRANSLATE_NOOP("TCOptionTable", "Define:"), nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Override the value of a variable annotated @define. The format is <name>[=<val>], where "
                           "<name> is the name of a @define variable and <val> is a boolean, number, or a "
                           "single-quot ed string that contains no single quotes. If [=<val>] is omitted, the "
                           "variable is marked true")},
        {Js, Closure, kRoot, "externs", Kind::Files, "--externs", QT_TRANSLATE_NOOP("TCOptionTable", "Externs:"),
         nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable", "The file containing JavaScript externs. You may specify multiple.")},
        {Js, Closure, kRoot, "extraAnnotationNames", Kind::Lines, "--extra_annotation_name",
         QT_TRANSLATE_NOOP("TCOptionTable", "Extra Annotation Names:"), nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable", "A whitelist of tag names in JSDoc. You may specify multiple.")},
        {Js, Closure, kRoot, "flagFile", Kind::File, "--flagfile", QT_TRANSLATE_NOOP("TCOptionTable", "Flag File:"),
         QT_TRANSLATE_NOOP("TCOptionTable", "A file containing additional command-line options.")},
        // A debugging aid: plain compression never comes out pretty-printed.
        {Js, Closure, kRoot, "formatting", Kind::Choice, "--formatting",
         QT_TRANSLATE_NOOP("TCOptionTable", "Formatting:"), nullptr, nullptr,
         {{"PRETTY_PRINT", "PRETTY_PRINT"},
          {"PRINT_INPUT_DELIMITER", "PRINT_INPUT_DELIMITER"},
          {"SINGLE_QUOTES", "SINGLE_QUOTES"}},
         {kRoot, "debug"}},
        {Js, Closure, kRoot, "generateExports", Kind::Flag, "--generate_exports",
         QT_TRANSLATE_NOOP("TCOptionTable", "Generate Export Codes"),
         QT_TRANSLATE_NOOP("TCOptionTable", "Generates export code for those marked with @export")},
        {Js, Closure, kRoot, "languageIn", Kind::Choice, "--language_in",
         QT_TRANSLATE_NOOP("TCOptionTable", "Language:"), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 3"), "ECMASCRIPT3"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 5"), "ECMASCRIPT5"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 5 (Strict)"), "ECMASCRIPT5_STRICT"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2015"), "ECMASCRIPT_2015"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2017"), "ECMASCRIPT_2017"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2020"), "ECMASCRIPT_2020"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2021"), "ECMASCRIPT_2021"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Latest"), "ECMASCRIPT_NEXT"}}},
        // "Same as input" sends no flag, so a fresh page keeps the tool's own default.
        {Js, Closure, kRoot, "languageOut", Kind::Choice, "--language_out",
         QT_TRANSLATE_NOOP("TCOptionTable", "Output Language:"), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Same as input"), "",
           QT_TRANSLATE_NOOP("TCOptionTable",
                             "Keeps the language of the sources: nothing is rewritten for older browsers.")},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 5"), "ECMASCRIPT5",
           QT_TRANSLATE_NOOP("TCOptionTable",
                             "Rewrites newer syntax (let and const, arrow functions, classes, async functions, "
                             "optional chaining, ...) as ECMAScript 5, for older browsers such as Internet Explorer "
                             "11. Some of it (async functions, for-of loops) needs helper code that \"Whitespaces "
                             "Only\" does not add: choose an optimization level for it.")},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2015"), "ECMASCRIPT_2015",
           QT_TRANSLATE_NOOP("TCOptionTable",
                             "Rewrites syntax newer than ECMAScript 2015 (async functions, optional chaining, "
                             "\"??\", ...), for browsers that know ECMAScript 2015 but not its later editions.")}}},
        {Js, Closure, kRoot, "processCommonJsModules", Kind::Flag, "--process_common_js_modules",
         QT_TRANSLATE_NOOP("TCOptionTable", "Process CommonJS modules."),
         QT_TRANSLATE_NOOP("TCOptionTable", "Process CommonJS modules to a concatenable form.")},
        {Js, Closure, kRoot, "processJqueryPrimitives", Kind::Flag, "--process_jquery_primitives",
         QT_TRANSLATE_NOOP("TCOptionTable", "Process jQuery primitives."),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Processes built-ins from the Jquery library, such as jQuery.fn and jQuery.extend()"),
         nullptr, {}, {}, kClosureRefuses},
    };
    return rows;
}

// YUI has a single row here. Closure Stylesheets uses the Separate form, so its choices go out as
// two arguments, such as "--rename" followed by "NONE", which is the first choice and is sent by
// default. renamingMap has neither a flag nor an off flag, so arguments skips it. Its value still
// decides whether renamingMapFormat applies.
QVector<Option> cssOptions()
{
    return {
        {Css, Yui, kRoot, "lineBreak", Kind::Digits, "--line-break",
         QT_TRANSLATE_NOOP("TCOptionTable", "Insert a line break after:"), nullptr, kColumnNumber},

        // The notice is prepended as written, line breaks and indentation included.
        {Css, Stylesheets, kRoot, "copyrightNotice", Kind::Notice, "--copyright-notice",
         QT_TRANSLATE_NOOP("TCOptionTable", "Copyright Notice:"), nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable", "Copyright notice to prepend to the output")},
        {Css, Stylesheets, kRoot, "allowUnrecognizedFunctions", Kind::Flag, "--allow-unrecognized-functions",
         QT_TRANSLATE_NOOP("TCOptionTable", "Allow Unrecognized functions")},
        {Css, Stylesheets, kRoot, "allowUnrecognizedProperties", Kind::Flag, "--allow-unrecognized-properties",
         QT_TRANSLATE_NOOP("TCOptionTable", "Allow Unrecognized properties")},
        {Css, Stylesheets, kRoot, "allowedNonStandardFunction", Kind::Text, "--allowed-non-standard-function",
         QT_TRANSLATE_NOOP("TCOptionTable", "Allowed non-standard function:"), nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable", "Specify a non-standard function to whitelist, like alpha()")},
        {Css, Stylesheets, kRoot, "allowedUnrecognizedProperty", Kind::Text, "--allowed-unrecognized-property",
         QT_TRANSLATE_NOOP("TCOptionTable", "Allowed unrecognized property:"), nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable", "Specify an unrecognized property to whitelist")},
        {Css, Stylesheets, kRoot, "defines", Kind::Lines, "--define", QT_TRANSLATE_NOOP("TCOptionTable", "Define:"),
         nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Specifies the name of a true condition. The condition name can be used in @if boolean "
                           "expressions. The conditions are ignored if GSS extensions are not enabled.")},
        {Css, Stylesheets, kRoot, "excludedClasses", Kind::Lines, "--excluded-classes-from-renaming",
         QT_TRANSLATE_NOOP("TCOptionTable", "Excluded Classes from renaming:"), nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable", "Pass a list of CSS class names that shouldn't be renamed.")},
        {Css, Stylesheets, kRoot, "gssFunctionMapProvider", Kind::Text, "--gss-function-map-provider",
         QT_TRANSLATE_NOOP("TCOptionTable", "GSS Function Map provider"), nullptr,
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "The fully qualified class name of a map provider of custom GSS functions to resolve.")},
        {Css, Stylesheets, kRoot, "inputOrientation", Kind::Choice, "--input-orientation",
         QT_TRANSLATE_NOOP("TCOptionTable", "Input Orientation:"), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Left to Right (LTR)"), "LTR"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Right to Left (RTL)"), "RTL"}}},
        {Css, Stylesheets, kRoot, "outputOrientation", Kind::Choice, "--output-orientation",
         QT_TRANSLATE_NOOP("TCOptionTable", "Output Orientation:"), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "No Change (NOCHANGE)"), "NOCHANGE"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Left to Right (LTR)"), "LTR"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Right to Left (RTL)"), "RTL"}}},
        // The map's own flag names a file per output, so the run adds it, not the table.
        {Css, Stylesheets, kRoot, "renamingMap", Kind::Flag, "",
         QT_TRANSLATE_NOOP("TCOptionTable", "Output Renaming Map"),
         QT_TRANSLATE_NOOP("TCOptionTable", "Whether to output renaming map")},
        {Css, Stylesheets, kRoot, "renamingMapFormat", Kind::Choice, "--output-renaming-map-format",
         QT_TRANSLATE_NOOP("TCOptionTable", "Output Renaming Map Format:"), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Closure Compiled"), "CLOSURE_COMPILED"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Closure Uncompiled"), "CLOSURE_UNCOMPILED"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Json format"), "JSON"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Properties"), "PROPERTIES"}},
         {kRoot, "renamingMap"}},
        {Css, Stylesheets, kRoot, "prettyPrint", Kind::Flag, "--pretty-print",
         QT_TRANSLATE_NOOP("TCOptionTable", "Pretty Print"),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Whether to format the output with newlines and indents so that it is more readable.")},
        {Css, Stylesheets, kRoot, "rename", Kind::Choice, "--rename", QT_TRANSLATE_NOOP("TCOptionTable", "Rename:"),
         nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "None"), "NONE"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Debug"), "DEBUG"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Closure"), "CLOSURE"}}},
        {Css, Stylesheets, kRoot, "vendor", Kind::Choice, "--vendor", QT_TRANSLATE_NOOP("TCOptionTable", "Vendor"),
         nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Webkit"), "WEBKIT"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Mozilla"), "MOZILLA"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Microsoft"), "MICROSOFT"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Opera"), "OPERA"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Konqueror"), "KONQUEROR"}}},
    };
}

// Builds an esbuild check box in the root section, with on as its default. A flag that is on by
// default sends nothing when it is unchecked, unless the caller also sets an offFlag.
Option esbuildFlag(Language language, const char *key, const char *flag, const char *text, bool on,
                   const char *toolTip = nullptr)
{
    Option option{language, Esbuild, kRoot, key, Kind::Flag, flag, text, toolTip};
    option.on = on;
    return option;
}

// The three parts of esbuild's minifying, on in both groups.
QVector<Option> esbuildMinifyOptions(Language language)
{
    // All three are on, so a fresh page sends "--minify-whitespace", "--minify-identifiers" and
    // "--minify-syntax".
    return {
        esbuildFlag(language, "minifyWhitespace", "--minify-whitespace",
                    QT_TRANSLATE_NOOP("TCOptionTable", "Remove whitespace"), true),
        esbuildFlag(language, "minifyIdentifiers", "--minify-identifiers",
                    QT_TRANSLATE_NOOP("TCOptionTable", "Shorten local names"), true,
                    QT_TRANSLATE_NOOP("TCOptionTable",
                                      "Renames local variables and functions; the names a script shares with "
                                      "others (its top level, exports) stay as they are.")),
        esbuildFlag(language, "minifySyntax", "--minify-syntax",
                    QT_TRANSLATE_NOOP("TCOptionTable", "Rewrite into shorter syntax"), true),
    };
}

// Legal comments and the source map, in both groups.
QVector<Option> esbuildOutputOptions(Language language)
{
    // This option has no flag but has an off flag. Checked, it sends nothing; unchecked, it sends
    // "--sources-content=false". Its condition means that while sourceMap is off, neither happens.
    Option sourcesContent =
        esbuildFlag(language, "sourcesContent", "", QT_TRANSLATE_NOOP("TCOptionTable", "Include the sources in the map"),
                    true,
                    QT_TRANSLATE_NOOP("TCOptionTable",
                                      "The map then shows the sources in the browser's debugger without them being "
                                      "published beside the output."));
    sourcesContent.offFlag = "--sources-content=false";
    sourcesContent.when = {kRoot, "sourceMap"};
    return {
        {language, Esbuild, kRoot, "legalComments", Kind::Choice, "--legal-comments",
         QT_TRANSLATE_NOOP("TCOptionTable", "Legal comments:"),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Comments starting with /*! or holding @license or @preserve, which licences "
                           "often ask to keep."),
         nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Keep at the end of the file"), "eof"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Keep where they are"), "inline"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Remove"), "none"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Move to a separate file"), "external",
           QT_TRANSLATE_NOOP("TCOptionTable", "Written beside the output, named after it with \".LEGAL.txt\".")}}},
        esbuildFlag(language, "sourceMap", "--sourcemap", QT_TRANSLATE_NOOP("TCOptionTable", "Create a source map"),
                    false,
                    QT_TRANSLATE_NOOP("TCOptionTable",
                                      "Writes a map beside each output, named after it with \".map\", and names "
                                      "it at the output's end for the browser's debugger.")),
        sourcesContent,
    };
}

// The argument order is: target, the three minify flags, keepNames and the two drop flags, then
// the output rows with charset inserted after legal comments.
QVector<Option> esbuildScriptOptions()
{
    // The default is the first choice, "esnext". In Joined form this is sent as "--target=esnext"
    // even on a fresh page.
    QVector<Option> rows{
        {Js, Esbuild, kRoot, "target", Kind::Choice, "--target", QT_TRANSLATE_NOOP("TCOptionTable", "Target:"),
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Syntax newer than the target is rewritten for it; syntax that cannot be rewritten "
                           "fails the file with esbuild's message."),
         nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Latest"), "esnext"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2024"), "es2024"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2023"), "es2023"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2022"), "es2022"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2021"), "es2021"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2020"), "es2020"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2019"), "es2019"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2018"), "es2018"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2017"), "es2017"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2016"), "es2016"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "ECMAScript 2015"), "es2015"}}},
    };
    rows += esbuildMinifyOptions(Js);
    // A drop flag such as "--drop:console" is passed as written when checked and omitted
    // otherwise, since no off flag is set.
    rows += QVector<Option>{
        esbuildFlag(Js, "keepNames", "--keep-names", QT_TRANSLATE_NOOP("TCOptionTable", "Keep function and class names"),
                    false,
                    QT_TRANSLATE_NOOP("TCOptionTable",
                                      "Keeps the \"name\" property of functions and classes whose local names are "
                                      "shortened, for code that reads it.")),
        esbuildFlag(Js, "dropConsole", "--drop:console", QT_TRANSLATE_NOOP("TCOptionTable", "Drop console calls"),
                    false),
        esbuildFlag(Js, "dropDebugger", "--drop:debugger",
                    QT_TRANSLATE_NOOP("TCOptionTable", "Drop debugger statements"), false),
    };
    QVector<Option> output = esbuildOutputOptions(Js);
    // Between legal comments and the map, as the page shows them.
    output.insert(1, esbuildFlag(Js, "charset", "--charset=utf8",
                                 QT_TRANSLATE_NOOP("TCOptionTable", "Keep non-ASCII characters as they are"), true,
                                 QT_TRANSLATE_NOOP("TCOptionTable",
                                                   "Off, they are written as escapes (\\u00e9), which is longer but "
                                                   "safe for a page served without a character set.")));
    // The concatenation keeps row order. With no groupOrders entry for esbuild, this order is also
    // the page order.
    return rows + output;
}

QVector<Option> esbuildStyleOptions()
{
    // The fourth text is the placeholder and the default is empty. A blank field therefore sends
    // nothing. For example, " chrome109, ,safari15.6" becomes "--target=chrome109,safari15.6".
    Option browsers{Css, Esbuild, kRoot, "browsers", Kind::Commas, "--target",
                    QT_TRANSLATE_NOOP("TCOptionTable", "Browsers to support:"),
                    QT_TRANSLATE_NOOP("TCOptionTable",
                                      "Browser names with versions, separated by commas. Syntax they lack (nesting, "
                                      "newer colours, ...) is rewritten for them. Blank: current browsers, nothing "
                                      "rewritten."),
                    "chrome109,firefox115,safari15.6"};
    // With a check attached, arguments drops this option whenever the check returns a message, and
    // problem() reports that message.
    browsers.check = TCOptionTable::browserListProblem;
    return QVector<Option>{browsers} + esbuildMinifyOptions(Css) + esbuildOutputOptions(Css);
}

// A HtmlCompressor check box in the given section, off by default.
Option htmlFlag(const char *section, const char *key, const char *flag, const char *text)
{
    return {Html, HtmlCompressor, section, key, Kind::Flag, flag, text};
}

// documentType is a root Switch whose value picks the html or the xml section. layout leaves
// Switch rows out of its list. In Separate form it is sent as "--type" followed by "html". The
// same key, such as preserveComments, in the html and xml sections is stored in separate nested
// maps, so the two never share a value.
QVector<Option> htmlOptions()
{
    QVector<Option> rows{
        {Html, HtmlCompressor, kRoot, "documentType", Kind::Switch, "--type",
         QT_TRANSLATE_NOOP("TCOptionTable", "Type: "), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "HTML Documents"), kHtml},
          {QT_TRANSLATE_NOOP("TCOptionTable", "XML Documents"), kXml}}},

        htmlFlag(kHtml, "preserveComments", "--preserve-comments",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve comments")),
        htmlFlag(kHtml, "preserveMultiSpaces", "--preserve-multi-spaces",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve multiple spaces")),
        htmlFlag(kHtml, "preserveLineBreaks", "--preserve-line-breaks",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve line breaks")),
        htmlFlag(kHtml, "removeIntertagSpaces", "--remove-intertag-spaces",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove intertag spaces")),
        htmlFlag(kHtml, "removeQuotes", "--remove-quotes",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove unneeded quotes")),
        htmlFlag(kHtml, "simpleDoctype", "--simple-doctype",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Change doctype to <!DOCTYPE html>")),
        htmlFlag(kHtml, "removeStyleAttr", "--remove-style-attr",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove TYPE attribute from STYLE tags")),
        htmlFlag(kHtml, "removeLinkAttr", "--remove-link-attr",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove TYPE attribute from LINK tags")),
        htmlFlag(kHtml, "removeScriptAttr", "--remove-script-attr",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove TYPE and LANGUAGE from SCRIPT tags")),
        htmlFlag(kHtml, "removeFormAttr", "--remove-form-attr",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove METHOD=\"GET\" from FORM tags")),
        htmlFlag(kHtml, "removeInputAttr", "--remove-input-attr",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove TYPE=\"TEXT\" from INPUT tags")),
        htmlFlag(kHtml, "simpleBoolAttr", "--simple-bool-attr",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove values from boolean tag attributes")),
        htmlFlag(kHtml, "removeJsProtocol", "--remove-js-protocol",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove \"javascript:\" from inline event handlers")),
        htmlFlag(kHtml, "removeHttpProtocol", "--remove-http-protocol",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove \"http:\" from tag attributes")),
        htmlFlag(kHtml, "removeHttpsProtocol", "--remove-https-protocol",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Remove \"https:\" from tag attributes")),
        {Html, HtmlCompressor, kHtml, "removeSurroundingSpaces", Kind::Choice, "--remove-surrounding-spaces",
         QT_TRANSLATE_NOOP("TCOptionTable", "Remove Surrounding Spaces:"), nullptr, nullptr,
         {{"min", "min"}, {"max", "max"}, {"all", "all"}, {"custom_list", "custom_list"}}},

        htmlFlag(kHtml, "compressJs", "--compress-js", QT_TRANSLATE_NOOP("TCOptionTable", "Compress Javascript")),
        {Html, HtmlCompressor, kHtml, "jsCompressor", Kind::Switch, "--js-compressor",
         QT_TRANSLATE_NOOP("TCOptionTable", "Compiler: "), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "YUI"), kScriptYui},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Closure Compiler"), kScriptClosure}},
         {kHtml, "compressJs"}},
    };
    // In the "yui" section, lineBreak carries a refusal, so its value is always replaced by the
    // empty default and never sent.
    rows += yuiScriptOptions(Html, HtmlCompressor, kScriptYui,
                             QT_TRANSLATE_NOOP("TCOptionTable", "Insert a line break after (optional):"),
                             kHtmlCompressorRefuses);
    // Closure's rows sit in their own section and apply only while jsCompressor is "closure". The
    // css section's line break is refused like the yui one.
    rows += QVector<Option>{
        {Html, HtmlCompressor, kScriptClosure, "compilationLevel", Kind::Choice, "--closure-opt-level",
         QT_TRANSLATE_NOOP("TCOptionTable", "Compilation level:"), nullptr, nullptr,
         {{QT_TRANSLATE_NOOP("TCOptionTable", "Whitespace only"), "whitespace"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Simple Optimization"), "simple"},
          {QT_TRANSLATE_NOOP("TCOptionTable", "Advanced Optimization (not recommended)"), "advanced"}}},
        {Html, HtmlCompressor, kScriptClosure, "externs", Kind::File, "--closure-externs",
         QT_TRANSLATE_NOOP("TCOptionTable", "Custom externs file:")},
        htmlFlag(kScriptClosure, "customExternsOnly", "--closure-custom-externs-only",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Disable default built-in externs")),

        htmlFlag(kHtml, "compressCss", "--compress-css", QT_TRANSLATE_NOOP("TCOptionTable", "Compress CSS")),
        {Html, HtmlCompressor, kStyle, "lineBreak", Kind::Digits, "--line-break",
         QT_TRANSLATE_NOOP("TCOptionTable", "Insert a line break after (optional):"), nullptr, kColumnNumber, {}, {},
         kHtmlCompressorRefuses},

        htmlFlag(kHtml, "preservePhp", "--preserve-php",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve <?php ... ?> tags")),
        htmlFlag(kHtml, "preserveServerScript", "--preserve-server-script",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve <% ... %> tags")),
        htmlFlag(kHtml, "preserveSsi", "--preserve-ssi",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve <!--# ... --> tags")),
        {Html, HtmlCompressor, kHtml, "preserveRules", Kind::File, "--preserve",
         QT_TRANSLATE_NOOP("TCOptionTable",
                           "Read regular expressions that define custom preservation rules from file:"),
         nullptr, QT_TRANSLATE_NOOP("TCOptionTable", "Select File")},

        htmlFlag(kXml, "preserveComments", "--preserve-comments",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve comments")),
        htmlFlag(kXml, "preserveIntertagSpaces", "--preserve-intertag-spaces",
                 QT_TRANSLATE_NOOP("TCOptionTable", "Preserve intertag spaces")),
    };
    return rows;
}

// A minify check box, off by default; minify's form is Joined.
Option minifyFlag(const char *key, const char *flag, const char *text, const char *toolTip)
{
    return {Html, Minify, kRoot, key, Kind::Flag, flag, text, toolTip};
}

// An empty field sends nothing, and the placeholder shows that meaning. A value of 3 is sent as
// "--css-precision=3".
Option minifyPrecision(const char *key, const char *flag, const char *text, const char *toolTip)
{
    return {Html, Minify, kRoot, key, Kind::Digits, flag, text, toolTip,
            QT_TRANSLATE_NOOP("TCOptionTable", "All digits")};
}

// minify's own defaults: everything off, every digit kept. It reads each file's type from its
// name, so the options of every type are there at once.
QVector<Option> minifyOptions()
{
    return {
        minifyFlag("keepComments", "--html-keep-comments", QT_TRANSLATE_NOOP("TCOptionTable", "Keep comments"),
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keeps every comment of an HTML page.")),
        minifyFlag("keepConditionalComments", "--html-keep-conditional-comments",
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keep conditional comments"),
                   QT_TRANSLATE_NOOP("TCOptionTable",
                                     "Keeps Internet Explorer's conditional comments (<!--[if IE]> ... <![endif]-->).")),
        minifyFlag("keepDefaultAttrVals", "--html-keep-default-attrvals",
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keep default attribute values"),
                   QT_TRANSLATE_NOOP("TCOptionTable",
                                     "Keeps attributes that only repeat their default, such as type=\"text\" on an "
                                     "input.")),
        minifyFlag("keepDocumentTags", "--html-keep-document-tags",
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keep document tags"),
                   QT_TRANSLATE_NOOP("TCOptionTable",
                                     "Keeps the html, head and body tags, which browsers add by themselves.")),
        minifyFlag("keepEndTags", "--html-keep-end-tags", QT_TRANSLATE_NOOP("TCOptionTable", "Keep end tags"),
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keeps end tags that browsers do not need, such as </p> and "
                                                      "</li>.")),
        minifyFlag("keepQuotes", "--html-keep-quotes", QT_TRANSLATE_NOOP("TCOptionTable", "Keep quotes"),
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keeps the quotes around attribute values that need none.")),
        minifyFlag("keepWhitespace", "--html-keep-whitespace",
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keep whitespace (collapsed to one)"),
                   QT_TRANSLATE_NOOP("TCOptionTable",
                                     "Keeps a blank or a line break wherever the page has blanks, one for each run, "
                                     "instead of removing those browsers do not show.")),
        minifyFlag("keepVarNames", "--js-keep-var-names",
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keep variable names in scripts"),
                   QT_TRANSLATE_NOOP("TCOptionTable",
                                     "Inline scripts keep the names of their variables and functions instead of "
                                     "shorter ones.")),
        minifyPrecision("cssPrecision", "--css-precision",
                        QT_TRANSLATE_NOOP("TCOptionTable", "Number precision for CSS:"),
                        QT_TRANSLATE_NOOP("TCOptionTable",
                                          "Significant digits kept in the numbers of style sheets; empty or 0 keeps "
                                          "them all.")),
        minifyPrecision("jsPrecision", "--js-precision",
                        QT_TRANSLATE_NOOP("TCOptionTable", "Number precision for JavaScript:"),
                        QT_TRANSLATE_NOOP("TCOptionTable",
                                          "Significant digits kept in the numbers of scripts; empty or 0 keeps them "
                                          "all.")),
        minifyPrecision("svgPrecision", "--svg-precision",
                        QT_TRANSLATE_NOOP("TCOptionTable", "Number precision for SVG:"),
                        QT_TRANSLATE_NOOP("TCOptionTable",
                                          "Significant digits kept in the numbers of SVG images (paths, sizes); empty "
                                          "or 0 keeps them all.")),
        minifyFlag("keepXmlWhitespace", "--xml-keep-whitespace",
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keep XML whitespace (collapsed to one)"),
                   QT_TRANSLATE_NOOP("TCOptionTable",
                                     "Keeps a blank or a line break wherever an XML file has blanks, one for each "
                                     "run.")),
        minifyFlag("keepSvgComments", "--svg-keep-comments", QT_TRANSLATE_NOOP("TCOptionTable", "Keep SVG comments"),
                   QT_TRANSLATE_NOOP("TCOptionTable", "Keeps every comment of an SVG image.")),
    };
}

// Between two keys of a group's order: a spacing sets them apart.
constexpr const char *kGap = "";

// A group a page shows in an order of its own rather than the arguments'.
struct GroupOrder {
    // layout matches a group on these three fields, comparing the section by its text.
    Language language;
    Tool tool;
    const char *section;
    QVector<const char *> keys; // top to bottom
};

// An empty key (kGap) is not a row: it marks the next row as set apart.
const QVector<GroupOrder> &groupOrders()
{
    // The character set goes first among the arguments but is read beside the languages.
    static const QVector<GroupOrder> table{
        {Js, Closure, kRoot,
         {"acceptConstKeyword", "angularPass", kGap, "compilationLevel", kGap, "createNameMapFiles", "createSourceMap",
          "debug", kGap, "defines", kGap, "externs", kGap, "extraAnnotationNames", kGap, "flagFile", kGap,
          "formatting", kGap, "generateExports", kGap, "languageIn", kGap, "languageOut", kGap, "charset", kGap,
          "processCommonJsModules", "processJqueryPrimitives"}},
    };
    return table;
}

// The entries of a comma-separated list, without blanks around them or empty ones.
QStringList commaEntries(const QString &list)
{
    // For example, " a, ,b ," gives ["a", "b"].
    QStringList entries;
    for (const QString &entry : list.split(QLatin1Char(','))) {
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    }
    return entries;
}

// Both null and an empty name count as the root. value and setValue then use the top-level map
// instead of a nested one.
bool isRoot(const char *section)
{
    return !section || !*section;
}

// The condition's option is looked up in the same language and tool, so a condition can only refer
// to options of its own tool.
const Option *optionOf(const TCOptionTable::Condition &condition, Language language, Tool tool)
{
    return TCOptionTable::option(language, tool, QString::fromLatin1(condition.section),
                                 QString::fromLatin1(condition.key));
}

// The value the arguments are built from: the default where the value is missing or
// refused by the tool.
QVariant effectiveValue(const QVariantMap &values, const Option &option)
{
    // An invalid QVariant here means the key or its section is missing from the map.
    const QVariant given = TCOptionTable::value(values, option);
    if (option.refusal || !given.isValid())
        return TCOptionTable::defaultValue(option);
    // normalized also swaps an unknown choice for the default.
    return TCOptionTable::normalized(option, given);
}

// applies and holds call each other, so that a chain of conditions is followed to its end.
bool holds(const TCOptionTable::Condition &condition, Language language, Tool tool, const QVariantMap &values);

// Whether the option applies to these values at all: its section is chosen and its
// condition holds.
bool applies(const Option &option, const QVariantMap &values)
{
    // Root options belong to no section, so only their own condition is checked.
    if (!isRoot(option.section)) {
        // A section whose condition fails turns off every option in it. For example, a "yui"
        // option applies only while html.jsCompressor is "yui". jsCompressor in turn applies only
        // while html.compressJs is on and documentType is "html".
        for (const TCOptionTable::Section &section : TCOptionTable::sections()) {
            if (section.language == option.language && section.tool == option.tool
                && qstrcmp(section.name, option.section) == 0
                && !holds(section.when, option.language, option.tool, values))
                return false;
        }
    }
    return holds(option.when, option.language, option.tool, values);
}

bool holds(const TCOptionTable::Condition &condition, Language language, Tool tool, const QVariantMap &values)
{
    // A condition with no key always holds.
    if (!condition.key)
        return true;
    const Option *other = optionOf(condition, language, tool);
    // A condition fails when the option it names is missing or does not itself apply.
    if (!other || !applies(*other, values))
        return false;
    const QVariant value = effectiveValue(values, *other);
    // With a value, the condition compares the option's value as a string. Without one, it tests
    // truth: {kHtml, "compressCss"} holds exactly while compressCss is true.
    return condition.value ? value.toString() == QLatin1String(condition.value) : value.toBool();
}

} // namespace

// Each entry gives the tool's section-free key, its shown name, how a flag and its value are
// joined, and the arguments that go before all others. YUI for JavaScript, for example, always
// starts with "--type" followed by "js".
const QVector<TCOptionTable::ToolEntry> &TCOptionTable::tools()
{
    static const QVector<ToolEntry> table{
        {Js, Yui, "yui", QT_TRANSLATE_NOOP("TCOptionTable", "YUI"), Form::Separate,
         {QStringLiteral("--type"), QStringLiteral("js")}},
        {Js, Closure, "closure", QT_TRANSLATE_NOOP("TCOptionTable", "Closure Compiler"), Form::Joined, {}},
        {Js, Esbuild, "esbuild", QT_TRANSLATE_NOOP("TCOptionTable", "esbuild"), Form::Joined, {}},
        {Css, Yui, "yui", QT_TRANSLATE_NOOP("TCOptionTable", "YUI"), Form::Separate,
         {QStringLiteral("--type"), QStringLiteral("css")}},
        {Css, Stylesheets, "stylesheets", QT_TRANSLATE_NOOP("TCOptionTable", "Closure Stylesheet"), Form::Separate, {}},
        {Css, Esbuild, "esbuild", QT_TRANSLATE_NOOP("TCOptionTable", "esbuild"), Form::Joined, {}},
        {Html, HtmlCompressor, "html", QT_TRANSLATE_NOOP("TCOptionTable", "HTML Compressor"), Form::Separate, {}},
        {Html, Minify, "minify", QT_TRANSLATE_NOOP("TCOptionTable", "minify"), Form::Joined, {}},
    };
    return table;
}

// A linear search that returns null for a pair the table lacks; arguments then returns an empty
// list.
const TCOptionTable::ToolEntry *TCOptionTable::tool(Language language, Tool tool)
{
    for (const ToolEntry &entry : tools()) {
        if (entry.language == language && entry.tool == tool)
            return &entry;
    }
    return nullptr;
}

// Each section's condition names an option of the same tool and, optionally, the value it must
// have.
const QVector<TCOptionTable::Section> &TCOptionTable::sections()
{
    static const QVector<Section> table{
        {Html, HtmlCompressor, kHtml, {kRoot, "documentType", kHtml}},
        {Html, HtmlCompressor, kXml, {kRoot, "documentType", kXml}},
        {Html, HtmlCompressor, kScriptYui, {kHtml, "jsCompressor", kScriptYui}},
        {Html, HtmlCompressor, kScriptClosure, {kHtml, "jsCompressor", kScriptClosure}},
        {Html, HtmlCompressor, kStyle, {kHtml, "compressCss"}},
    };
    return table;
}

// Built once. The pointers that the other functions hand out point into this table and stay valid
// while the program runs.
const QVector<TCOptionTable::Option> &TCOptionTable::options()
{
    static const QVector<Option> table =
        javascriptOptions() + esbuildScriptOptions() + cssOptions() + esbuildStyleOptions() + htmlOptions()
        + minifyOptions();
    return table;
}

// Pointers into the static table, in table order.
QVector<const TCOptionTable::Option *> TCOptionTable::options(Language language, Tool tool)
{
    QVector<const Option *> result;
    for (const Option &option : options()) {
        if (option.language == language && option.tool == tool)
            result << &option;
    }
    return result;
}

// Returns the first row with this section and key within the tool. The root section is matched by
// an empty string.
const TCOptionTable::Option *TCOptionTable::option(Language language, Tool tool, const QString &section,
                                                   const QString &key)
{
    for (const Option *option : options(language, tool)) {
        if (section == QLatin1String(option->section) && key == QLatin1String(option->key))
            return option;
    }
    return nullptr;
}

// Returns the rows of one section in page order, each with a flag saying whether it stands apart
// from the row above.
QVector<TCOptionTable::Line> TCOptionTable::layout(Language language, Tool tool, const QString &section)
{
    QVector<Line> result;
    // A group with its own order wins. The first one that matches is used, and the default order
    // below is then skipped.
    for (const GroupOrder &order : groupOrders()) {
        if (order.language != language || order.tool != tool || section != QLatin1String(order.section))
            continue;
        bool apart = false;
        for (const char *key : order.keys) {
            // A gap marks the next real row as apart; several gaps in a row still mark it only
            // once.
            if (!*key) {
                apart = true;
                continue;
            }
            const Option *row = option(language, tool, section, QString::fromLatin1(key));
            // A key the table lacks stops a debug build. Other builds skip the key.
            Q_ASSERT_X(row, "TCOptionTable::layout", key);
            if (row)
                result.append({row, apart});
            // Reset after each row, so only the row right after a gap is apart.
            apart = false;
        }
        return result;
    }
    // In the default order, a row is apart when it is a field or follows one. Flag, Flag, Digits,
    // Flag gives false, false, true, true. The first row is never apart.
    bool afterField = false;
    for (const Option *option : options(language, tool)) {
        // Switch rows pick a section rather than being one of its rows, so they are left out.
        if (section != QLatin1String(option->section) || option->kind == Kind::Switch)
            continue;
        // A field under its label stands apart from the check boxes around it.
        const bool field = option->kind != Kind::Flag;
        result.append({option, !result.isEmpty() && (field || afterField)});
        afterField = field;
    }
    return result;
}

// Gives the value a fresh page starts with, typed by kind, so that effectiveValue and normalized
// agree on types.
QVariant TCOptionTable::defaultValue(const Option &option)
{
    switch (option.kind) {
    case Kind::Flag:
        // false unless the row set on.
        return option.on;
    case Kind::Text:
    case Kind::Digits:
    case Kind::Notice:
    case Kind::File:
    case Kind::Commas:
        return QString();
    case Kind::Lines:
    case Kind::Files:
        return QStringList();
    case Kind::Choice:
    case Kind::Switch:
        // The first choice is the default; a Choice with no choices gives an empty string.
        return option.choices.isEmpty() ? QString() : QString::fromLatin1(option.choices.first().value);
    }
    // Reached only for a kind the switch does not list.
    return QVariant();
}

QStringList TCOptionTable::lines(const QString &text)
{
    // Splits on carriage return, line feed, and the Unicode line and paragraph separators. "a\r\n
    // b \n\n" gives ["a", "b"]: a CR LF pair leaves an empty piece, which is dropped.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    QStringList result;
    for (const QString &line : text.split(breaks)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

// Brings a stored value to the type and form that arguments expects for the option's kind.
QVariant TCOptionTable::normalized(const Option &option, const QVariant &value)
{
    switch (option.kind) {
    case Kind::Flag:
        return value.toBool();
    case Kind::Text:
    case Kind::Digits:
    case Kind::Commas:
        // Trimmed, so a field holding only blanks counts as empty. Notice and File values keep
        // their blanks.
        return value.toString().trimmed();
    case Kind::Notice:
    case Kind::File:
        return value.toString();
    // Each stored string may hold several lines. ["A\nB=1"] becomes ["A", "B=1"].
    case Kind::Lines: {
        QStringList result;
        for (const QString &text : value.toStringList())
            result << lines(text);
        return result;
    }
    case Kind::Files: {
        // Empty entries are removed; the other paths are kept exactly as stored.
        QStringList files = value.toStringList();
        files.removeAll(QString());
        return files;
    }
    // A value outside the choices falls back to the default. A compilationLevel of "FOO" becomes
    // "WHITESPACE_ONLY".
    case Kind::Choice:
    case Kind::Switch:
        for (const Choice &choice : option.choices) {
            if (value.toString() == QLatin1String(choice.value))
                return value.toString();
        }
        return defaultValue(option);
    }
    return defaultValue(option);
}

// Every option is covered, including those in sections. Section values go into nested maps,
// whatever the sections' conditions.
QVariantMap TCOptionTable::defaults(Language language, Tool tool)
{
    QVariantMap values;
    for (const Option *option : options(language, tool))
        setValue(values, *option, defaultValue(*option));
    return values;
}

// A missing section gives an empty map, so a missing key in either place gives an invalid
// QVariant.
QVariant TCOptionTable::value(const QVariantMap &values, const Option &option)
{
    const QString key = QString::fromLatin1(option.key);
    if (isRoot(option.section))
        return values.value(key);
    return values.value(QString::fromLatin1(option.section)).toMap().value(key);
}

// toMap returns a copy, so the nested map is changed and then stored back. Without the last
// insert, the change would be lost.
void TCOptionTable::setValue(QVariantMap &values, const Option &option, const QVariant &value)
{
    const QString key = QString::fromLatin1(option.key);
    if (isRoot(option.section)) {
        values.insert(key, value);
        return;
    }
    const QString section = QString::fromLatin1(option.section);
    QVariantMap inner = values.value(section).toMap();
    inner.insert(key, value);
    values.insert(section, inner);
}

// The entry's lead arguments come first, then one or more arguments per option, in table order.
QStringList TCOptionTable::arguments(Language language, Tool tool, const QVariantMap &values)
{
    const ToolEntry *entry = TCOptionTable::tool(language, tool);
    if (!entry)
        return QStringList();
    QStringList args = entry->lead;
    // Joined gives "--target=es2020". Separate gives "--type" and "html" as two arguments.
    auto add = [&](const QString &flag, const QString &value) {
        if (entry->form == Form::Joined)
            args << flag + QLatin1Char('=') + value;
        else
            args << flag << value;
    };
    for (const Option *option : options(language, tool)) {
        const QString flag = QString::fromLatin1(option->flag);
        const QString offFlag = QString::fromLatin1(option->offFlag);
        // Options without any flag, such as renamingMap, are skipped, and so are options whose
        // section or condition is off.
        if ((flag.isEmpty() && offFlag.isEmpty()) || !applies(*option, values))
            continue;
        const QVariant value = effectiveValue(values, *option);
        // A value that fails its check is left out silently here; problem() is what reports it.
        if (!problem(*option, value).isEmpty())
            continue;
        switch (option->kind) {
        case Kind::Flag:
            // Checked sends flag, unchecked sends offFlag. An empty choice sends nothing.
            if (!(value.toBool() ? flag : offFlag).isEmpty())
                args << (value.toBool() ? flag : offFlag);
            break;
        case Kind::Commas: {
            // The entries are re-joined without blanks, and a list that is all blanks sends
            // nothing.
            const QStringList entries = commaEntries(value.toString());
            if (!entries.isEmpty())
                add(flag, entries.join(QLatin1Char(',')));
            break;
        }
        case Kind::Text:
        case Kind::Digits:
        case Kind::Choice:
        case Kind::Switch:
        case Kind::File:
            if (!value.toString().isEmpty())
                add(flag, value.toString());
            break;
        case Kind::Notice:
            // A notice of only blanks is skipped. Any other notice is sent untrimmed, so its
            // indentation survives.
            if (!value.toString().trimmed().isEmpty())
                add(flag, value.toString());
            break;
        case Kind::Lines:
        case Kind::Files:
            // The flag is repeated once per item. Defines ["A", "B=1"] in Joined form give
            // "--define=A" and "--define=B=1".
            for (const QString &item : value.toStringList())
                add(flag, item);
            break;
        }
    }
    return args;
}

// Only options with a check can have a problem. The message is prefixed with the option's
// translated text, such as "Browsers to support:".
QString TCOptionTable::problem(const Option &option, const QVariant &value)
{
    if (!option.check)
        return QString();
    // The value is normalized first, so blanks around it never trip the check.
    const QString why = option.check(normalized(option, value).toString());
    return why.isEmpty() ? why : tr("%1 %2").arg(tr(option.text), why);
}

// Returns the first problem in table order, only among options that apply. An empty string means
// the tool can run.
QString TCOptionTable::problem(Language language, Tool tool, const QVariantMap &values)
{
    for (const Option *option : options(language, tool)) {
        if (!applies(*option, values))
            continue;
        const QString why = problem(*option, effectiveValue(values, *option));
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

QString TCOptionTable::browserListProblem(const QString &list)
{
    // The engines esbuild knows; a version is one to three numbers.
    static const QRegularExpression entry(
        QStringLiteral("^(chrome|deno|edge|firefox|hermes|ie|ios|node|opera|rhino|safari)([0-9]+(\\.[0-9]+){0,2})?$"));
    // An empty or all-blank list has no entries, so it passes.
    for (const QString &name : commaEntries(list)) {
        if (!entry.match(name).hasMatch())
            return tr("\"%1\" is not a browser name with an optional version, such as chrome109 or safari15.6.")
                .arg(name);
    }
    return QString();
}
