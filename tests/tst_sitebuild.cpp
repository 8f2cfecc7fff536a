// A site project built whole, with the real tools: compiled where a section compiles, copied
// where not, what the build no longer makes removed, text files precompressed.
#include "tcfixtures.h"

#include "core/tcprecompress.h"
#include "core/tcproject.h"
#include "core/tcrun.h"
#include "core/tcsitebuild.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using TCFixtures::readFile;
using TCFixtures::writeFile;

// Each private slot is one test case; all of them share m_dir, and each one builds in its own
// subfolder so that no test sees another test's output.
class TstSiteBuild : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test: it checks that the temporary folder exists and switches
    // QStandardPaths to test locations, so any settings or cache that the build writes stay out of
    // the user's folders.
    void initTestCase();
    void siteProject_data();
    void siteProject();
    void siteProjectRoundTrip();
    void precompress_data();
    void precompress();
    void buildsTheSite();
    void secondBuildDoesNothing();
    void removesOnlyWhatItWrote();
    void failedFileKeepsItsOutput();
    void stopRemovesNothing();
    void minifiedFileNamedInASection();
    void commandLineReport();

private:
    // A fresh copy of the small site below the test's folder.
    QString writeSite(const QString &name);
    // Builds the site and waits for the end; the build's signals are counted in spies.
    struct Built {
        // Counts TCSiteBuild::copied signals, one for each file copied unchanged into the output.
        int copied = 0;
        // Counts upToDate signals; in secondBuildDoesNothing this comes to 5 while copied stays 0,
        // so the signal is sent only for files a section would compile.
        int upToDate = 0;
        // Counts files that a run recorded and that were in that run's successful list when
        // recorded, so a file a tool failed on is not counted.
        int compiled = 0;
        int removed = 0;
        // Counts tool runs started; zero means no compiler was launched at all.
        int runs = 0;
        // Read from failedCount() only after the build has ended.
        int failed = 0;
        // The recorded paths as the run reports them; secondBuildDoesNothing expects these to be
        // the absolute source paths.
        QStringList compiledFiles;
    };
    // Returns a Built with every count at zero when the project file fails to load, so a later
    // count check fails instead of the test crashing.
    Built build(const QString &folder);

    // Created once for the whole test object and deleted with it, so every site written during the
    // run goes away at the end.
    QTemporaryDir m_dir;
};

namespace {

// The site's output is dist, node_modules is excluded, and both compressions are on; the three
// empty sections take their default compiler, as the siteProject rows show. writeSite also writes
// these bytes to site.tcproj through contentOf.
const QByteArray kProject = R"({
  "tcProject": 1,
  "site": {"output": "dist", "exclude": ["node_modules"], "precompress": ["gzip", "brotli"]},
  "javascript": {},
  "css": {},
  "html": {}
}
)";

// Long enough to pass the size under which nothing is precompressed, once minified.
QByteArray classicScript()
{
    // Eighty near-identical push lines keep the script large and repetitive even after minifying,
    // so its output still gets compressed copies and those copies come out smaller.
    QByteArray text = "var greetings = [];\n";
    for (int i = 0; i < 80; ++i)
        text += "greetings.push(\"Hello, visitor number " + QByteArray::number(i) + " of this page\");\n";
    text += "function greet(name) {\n    var message = greetings[0] + name;\n    return message;\n}\n";
    return text;
}

QByteArray page(const QByteArray &title)
{
    // The blanks around the title and inside the paragraphs give the HTML minifier something to
    // remove, so buildsTheSite can require the compiled page to be smaller than its source.
    QByteArray text = "<!DOCTYPE html>\n<html>\n  <head>\n    <title>  " + title + "  </title>\n"
                      "    <link rel=\"stylesheet\" href=\"/css/site.css\">\n  </head>\n  <body>\n";
    for (int i = 0; i < 40; ++i)
        text += "    <p>   Paragraph " + QByteArray::number(i) + " of the page, with   some   room.   </p>\n";
    return text + "  </body>\n</html>\n";
}

QByteArray randomBytes(int size)
{
    // Uninitialized skips the zero fill, since the loop below overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Site files by their path below the site, and what each one becomes.
enum class Becomes { Compiled, Copied, Absent };
struct SiteFile {
    const char *path;
    Becomes becomes;
};
// Five compiled and four copied entries match the counts that buildsTheSite and commandLineReport
// expect. The .min.js file and the source map are copied, not compiled. The node_modules file
// falls under the project's exclude, the .git file sits in a hidden folder, and site.tcproj is the
// project itself.
const SiteFile kSiteFiles[] = {
    {"index.html", Becomes::Compiled},
    {"about/index.html", Becomes::Compiled},
    {"css/site.css", Becomes::Compiled},
    {"js/module.js", Becomes::Compiled},
    {"js/classic.js", Becomes::Compiled},
    {"img/logo.png", Becomes::Copied},
    {"fonts/body.woff2", Becomes::Copied},
    {"js/vendor.min.js", Becomes::Copied},
    {"js/classic.js.map", Becomes::Copied},
    {"node_modules/left-pad/index.js", Becomes::Absent},
    {".git/HEAD", Becomes::Absent},
    {"site.tcproj", Becomes::Absent},
};

// Each page gets its own path as its title, so the two pages differ; the last return covers the
// node_modules and .git files.
QByteArray contentOf(const QString &path)
{
    if (path == QLatin1String("index.html") || path == QLatin1String("about/index.html"))
        return page(path.toUtf8());
    if (path == QLatin1String("css/site.css"))
        return ".page {\n    width: calc(100% - 2rem);\n    margin: 0px auto;\n}\n"
               ".aside { width: calc(var(--gap) + 10px); }\n";
    if (path == QLatin1String("js/module.js"))
        return "import { greet } from './classic.js';\nexport function welcome(name) {\n"
               "    const text = greet(name);\n    return text;\n}\n";
    if (path == QLatin1String("js/classic.js"))
        return classicScript();
    if (path == QLatin1String("js/vendor.min.js"))
        return "var v=function(a){return a+1};\n";
    if (path == QLatin1String("js/classic.js.map"))
        return R"({"version":3,"sources":["old.js"],"mappings":"AAAA"})";
    if (path.endsWith(QLatin1String(".png")) || path.endsWith(QLatin1String(".woff2")))
        return randomBytes(4096);
    if (path == QLatin1String("site.tcproj"))
        return kProject;
    return "module.exports = function () {};\n";
}

// QDir::Hidden makes dot-files count too; the paths come back relative to folder with forward
// slashes, which is the form the tests compare and join with '/'.
QSet<QString> filesBelow(const QString &folder)
{
    QSet<QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(folder).relativeFilePath(it.next()));
    return files;
}

// Success is judged by the error text being empty rather than by load's return value; the warning
// puts the reason into the test log.
bool loadProject(const QString &path, TCProject *project)
{
    QString error;
    if (!project->load(path, &error))
        qWarning("%s", qPrintable(error));
    return error.isEmpty();
}

} // namespace

void TstSiteBuild::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
}

// Writes all twelve entries of kSiteFiles, site.tcproj among them, so the returned folder can be
// built as it stands.
QString TstSiteBuild::writeSite(const QString &name)
{
    const QString folder = m_dir.filePath(name);
    for (const SiteFile &file : kSiteFiles)
        writeFile(folder + QLatin1Char('/') + QLatin1String(file.path), contentOf(QLatin1String(file.path)));
    return folder;
}

// The lambdas capture built by reference, which holds only because this method waits for ended
// before it returns.
TstSiteBuild::Built TstSiteBuild::build(const QString &folder)
{
    Built built;
    TCProject project;
    if (!loadProject(folder + QStringLiteral("/site.tcproj"), &project))
        return built;
    TCSiteBuild build(project);
    connect(&build, &TCSiteBuild::copied, this, [&built] { ++built.copied; });
    connect(&build, &TCSiteBuild::upToDate, this, [&built] { ++built.upToDate; });
    connect(&build, &TCSiteBuild::removed, this, [&built] { ++built.removed; });
    // A connection is made for each run as it starts, with the run as context, so it goes when the
    // run goes.
    connect(&build, &TCSiteBuild::runStarting, this, [&built](TCRun *run) {
        ++built.runs;
        connect(run, &TCRun::fileRecorded, run, [&built, run](const QString &file) {
            if (run->result().successful().contains(file)) {
                ++built.compiled;
                built.compiledFiles << file;
            }
        });
    });
    // The spy exists before start() so it catches an end signalled during the call; hasEnded()
    // covers a build that finished inside start(), where waiting would run out the full ten
    // minutes.
    QSignalSpy ended(&build, &TCSiteBuild::ended);
    build.start();
    if (!build.hasEnded())
        ended.wait(600000);
    built.failed = build.failedCount();
    return built;
}

// An empty error column means the JSON must load and the javascript compiler must be jsTool; a
// non-empty one must appear in the parse message.
void TstSiteBuild::siteProject_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");    // part of the message; empty: it loads
    QTest::addColumn<QString>("jsTool");    // the javascript section's compiler when it loads

    // With a site and no compiler named, javascript defaults to esbuild.
    QTest::newRow("no compiler: esbuild")
        << QByteArray(R"({"tcProject":1,"site":{"output":"dist"},"javascript":{}})") << QString() << "esbuild";
    QTest::newRow("a named compiler stays")
        << QByteArray(R"({"tcProject":1,"site":{"output":"dist"},"javascript":{"compiler":"closure"}})")
        << QString() << "closure";
    // Without a site the default is the first javascript tool in the table, and a section may keep
    // its own output.
    QTest::newRow("no site: the first tool")
        << QByteArray(R"({"tcProject":1,"javascript":{"output":"min"}})") << QString() << "yui";
    // Once there is a site, a section may not name its own output, and mergeInto must stay inside
    // the site's output.
    QTest::newRow("a section's own output")
        << QByteArray(R"({"tcProject":1,"site":{"output":"dist"},"javascript":{"output":"min"}})")
        << "the site's \"output\" holds everything" << QString();
    QTest::newRow("mergeInto outside the output")
        << QByteArray(R"({"tcProject":1,"site":{"output":"dist"},"javascript":{"mergeInto":"../all.js"}})")
        << "inside the site's output" << QString();
    QTest::newRow("no output")
        << QByteArray(R"({"tcProject":1,"site":{"exclude":[]}})") << "say which folder" << QString();
    // An output of "." or ".." would make the build write into the sources it reads, so both are
    // refused.
    QTest::newRow("output is the site's folder")
        << QByteArray(R"({"tcProject":1,"site":{"output":"."}})") << "the site's own folder" << QString();
    QTest::newRow("output holds the site's folder")
        << QByteArray(R"({"tcProject":1,"site":{"output":".."}})") << "the site's own folder or holds it" << QString();
    QTest::newRow("unknown compression")
        << QByteArray(R"({"tcProject":1,"site":{"output":"dist","precompress":["zstd"]}})") << "\"zstd\" is not one of"
        << QString();
    QTest::newRow("exclude not a list")
        << QByteArray(R"({"tcProject":1,"site":{"output":"dist","exclude":"node_modules"}})")
        << "must be a list of paths" << QString();
}

// Only parse is called, so the path given to setPath serves to resolve relative outputs, as
// siteProjectRoundTrip shows for trip/dist.
void TstSiteBuild::siteProject()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QFETCH(QString, jsTool);
    TCProject project;
    project.setPath(m_dir.filePath(QStringLiteral("parse/site.tcproj")));
    QString why;
    const bool loaded = project.parse(json, &why);
    if (!error.isEmpty()) {
        QVERIFY(!loaded);
        QVERIFY2(why.contains(error), qPrintable(why));
        return;
    }
    QVERIFY2(loaded, qPrintable(why));
    const TCProject::Section section = project.section(TCLanguageId::Javascript);
    QString name;
    // Turns the section's tool back into its table name; if no javascript entry matches, name
    // stays empty and the comparison fails.
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
        if (entry.language == TCLanguageId::Javascript && entry.tool == section.tool)
            name = QString::fromLatin1(entry.name);
    }
    QCOMPARE(name, jsTool);
}

// Parsing resolves outputs to absolute paths below the project's folder, so "dist" becomes
// trip/dist and mergeInto becomes trip/dist/js/all.js with the section marked merged. toJson
// writes them back relative, keeps the unknown "cdn" key, omits the css output and writes the css
// compiler out as esbuild. A second parse and write must give identical bytes.
void TstSiteBuild::siteProjectRoundTrip()
{
    const QByteArray json = R"({"tcProject":1,
        "site":{"output":"dist","exclude":["node_modules",".cache"],"precompress":["brotli"],"cdn":"x"},
        "javascript":{"folders":["js"],"mergeInto":"js/all.js"},"css":{}})";
    TCProject project;
    project.setPath(m_dir.filePath(QStringLiteral("trip/site.tcproj")));
    QString why;
    QVERIFY2(project.parse(json, &why), qPrintable(why));
    QVERIFY(project.hasSite());
    QCOMPARE(project.site().output, m_dir.filePath(QStringLiteral("trip/dist")));
    QVERIFY(project.site().brotli && !project.site().gzip);
    QCOMPARE(project.section(TCLanguageId::Javascript).output, m_dir.filePath(QStringLiteral("trip/dist/js/all.js")));
    QVERIFY(project.section(TCLanguageId::Javascript).merged);
    const QJsonObject written = QJsonDocument::fromJson(project.toJson()).object();
    QCOMPARE(written.value("site").toObject().value("output").toString(), QStringLiteral("dist"));
    QCOMPARE(written.value("site").toObject().value("exclude").toArray(), (QJsonArray{"node_modules", ".cache"}));
    QCOMPARE(written.value("site").toObject().value("precompress").toArray(), QJsonArray{"brotli"});
    QCOMPARE(written.value("site").toObject().value("cdn").toString(), QStringLiteral("x"));
    QCOMPARE(written.value("javascript").toObject().value("mergeInto").toString(), QStringLiteral("js/all.js"));
    QVERIFY(!written.value("css").toObject().contains("output"));
    QCOMPARE(written.value("css").toObject().value("compiler").toString(), QStringLiteral("esbuild"));
    TCProject again;
    again.setPath(project.path());
    QVERIFY2(again.parse(project.toJson(), &why), qPrintable(why));
    QCOMPARE(again.toJson(), project.toJson());
}

// Two hundred varied but similar CSS lines compress well, 8192 random bytes do not, and a single
// byte grows once format headers are added.
void TstSiteBuild::precompress_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("smaller"); // whether a compressed copy is worth writing

    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "body { margin: 0 auto; padding: " + QByteArray::number(i) + "px; }\n";
    QTest::newRow("text") << text << true;
    QTest::newRow("random bytes") << randomBytes(8192) << false;
    QTest::newRow("one byte") << QByteArray("x") << false;
}

void TstSiteBuild::precompress()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, smaller);
    // Both results must be non-empty even for one byte, and must decompress back to the exact
    // input.
    const QByteArray gzip = TCPrecompress::gzip(data);
    const QByteArray brotli = TCPrecompress::brotli(data);
    QVERIFY(!gzip.isEmpty() && !brotli.isEmpty());
    QCOMPARE(TCPrecompress::gunzip(gzip), data);
    QCOMPARE(TCPrecompress::unbrotli(brotli), data);
    // The gzip framing a server sends: magic bytes and deflate.
    QCOMPARE(gzip.left(3), QByteArray("\x1f\x8b\x08", 3));
    // The compressed copy must be smaller than the input exactly when the row says a copy is worth
    // writing.
    QCOMPARE(gzip.size() < data.size(), smaller);
    QCOMPARE(brotli.size() < data.size(), smaller);
}

// Builds once, then checks every entry of kSiteFiles against its expected outcome and every text
// output for compressed copies.
void TstSiteBuild::buildsTheSite()
{
    const QString folder = writeSite(QStringLiteral("whole"));
    const QString dist = folder + QStringLiteral("/dist");
    writeFile(folder + QStringLiteral("/site.tcproj"), kProject);
    const Built built = build(folder);
    QCOMPARE(built.failed, 0);
    QCOMPARE(built.compiled, 5);
    QCOMPARE(built.copied, 4);

    for (const SiteFile &file : kSiteFiles) {
        const QString path = QLatin1String(file.path);
        const QByteArray source = readFile(folder + QLatin1Char('/') + path);
        const QString output = dist + QLatin1Char('/') + path;
        switch (file.becomes) {
        case Becomes::Compiled:
            QVERIFY2(QFileInfo(output).isFile(), qPrintable(path));
            QVERIFY2(QFileInfo(output).size() < source.size(), qPrintable(path));
            break;
        case Becomes::Copied:
            QVERIFY2(readFile(output) == source, qPrintable(path));
            break;
        case Becomes::Absent:
            QVERIFY2(!QFileInfo::exists(output), qPrintable(path));
            break;
        }
    }
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/node_modules")));
    // The output folder sits inside the site, so the build must not copy dist into itself.
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/dist")));
    // esbuild keeps the blanks calc() needs; the module keeps its import and export.
    const QByteArray css = readFile(dist + QStringLiteral("/css/site.css"));
    QVERIFY2(css.contains("calc(100% - 2rem)") && css.contains("calc(var(--gap) + 10px)"), css.constData());
    const QByteArray module = readFile(dist + QStringLiteral("/js/module.js"));
    QVERIFY2(module.contains("import") && module.contains("export"), module.constData());

    // Text files of 1 KB or more have both copies, each decompressing to the file; the others none.
    int compressed = 0;
    // Compressed copies are skipped as sources; for every other output, both copies must exist
    // exactly when the path counts as text and the file reaches MinimumBytes.
    for (const QString &path : filesBelow(dist)) {
        if (path.endsWith(QLatin1String(".gz")) || path.endsWith(QLatin1String(".br")))
            continue;
        const QByteArray bytes = readFile(dist + QLatin1Char('/') + path);
        const bool wanted = TCPrecompress::isText(path) && bytes.size() >= TCPrecompress::MinimumBytes;
        const QString gz = dist + QLatin1Char('/') + path + QStringLiteral(".gz");
        const QString br = dist + QLatin1Char('/') + path + QStringLiteral(".br");
        QCOMPARE(QFileInfo::exists(gz), wanted);
        QCOMPARE(QFileInfo::exists(br), wanted);
        if (!wanted)
            continue;
        ++compressed;
        QCOMPARE(TCPrecompress::gunzip(readFile(gz)), bytes);
        QCOMPARE(TCPrecompress::unbrotli(readFile(br)), bytes);
        QVERIFY(QFileInfo(gz).size() < bytes.size() && QFileInfo(br).size() < bytes.size());
    }
    // The two pages and the classic script at least.
    QVERIFY2(compressed >= 3, qPrintable(QString::number(compressed)));
}

// Records each output's modification time in milliseconds after the first build; a second build
// over unchanged sources must start no tool and touch no file.
void TstSiteBuild::secondBuildDoesNothing()
{
    const QString folder = writeSite(QStringLiteral("again"));
    const QString dist = folder + QStringLiteral("/dist");
    QCOMPARE(build(folder).failed, 0);
    QMap<QString, qint64> times;
    for (const QString &path : filesBelow(dist))
        times.insert(path, QFileInfo(dist + QLatin1Char('/') + path).lastModified().toMSecsSinceEpoch());
    const Built second = build(folder);
    QCOMPARE(second.failed, 0);
    QCOMPARE(second.copied, 0);
    QCOMPARE(second.runs, 0);
    QCOMPARE(second.compiled, 0);
    // Five equals the compiled entries, while copied stays 0; so unchanged copied files send
    // neither signal.
    QCOMPARE(second.upToDate, 5);
    QCOMPARE(second.removed, 0);
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        QVERIFY2(QFileInfo(dist + QLatin1Char('/') + it.key()).lastModified().toMSecsSinceEpoch() == it.value(),
                 qPrintable(it.key()));

    // One changed file: it alone is compiled again, and its compressed copies follow it.
    writeFile(folder + QStringLiteral("/js/classic.js"), classicScript() + "greet(\"again\");\n");
    // Only the edited script is compiled again, and its gzip and brotli copies are written again
    // to match the new output.
    const Built third = build(folder);
    QCOMPARE(third.compiledFiles, QStringList{folder + QStringLiteral("/js/classic.js")});
    QCOMPARE(third.copied, 0);
    const QByteArray output = readFile(dist + QStringLiteral("/js/classic.js"));
    QVERIFY(output.contains("again"));
    QCOMPARE(TCPrecompress::gunzip(readFile(dist + QStringLiteral("/js/classic.js.gz"))), output);
    QCOMPARE(TCPrecompress::unbrotli(readFile(dist + QStringLiteral("/js/classic.js.br"))), output);
}

// Deletes three sources after a first build and puts two files into the output by hand; the build
// removes only the outputs of the deleted sources.
void TstSiteBuild::removesOnlyWhatItWrote()
{
    const QString folder = writeSite(QStringLiteral("removed"));
    const QString dist = folder + QStringLiteral("/dist");
    QCOMPARE(build(folder).failed, 0);
    writeFile(dist + QStringLiteral("/user.txt"), "put here by hand\n");
    writeFile(dist + QStringLiteral("/img/user.png"), "by hand too");
    QVERIFY(QFile::remove(folder + QStringLiteral("/fonts/body.woff2")));
    QVERIFY(QFile::remove(folder + QStringLiteral("/index.html")));
    QVERIFY(QFile::remove(folder + QStringLiteral("/img/logo.png")));
    const Built built = build(folder);
    QCOMPARE(built.failed, 0);
    // The font, the page with both its compressed copies, and the image.
    QCOMPARE(built.removed, 5);
    // The fonts folder goes as well because it held only the font, while img stays because
    // user.png is still in it.
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/fonts")));
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/index.html")));
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/index.html.gz")));
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/index.html.br")));
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/img/logo.png")));
    QCOMPARE(readFile(dist + QStringLiteral("/user.txt")), QByteArray("put here by hand\n"));
    QCOMPARE(readFile(dist + QStringLiteral("/img/user.png")), QByteArray("by hand too"));
    QVERIFY(QFileInfo::exists(dist + QStringLiteral("/about/index.html")));

    // A file of the build that someone changed in the output is theirs from then on.
    writeFile(dist + QStringLiteral("/js/vendor.min.js"), "changed by hand\n");
    QVERIFY(QFile::remove(folder + QStringLiteral("/js/vendor.min.js")));
    QCOMPARE(build(folder).removed, 0);
    QCOMPARE(readFile(dist + QStringLiteral("/js/vendor.min.js")), QByteArray("changed by hand\n"));
}

// Runs the program itself; exit code 1 and a "failed" line mark the broken script, while its
// earlier output and gzip copy stay as they were.
void TstSiteBuild::failedFileKeepsItsOutput()
{
    const QString folder = writeSite(QStringLiteral("failing"));
    const QString dist = folder + QStringLiteral("/dist");
    QCOMPARE(build(folder).failed, 0);
    const QByteArray earlier = readFile(dist + QStringLiteral("/js/classic.js"));
    const QByteArray earlierGzip = readFile(dist + QStringLiteral("/js/classic.js.gz"));
    writeFile(folder + QStringLiteral("/js/classic.js"), "function broken( {\n");
    writeFile(folder + QStringLiteral("/js/new.js"), "function also broken( {\n");
    // TCFixtures::runProgram runs the program with --run on the project, with the site folder as
    // its working folder.
    const TCFixtures::ProgramRun run = TCFixtures::runProgram({"--run", "site.tcproj"}, folder);
    QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 1, qPrintable(run.describe()));
    QVERIFY2(run.standardOutput.contains("js/classic.js  failed"), qPrintable(run.describe()));
    QCOMPARE(readFile(dist + QStringLiteral("/js/classic.js")), earlier);
    QCOMPARE(readFile(dist + QStringLiteral("/js/classic.js.gz")), earlierGzip);
    // A first build of a failing file leaves no output at all.
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/js/new.js")));
    QVERIFY(!QFileInfo::exists(dist + QStringLiteral("/js/new.js.gz")));
}

// After a first build it deletes the logo and replaces the script with TCFixtures::longScript,
// then stops the build once a tool has begun on a file.
void TstSiteBuild::stopRemovesNothing()
{
    const QString folder = writeSite(QStringLiteral("stopped"));
    const QString dist = folder + QStringLiteral("/dist");
    QCOMPARE(build(folder).failed, 0);
    const QByteArray earlier = readFile(dist + QStringLiteral("/js/classic.js"));
    QVERIFY(QFile::remove(folder + QStringLiteral("/img/logo.png")));
    writeFile(folder + QStringLiteral("/js/classic.js"), TCFixtures::longScript("stopped"));
    TCProject project;
    QVERIFY(loadProject(folder + QStringLiteral("/site.tcproj"), &project));
    TCSiteBuild stopped(project);
    int removed = 0;
    connect(&stopped, &TCSiteBuild::removed, this, [&removed] { ++removed; });
    // Stopped once a tool has started.
    connect(&stopped, &TCSiteBuild::runStarting, this, [&stopped](TCRun *run) {
        // Queued, so stop() runs from the event loop after the fileStarted signal has returned,
        // not inside the run's own signal handling.
        connect(run, &TCRun::fileStarted, &stopped, &TCSiteBuild::stop, Qt::QueuedConnection);
    });
    QSignalSpy ended(&stopped, &TCSiteBuild::ended);
    stopped.start();
    // Waits up to two minutes, running the event loop so that the queued stop and the end can be
    // delivered.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
    QVERIFY(stopped.wasStopped());
    // Nothing is removed, and an output is the earlier one or the whole new one.
    QCOMPARE(removed, 0);
    QVERIFY(QFileInfo::exists(dist + QStringLiteral("/img/logo.png")));
    const QByteArray output = readFile(dist + QStringLiteral("/js/classic.js"));
    QVERIFY(output == earlier || output.contains("stopped"));
    // The next build finishes the work.
    const Built next = build(folder);
    QCOMPARE(next.failed, 0);
    QCOMPARE(next.removed, 1);
    QVERIFY(readFile(dist + QStringLiteral("/js/classic.js")).contains("stopped"));
}

// The project names files in the javascript section, so a .min.js file is compiled when named;
// there is no css or html section and no precompress.
void TstSiteBuild::minifiedFileNamedInASection()
{
    const QString folder = writeSite(QStringLiteral("named"));
    writeFile(folder + QStringLiteral("/js/spaced.min.js"), "function  spaced ( first ,  second ) {\n"
                                                             "    return   first  +  second ;\n}\n");
    writeFile(folder + QStringLiteral("/site.tcproj"), R"({
  "tcProject": 1,
  "site": {"output": "dist"},
  "javascript": {"files": ["js/spaced.min.js", "js/classic.js"]}
}
)");
    const Built built = build(folder);
    QCOMPARE(built.failed, 0);
    // Two compiled files are the two named ones; module.js is not named, so it is copied
    // unchanged.
    QCOMPARE(built.compiled, 2);
    const QString dist = folder + QStringLiteral("/dist");
    QVERIFY(readFile(dist + QStringLiteral("/js/spaced.min.js")).size()
            < readFile(folder + QStringLiteral("/js/spaced.min.js")).size());
    // Not named: copied as it is, like every file no section compiles.
    QCOMPARE(readFile(dist + QStringLiteral("/js/vendor.min.js")), readFile(folder + QStringLiteral("/js/vendor.min.js")));
    QCOMPARE(readFile(dist + QStringLiteral("/js/module.js")), readFile(folder + QStringLiteral("/js/module.js")));
    QCOMPARE(readFile(dist + QStringLiteral("/index.html")), readFile(folder + QStringLiteral("/index.html")));
}

// Checks the --json report: the counts, and for each file its status and compressed sizes; then
// the plain summary of a second run, then two refused command lines.
void TstSiteBuild::commandLineReport()
{
    const QString folder = writeSite(QStringLiteral("report"));
    const TCFixtures::ProgramRun first = TCFixtures::runProgram({"--run", "site.tcproj", "--json"}, folder);
    QVERIFY2(first.exitStatus == QProcess::NormalExit && first.exitCode == 0, qPrintable(first.describe()));
    const QJsonObject report = QJsonDocument::fromJson(first.standardOutput).object();
    QCOMPARE(report.value("compiled").toInt(), 5);
    QCOMPARE(report.value("copied").toInt(), 4);
    QCOMPARE(report.value("failed").toInt(), 0);
    const QString dist = folder + QStringLiteral("/dist/");
    bool classicSeen = false;
    // Each entry's output is relative to the site folder, hence the dist/ prefix; sizes are read
    // as double because JSON numbers are doubles, then compared with the real file sizes.
    for (const QJsonValue &value : report.value("files").toArray()) {
        const QJsonObject file = value.toObject();
        const QString output = file.value("output").toString();
        if (output == QLatin1String("dist/js/classic.js")) {
            classicSeen = true;
            QCOMPARE(file.value("status").toString(), QStringLiteral("compiled"));
            QCOMPARE(qint64(file.value("gzipBytes").toDouble()), QFileInfo(dist + "js/classic.js.gz").size());
            QCOMPARE(qint64(file.value("brotliBytes").toDouble()), QFileInfo(dist + "js/classic.js.br").size());
        }
        if (output == QLatin1String("dist/img/logo.png")) {
            QCOMPARE(file.value("status").toString(), QStringLiteral("copied"));
            // A copied binary file must not carry compressed-size keys at all, rather than
            // carrying zeros.
            QVERIFY(!file.contains("gzipBytes") && !file.contains("brotliBytes"));
        }
    }
    QVERIFY(classicSeen);
    QVERIFY(report.value("gzipBytes").toDouble() > 0 && report.value("brotliBytes").toDouble() > 0);

    // A second run with nothing changed reports five up to date, none copied and none removed, and
    // still names the compression in use.
    const TCFixtures::ProgramRun second = TCFixtures::runProgram({"--run", "site.tcproj"}, folder);
    QVERIFY2(second.exitStatus == QProcess::NormalExit && second.exitCode == 0, qPrintable(second.describe()));
    QVERIFY2(second.standardOutput.contains("0 compiled, 0 failed, 5 up to date (skipped), 0 copied, 0 removed"),
             qPrintable(second.describe()));
    QVERIFY2(second.standardOutput.contains("precompressed: gzip"), qPrintable(second.describe()));

    // A site is built whole, and only by --run.
    for (const QStringList &arguments : {QStringList{"--run", "site.tcproj", "--only", "css"},
                                         QStringList{"--watch", "site.tcproj"}}) {
        const TCFixtures::ProgramRun refused = TCFixtures::runProgram(arguments, folder);
        QVERIFY2(refused.exitCode == 2 && refused.standardError.contains("site"), qPrintable(refused.describe()));
    }
}

// A main without a GUI; it still runs a QCoreApplication event loop, which the build's signals and
// the spy waits depend on.
QTEST_GUILESS_MAIN(TstSiteBuild)
#include "tst_sitebuild.moc"
