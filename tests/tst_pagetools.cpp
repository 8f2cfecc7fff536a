// Every argument list the option pages produce goes through the real tool once: a misspelt
// flag or a value the tool cannot read shows up as a failed file here. JavaScript of today
// (jQuery, ECMAScript 2015+) goes through Closure Compiler and must still parse afterwards.
#include "tcfixtures.h"
#include "tcpagedriver.h"

#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "compilers/tcrundialogs.h"
#include "core/tcfileset.h"
#include "core/tctoolchecks.h"
#include "pages/tccsspage.h"
#include "pages/tchtmlpage.h"
#include "pages/tcjspage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

using TCFixtures::writeFile;

// Two boolean defines, both false by default, guard a call that uses extA and extB. Those names
// are declared only in the two externs files written beside src/. The Closure row sets both
// defines to true and looks for each one written as "!0", which shows that each took effect.
const QByteArray kScript = R"js(/** @define {boolean} */ var SHOW_A = false;
/** @define {boolean} */ var SHOW_B = false;
function greet(name) { return "hello " + name; }
if (SHOW_A && SHOW_B) { greet(extA + extB); }
)js";

// Each rule matches one option of the Closure Stylesheets row. keep-one and keep-two are excluded
// from renaming, other-name must be renamed away, and alpha() needs the non-standard function
// allowance. Of the three @if blocks, IE and MOBILE are defined, so #111 and #222 stay, while
// UNSET is not, so #333 must vanish.
const QByteArray kStyle = R"css(.keep-one { color: red; }
.keep-two { color: blue; }
.other-name { color: green; filter: alpha(opacity=50); }
@if IE { p { color: #111; } }
@if MOBILE { div { color: #222; } }
@if UNSET { span { color: #333; } }
)css";

// Each piece answers one HTML compressor option: the XHTML doctype, the TYPE and LANGUAGE
// attributes, METHOD="GET", the boolean checked value, the javascript: handler, the http: link,
// and the three server-side blocks to preserve. The last comment matches the single pattern in
// rules.txt. The script's parameter names let a row tell minifying apart from renaming (first,
// second against a, b).
const QByteArray kHtml = R"html(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">
<html>
<head>
  <!-- a comment -->
  <link rel="stylesheet" type="text/css" href="http://example.com/a.css">
  <style type="text/css"> p  {  color : red ; } </style>
  <script type="text/javascript" language="javascript"> function  add ( first , second ) { return first + second ; } </script>
</head>
<body>
  <form method="get"><input type="text" checked="checked" value="x"></form>
  <a href="https://example.com" onclick="javascript:add(1, 2)">link</a>
  <?php echo "kept"; ?> <% server %> <!--# include file="x" -->
  <!-- keep me -->
</body>
</html>
)html";

// Holds only an arrow function and a template literal, both ECMAScript 2015. The Closure language
// rows expect "=>" and "`hello ${" to survive, and the ECMASCRIPT3 row must reject the file.
const QByteArray kEs2015 = "const greet = (name) => `hello ${name}`;\nconsole.log(greet(\"you\"));\n";

// Classes, template strings, optional chaining, "??", arrow and async functions; prints two lines.
const QByteArray kModern = R"js(class Greeter {
  constructor(name) { this.name = name; }
  greet(options) {
    const punctuation = options?.punctuation ?? "!";
    return `Hello, ${this.name}${punctuation}`;
  }
}
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function main(names) {
  for (const name of names) {
    await wait(1);
    console.log(new Greeter(name).greet({ punctuation: name.length > 3 ? "?" : undefined }));
  }
}
main(["Ada", "Grace"]);
)js";
const QByteArray kModernPrints = "Hello, Ada!\nHello, Grace?\n";

// Class fields, which the bundled Closure Compiler refuses whatever the language.
const QByteArray kPublicField = "class Counter { count = 1; }\nconsole.log(new Counter().count);\n";
// Prints nothing and is only ever expected to be refused, so it needs no expected output.
const QByteArray kPrivateField = "class Counter { #count = 1; get count() { return this.#count; } }\n";

// A licence comment, then modern syntax and a console call.
const QByteArray kLicensed = "/*! (c) 2026 Example, MIT licence */\n" + kModern;

// Custom properties, calc() inside var(), nesting, @layer, :has() and @container.
const QByteArray kNested = R"css(@layer base, components;
:root {
  --gap: calc(1rem + 2px);
  --width: calc(100% - (2 * var(--gap)));
}
@layer components {
  .card {
    width: var(--width, calc(100% - 10px));
    padding: calc(var(--gap) + 1px) calc(-1 * var(--gap));
    & .title { margin: calc(1.375rem + 1.5vw); }
    &:hover { color: rgb(0 0 0 / 50%); }
  }
  .grid:has(> img) { gap: calc(var(--gap) - -2px); }
}
@container (min-width: 400px) { .card { padding: 0; } }
)css";

// Today's scripts by name, for the esbuild rows; each prints what kTodayPrints says.
const QMap<QString, QByteArray> kToday{
    {"fields.js", "class Counter {\n  static created = 0;\n  #count = 1;\n  constructor() { Counter.created++; }\n"
                  "  #bump() { return ++this.#count; }\n  next() { return this.#bump(); }\n}\n"
                  "const counter = new Counter();\nconsole.log(counter.next(), counter.next(), Counter.created);\n"},
    {"main.mjs", "import { twice } from \"./lib.mjs\";\nconsole.log(twice(21));\n"},
    {"lib.mjs", "export const twice = (n) => n * 2;\n"},
    {"await.mjs", "const value = await Promise.resolve(7);\nconsole.log(value * 6);\n"},
    {"chain.js", "const settings = { theme: { dark: true } };\n"
                 "console.log(settings?.theme?.dark, settings?.missing?.x ?? \"none\");\n"},
    {"drop.js", "console.log(\"gone\");\nprocess.stdout.write(\"kept\\n\");\n"},
    {"broken.js", "const ok = 1;\nconst bad = (;\n"},
};

// Spaces inside <a>, the three blanks between </a> and <b/>, and the comment are what the XML row
// asks the compressor to preserve literally.
const QByteArray kXml = "<?xml version=\"1.0\"?>\n<root>\n  <!-- c -->\n  <a>  x  </a>   <b/>\n</root>\n";

// Pages of today for minify, by name; what their scripts print comes with each row.
const QMap<QString, QByteArray> kPages{
    {"module.html", "<!DOCTYPE html>\n<html>\n  <head>\n    <title>Counter</title>\n"
                    "    <script type=\"module\">\n      class Counter {\n        static created = 0;\n"
                    "        #count = 1;\n        constructor() { Counter.created++; }\n"
                    "        #bump() { return ++this.#count; }\n        next() { return this.#bump(); }\n      }\n"
                    "      const extra = await Promise.resolve(40);\n"
                    "      console.log(new Counter().next() + extra, Counter.created);\n    </script>\n  </head>\n"
                    "  <body>\n    <p>A counter that counts.</p>\n  </body>\n</html>\n"},
    {"classic.html", "<html>\n  <body>\n    <h1>Totals</h1>\n    <script>\n      var total = 0;\n"
                     "      for (var i = 1; i <= 4; i++) { total += i; }\n"
                     "      const label = `total: ${total}`;\n"
                     "      console.log(label, [1, 2, 3].map((n) => n * 2).join(\",\"), null ?? \"none\");\n"
                     "    </script>\n    <p>Sum   of\n      the first four.</p>\n  </body>\n</html>\n"},
    {"styles.html", "<html>\n  <head>\n    <style>\n      :root { --gap: calc(1rem + 2px); }\n"
                    "      .card {\n        width: calc(100% - (2 * var(--gap)));\n"
                    "        padding: calc(var(--gap) + 1px) calc(-1 * var(--gap));\n"
                    "        & .title { margin: calc(1.375rem + 1.5vw); }\n      }\n    </style>\n  </head>\n"
                    "  <body>\n    <div class=\"card\"><p class=\"title\">Card</p></div>\n  </body>\n</html>\n"},
    {"jsonld.html", "<html>\n  <head>\n    <script type=\"application/ld+json\">\n"
                    "      {\n        \"@context\": \"https://schema.org\",\n        \"@type\": \"Organization\",\n"
                    "        \"name\": \"Example   Ltd\",\n        \"founded\": 1999,\n"
                    "        \"tags\": [ \"a\", \"b c\" ]\n      }\n    </script>\n  </head>\n"
                    "  <body><p>About us</p></body>\n</html>\n"},
    {"preformatted.html", "<html>\n  <body>\n    <pre>  two  blanks\n\tand a tab\n   kept  </pre>\n"
                          "    <textarea name=\"t\">  typed\n  text   </textarea>\n"
                          "    <template><p>  in   a template  </p></template>\n  </body>\n</html>\n"},
    {"text \xc3\xa9.html", "<html lang=\"de\">\n  <body>\n    <p>Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln, "
                           "\xe6\x9d\xb1\xe4\xba\xac und \xf0\x9f\x8e\x89</p>\n"
                           "    <p title=\"\xc3\xa9t\xc3\xa9\">caf\xc3\xa9   cr\xc3\xa8me</p>\n  </body>\n</html>\n"},
    {"feed.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed>\n  <!-- latest -->\n"
                 "  <entry id=\"1\">\n    <title>  First   post  </title>\n  </entry>\n"
                 "  <entry id=\"2\"><title>Zw\xc3\xa9i</title></entry>\n</feed>\n"},
    {"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">\n"
                    "  <!-- a square and a label -->\n"
                    "  <path d=\"M 10.000 10.000 L 90.000 10.000 L 90.000 90.000 Z\" fill=\"#ff0000\"/>\n"
                    "  <text x=\"50\" y=\"50\">Label   one</text>\n</svg>\n"},
    {"broken.html", "<!DOCTYPE html>\n<html>\n  <head>\n    <title>x</title>\n  </head>\n  <body>\n"
                    "    <p>a</p>\n    <script>\n      var a = 1;\n      var b = ;\n    </script>\n"
                    "  </body>\n</html>\n"},
};

// The sources of every row in src/ and the files options name beside it.
void writeSources(const QString &dir)
{
    // Every source sits under src/, so Fixture::source resolves row names against it. The files
    // that options name sit one level up, in the folder that "%dir%" stands for.
    const QString root = dir + QStringLiteral("/src");
    writeFile(root + QStringLiteral("/app.js"), kScript);
    writeFile(root + QStringLiteral("/style.css"), kStyle);
    writeFile(root + QStringLiteral("/page.html"), kHtml);
    writeFile(root + QStringLiteral("/data.xml"), kXml);
    writeFile(root + QStringLiteral("/modern.js"), kModern);
    writeFile(root + QStringLiteral("/es2015.js"), kEs2015);
    writeFile(root + QStringLiteral("/public-field.js"), kPublicField);
    writeFile(root + QStringLiteral("/private-field.js"), kPrivateField);
    writeFile(root + QStringLiteral("/licensed.js"), kLicensed);
    writeFile(root + QStringLiteral("/nested.css"), kNested);
    writeFile(root + QStringLiteral("/nesting.css"), ".a { color: red; & .b { color: blue; } }\n");
    writeFile(root + QStringLiteral("/layer.css"), "@layer base { .a { color: red; } }\n");
    // The accented literal lets the two Closure rows compare output that is kept as UTF-8 against
    // output that is escaped.
    writeFile(root + QStringLiteral("/accents.js"), "var drink = \"café crème\";\nconsole.log(drink);\n");
    // A package's name where a path belongs: a bundler finds it, Closure Compiler does not.
    writeFile(root + QStringLiteral("/bare-import.js"), "import x from \"marked\";\nconsole.log(x(\"a\"));\n");
    // kToday's files go straight into src/. main.mjs and lib.mjs therefore sit side by side, and
    // the "./lib.mjs" import resolves both for the source and for outputs compiled into the same
    // folder.
    for (auto source = kToday.begin(); source != kToday.end(); ++source)
        writeFile(root + QLatin1Char('/') + source.key(), source.value());
    // Page fixtures go into src/pages/, one name carrying a blank and non-ASCII bytes. Rows pass
    // "pages/<name>", so outputs land in out/pages/.
    for (auto source = kPages.begin(); source != kPages.end(); ++source)
        writeFile(root + QStringLiteral("/pages/") + source.key(), source.value());
    // The blank in this name checks that an externs path reaches the tool as one argument.
    // Together with the next file it declares the two names kScript uses without defining.
    writeFile(dir + QStringLiteral("/externs one.js"), "var extA;\n");
    writeFile(dir + QStringLiteral("/externs-two.js"), "var extB;\n");
    // A Flag File the Closure row names: the tool must read options from it as well as from the
    // command line.
    writeFile(dir + QStringLiteral("/flags.txt"), "--warning_level=QUIET\n");
    // Read by the HTML compressor as a custom preservation rule. It matches kHtml's last comment.
    writeFile(dir + QStringLiteral("/rules.txt"), "<!-- keep me -->\n");
}

// One page of each kind; the run takes the chosen page's compiler id and arguments.
struct Pages {
    // One page per kind, each built fresh with a Pages instance, so options set by one row never
    // leak into the next.
    TCJSPage js;
    TCCSSPage css;
    TCHTMLPage html;

    // Any id other than Javascript or Css yields the HTML page. This matches the choice that run()
    // makes.
    QWidget *page(int page)
    {
        return page == TCPage::Javascript ? static_cast<QWidget *>(&js)
            : page == TCPage::Css         ? static_cast<QWidget *>(&css)
                                          : static_cast<QWidget *>(&html);
    }

    // Builds a run request the way the workspace does: language from the page id, tool from the
    // page's chosen compiler, paths from the caller. The page's own describeRun then adds its
    // options. The tool arguments are copied out before compiling, so a failed check can show
    // them.
    CompileResult run(int page, const QString &root, const QString &destination, const QStringList &sources,
                      QStringList *arguments)
    {
        // What the workspace asks of the page for a run.
        const TCLanguagePage &options = page == TCPage::Javascript ? static_cast<const TCLanguagePage &>(js)
                                      : page == TCPage::Css        ? static_cast<const TCLanguagePage &>(css)
                                                                   : static_cast<const TCLanguagePage &>(html);
        TCRunRequest request;
        // forPage takes an unsigned page id and returns an entry whose id names the language.
        request.language = TCLanguage::forPage(unsigned(page))->id;
        // The page's compilerId decides the tool, so the clicks a row makes, such as
        // "click|esbuild", change which tool runs.
        request.tool = TCLanguage::toolOf(options.compilerId());
        request.root = root;
        request.destination = destination;
        request.files = sources;
        // The page writes its options into the request. toolArguments is read from it just below.
        options.describeRun(request);
        *arguments = request.toolArguments;
        // No parent widget: the compile runs without a window to attach dialogs to.
        return TCRunDialogs::compile(nullptr, request);
    }
};

// A folder with the sources of every row in src/ and the files options name beside it,
// outputs going to out/, and one page of each kind.
struct Fixture {
    // Members are built first, in declaration order, so dir already exists when the sources are
    // written.
    Fixture() { writeSources(dir.path()); }

    // Names may hold a subfolder, as in "pages/x.html". The output path mirrors it under out/.
    QString source(const QString &name) const { return root + QLatin1Char('/') + name; }
    QString output(const QString &name) const { return destination + QLatin1Char('/') + name; }
    // Runs the page's tool on one source.
    CompileResult run(int page, const QString &name)
    {
        // One source per run, and the arguments are kept, so context() can show what the tool was
        // given.
        return pages.run(page, root, destination, {source(name)}, &arguments);
    }
    // What the run was given and what the tool said, for a failed check.
    QString context(const CompileResult &result, const QString &name) const
    {
        // Arguments are joined by blanks, followed by the log the run recorded for that source.
        return arguments.join(QLatin1Char(' ')) + QStringLiteral("\n--- log:\n") + result.logText(source(name));
    }

    // Declared before root and destination, whose initialisers call dir.path(). Moving it below
    // them would build both paths from a directory that does not exist yet.
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/src");
    // out/ is not created here. Rows that pass the folder themselves create it first with mkpath.
    const QString destination = dir.path() + QStringLiteral("/out");
    Pages pages;
    QStringList arguments; // of the last run
};

// Runs node on a script; returns its exit code, with what it printed.
int runNode(const QStringList &arguments, QString *printed)
{
    // If "node" is not found, the lookup tries "nodejs", the other name the interpreter can be
    // installed under.
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    // A missing interpreter returns -1 with a message, so checks that expect exit code 0 fail and
    // say why rather than skipping.
    if (node.isEmpty()) {
        *printed = QStringLiteral("node is not installed (scripts/setup-deps installs nodejs)");
        return -1;
    }
    QProcess process;
    process.start(node, arguments);
    // Waits at most 120000 ms, that is two minutes, before treating the run as failed.
    if (!process.waitForFinished(120000)) {
        *printed = QStringLiteral("node did not finish: ") + process.errorString();
        return -1;
    }
    *printed = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // A crash returns -1, whatever exit code the process reports, so it can never pass as 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString readText(const QString &path)
{
    // Decoded as UTF-8, the encoding every fixture is written in.
    return QString::fromUtf8(TCFixtures::readFile(path));
}

// One element of a page: its start tag's attributes and its contents.
struct PageElement {
    // Everything between the tag name and ">", including the leading blank, for example '
    // type="module"'.
    QString attributes;
    // The raw text between the start and end tags, blanks included.
    QString content;
};

// The page's elements of that name (script, style, pre, textarea), in order.
QVector<PageElement> elementsOf(const QString &page, const QString &name)
{
    // The name is used twice, and "\b" stops "pre" from matching inside a longer tag name. The
    // lazy ".*?" with dot-matches-all ends each match at the first closing tag, even across lines.
    // For preformatted.html with "pre", this gives one element with empty attributes and the text
    // "  two  blanks…   kept  ".
    const QRegularExpression element(QStringLiteral("<%1\\b([^>]*)>(.*?)</%1>").arg(name),
                                     QRegularExpression::DotMatchesEverythingOption
                                         | QRegularExpression::CaseInsensitiveOption);
    QVector<PageElement> found;
    // globalMatch yields non-overlapping matches from the start, so elements come out in page
    // order.
    for (auto match = element.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        found.append({next.captured(1), next.captured(2)});
    }
    return found;
}

// The words a reader sees: scripts, styles and comments left out, a tag parting words.
QStringList visibleWords(QString page)
{
    const auto options = QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption;
    // The backreference "\1" makes a script end only at "</script>" and a style only at
    // "</style>", so text between them is not swallowed.
    page.remove(QRegularExpression(QStringLiteral("<(script|style)\\b.*?</\\1>"), options));
    // Comments are dropped before tags are replaced. Otherwise "<!--" would be cut at its first
    // ">" and the rest of the comment left as words.
    page.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), options));
    // Each tag becomes a blank rather than nothing, so "<p>a</p><p>b</p>" yields the words "a" and
    // "b", not "ab".
    page.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    // Splitting on any run of whitespace, with empty parts skipped, makes collapsed or removed
    // blanks compare equal to the source.
    return page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The names of an XML file's elements in document order, or why it is not well formed.
QStringList xmlElements(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QStringList names;
    while (!reader.atEnd()) {
        // Only start elements are collected, so comments, text and blanks inside the document do
        // not change the list.
        if (reader.readNext() == QXmlStreamReader::StartElement)
            names << reader.name().toString();
    }
    // On a parse error the list becomes a single line with the reason. A comparison then fails and
    // prints it.
    if (reader.hasError())
        return {QStringLiteral("not well formed: ") + reader.errorString()};
    return names;
}

// Runs the page's scripts with node, each on its own (a module as one); what they print.
QString runScripts(const QString &page, const QString &folder, QString *why)
{
    QString printed;
    int number = 0;
    for (const PageElement &script : elementsOf(page, QStringLiteral("script"))) {
        // Scripts whose start tag mentions json hold data, not code: they are skipped here and
        // checked as JSON by minifyReadsToday.
        if (script.attributes.contains(QLatin1String("json")))
            continue;
        const bool module = script.attributes.contains(QLatin1String("module"));
        // Files are numbered script-1, script-2 and so on in the given folder. A module gets
        // ".mjs", so node runs it as an ES module, which top-level await needs.
        const QString file = QStringLiteral("%1/script-%2.%3").arg(folder).arg(++number).arg(module ? "mjs" : "js");
        writeFile(file, script.content.toUtf8());
        QString output;
        // Stops at the first script that exits non-zero, handing back what node printed together
        // with the failing script's text.
        if (runNode({file}, &output) != 0) {
            *why = output + script.content;
            return QString();
        }
        // Outputs are appended in page order, so the result compares against the row's expected
        // lines in sequence.
        printed += output;
    }
    return printed;
}

} // namespace

// Each _data slot fills a table of rows, and the slot of the same name without the suffix runs
// once per row, reading the columns with QFETCH.
class TstPageTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void toolAcceptsPage_data();
    void toolAcceptsPage();
    void refusedOptionsCannotBeChosen_data();
    void refusedOptionsCannotBeChosen();
    void modernSources_data();
    void modernSources();
    void sourceMapsForBrowsers_data();
    void sourceMapsForBrowsers();
    void esbuildReadsToday_data();
    void esbuildReadsToday();
    void esbuildStyleSheets_data();
    void esbuildStyleSheets();
    void unreadSyntaxPointsToEsbuild_data();
    void unreadSyntaxPointsToEsbuild();
    void minifyReadsToday_data();
    void minifyReadsToday();
};

void TstPageTools::initTestCase()
{
    // Qt's test mode points writable standard locations at test folders, so settings the pages may
    // store do not touch the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TstPageTools::toolAcceptsPage_data()
{
    // Actions take the forms "click|<label>" and "set|<label>|<value>". TCPageDriver applies them
    // to the page's widgets by label.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("source");
    // Empty for a run the tool must accept; otherwise what its rejection writes to the log.
    QTest::addColumn<QString>("rejection");
    // Files that must appear beside the output, and patterns the output must match.
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<QStringList>("outputMatches");

    // With no tool clicked, this runs the page's default tool. The blanks around 40 are part of
    // the value typed, and the row still expects the tool to accept the run.
    QTest::newRow("yui javascript")
        << int(TCPage::Javascript)
        << QStringList{"click|Minify only, do not obfuscate", "click|Preserve all semicolons",
                       "click|Disable all micro optimizations", "set|Column Number| 40 "}
        << "app.js" << QString() << QStringList() << QStringList{"greet"};
    // Every Closure option at once. The Define text has a blank-padded second line and a trailing
    // newline, and the two externs paths are joined by ";" with a blank inside one of them. The
    // output check needs both defines to have reached the tool.
    QTest::newRow("closure compiler")
        << int(TCPage::Javascript)
        << QStringList{"click|Closure Compiler",
                       "click|AngularJS pass",
                       "set|Compilation Level:|SIMPLE_OPTIMIZATIONS",
                       "click|Create Source Map",
                       "click|Enable Debugging Options.",
                       "set|Define:|SHOW_A=true\n  SHOW_B=true  \n",
                       "set|Externs:|%dir%/externs one.js;%dir%/externs-two.js",
                       "set|Extra Annotation Names:|ngInject\njsx",
                       "set|Flag File:|%dir%/flags.txt",
                       "set|Formatting:|PRETTY_PRINT",
                       "click|Generate Export Codes",
                       "set|Language:|ECMASCRIPT5_STRICT",
                       "click|Process CommonJS modules."}
        << "app.js" << QString() << QStringList{"app.js.map"}
        // Both defines took effect, and the output is pretty-printed.
        << QStringList{"SHOW_A = !0", "SHOW_B = !0", "\n  return"};
    // One row per language. es2015.js must pass each one, keeping its arrow and template literal.
    for (const char *language : {"ECMASCRIPT_2015", "ECMASCRIPT_2017", "ECMASCRIPT_2020", "ECMASCRIPT_2021"}) {
        QTest::newRow(qPrintable(QStringLiteral("closure ") + language))
            << int(TCPage::Javascript)
            << QStringList{"click|Closure Compiler", QStringLiteral("set|Language:|") + language}
            << "es2015.js"
            << QString() << QStringList() << QStringList{"=>", "`hello \\$\\{"};
    }
    // Accented letters come out as they are, not as six-byte escapes; unticked, escaped.
    QTest::newRow("closure keeps non-ASCII characters")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler"} << "accents.js" << QString()
        << QStringList() << QStringList{"\"café crème\""};
    QTest::newRow("closure escapes non-ASCII characters")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "click|Keep non-ASCII characters"}
        << "accents.js" << QString() << QStringList() << QStringList{"\"caf\\\\u00e9 cr\\\\u00e8me\""};
    // ECMASCRIPT3 predates arrow functions, so es2015.js must fail with this message and leave no
    // output.
    QTest::newRow("closure rejects what the language excludes")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT3"} << "es2015.js"
        << "This language feature is only supported for ECMASCRIPT_2015 mode or better" << QStringList()
        << QStringList();
    QTest::newRow("closure 2017 rejects nullish coalescing")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_2017"}
        << "modern.js"
        << "only supported for ECMASCRIPT_2020 mode or better: Nullish coalescing" << QStringList() << QStringList();
    // Even at ECMASCRIPT_NEXT, Closure refuses class fields. The public form gets a named message.
    QTest::newRow("closure latest refuses public class fields")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT"}
        << "public-field.js" << "Public class fields" << QStringList() << QStringList();
    // The private form only gets a generic parse error, so the row can match no more than that.
    QTest::newRow("closure latest refuses private class fields")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT"}
        << "private-field.js" << "Parse error" << QStringList() << QStringList();

    // Negative lookaheads anchored at the start, with dot-matches-all, assert that a text lacks
    // something anywhere: "^(?!.*\?\.)" means no "?." at all. The final pattern ending in "\n$"
    // puts the map comment on the last line. The quoted word name is the row's sign of kept names.
    QTest::newRow("esbuild javascript")
        << int(TCPage::Javascript)
        << QStringList{"click|esbuild",
                       "set|Target:|es2015",
                       "click|Keep function and class names",
                       "click|Drop console calls",
                       "click|Drop debugger statements",
                       "set|Legal comments:|external",
                       "click|Keep non-ASCII characters as they are",
                       "click|Create a source map",
                       "click|Include the sources in the map"}
        << "licensed.js" << QString() << QStringList{"licensed.js.map", "licensed.js.LEGAL.txt"}
        // Lowered for 2015, calls to console gone, the licence moved out, the map named at the end.
        << QStringList{"^(?!.*\\?\\.)", "^(?!.*console)", "^(?!.*/\\*!)", "//# sourceMappingURL=licensed\\.js\\.map\n$",
                       "\"name\""};
    // These clicks untick three minify options that are on by default. The licence stays inline at
    // the very start, and the method keeps a two-space indent, which shows that whitespace was not
    // removed.
    QTest::newRow("esbuild javascript, minifying off")
        << int(TCPage::Javascript)
        << QStringList{"click|esbuild", "click|Remove whitespace", "click|Shorten local names",
                       "click|Rewrite into shorter syntax", "set|Legal comments:|inline"}
        << "licensed.js" << QString() << QStringList() << QStringList{"^/\\*! \\(c\\)", "\n  greet\\(options\\) \\{\n"};
    // es2019 cannot take top-level await, so esbuild refuses await.mjs with this message.
    QTest::newRow("esbuild rejects what the target cannot take")
        << int(TCPage::Javascript) << QStringList{"click|esbuild", "set|Target:|es2019"} << "await.mjs"
        << "Top-level await is not available in the configured target environment" << QStringList()
        << QStringList();
    QTest::newRow("esbuild css")
        << int(TCPage::Css)
        << QStringList{"click|esbuild", "set|Browsers to support:| chrome100 , safari15.6 ", "click|Remove whitespace",
                       "set|Legal comments:|none", "click|Create a source map"}
        << "nested.css" << QString() << QStringList{"nested.css.map"}
        << QStringList{"\\.card \\.title \\{\n", "/\\*# sourceMappingURL=nested\\.css\\.map \\*/\n$"};

    // What the manual's table of tools says each one reads.
    QTest::newRow("closure latest refuses top-level await")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT"}
        << "await.mjs" << "await must be inside asynchronous function" << QStringList() << QStringList();
    // Closure Stylesheets cannot parse nested rules, so nesting.css fails.
    QTest::newRow("closure stylesheets refuses nesting")
        << int(TCPage::Css) << QStringList{"click|Closure Stylesheet"} << "nesting.css" << "Parse error in"
        << QStringList() << QStringList();
    // @layer is an at-rule Closure Stylesheets does not know.
    QTest::newRow("closure stylesheets refuses @layer")
        << int(TCPage::Css) << QStringList{"click|Closure Stylesheet"} << "layer.css" << "unknown @ rule"
        << QStringList() << QStringList();
    // YUI does not understand nesting, yet copies it through. The anchored pattern pins the whole
    // output: blanks stripped, the last semicolon dropped, "&" kept.
    QTest::newRow("yui css passes nesting through as written")
        << int(TCPage::Css) << QStringList() << "nesting.css" << QString() << QStringList()
        << QStringList{"^\\.a\\{color:red;& \\.b\\{color:blue\\}\\}$"};
    QTest::newRow("yui css passes @layer through")
        << int(TCPage::Css) << QStringList() << "layer.css" << QString() << QStringList()
        << QStringList{"^@layer base\\{\\.a\\{color:red\\}\\}$"};

    // YUI with a 20-column break. Only the class name kept through compression is checked.
    QTest::newRow("yui css") << int(TCPage::Css) << QStringList{"set|Column Number|20"} << "style.css" << QString()
                             << QStringList() << QStringList{"\\.keep-one"};
    // The renaming map, requested as JSON, appears as style.css.map.js beside the output.
    // other-name must be renamed, while the two excluded classes keep their names, and each was
    // given on its own line.
    QTest::newRow("closure stylesheets")
        << int(TCPage::Css)
        << QStringList{"click|Closure Stylesheet",
                       "set|Copyright Notice:|/* (c) 2024 Example\n   All rights reserved. */",
                       "click|Allow Unrecognized functions",
                       "click|Allow Unrecognized properties",
                       "set|Allowed non-standard function:|alpha()",
                       "set|Allowed unrecognized property:|zoom",
                       "set|Define:|IE\nMOBILE",
                       "set|Excluded Classes from renaming:|keep-one\n keep-two",
                       "set|GSS Function Map provider|"
                       "com.google.common.css.compiler.gssfunctions.DefaultGssFunctionMapProvider",
                       "set|Input Orientation:|RTL",
                       "set|Output Orientation:|LTR",
                       "click|Output Renaming Map",
                       "set|Output Renaming Map Format:|JSON",
                       "click|Pretty Print",
                       "set|Rename:|CLOSURE",
                       "set|Vendor|WEBKIT"}
        << "style.css" << QString() << QStringList{"style.css.map.js"}
        // Notice as typed (a comment: the tool puts it before the rules as it is, and the output
        // must stay valid CSS); each define and each excluded class counts on its own.
        << QStringList{"^/\\* \\(c\\) 2024 Example\n   All rights reserved\\. \\*/", "\\.keep-one \\{", "\\.keep-two \\{",
                       "#111", "#222", "^(?!.*#333)", "^(?!.*other-name)"};

    QTest::newRow("html compressor with yui")
        << int(TCPage::Html)
        << QStringList{"click|Preserve comments",
                       "click|Preserve multiple spaces",
                       "click|Preserve line breaks",
                       "click|Remove intertag spaces",
                       "click|Remove unneeded quotes",
                       "click|Change doctype to <!DOCTYPE html>",
                       "click|Remove TYPE attribute from STYLE tags",
                       "click|Remove TYPE attribute from LINK tags",
                       "click|Remove TYPE and LANGUAGE from SCRIPT tags",
                       "click|Remove METHOD=\"GET\" from FORM tags",
                       "click|Remove TYPE=\"TEXT\" from INPUT tags",
                       "click|Remove values from boolean tag attributes",
                       "click|Remove \"javascript:\" from inline event handlers",
                       "click|Remove \"http:\" from tag attributes",
                       "click|Remove \"https:\" from tag attributes",
                       "set|Remove Surrounding Spaces:|all",
                       "click|Compress Javascript",
                       "click|Minify only, do not obfuscate",
                       "click|Preserve all semicolons",
                       "click|Disable all micro optimizations",
                       "click|Compress CSS",
                       "click|Preserve <?php ... ?> tags",
                       "click|Preserve <% ... %> tags",
                       "click|Preserve <!--# ... --> tags",
                       "set|Read regular expressions that define custom preservation rules from file:|%dir%/rules.txt"}
        << "page.html" << QString() << QStringList()
        << QStringList{"^<!DOCTYPE html>\n", "p\\{color:red\\}", "function add\\(first,second\\)",
                       "<\\?php echo \"kept\"; \\?>"};
    // With Closure at simple level, the inline script's parameters are renamed, so add(first,
    // second) becomes add(a,b).
    QTest::newRow("html compressor with closure")
        << int(TCPage::Html)
        << QStringList{"click|Compress Javascript", "click|Closure Compiler", "set|Compilation level:|simple",
                       "set|Custom externs file:|%dir%/externs one.js", "click|Disable default built-in externs"}
        << "page.html" << QString() << QStringList() << QStringList{"function add\\(a,b\\)\\{return a\\+b\\}"};
    // With comments and intertag spaces preserved, kXml's comment and the three blanks after </a>
    // must survive literally.
    QTest::newRow("html compressor on xml")
        << int(TCPage::Html)
        << QStringList{"click|XML Documents", "click|Preserve comments", "click|Preserve intertag spaces"}
        << "data.xml" << QString() << QStringList() << QStringList{"<!-- c -->", "</a>   <b/>"};
    // Shared by the two rows below. The three precision values are small numbers, so precision
    // options actually change output.
    const QStringList everyMinifyOption{"click|minify",
                                        "click|Keep comments",
                                        "click|Keep conditional comments",
                                        "click|Keep default attribute values",
                                        "click|Keep document tags",
                                        "click|Keep end tags",
                                        "click|Keep quotes",
                                        "click|Keep whitespace (collapsed to one)",
                                        "click|Keep variable names in scripts",
                                        "set|Number precision for CSS:|3",
                                        "set|Number precision for JavaScript:|3",
                                        "set|Number precision for SVG:|2",
                                        "click|Keep XML whitespace (collapsed to one)",
                                        "click|Keep SVG comments"};
    // Document and end tags are kept, so the page starts with <html> and <body> and ends with
    // </p></body></html>. "\s?" allows the one blank that collapsed whitespace leaves. "\btotal\b"
    // shows the script's variable was not renamed.
    QTest::newRow("minify with every option on a page")
        << int(TCPage::Html) << everyMinifyOption << "pages/classic.html" << QString() << QStringList()
        << QStringList{"^<html>\\s?<body>", "</h1>", "\\btotal\\b", "</p>\\s?</body>\\s?</html>"};
    // The comment is kept by "Keep SVG comments". The path shrinks from "M 10.000 10.000 L 90.000
    // 10.000 L 90.000 90.000 Z" to "M10 10H90V90z": a line that changes only x becomes H, and one
    // that changes only y becomes V.
    QTest::newRow("minify with every option on an SVG image")
        << int(TCPage::Html) << everyMinifyOption << "pages/drawing.svg" << QString() << QStringList()
        << QStringList{"<!-- a square and a label -->", "M10 10H90V90z"};
}

void TstPageTools::toolAcceptsPage()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, source);
    QFETCH(QString, rejection);
    QFETCH(QStringList, beside);
    QFETCH(QStringList, outputMatches);

    Fixture fixture;
    QVERIFY(fixture.dir.isValid());
    // "%dir%" in an action is replaced in place by the fixture folder. applyAll returns an empty
    // string when every action applied, otherwise the reason.
    const QString why = TCPageDriver::applyAll(fixture.pages.page(page),
                                               actions.replaceInStrings(QStringLiteral("%dir%"), fixture.dir.path()));
    QVERIFY2(why.isEmpty(), qPrintable(why));

    const QString file = fixture.source(source);
    const CompileResult result = fixture.run(page, source);
    const QString log = result.logText(file);
    const QString output = fixture.output(source);
    const QString context = fixture.context(result, source);
    // Even a rejected file is a finished run, so isError must be false. The rejection shows up as
    // a failed file instead.
    QVERIFY2(!result.isError(), qPrintable(result.message()));
    if (!rejection.isEmpty()) {
        // Exactly this file failed, its log carries the expected text, and no output is left
        // behind.
        QVERIFY2(result.failed() == QStringList{file}, qPrintable(context));
        QVERIFY2(log.contains(rejection), qPrintable(context));
        QVERIFY(!QFile::exists(output));
        return;
    }
    // Exactly this file succeeded, and its output exists, along with every file listed as beside
    // it.
    QVERIFY2(result.successful() == QStringList{file}, qPrintable(context));
    QVERIFY2(QFile::exists(output), qPrintable(context));
    for (const QString &name : beside)
        QVERIFY2(QFile::exists(fixture.output(name)), qPrintable(name));

    QFile written(output);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    for (const QString &pattern : outputMatches) {
        // Dot-matches-all lets ".*" and lookaheads span lines. Without the multiline option, "^"
        // anchors only at the start of the text and "$" only at its end or before a final newline.
        const QRegularExpression expression(pattern, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY(expression.isValid());
        QVERIFY2(expression.match(text).hasMatch(), qPrintable(pattern + QStringLiteral("\n--- output:\n") + text));
    }
}

// The options the bundled tools refuse on every file cannot be chosen; forced on in code,
// they still reach no tool, and the file compiles.
void TstPageTools::refusedOptionsCannotBeChosen_data()
{
    // For each row, the option named here must be disabled on the page once the actions have run.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("source");

    // Each Closure row only picks the tool. The option is then looked up by its label on that
    // page.
    const QString closure = QStringLiteral("click|Closure Compiler");
    QTest::newRow("closure const keyword") << int(TCPage::Javascript) << QStringList{closure}
            << "Accept \"const\" keyword."
                                           << "app.js";
    QTest::newRow("closure name map files") << int(TCPage::Javascript) << QStringList{closure}
            << "Create Name Map Files"
                                            << "app.js";
    QTest::newRow("closure jquery primitives")
        << int(TCPage::Javascript) << QStringList{closure} << "Process jQuery primitives." << "app.js";
    // The option is named by section and label, separated by " > ", since the page has more than
    // one Column Number.
    QTest::newRow("html compressor script line break")
        << int(TCPage::Html) << QStringList{"click|Compress Javascript"} << "Javascript Compression > Column Number"
        << "page.html";
    QTest::newRow("html compressor style line break")
        << int(TCPage::Html) << QStringList{"click|Compress CSS"} << "CSS Compression > Column Number" << "page.html";
}

void TstPageTools::refusedOptionsCannotBeChosen()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, option);
    QFETCH(QString, source);

    Fixture fixture;
    QVERIFY(fixture.dir.isValid());
    QWidget *form = fixture.pages.page(page);
    QString why = TCPageDriver::applyAll(form, actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // option() returns the widget behind the label, or null with the reason in why.
    QWidget *field = TCPageDriver::option(form, option, &why);
    QVERIFY2(field, qPrintable(why));
    auto *box = qobject_cast<QCheckBox *>(field);
    // A checkbox is clicked, anything else is set to 80. apply must answer with the action
    // followed by ": not enabled", which proves the widget refused it.
    const QString action = box ? "click|" + option : "set|" + option + "|80";
    QCOMPARE(TCPageDriver::apply(form, action), action + QStringLiteral(": not enabled"));
    // Forces the value past the disabled widget in code. The run below must still succeed, which
    // shows the page leaves a disabled option out of the arguments.
    if (box)
        box->setChecked(true);
    else
        qobject_cast<QLineEdit *>(field)->setText(QStringLiteral("80"));

    const CompileResult result = fixture.run(page, source);
    // The tool accepted the file, so the forced option did not reach it.
    QVERIFY2(result.successful() == QStringList{fixture.source(source)}, qPrintable(fixture.context(result, source)));
    QVERIFY(QFile::exists(fixture.output(source)));
}

void TstPageTools::modernSources_data()
{
    // jquery.js is the checked jQuery 3.7.1 from the fixture cache; the others are written here.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("mustMatch");
    QTest::addColumn<QStringList>("mustNotMatch");
    // What running the output prints; empty to only check that it parses.
    QTest::addColumn<QByteArray>("prints");

    // ECMASCRIPT_NEXT as input language. Rows add an output language or a compilation level to it.
    const QStringList latest{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT"};
    const QStringList simple{"set|Compilation Level:|SIMPLE_OPTIMIZATIONS"};
    // The syntax of each, not the words: "class" is also an attribute name in strings.
    const QString classSyntax =
        QStringLiteral("(?<![\\w$.])class(\\s+[A-Za-z_$][\\w$]*)?(\\s+extends\\b[^{]*)?\\s*\\{");
    // Covers "async function", "async (" and "async name =>" or "async name(", but not a variable
    // that happens to be called async.
    const QString asyncSyntax =
        QStringLiteral("(?<![\\w$.])async(\\s*function\\b|\\s*\\(|\\s+[A-Za-z_$][\\w$]*\\s*(=>|\\())");
    // "(?!\d)" leaves out a ternary followed by a decimal, as in "a?.5:b", which is no optional
    // chain.
    const QString optionalChain = QStringLiteral("\\?\\.(?!\\d)");
    // Syntax newer than ECMAScript 5. None of it may remain when the output language is
    // ECMASCRIPT5.
    const QStringList es5Only{"=>", classSyntax, asyncSyntax, optionalChain, "\\?\\?", "`"};

    // The banner comment and the version string must survive, and the output must parse under
    // node.
    QTest::newRow("jquery latest") << "jquery.js" << latest
                                   << QStringList{"jQuery JavaScript Library v3\\.7\\.1", "\"3\\.7\\.1\""}
                                   << QStringList() << QByteArray();
    QTest::newRow("jquery latest as ECMAScript 5")
        << "jquery.js" << latest + simple + QStringList{"set|Output Language:|ECMASCRIPT5"}
        << QStringList{"\"3\\.7\\.1\""} << es5Only << QByteArray();
    // "Same as input" leaves the new syntax as it is.
    QTest::newRow("modern latest") << "modern.js" << latest + simple
                                   << QStringList{classSyntax, asyncSyntax, optionalChain, "\\?\\?", "=>", "`"}
                                   << QStringList() << kModernPrints;
    QTest::newRow("modern latest as ECMAScript 5")
        << "modern.js" << latest + simple + QStringList{"set|Output Language:|ECMASCRIPT5"} << QStringList() << es5Only
        << kModernPrints;
    QTest::newRow("modern latest as ECMAScript 2015")
        << "modern.js" << latest + simple + QStringList{"set|Output Language:|ECMASCRIPT_2015"}
        << QStringList{classSyntax, "=>"} << QStringList{asyncSyntax, optionalChain, "\\?\\?"} << kModernPrints;
    const QStringList esbuild{"click|esbuild"};
    QTest::newRow("jquery esbuild") << "jquery.js" << esbuild << QStringList{"\"3\\.7\\.1\""} << QStringList()
                                    << QByteArray();
    // esbuild's default target leaves the new syntax as written.
    QTest::newRow("modern esbuild") << "modern.js" << esbuild
                                    << QStringList{classSyntax, asyncSyntax, optionalChain, "\\?\\?", "=>"}
                                    << QStringList() << kModernPrints;
    QTest::newRow("modern esbuild for ECMAScript 2015")
        << "modern.js" << esbuild + QStringList{"set|Target:|es2015"} << QStringList{classSyntax, "=>"}
        << QStringList{asyncSyntax, optionalChain, "\\?\\?"} << kModernPrints;
    // Without a compilation level the output must still hold no ECMAScript 2015+ syntax. No
    // expected output means the row only checks that it parses.
    QTest::newRow("modern 2020 unoptimized as ECMAScript 5")
        << "modern.js" << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_2020",
                                      "set|Output Language:|ECMASCRIPT5"}
        << QStringList() << es5Only << QByteArray();
}

void TstPageTools::modernSources()
{
    QFETCH(QString, source);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, mustMatch);
    QFETCH(QStringList, mustNotMatch);
    QFETCH(QByteArray, prints);

    Fixture fixture;
    QVERIFY(fixture.dir.isValid());
    // jQuery comes from the fixture folder set at build time. It is copied into src/ for every
    // row, even rows that do not use it.
    const QString jquery = QStringLiteral(TC_FIXTURES_DIR "/jquery-3.7.1.js");
    QVERIFY2(QFile::exists(jquery), qPrintable(jquery + QStringLiteral(" is missing: run scripts/setup-deps")));
    // QFile::copy refuses an existing target. Each row gets its own fresh Fixture, so the copy
    // goes through.
    QVERIFY(QFile::copy(jquery, fixture.source(QStringLiteral("jquery.js"))));

    const QString why = TCPageDriver::applyAll(&fixture.pages.js, actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const CompileResult result = fixture.run(TCPage::Javascript, source);
    const QString context = fixture.context(result, source);
    QVERIFY2(result.successful() == QStringList{fixture.source(source)}, qPrintable(context));

    const QString output = fixture.output(source);
    const QString text = readText(output);
    // An empty output would pass every mustNotMatch pattern, so emptiness is refused first.
    QVERIFY2(!text.isEmpty(), qPrintable(context));
    for (const QString &pattern : mustMatch)
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern));
    for (const QString &pattern : mustNotMatch) {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
        QVERIFY2(!match.hasMatch(),
                 qPrintable(pattern + QStringLiteral(" found: ") + text.mid(qMax(0, match.capturedStart() - 40), 80)));
    }

    QString printed;
    // "--check" parses the output without running it, so every row proves the output is valid
    // JavaScript for node.
    QVERIFY2(runNode({QStringLiteral("--check"), output}, &printed) == 0, qPrintable(printed));
    if (!prints.isEmpty()) {
        // Rows with expected output run it too and must print exactly those lines.
        QVERIFY2(runNode({output}, &printed) == 0, qPrintable(printed));
        QCOMPARE(printed, QString::fromUtf8(prints));
    }
}

void TstPageTools::sourceMapsForBrowsers_data()
{
    QTest::addColumn<QStringList>("tool");
    QTest::addColumn<bool>("merged");
    // Closure needs ECMASCRIPT_NEXT here because lib dir/util.js uses export.
    const QStringList closure{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT", "click|Create Source Map"};
    const QStringList esbuild{"click|esbuild", "click|Create a source map"};
    QTest::newRow("closure, one output per source") << closure << false;
    QTest::newRow("closure, merged output") << closure << true;
    QTest::newRow("esbuild, one output per source") << esbuild << false;
    QTest::newRow("esbuild, merged output") << esbuild << true;
}

// A browser finds the map through the comment at the output's end, and the sources through
// paths relative to the map.
void TstPageTools::sourceMapsForBrowsers()
{
    QFETCH(QStringList, tool);
    QFETCH(bool, merged);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Sources and outputs live in different folders, and the output folder has a blank in its
    // name. The relative source path in each map must cross folders and blanks correctly.
    const QString root = dir.path() + QStringLiteral("/site/js");
    const QString destination = dir.path() + QStringLiteral("/public/min js");
    // The second source sits in a subfolder with a blank, so its output and map land one level
    // deeper.
    const QStringList sources{root + QStringLiteral("/main.js"), root + QStringLiteral("/lib dir/util.js")};
    writeFile(sources.at(0), kEs2015);
    writeFile(sources.at(1), "export const twice = (n) => 2 * n;\n");

    Pages pages;
    QStringList actions = tool;
    if (merged)
        actions << "click|Compile into one file";
    const QString why = TCPageDriver::applyAll(&pages.js, actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QStringList arguments;
    // A merged run is given the output file. Otherwise it is given the folder that mirrors root.
    const QString target = merged ? destination + QStringLiteral("/all.js") : destination;
    // Created up front, so the run writes into a folder that exists.
    QVERIFY(QDir().mkpath(destination));
    const CompileResult result = pages.run(TCPage::Javascript, root, target, sources, &arguments);
    // Both sources succeed, in the order given.
    QVERIFY2(result.successful() == sources,
             qPrintable(result.logText(sources.at(0)) + QLatin1Char('\n') + result.logText(sources.at(1))));

    if (merged) {
        // The pieces go through a temporary file, so no map names a real output.
        const QString text = readText(target);
        QVERIFY(text.contains(QStringLiteral("twice")));
        QVERIFY(!text.contains(QStringLiteral("sourceMappingURL")));
        return;
    }
    for (const QString &source : sources) {
        // Outputs mirror the source tree: ".../site/js/lib dir/util.js" becomes ".../public/min
        // js/lib dir/util.js".
        const QString output = QString(source).replace(root, destination);
        const QString name = QFileInfo(output).fileName();
        const QString text = readText(output);
        // The map comment names only the file name plus ".map". A browser resolves it against the
        // output's own folder, where the map is written.
        QVERIFY2(text.endsWith(QStringLiteral("\n//# sourceMappingURL=") + name + QStringLiteral(".map\n")),
                 qPrintable(text));
        QFile mapFile(output + QStringLiteral(".map"));
        QVERIFY(mapFile.open(QIODevice::ReadOnly));
        const QJsonArray mapped = QJsonDocument::fromJson(mapFile.readAll()).object().value("sources").toArray();
        // Each map names exactly one source, the file that produced that output.
        QCOMPARE(mapped.size(), 1);
        const QString named = mapped.at(0).toString();
        QVERIFY2(QDir::isRelativePath(named), qPrintable(named));
        // Resolved against the output's folder, where the map sits. canonicalFilePath folds ".."
        // away and is empty for a missing file, so the comparison needs a real file that is the
        // source itself.
        const QFileInfo resolved(QFileInfo(output).absolutePath() + QLatin1Char('/') + named);
        QCOMPARE(resolved.canonicalFilePath(), QFileInfo(source).canonicalFilePath());
    }
}

void TstPageTools::esbuildReadsToday_data()
{
    // Written from kToday; the first is run with node.
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QByteArray>("prints");
    QTest::addColumn<QStringList>("mustMatch");
    QTest::addColumn<QStringList>("mustNotMatch");
    // The failing source and what its log must say.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("merged");

    const QStringList esbuild{"click|esbuild"};
    // Traced: the count starts at 1, and the first next() makes it 2, the second 3. One instance
    // was built, so created is 1, which gives "2 3 1". The private field and static must survive
    // as written.
    QTest::newRow("class fields and private methods")
        << QStringList{"fields.js"} << esbuild << QByteArray("2 3 1\n") << QStringList{"#\\w+\\s*=\\s*1", "static"}
        << QStringList() << QString() << QString() << false;
    // Both modules are compiled into out/. main's output must still import "./lib.mjs", and lib's
    // body must not be inlined into it.
    QTest::newRow("a module importing another keeps its import")
        << QStringList{"main.mjs", "lib.mjs"} << esbuild << QByteArray("42\n")
        << QStringList{"^import\\s*\\{\\s*twice\\b[^}]*\\}\\s*from\\s*\"\\./lib\\.mjs\""} << QStringList{"n\\s*\\*\\s*2"}
        << QString() << QString() << false;
    // 7 times 6 prints 42. The module keeps its top-level await.
    QTest::newRow("top-level await in a module")
        << QStringList{"await.mjs"} << esbuild << QByteArray("42\n") << QStringList{"await "} << QStringList()
        << QString() << QString() << false;
    QTest::newRow("optional chaining lowered for ECMAScript 2019")
        << QStringList{"chain.js"} << esbuild + QStringList{"set|Target:|es2019"} << QByteArray("true none\n")
        << QStringList() << QStringList{"\\?\\.(?!\\d)", "\\?\\?"} << QString() << QString() << false;
    // The console call is gone, while the process.stdout.write call stays and prints "kept".
    QTest::newRow("console calls dropped")
        << QStringList{"drop.js"} << esbuild + QStringList{"click|Drop console calls"} << QByteArray("kept\n")
        << QStringList() << QStringList{"console", "gone"} << QString() << QString() << false;
    // The broken file fails alone, its log giving esbuild's location and the quoted line, and
    // fields.js still compiles and runs.
    QTest::newRow("a syntax error fails only its file")
        << QStringList{"fields.js", "broken.js"} << esbuild << QByteArray("2 3 1\n") << QStringList() << QStringList()
        << "broken.js" << "broken\\.js:2:13:.*\\n *2 │ const bad = \\(;" << false;
    // Each merged piece gets a "// Data N" header and is lowered, console is not dropped here, so
    // "gone" is printed between the two files' output.
    QTest::newRow("merged, every piece lowered for ECMAScript 2019")
        << QStringList{"chain.js", "drop.js"} << esbuild + QStringList{"set|Target:|es2019"}
        << QByteArray("true none\ngone\nkept\n") << QStringList{"^// Data 1\\n", "\\n// Data 2\\n"}
        << QStringList{"\\?\\.(?!\\d)", "\\?\\?"} << QString() << QString() << true;
}

// Each file transformed on its own, then run with node: it prints what its source prints.
void TstPageTools::esbuildReadsToday()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, actions);
    QFETCH(QByteArray, prints);
    QFETCH(QStringList, mustMatch);
    QFETCH(QStringList, mustNotMatch);
    QFETCH(QString, failing);
    QFETCH(QString, failure);
    QFETCH(bool, merged);

    Fixture fixture;
    QVERIFY(fixture.dir.isValid());
    // A merged row adds "Compile into one file" to its actions.
    const QString why = TCPageDriver::applyAll(
        &fixture.pages.js, merged ? actions + QStringList{"click|Compile into one file"} : actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QStringList files;
    for (const QString &name : sources)
        files << fixture.source(name);
    // A merged run writes all.js. Otherwise the first source's own output is the one checked and
    // run.
    const QString output = merged ? fixture.output(QStringLiteral("all.js")) : fixture.output(sources.first());
    QVERIFY(QDir().mkpath(fixture.destination));
    const CompileResult result = fixture.pages.run(TCPage::Javascript, fixture.root,
                                                   merged ? output : fixture.destination, files, &fixture.arguments);
    // The failing source is taken out of the files expected to succeed. Its log must match the
    // failure pattern, and it must leave no output.
    QStringList compiled = files;
    if (!failing.isEmpty()) {
        const QString file = fixture.source(failing);
        compiled.removeAll(file);
        QCOMPARE(result.failed(), QStringList{file});
        const QString log = result.logText(file);
        QVERIFY2(QRegularExpression(failure).match(log).hasMatch(), qPrintable(log));
        QVERIFY(!QFile::exists(fixture.output(failing)));
    }
    // Every other file succeeds, in the order given.
    QVERIFY2(result.successful() == compiled, qPrintable(fixture.context(result, sources.first())));

    const QString text = readText(output);
    for (const QString &pattern : mustMatch)
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern + QStringLiteral("\n") + text));
    for (const QString &pattern : mustNotMatch)
        QVERIFY2(!QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern + QStringLiteral("\n") + text));
    QString printed;
    // node's output is checked first, then the source's own, so a mismatch shows which side
    // differs.
    QVERIFY2(runNode({output}, &printed) == 0, qPrintable(printed + text));
    QCOMPARE(printed, QString::fromUtf8(prints));
    // The source says the same, but for what the options take out.
    if (!merged && !actions.contains(QStringLiteral("click|Drop console calls"))) {
        // Runs the source from src/. For main.mjs, lib.mjs sits beside it there too.
        QVERIFY2(runNode({fixture.source(sources.first())}, &printed) == 0, qPrintable(printed));
        QCOMPARE(printed, QString::fromUtf8(prints));
    }
}

void TstPageTools::esbuildStyleSheets_data()
{
    QTest::addColumn<QString>("browsers");
    QTest::addColumn<bool>("lowered");
    // An empty browser list keeps esbuild's default targets, so nesting stays as written.
    QTest::newRow("current browsers") << QString() << false;
    QTest::newRow("browsers without nesting") << QStringLiteral("chrome100,safari15.6") << true;
}

// Modern CSS comes out valid: every calc() keeps the blanks browsers need, and nesting is
// lowered only for browsers that lack it.
void TstPageTools::esbuildStyleSheets()
{
    QFETCH(QString, browsers);
    QFETCH(bool, lowered);
    Fixture fixture;
    QVERIFY(fixture.dir.isValid());
    // The first row sets the field to empty, so no browsers from a previous value remain.
    const QString why = TCPageDriver::applyAll(
        &fixture.pages.css, {QStringLiteral("click|esbuild"), QStringLiteral("set|Browsers to support:|") + browsers});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const CompileResult result = fixture.run(TCPage::Css, QStringLiteral("nested.css"));
    QVERIFY2(result.successful() == QStringList{fixture.source(QStringLiteral("nested.css"))},
             qPrintable(fixture.context(result, QStringLiteral("nested.css"))));
    const QByteArray css = TCFixtures::readFile(fixture.output(QStringLiteral("nested.css")));
    // TCToolChecks must find no calc() whose operators have lost the blanks around them.
    QCOMPARE(TCToolChecks::unspacedCalcOperators(css), 0);
    // The same number of calc( as in kNested: none was folded away or duplicated.
    QCOMPARE(css.count("calc("), kNested.count("calc("));
    // These minified forms must appear as written: the @layer list, the layer block, ":has(>img)"
    // without its blank, and the @container query.
    for (const QByteArray &kept : {QByteArray("@layer base,components;"), QByteArray("@layer components{"),
                                   QByteArray(":has(>img)"), QByteArray("@container (min-width: 400px)")})
        QVERIFY2(css.contains(kept), css.constData());
    // Lowered nesting writes ".card .title{" and ".card:hover{". Kept nesting leaves "&:hover{"
    // instead.
    QCOMPARE(css.contains(".card .title{"), lowered);
    QCOMPARE(css.contains(".card:hover{"), lowered);
    QCOMPARE(css.contains("&:hover{"), !lowered);
}

void TstPageTools::unreadSyntaxPointsToEsbuild_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("pointed");
    const QStringList closure{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT",
                              "set|Compilation Level:|SIMPLE_OPTIMIZATIONS"};
    // Each row where pointed is true is syntax the Java tools cannot parse. Its log must end by
    // pointing at esbuild.
    QTest::newRow("closure on public class fields") << closure << "public-field.js" << true;
    QTest::newRow("closure on private class fields") << closure << "private-field.js" << true;
    QTest::newRow("closure on a module that imports another") << closure << "main.mjs" << true;
    QTest::newRow("closure on a package imported by name") << closure << "bare-import.js" << true;
    // Closure with no Language chosen rejects arrow functions, and that also counts as syntax it
    // cannot read.
    QTest::newRow("closure at ECMAScript 3 on arrow functions")
        << QStringList{"click|Closure Compiler"} << "es2015.js" << true;
    // With no tool clicked, YUI runs and cannot read class fields or modules.
    QTest::newRow("yui on class fields") << QStringList() << "fields.js" << true;
    QTest::newRow("yui on a module") << QStringList() << "main.mjs" << true;
    // Failures that are not about syntax, and esbuild's own.
    QTest::newRow("closure without its flag file")
        << closure + QStringList{"set|Flag File:|%dir%/no such flags.txt"} << "app.js" << false;
    // esbuild's own failure never points to itself.
    QTest::newRow("esbuild on a syntax error") << QStringList{"click|esbuild"} << "broken.js" << false;
}

// A file the bundled Java tools cannot read ends its log with where to go instead.
void TstPageTools::unreadSyntaxPointsToEsbuild()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, source);
    QFETCH(bool, pointed);
    Fixture fixture;
    QVERIFY(fixture.dir.isValid());
    const QString why = TCPageDriver::applyAll(&fixture.pages.js,
                                               actions.replaceInStrings(QStringLiteral("%dir%"), fixture.dir.path()));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const CompileResult result = fixture.run(TCPage::Javascript, source);
    // Every row is expected to fail, whether or not it points at esbuild.
    QCOMPARE(result.failed(), QStringList{fixture.source(source)});
    // Trimmed so a trailing newline does not make the last section empty. section(-1) is then the
    // final line.
    const QString log = result.logText(fixture.source(source)).trimmed();
    const QString pointer = QStringLiteral("esbuild on the same page reads current JavaScript");
    if (pointed)
        QVERIFY2(log.section(QLatin1Char('\n'), -1).startsWith(pointer), qPrintable(log));
    else
        QVERIFY2(!log.contains(pointer), qPrintable(log));
}

void TstPageTools::minifyReadsToday_data()
{
    // A source of kPages, what its scripts print, and for a file that fails, what its log says.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("prints");
    QTest::addColumn<QString>("failure");

    // Traced: next() returns 2 and extra is 40, giving 42. One Counter was built, so created is 1.
    QTest::newRow("module script with class fields and top-level await")
        << "module.html" << QByteArray("42 1\n") << QString();
    QTest::newRow("classic script") << "classic.html" << QByteArray("total: 10 2,4,6 none\n") << QString();
    QTest::newRow("calc() and nesting in a style") << "styles.html" << QByteArray() << QString();
    QTest::newRow("JSON-LD") << "jsonld.html" << QByteArray() << QString();
    QTest::newRow("pre, textarea and template") << "preformatted.html" << QByteArray() << QString();
    QTest::newRow("text beyond ASCII") << "text \xc3\xa9.html" << QByteArray() << QString();
    QTest::newRow("XML file") << "feed.xml" << QByteArray() << QString();
    QTest::newRow("SVG file") << "drawing.svg" << QByteArray() << QString();
    QTest::newRow("syntax error in an inline script")
        << "broken.html" << QByteArray()
        << "cannot minify .* on line \\d+ and column \\d+\\n.*In the page, the error is on line 10, column 15 "
           "\\(line 3, column 15 of the <script> element that starts on line 8\\)";
}

// Each page through minify from the HTML/XML page: its scripts still run and print what the
// source's print, styles and data keep what browsers need, and a reader sees the same text.
void TstPageTools::minifyReadsToday()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, prints);
    QFETCH(QString, failure);

    Fixture fixture;
    QVERIFY(fixture.dir.isValid());
    // Only minify is chosen. Every other option keeps its default.
    const QString why = TCPageDriver::applyAll(&fixture.pages.html, {QStringLiteral("click|minify")});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QString name = QStringLiteral("pages/") + source;
    const QString file = fixture.source(name);
    const CompileResult result = fixture.run(TCPage::Html, name);
    const QString context = fixture.context(result, name);
    if (!failure.isEmpty()) {
        QCOMPARE(result.failed(), QStringList{file});
        const QRegularExpression expected(failure, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(expected.match(result.logText(file)).hasMatch(), qPrintable(context));
        QVERIFY(!QFile::exists(fixture.output(name)));
        return;
    }
    QVERIFY2(result.successful() == QStringList{file}, qPrintable(context));
    const QByteArray sourceBytes = kPages.value(source);
    const QByteArray outputBytes = TCFixtures::readFile(fixture.output(name));
    // Output must be strictly smaller than the source, so minifying did something.
    QVERIFY2(outputBytes.size() < sourceBytes.size(), outputBytes.constData());
    const QString input = QString::fromUtf8(sourceBytes);
    const QString output = QString::fromUtf8(outputBytes);

    // A reader sees the same words in the same order, whatever blanks and tags changed.
    QCOMPARE(visibleWords(output), visibleWords(input));
    // XML and SVG have no scripts to run: the same elements, in the same order, are enough.
    if (source.endsWith(QLatin1String(".xml")) || source.endsWith(QLatin1String(".svg"))) {
        QCOMPARE(xmlElements(outputBytes), xmlElements(sourceBytes));
        return;
    }

    QString failed;
    // Scripts are written into the fixture folder as script-N files. The second call below reuses
    // the same names, overwriting them.
    const QString printed = runScripts(output, fixture.dir.path(), &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(failed + QStringLiteral("\n--- page:\n") + output));
    QCOMPARE(printed, QString::fromUtf8(prints));
    // The source's scripts print the same, so the expected lines hold for the page as written.
    QCOMPARE(runScripts(input, fixture.dir.path(), &failed), QString::fromUtf8(prints));

    // Blanks inside <pre> and <textarea> are the text itself.
    for (const QString &kept : {QStringLiteral("pre"), QStringLiteral("textarea")}) {
        const QVector<PageElement> before = elementsOf(input, kept);
        const QVector<PageElement> after = elementsOf(output, kept);
        // <pre> and <textarea> must keep their count and, element by element, their exact text.
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(after.at(i).content, before.at(i).content);
    }
    // Data is data: the same JSON, whatever the blanks.
    const QVector<PageElement> dataBefore = elementsOf(input, QStringLiteral("script"));
    const QVector<PageElement> dataAfter = elementsOf(output, QStringLiteral("script"));
    // The same number of scripts, so index i pairs each source script with its output.
    QCOMPARE(dataAfter.size(), dataBefore.size());
    for (int i = 0; i < dataBefore.size(); ++i) {
        if (!dataBefore.at(i).attributes.contains(QLatin1String("json")))
            continue;
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(dataAfter.at(i).content.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        // QJsonDocument compares values, so blanks inside strings count and blanks between tokens
        // do not.
        QCOMPARE(json, QJsonDocument::fromJson(dataBefore.at(i).content.toUtf8()));
    }
    // Styles: every calc() kept, with the blanks browsers need; nesting as written.
    const QVector<PageElement> styles = elementsOf(output, QStringLiteral("style"));
    for (const PageElement &style : styles) {
        QCOMPARE(TCToolChecks::unspacedCalcOperators(style.content.toUtf8()), 0);
        // Compared with the whole input. Every page with a <style> here holds its calc() calls
        // only inside it.
        QCOMPARE(style.content.count(QLatin1String("calc(")), input.count(QLatin1String("calc(")));
        // Nesting is kept: "&", then ".title", then "{", with any blanks between them.
        QVERIFY2(style.content.contains(QRegularExpression(QStringLiteral("&\\s*\\.title\\s*\\{"))),
                 qPrintable(style.content));
    }
}

// Builds the application the page widgets need and runs every private slot, each _data table
// first.
QTEST_MAIN(TstPageTools)
#include "tst_pagetools.moc"
