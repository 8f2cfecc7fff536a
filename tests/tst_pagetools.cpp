// Every argument list the option pages produce goes through the real tool once: a misspelt
// flag or a value the tool cannot read shows up as a failed file here. JavaScript of today
// (jQuery, ECMAScript 2015+) goes through Closure Compiler and must still parse afterwards.
#include "tcfixtures.h"
#include "tcpagedriver.h"

#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "compilers/tccsscompiler.h"
#include "compilers/tchtmlcompiler.h"
#include "compilers/tcjavascriptcompiler.h"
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
#include <QtTest>

namespace {

using TCFixtures::writeFile;

const QByteArray kScript = R"js(/** @define {boolean} */ var SHOW_A = false;
/** @define {boolean} */ var SHOW_B = false;
function greet(name) { return "hello " + name; }
if (SHOW_A && SHOW_B) { greet(extA + extB); }
)js";

const QByteArray kStyle = R"css(.keep-one { color: red; }
.keep-two { color: blue; }
.other-name { color: green; filter: alpha(opacity=50); }
@if IE { p { color: #111; } }
@if MOBILE { div { color: #222; } }
@if UNSET { span { color: #333; } }
)css";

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

const QByteArray kXml = "<?xml version=\"1.0\"?>\n<root>\n  <!-- c -->\n  <a>  x  </a>   <b/>\n</root>\n";

// The sources of every row in src/ and the files options name beside it.
void writeSources(const QString &dir)
{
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
    writeFile(root + QStringLiteral("/accents.js"), "var drink = \"café crème\";\nconsole.log(drink);\n");
    // A package's name where a path belongs: a bundler finds it, Closure Compiler does not.
    writeFile(root + QStringLiteral("/bare-import.js"), "import x from \"marked\";\nconsole.log(x(\"a\"));\n");
    for (auto source = kToday.begin(); source != kToday.end(); ++source)
        writeFile(root + QLatin1Char('/') + source.key(), source.value());
    writeFile(dir + QStringLiteral("/externs one.js"), "var extA;\n");
    writeFile(dir + QStringLiteral("/externs-two.js"), "var extB;\n");
    writeFile(dir + QStringLiteral("/flags.txt"), "--warning_level=QUIET\n");
    writeFile(dir + QStringLiteral("/rules.txt"), "<!-- keep me -->\n");
}

// One page of each kind; the run takes the chosen page's compiler id and arguments.
struct Pages {
    TCJSPage js;
    TCCSSPage css;
    TCHTMLPage html;

    QWidget *page(int page)
    {
        return page == TCPage::Javascript ? static_cast<QWidget *>(&js)
            : page == TCPage::Css         ? static_cast<QWidget *>(&css)
                                          : static_cast<QWidget *>(&html);
    }

    CompileResult run(int page, const QString &root, const QString &destination, const QStringList &sources,
                      QStringList *arguments)
    {
        // What the workspace asks of the page for a run.
        const TCLanguagePage &options = page == TCPage::Javascript ? static_cast<const TCLanguagePage &>(js)
                                      : page == TCPage::Css        ? static_cast<const TCLanguagePage &>(css)
                                                                   : static_cast<const TCLanguagePage &>(html);
        TCRunRequest request;
        request.language = TCLanguage::forPage(unsigned(page))->id;
        request.tool = TCLanguage::toolOf(options.compilerId());
        request.root = root;
        request.destination = destination;
        request.files = sources;
        options.describeRun(request);
        *arguments = request.toolArguments;
        return TCLanguage::forPage(unsigned(page))->compile(nullptr, request);
    }
};

// A folder with the sources of every row in src/ and the files options name beside it,
// outputs going to out/, and one page of each kind.
struct Fixture {
    Fixture() { writeSources(dir.path()); }

    QString source(const QString &name) const { return root + QLatin1Char('/') + name; }
    QString output(const QString &name) const { return destination + QLatin1Char('/') + name; }
    // Runs the page's tool on one source.
    CompileResult run(int page, const QString &name)
    {
        return pages.run(page, root, destination, {source(name)}, &arguments);
    }
    // What the run was given and what the tool said, for a failed check.
    QString context(const CompileResult &result, const QString &name) const
    {
        return arguments.join(QLatin1Char(' ')) + QStringLiteral("\n--- log:\n") + result.logText(source(name));
    }

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/src");
    const QString destination = dir.path() + QStringLiteral("/out");
    Pages pages;
    QStringList arguments; // of the last run
};

// Runs node on a script; returns its exit code, with what it printed.
int runNode(const QStringList &arguments, QString *printed)
{
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    if (node.isEmpty()) {
        *printed = QStringLiteral("node is not installed (scripts/setup-deps installs nodejs)");
        return -1;
    }
    QProcess process;
    process.start(node, arguments);
    if (!process.waitForFinished(120000)) {
        *printed = QStringLiteral("node did not finish: ") + process.errorString();
        return -1;
    }
    *printed = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString readText(const QString &path)
{
    return QString::fromUtf8(TCFixtures::readFile(path));
}

} // namespace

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
};

void TstPageTools::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TstPageTools::toolAcceptsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("source");
    // Empty for a run the tool must accept; otherwise what its rejection writes to the log.
    QTest::addColumn<QString>("rejection");
    // Files that must appear beside the output, and patterns the output must match.
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<QStringList>("outputMatches");

    QTest::newRow("yui javascript")
        << int(TCPage::Javascript)
        << QStringList{"click|Minify only, do not obfuscate", "click|Preserve all semicolons",
                       "click|Disable all micro optimizations", "set|Column Number| 40 "}
        << "app.js" << QString() << QStringList() << QStringList{"greet"};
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
    QTest::newRow("closure rejects what the language excludes")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT3"} << "es2015.js"
        << "This language feature is only supported for ECMASCRIPT_2015 mode or better" << QStringList()
        << QStringList();
    QTest::newRow("closure 2017 rejects nullish coalescing")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_2017"}
        << "modern.js"
        << "only supported for ECMASCRIPT_2020 mode or better: Nullish coalescing" << QStringList() << QStringList();
    QTest::newRow("closure latest refuses public class fields")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT"}
        << "public-field.js" << "Public class fields" << QStringList() << QStringList();
    QTest::newRow("closure latest refuses private class fields")
        << int(TCPage::Javascript) << QStringList{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT"}
        << "private-field.js" << "Parse error" << QStringList() << QStringList();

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
    QTest::newRow("esbuild javascript, minifying off")
        << int(TCPage::Javascript)
        << QStringList{"click|esbuild", "click|Remove whitespace", "click|Shorten local names",
                       "click|Rewrite into shorter syntax", "set|Legal comments:|inline"}
        << "licensed.js" << QString() << QStringList() << QStringList{"^/\\*! \\(c\\)", "\n  greet\\(options\\) \\{\n"};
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
    QTest::newRow("closure stylesheets refuses nesting")
        << int(TCPage::Css) << QStringList{"click|Closure Stylesheet"} << "nesting.css" << "Parse error in"
        << QStringList() << QStringList();
    QTest::newRow("closure stylesheets refuses @layer")
        << int(TCPage::Css) << QStringList{"click|Closure Stylesheet"} << "layer.css" << "unknown @ rule"
        << QStringList() << QStringList();
    QTest::newRow("yui css passes nesting through as written")
        << int(TCPage::Css) << QStringList() << "nesting.css" << QString() << QStringList()
        << QStringList{"^\\.a\\{color:red;& \\.b\\{color:blue\\}\\}$"};
    QTest::newRow("yui css passes @layer through")
        << int(TCPage::Css) << QStringList() << "layer.css" << QString() << QStringList()
        << QStringList{"^@layer base\\{\\.a\\{color:red\\}\\}$"};

    QTest::newRow("yui css") << int(TCPage::Css) << QStringList{"set|Column Number|20"} << "style.css" << QString()
                             << QStringList() << QStringList{"\\.keep-one"};
    QTest::newRow("closure stylesheets")
        << int(TCPage::Css)
        << QStringList{"click|Closure Stylesheet",
                       "set|Copyright Notice:|  (c) 2024 Example\n  All rights reserved.",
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
        // Notice as typed; each define and each excluded class counts on its own.
        << QStringList{"^  \\(c\\) 2024 Example\n  All rights reserved\\.", "\\.keep-one \\{", "\\.keep-two \\{",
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
    QTest::newRow("html compressor with closure")
        << int(TCPage::Html)
        << QStringList{"click|Compress Javascript", "click|Closure Compiler", "set|Compilation level:|simple",
                       "set|Custom externs file:|%dir%/externs one.js", "click|Disable default built-in externs"}
        << "page.html" << QString() << QStringList() << QStringList{"function add\\(a,b\\)\\{return a\\+b\\}"};
    QTest::newRow("html compressor on xml")
        << int(TCPage::Html)
        << QStringList{"click|XML Documents", "click|Preserve comments", "click|Preserve intertag spaces"}
        << "data.xml" << QString() << QStringList() << QStringList{"<!-- c -->", "</a>   <b/>"};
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
    const QString why = TCPageDriver::applyAll(fixture.pages.page(page),
                                               actions.replaceInStrings(QStringLiteral("%dir%"), fixture.dir.path()));
    QVERIFY2(why.isEmpty(), qPrintable(why));

    const QString file = fixture.source(source);
    const CompileResult result = fixture.run(page, source);
    const QString log = result.logText(file);
    const QString output = fixture.output(source);
    const QString context = fixture.context(result, source);
    QVERIFY2(!result.isError(), qPrintable(result.message()));
    if (!rejection.isEmpty()) {
        QVERIFY2(result.failed() == QStringList{file}, qPrintable(context));
        QVERIFY2(log.contains(rejection), qPrintable(context));
        QVERIFY(!QFile::exists(output));
        return;
    }
    QVERIFY2(result.successful() == QStringList{file}, qPrintable(context));
    QVERIFY2(QFile::exists(output), qPrintable(context));
    for (const QString &name : beside)
        QVERIFY2(QFile::exists(fixture.output(name)), qPrintable(name));

    QFile written(output);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    for (const QString &pattern : outputMatches) {
        const QRegularExpression expression(pattern, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY(expression.isValid());
        QVERIFY2(expression.match(text).hasMatch(), qPrintable(pattern + QStringLiteral("\n--- output:\n") + text));
    }
}

// The options the bundled tools refuse on every file cannot be chosen; forced on in code,
// they still reach no tool, and the file compiles.
void TstPageTools::refusedOptionsCannotBeChosen_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("source");

    const QString closure = QStringLiteral("click|Closure Compiler");
    QTest::newRow("closure const keyword") << int(TCPage::Javascript) << QStringList{closure}
            << "Accept \"const\" keyword."
                                           << "app.js";
    QTest::newRow("closure name map files") << int(TCPage::Javascript) << QStringList{closure}
            << "Create Name Map Files"
                                            << "app.js";
    QTest::newRow("closure jquery primitives")
        << int(TCPage::Javascript) << QStringList{closure} << "Process jQuery primitives." << "app.js";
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
    QWidget *field = TCPageDriver::option(form, option, &why);
    QVERIFY2(field, qPrintable(why));
    auto *box = qobject_cast<QCheckBox *>(field);
    const QString action = box ? "click|" + option : "set|" + option + "|80";
    QCOMPARE(TCPageDriver::apply(form, action), action + QStringLiteral(": not enabled"));
    if (box)
        box->setChecked(true);
    else
        qobject_cast<QLineEdit *>(field)->setText(QStringLiteral("80"));

    const CompileResult result = fixture.run(page, source);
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

    const QStringList latest{"click|Closure Compiler", "set|Language:|ECMASCRIPT_NEXT"};
    const QStringList simple{"set|Compilation Level:|SIMPLE_OPTIMIZATIONS"};
    // The syntax of each, not the words: "class" is also an attribute name in strings.
    const QString classSyntax =
        QStringLiteral("(?<![\\w$.])class(\\s+[A-Za-z_$][\\w$]*)?(\\s+extends\\b[^{]*)?\\s*\\{");
    const QString asyncSyntax =
        QStringLiteral("(?<![\\w$.])async(\\s*function\\b|\\s*\\(|\\s+[A-Za-z_$][\\w$]*\\s*(=>|\\())");
    const QString optionalChain = QStringLiteral("\\?\\.(?!\\d)");
    const QStringList es5Only{"=>", classSyntax, asyncSyntax, optionalChain, "\\?\\?", "`"};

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
    QTest::newRow("modern esbuild") << "modern.js" << esbuild
                                    << QStringList{classSyntax, asyncSyntax, optionalChain, "\\?\\?", "=>"}
                                    << QStringList() << kModernPrints;
    QTest::newRow("modern esbuild for ECMAScript 2015")
        << "modern.js" << esbuild + QStringList{"set|Target:|es2015"} << QStringList{classSyntax, "=>"}
        << QStringList{asyncSyntax, optionalChain, "\\?\\?"} << kModernPrints;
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
    const QString jquery = QStringLiteral(TC_FIXTURES_DIR "/jquery-3.7.1.js");
    QVERIFY2(QFile::exists(jquery), qPrintable(jquery + QStringLiteral(" is missing: run scripts/setup-deps")));
    QVERIFY(QFile::copy(jquery, fixture.source(QStringLiteral("jquery.js"))));

    const QString why = TCPageDriver::applyAll(&fixture.pages.js, actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const CompileResult result = fixture.run(TCPage::Javascript, source);
    const QString context = fixture.context(result, source);
    QVERIFY2(result.successful() == QStringList{fixture.source(source)}, qPrintable(context));

    const QString output = fixture.output(source);
    const QString text = readText(output);
    QVERIFY2(!text.isEmpty(), qPrintable(context));
    for (const QString &pattern : mustMatch)
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern));
    for (const QString &pattern : mustNotMatch) {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
        QVERIFY2(!match.hasMatch(),
                 qPrintable(pattern + QStringLiteral(" found: ") + text.mid(qMax(0, match.capturedStart() - 40), 80)));
    }

    QString printed;
    QVERIFY2(runNode({QStringLiteral("--check"), output}, &printed) == 0, qPrintable(printed));
    if (!prints.isEmpty()) {
        QVERIFY2(runNode({output}, &printed) == 0, qPrintable(printed));
        QCOMPARE(printed, QString::fromUtf8(prints));
    }
}

void TstPageTools::sourceMapsForBrowsers_data()
{
    QTest::addColumn<QStringList>("tool");
    QTest::addColumn<bool>("merged");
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
    const QString root = dir.path() + QStringLiteral("/site/js");
    const QString destination = dir.path() + QStringLiteral("/public/min js");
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
    const QString target = merged ? destination + QStringLiteral("/all.js") : destination;
    QVERIFY(QDir().mkpath(destination));
    const CompileResult result = pages.run(TCPage::Javascript, root, target, sources, &arguments);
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
        const QString output = QString(source).replace(root, destination);
        const QString name = QFileInfo(output).fileName();
        const QString text = readText(output);
        QVERIFY2(text.endsWith(QStringLiteral("\n//# sourceMappingURL=") + name + QStringLiteral(".map\n")),
                 qPrintable(text));
        QFile mapFile(output + QStringLiteral(".map"));
        QVERIFY(mapFile.open(QIODevice::ReadOnly));
        const QJsonArray mapped = QJsonDocument::fromJson(mapFile.readAll()).object().value("sources").toArray();
        QCOMPARE(mapped.size(), 1);
        const QString named = mapped.at(0).toString();
        QVERIFY2(QDir::isRelativePath(named), qPrintable(named));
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
    QTest::newRow("class fields and private methods")
        << QStringList{"fields.js"} << esbuild << QByteArray("2 3 1\n") << QStringList{"#\\w+\\s*=\\s*1", "static"}
        << QStringList() << QString() << QString() << false;
    QTest::newRow("a module importing another keeps its import")
        << QStringList{"main.mjs", "lib.mjs"} << esbuild << QByteArray("42\n")
        << QStringList{"^import\\s*\\{\\s*twice\\b[^}]*\\}\\s*from\\s*\"\\./lib\\.mjs\""} << QStringList{"n\\s*\\*\\s*2"}
        << QString() << QString() << false;
    QTest::newRow("top-level await in a module")
        << QStringList{"await.mjs"} << esbuild << QByteArray("42\n") << QStringList{"await "} << QStringList()
        << QString() << QString() << false;
    QTest::newRow("optional chaining lowered for ECMAScript 2019")
        << QStringList{"chain.js"} << esbuild + QStringList{"set|Target:|es2019"} << QByteArray("true none\n")
        << QStringList() << QStringList{"\\?\\.(?!\\d)", "\\?\\?"} << QString() << QString() << false;
    QTest::newRow("console calls dropped")
        << QStringList{"drop.js"} << esbuild + QStringList{"click|Drop console calls"} << QByteArray("kept\n")
        << QStringList() << QStringList{"console", "gone"} << QString() << QString() << false;
    QTest::newRow("a syntax error fails only its file")
        << QStringList{"fields.js", "broken.js"} << esbuild << QByteArray("2 3 1\n") << QStringList() << QStringList()
        << "broken.js" << "broken\\.js:2:13:.*\\n *2 │ const bad = \\(;" << false;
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
    const QString why = TCPageDriver::applyAll(
        &fixture.pages.js, merged ? actions + QStringList{"click|Compile into one file"} : actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QStringList files;
    for (const QString &name : sources)
        files << fixture.source(name);
    const QString output = merged ? fixture.output(QStringLiteral("all.js")) : fixture.output(sources.first());
    QVERIFY(QDir().mkpath(fixture.destination));
    const CompileResult result = fixture.pages.run(TCPage::Javascript, fixture.root,
                                                   merged ? output : fixture.destination, files, &fixture.arguments);
    QStringList compiled = files;
    if (!failing.isEmpty()) {
        const QString file = fixture.source(failing);
        compiled.removeAll(file);
        QCOMPARE(result.failed(), QStringList{file});
        const QString log = result.logText(file);
        QVERIFY2(QRegularExpression(failure).match(log).hasMatch(), qPrintable(log));
        QVERIFY(!QFile::exists(fixture.output(failing)));
    }
    QVERIFY2(result.successful() == compiled, qPrintable(fixture.context(result, sources.first())));

    const QString text = readText(output);
    for (const QString &pattern : mustMatch)
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern + QStringLiteral("\n") + text));
    for (const QString &pattern : mustNotMatch)
        QVERIFY2(!QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern + QStringLiteral("\n") + text));
    QString printed;
    QVERIFY2(runNode({output}, &printed) == 0, qPrintable(printed + text));
    QCOMPARE(printed, QString::fromUtf8(prints));
    // The source says the same, but for what the options take out.
    if (!merged && !actions.contains(QStringLiteral("click|Drop console calls"))) {
        QVERIFY2(runNode({fixture.source(sources.first())}, &printed) == 0, qPrintable(printed));
        QCOMPARE(printed, QString::fromUtf8(prints));
    }
}

void TstPageTools::esbuildStyleSheets_data()
{
    QTest::addColumn<QString>("browsers");
    QTest::addColumn<bool>("lowered");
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
    const QString why = TCPageDriver::applyAll(
        &fixture.pages.css, {QStringLiteral("click|esbuild"), QStringLiteral("set|Browsers to support:|") + browsers});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const CompileResult result = fixture.run(TCPage::Css, QStringLiteral("nested.css"));
    QVERIFY2(result.successful() == QStringList{fixture.source(QStringLiteral("nested.css"))},
             qPrintable(fixture.context(result, QStringLiteral("nested.css"))));
    const QByteArray css = TCFixtures::readFile(fixture.output(QStringLiteral("nested.css")));
    QCOMPARE(TCToolChecks::unspacedCalcOperators(css), 0);
    QCOMPARE(css.count("calc("), kNested.count("calc("));
    for (const QByteArray &kept : {QByteArray("@layer base,components;"), QByteArray("@layer components{"),
                                   QByteArray(":has(>img)"), QByteArray("@container (min-width: 400px)")})
        QVERIFY2(css.contains(kept), css.constData());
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
    QTest::newRow("closure on public class fields") << closure << "public-field.js" << true;
    QTest::newRow("closure on private class fields") << closure << "private-field.js" << true;
    QTest::newRow("closure on a module that imports another") << closure << "main.mjs" << true;
    QTest::newRow("closure on a package imported by name") << closure << "bare-import.js" << true;
    QTest::newRow("closure at ECMAScript 3 on arrow functions")
        << QStringList{"click|Closure Compiler"} << "es2015.js" << true;
    QTest::newRow("yui on class fields") << QStringList() << "fields.js" << true;
    QTest::newRow("yui on a module") << QStringList() << "main.mjs" << true;
    // Failures that are not about syntax, and esbuild's own.
    QTest::newRow("closure without its flag file")
        << closure + QStringList{"set|Flag File:|%dir%/no such flags.txt"} << "app.js" << false;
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
    QCOMPARE(result.failed(), QStringList{fixture.source(source)});
    const QString log = result.logText(fixture.source(source)).trimmed();
    const QString pointer = QStringLiteral("esbuild on the same page reads current JavaScript");
    if (pointed)
        QVERIFY2(log.section(QLatin1Char('\n'), -1).startsWith(pointer), qPrintable(log));
    else
        QVERIFY2(!log.contains(pointer), qPrintable(log));
}

QTEST_MAIN(TstPageTools)
#include "tst_pagetools.moc"
