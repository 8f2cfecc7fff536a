// The run without a window: what it does with the real tools, under a plain QCoreApplication
// with no platform plug-in at all.
#include "core/compileresult.h"
#include "core/tcfolderwalk.h"
#include "core/tcjavastart.h"
#include "core/tcinlineblocks.h"
#include "core/tclivefolder.h"
#include "core/tcmergedwriter.h"
#include "core/tcoutputcheck.h"
#include "core/tcoutputrules.h"
#include "core/tcprocess.h"
#include "core/tcrun.h"
#include "core/tctoolchecks.h"
#include "core/tctoolmessages.h"
#include "core/tctooloutput.h"
#include "core/tctools.h"
#include "tcfixtures.h"
#include "tcrunrecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// Every run that gets to the end reports this message, even when some of its files failed. A
// refusal before the run starts, a stop, or a merged write that fails reports something else.
const QString Completed = QStringLiteral("Completed!");
// Pages and compiler ids as the tables below use them.
constexpr int Js = 1, Css = 2, Html = 3;
// These are the mode numbers request() takes. The same number picks a different compiler on each
// page: commandLines gets htmlcompressor.jar for an Html page with Stylesheets as its mode.
constexpr int Yui = 0, Closure = 1, Stylesheets = 2, HtmlTool = 3;
// The mode that picks minify on an Html page comes from the fixtures, so both sides use the same
// number.
constexpr int MinifyTool = TCFixtures::MinifyMode;

using TCFixtures::longScript;
using TCFixtures::readFile;
using TCFixtures::sourceText;
using TCFixtures::under;
using TCFixtures::writeFile;
using TCFixtures::writeSources;

using TCFixtures::asMerged;
using TCFixtures::request;

// Runs the request with TCRunRecorder's default limit of tools at a time. It is used wherever the
// number of tools running at once does not matter to the check.
CompileResult compileFor(const TCRunRequest &request)
{
    return TCRunRecorder::run(request);
}

// Same as compileFor, with the limit of tools at a time given. outOfOrder passes 1 and then the
// file count, so one run is sequential and one fully parallel. sameNameOutputs passes the file
// count.
CompileResult runWithLimit(const TCRunRequest &request, int limit)
{
    return TCRunRecorder::run(request, limit);
}

// Where merged runs keep their pieces while they run: empty once every run has ended.
QStringList temporaryLeftovers()
{
    // initTestCase turns on QStandardPaths test mode, so this resolves below the test-mode data
    // location and not the user's. workingFoldersOfOtherRuns builds the same path to plant a dead
    // run's pieces.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/temp");
    // Hidden entries are listed too, so dot-named leftovers count. A folder that was never made
    // lists as empty, the same as one that was emptied.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Turns a file list into JSON for the report that compileInCopy prints.
QJsonArray jsonList(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Reads a JSON array back as strings. A missing key or a non-array value gives an empty list, so a
// child that printed nothing makes the comparison fail rather than crash.
QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

// Runs in a copy of this program placed in another application folder, so that the
// tools are looked for there; prints the result for the test that started it.
int compileInCopy(const QString &root, const QString &destination, bool merged, TCToolId tool, bool css = false)
{
    // Minify means HTML pages, css means style sheets, anything else means scripts. Only root's
    // top level is listed (no recursion), sorted by name, so the child's files come in name order.
    const bool pages = tool == TCToolId::Minify;
    QStringList files;
    const QString pattern = pages ? QStringLiteral("*.html") : css ? QStringLiteral("*.css") : QStringLiteral("*.js");
    for (const QString &name : QDir(root).entryList({pattern}, QDir::Files, QDir::Name))
        files << root + QLatin1Char('/') + name;
    // The mode is always Yui here. The line after overrides the tool, so the page only decides
    // what the run treats the files as.
    TCRunRequest run = request(pages ? Html : css ? Css : Js, Yui, root, destination, files, {}, merged);
    run.tool = tool;
    // The child runs with the default limit. Its result is what the parent test checks through the
    // printed report.
    const CompileResult result = compileFor(run);
    QJsonObject logs;
    QJsonObject sizes;
    // Logs and sizes are keyed by the absolute source path, so the parent looks them up with the
    // same paths it wrote.
    for (const QString &file : files) {
        logs.insert(file, result.logText(file));
        sizes.insert(file, result.outputSize(file));
    }
    // This process is built only to report the command line it would use for a single argument
    // "input". toolMissing reads the part from "-jar" on, and nativeToolMissing expects esbuild's
    // line to be just "input".
    TCProcess process(tool);
    const QJsonObject report{
        {QStringLiteral("error"), result.isError()},
        {QStringLiteral("message"), result.message()},
        {QStringLiteral("successful"), jsonList(result.successful())},
        {QStringLiteral("failed"), jsonList(result.failed())},
        {QStringLiteral("pending"), jsonList(result.pending())},
        {QStringLiteral("logs"), logs},
        {QStringLiteral("sizes"), sizes},
        {QStringLiteral("java"), TCTools::javaPath()},
        {QStringLiteral("command"), jsonList(process.commandArguments({QStringLiteral("input")}))},
    };
    // QFile is opened on the C stdout stream. The parent parses everything on standard output as
    // one JSON document, so nothing else may be printed there in this mode.
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    // Compact JSON keeps the report on a single line. childReport reads it with
    // QJsonDocument::fromJson.
    out.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
    // The exit code is always 0. Success or failure travels only in the printed report, and the
    // parent never checks the code.
    return 0;
}


// Starts this program as a child that compiles root's scripts into destination with YUI
// Compressor and prints its result; environment changes apply to the child only.
// The child compiles with YUI Compressor, into one file when merged; "esbuild" as mode runs
// esbuild instead, "css" compiles root's style sheets with YUI Compressor.
QProcess *startChildRun(const QString &program, const QString &root, const QString &destination, bool merged = false,
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                        const QString &mode = QString())
{
    // The process has no parent object, so the caller owns it. Every caller wraps it in a
    // std::unique_ptr.
    auto *child = new QProcess;
    child->setProcessEnvironment(environment);
    // main expects the flag first, then root and destination. With merged set, mode is dropped, so
    // a merged child always compiles with YUI Compressor.
    QStringList arguments{QStringLiteral("--compile-in-copy"), root, destination};
    if (merged)
        arguments << QStringLiteral("merged");
    else if (!mode.isEmpty())
        arguments << mode;
    // start() does not wait. childReport later blocks until the child ends.
    child->start(program, arguments);
    return child;
}

// The first tool of the run while it runs; null before and after.
TCProcess *whenRunning(TCRun *run)
{
    // Only the first listed tool is looked at. Tests poll this from a timer and act once it is
    // non-null, which means some tool has really started.
    const QList<TCProcess *> tools = run->toolProcesses();
    return !tools.isEmpty() && tools.first()->state() == QProcess::Running ? tools.first() : nullptr;
}

QJsonObject childReport(QProcess *child)
{
    // Waits up to 120 seconds. On timeout the empty object makes every later lookup empty, so the
    // test's checks fail instead of hanging.
    if (!child->waitForFinished(120000))
        return QJsonObject();
    // Only standard output is read. The child's standard error is left alone and never parsed.
    return QJsonDocument::fromJson(child->readAllStandardOutput()).object();
}

// Everything below folder, hidden entries too, as paths relative to it.
QStringList entriesBelow(const QString &folder)
{
    // System is included so dangling links count as entries too. A left-behind link or temporary
    // file therefore shows up.
    QStringList list;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // Folders are listed as well as their files. For example, stopBatch expects "sub" beside
    // "sub/s0.js".
    while (it.hasNext())
        list << QDir(folder).relativeFilePath(it.next());
    // The list is sorted, so it can be compared with sorted expected lists whatever order the
    // iterator walked in.
    list.sort();
    return list;
}

// An esbuild run of the request, one tool at a time, in batches unless batching is off; with
// how many tool starts it made and the files in the order it recorded them.
CompileResult esbuildRun(TCRunRequest request, bool batching, int *starts, QStringList *recorded = nullptr)
{
    // esbuild is forced whatever tool the request named. The limit of 1 lets the start count
    // reflect batches and not parallelism.
    request.tool = TCToolId::Esbuild;
    // The lambda captures starts and recorded by reference. Both must outlive the run, which they
    // do since the run ends inside this call.
    return TCRunRecorder::run(request, 1, [&](TCRun *run) {
        run->setBatching(batching);
        // The count is read when the run ends: the number of tool processes the run still lists
        // then. Without batching, batchEqualsOwnStarts expects exactly one per file.
        QObject::connect(run, &TCRun::ended, run, [run, starts] { *starts = run->toolProcesses().size(); });
        if (recorded)
            QObject::connect(run, &TCRun::fileRecorded, run, [recorded](const QString &file) { *recorded << file; });
    });
}

// Mounts source on target with --bind, or says why it cannot; unmounted when it goes.
class BindMount {
public:
    // Mounting is tried only as root, with mount --bind. An empty m_why means the mount exists and
    // the destructor must undo it.
    BindMount(const QString &source, const QString &target) : m_target(target)
    {
#ifndef Q_OS_WIN
        // geteuid, not getuid, since the effective user is the one mount checks.
        if (geteuid() != 0)
            m_why = QStringLiteral("a bind mount needs root");
        else if (QProcess::execute(QStringLiteral("mount"), {"--bind", source, target}) != 0)
            m_why = QStringLiteral("no bind mount could be made here");
#else
        // There is no bind mount on Windows, so the test using it is skipped with this reason.
        m_why = QStringLiteral("no bind mounts here");
#endif
    }
    // Unmounts only what this object mounted. The object is a local in sameFileByAnotherPath, so
    // the umount also runs when a QVERIFY returns early.
    ~BindMount()
    {
        if (m_why.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {m_target});
    }
    // Empty when mounted; otherwise the text sameFileByAnotherPath hands to QSKIP.
    QString why() const { return m_why; }

private:
    // Kept for the umount in the destructor.
    QString m_target;
    // Why the mount was not made; empty when it was.
    QString m_why;
};

// Mounts a small tmpfs on folder; empty, or why it cannot.
QString mountSmallDisk(const QString &folder)
{
#ifdef Q_OS_WIN
    // Folder is only used in the Unix branch.
    Q_UNUSED(folder)
    return QStringLiteral("a full disk is made with a small tmpfs");
#else
    // Mounting needs root, so others get a reason to skip.
    if (geteuid() != 0)
        return QStringLiteral("a full disk is made by mounting a small tmpfs, which needs root");
    // mount needs an existing mount point, so the folder is made first.
    QDir().mkpath(folder);
    // A 64 KiB tmpfs is small enough to fill quickly. The caller must unmount it, as
    // toolReportsFailure does with a scope guard.
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) != 0)
        return QStringLiteral("no tmpfs could be mounted here");
    // An empty string means the disk is mounted.
    return QString();
#endif
}

// Fills the disk of folder to within room bytes.
void fillDisk(const QString &folder, qint64 room)
{
    // The filler stays inside folder. Tests compare only the out subfolder, so it never appears
    // among their entries.
    QFile filler(folder + "/filler");
    // The disk is filled before the tool writes anything.
    filler.open(QIODevice::WriteOnly);
    const QByteArray block(1024, 'x');
    // Writes 1 KiB blocks until a write comes up short or a flush fails, which is where the disk
    // is full.
    while (filler.write(block) == block.size() && filler.flush()) {}
    filler.close();
    // Shrinking the file by room gives that many bytes back. With room 8 * 1024 about 8 KiB are
    // free, enough for small files but not for a large tool output.
    filler.resize(filler.size() - room);
}

}

// Each slot ending in _data fills rows for the slot of the same name, which reads them with
// QFETCH. The QtTest runner calls the slots in declaration order.
class TstRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void toolLocations();
    void compileResult();
    void commandLines_data();
    void commandLines();
    void standardInputClosed();
    void realRun_data();
    void realRun();
    void mergedRun();
    void mergedIntoNewFolder();
    void sourcesNeverOverwritten_data();
    void sourcesNeverOverwritten();
    void outputPaths_data();
    void outputPaths();
    void mergedWriter_data();
    void mergedWriter();
    void outOfOrder_data();
    void outOfOrder();
    void colonPaths_data();
    void colonPaths();
    void mergedNotes_data();
    void mergedNotes();
    void toolMissing();
    void nativeToolMissing_data();
    void nativeToolMissing();
    void systemToolMissing_data();
    void systemToolMissing();
    void minifyErrorPlaces_data();
    void minifyErrorPlaces();
    void inlineScriptErrorsPointToMinify_data();
    void inlineScriptErrorsPointToMinify();
    void serverCodeKept_data();
    void serverCodeKept();
    void calcInPageStyles_data();
    void calcInPageStyles();
    void calcExpressions_data();
    void calcExpressions();
    void inlineBlocks_data();
    void inlineBlocks();
    void outputCheck_data();
    void outputCheck();
    void outputCheckBatch();
    void checkedRuns_data();
    void checkedRuns();
    void cutOffOutput_data();
    void cutOffOutput();
    void toolExitStatus_data();
    void toolExitStatus();
    void notUtf8_data();
    void notUtf8();
    void sameNameOutputs_data();
    void sameNameOutputs();
    void patternCharacters_data();
    void patternCharacters();
    void sourceMapNames_data();
    void sourceMapNames();
    void twoProgramsOneFolder();
    void outputIsLink();
    void hugeToolOutput();
    void errorsKeptFromTheCut();
    void nulInSource();
    void compiledWithErrors();
    void toolMessagesArranged_data();
    void toolMessagesArranged();
    void stylesheetsErrorFirst();
    void noHome();
    void unusableDataFolder_data();
    void unusableDataFolder();
    void outputFolderRemoved_data();
    void outputFolderRemoved();
    void toolCrash();
    void stopRun();
    void batchEqualsOwnStarts_data();
    void batchEqualsOwnStarts();
    void batchFailures_data();
    void batchFailures();
    void stopBatch_data();
    void stopBatch();
    void batchCrash();
    void sameFileByAnotherPath_data();
    void sameFileByAnotherPath();
    void toolReportsFailure_data();
    void toolReportsFailure();
    void workingFoldersOfOtherRuns_data();
    void workingFoldersOfOtherRuns();
    void namesStartingWithAt_data();
    void namesStartingWithAt();
    void scannedFolderOrder();
};

// Runs once before every other slot. Both settings hold for the whole process and for the tools it
// starts, but not for children started with an explicit environment.
void TstRun::initTestCase()
{
    // The merge file lives in the user's data folder; keep the real one out of it.
    QStandardPaths::setTestModeEnabled(true);
    // The tools inherit this: under a plain C locale Java would mangle the non-ASCII
    // paths of the real runs unless the run gives its tools a UTF-8 one.
    qputenv("LC_ALL", "C");
}

// The Java tools are looked for in services beside the running binary. minify is looked for on the
// PATH.
void TstRun::toolLocations()
{
    // toolMissing relies on this: a copy of the binary in another folder looks for its tools
    // there.
    const QString app = QCoreApplication::applicationDirPath();
    QCOMPARE(TCTools::servicesPath(), app + QStringLiteral("/services"));
    // An empty argument is the same as none.
    QCOMPARE(TCTools::servicesPath(QString()), app + QStringLiteral("/services"));
    // The Java launcher must exist and be runnable for any Java tool to start.
    QVERIFY2(QFileInfo(TCTools::javaPath()).isExecutable(), qPrintable(TCTools::javaPath()));
    // Every Java tool's archive lies directly in services. Only minify is the system's.
    for (TCToolId tool : {TCToolId::Yui, TCToolId::Closure, TCToolId::Stylesheets, TCToolId::HtmlCompressor}) {
        const QString archive = TCTools::programPath(tool);
        QVERIFY2(QFileInfo(archive).isFile(), qPrintable(archive));
        QCOMPARE(QFileInfo(archive).path(), TCTools::servicesPath());
    }
    // minify is the system's own, where its Debian package puts it.
    QCOMPARE(TCTools::programPath(TCToolId::Minify), QStandardPaths::findExecutable(QStringLiteral("minify")));
    // minify must be present and runnable for the minify rows of the later tests.
    QVERIFY(QFileInfo(TCTools::programPath(TCToolId::Minify)).isExecutable());
}

// A fresh result counts as an error, with a generic message and type 0, until a run sets a
// message.
void TstRun::compileResult()
{
    CompileResult result;
    QVERIFY(result.isError());
    QCOMPARE(result.message(), QStringLiteral("An error occurred. Please try again later."));
    QCOMPARE(result.type(), 0);

    // Pending keeps duplicates. Each mark moves one matching pending entry, and a path not pending
    // is ignored. Trace: {a,b,a,c}; fail a gives pending {b,a,c}; succeed b gives {a,c}; fail a
    // gives {c} and failed {a,a}.
    result.setPending({"a", "b", "a", "c"});
    result.markFailed("a");
    result.markSuccessful("b");
    result.markFailed("a");
    result.markSuccessful("not pending");
    QCOMPARE(result.pending(), QStringList({"c"}));
    QCOMPARE(result.successful(), QStringList({"b"}));
    QCOMPARE(result.failed(), QStringList({"a", "a"}));
    // allFiles lists pending, then successful, then failed, each in the order they were marked.
    QCOMPARE(result.allFiles(), QStringList({"c", "b", "a", "a"}));
    // A pending entry that succeeds takes the place of an earlier failure of the same path.
    result.setPending({"a"});
    // The success also drops one earlier failure of "a", so failed goes from {a,a} to {a}.
    result.markSuccessful("a");
    QCOMPARE(result.failed(), QStringList({"a"}));
    QCOMPARE(result.successful(), QStringList({"b", "a"}));

    // A file with no log gives a null string, not an error.
    QCOMPARE(result.logText("x"), QString());
    result.appendLog("x", "one");
    result.appendLog("x", "two");
    // Each appended piece starts on a line of its own, so the text begins with a newline.
    // firstLine trims it before taking the first line.
    QCOMPARE(result.logText("x"), QStringLiteral("\none\ntwo"));

    // Setting a message clears the error state. setError sets both the flag and the message.
    result.setMessage("done");
    QVERIFY(!result.isError());
    result.setError("broken");
    QVERIFY(result.error());
    QCOMPARE(result.message(), QStringLiteral("broken"));
}

// "<in>" and "<out>" in the expected column stand for the real input and output paths;
// commandLines puts those in before comparing.
void TstRun::commandLines_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<bool>("renamingMap");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("expected");

    const QString yui = QStringLiteral("yuicompressor.jar");
    // YUI Compressor gets the user's arguments first, then "-o" with the output, then the input
    // last.
    QTest::newRow("YUI Compressor, JavaScript")
        << Js << Yui << QStringList{"--nomunge", "--line-break", "80"} << false << false << yui
        << QStringList{"--nomunge", "--line-break", "80", "-o", "<out>", "<in>"};
    QTest::newRow("Closure Compiler")
        << Js << Closure << QStringList{"--compilation_level=", "SIMPLE_OPTIMIZATIONS"} << false << false
        << QString("jscompiler.jar")
        << QStringList{"--compilation_level=", "SIMPLE_OPTIMIZATIONS", "--js", "<in>", "--js_output_file", "<out>"};
    // Arguments are the tool's: what looks like an instruction to the program reaches it as
    // it stands, and only the request makes a run merged.
    QTest::newRow("Closure Compiler, merged, arguments like markers")
        << Js << Closure << QStringList{"__merged__", "--warning_level", "__keep-me_2__", "QUIET", "__merged__"} << true
        << false << QString("jscompiler.jar")
        << QStringList{"__merged__", "--warning_level", "__keep-me_2__", "QUIET", "__merged__", "--js", "<in>",
                       "--js_output_file", "<out>"};
    // A user "-o" and an empty argument pass through unchanged. The run's own "-o" pair still
    // follows them.
    QTest::newRow("arguments like markers, not merged")
        << Js << Yui << QStringList{"__merged__", "__DEBUG__", "--", "-o", ""} << false << false << yui
        << QStringList{"__merged__", "__DEBUG__", "--", "-o", "", "-o", "<out>", "<in>"};
    // Asking for a renaming map adds nothing for YUI Compressor.
    QTest::newRow("YUI Compressor, CSS, renaming map asked for")
        << Css << Yui << QStringList{"--line-break", "0"} << false << true << yui
        << QStringList{"--line-break", "0", "-o", "<out>", "<in>"};
    // Only Closure Stylesheets with renamingMap set gets the map flag. The map is named after the
    // output with ".map.js" appended.
    QTest::newRow("Closure Stylesheets, renaming map")
        << Css << Stylesheets << QStringList{"--rename", "CLOSURE"} << false << true << QString("csscompiler.jar")
        << QStringList{"--rename", "CLOSURE", "--output-renaming-map", "<out>.map.js", "<in>", "--output-file", "<out>"};
    // The map flag among the user's arguments, with renamingMap off, neither triggers the run's
    // own map flag nor is removed.
    QTest::newRow("Closure Stylesheets, the map's flag among the arguments")
        << Css << Stylesheets << QStringList{"--define", "--output-renaming-map", "--pretty-print"} << false << false
        << QString("csscompiler.jar")
        << QStringList{"--define", "--output-renaming-map", "--pretty-print", "<in>", "--output-file", "<out>"};
    // The map format flag alone does not count as asking for a map.
    QTest::newRow("Closure Stylesheets, map format only")
        << Css << Stylesheets << QStringList{"--output-renaming-map-format", "CLOSURE_COMPILED"} << false << false
        << QString("csscompiler.jar")
        << QStringList{"--output-renaming-map-format", "CLOSURE_COMPILED", "<in>", "--output-file", "<out>"};
    // An Html page always uses the HTML Compressor archive, even with Stylesheets given as the
    // mode.
    QTest::newRow("HTML Compressor, whatever the mode")
        << Html << Stylesheets << QStringList{"--remove-intertag-spaces"} << false << false << QString("htmlcompressor.jar")
        << QStringList{"--remove-intertag-spaces", "--output", "<out>", "<in>"};
}

// The paths hold blanks and non-ASCII letters, so each must reach the tool as one argument.
void TstRun::commandLines()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QStringList, arguments);
    QFETCH(bool, merged);
    QFETCH(bool, renamingMap);
    QFETCH(QString, archive);
    QFETCH(QStringList, expected);

    // The temporary folder is removed when the test function returns.
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/source folder ü");
    const QString destination = dir.path() + QStringLiteral("/out é");
    const QString input = root + QStringLiteral("/nested dir/file ä.src");

    TCRunRequest wanted = request(page, mode, root, destination, {input}, arguments, merged);
    wanted.renamingMap = renamingMap;
    // The run is only built, never started. It serves to compute the output path and the tool
    // arguments.
    const TCRun run(wanted);
    const std::unique_ptr<TCProcess> process = run.newToolProcess();

    const QString output = run.outputPath(input);
    // Unmerged, the path below root is kept under destination. Merged, the output is destination
    // itself.
    QCOMPARE(output, merged ? destination : destination + QStringLiteral("/nested dir/file ä.src"));

    // Placeholders inside a longer argument are replaced too, so "<out>.map.js" becomes the output
    // path with ".map.js" added.
    for (QString &argument : expected)
        argument.replace(QLatin1String("<in>"), input).replace(QLatin1String("<out>"), output);
    // The whole line is the Java launcher's start for the tool's archive, followed by the tool's
    // own arguments.
    expected = TCJavaStart::command(TCTools::javaPath(), TCTools::servicesPath(archive)) + expected;
    QCOMPARE(process->commandArguments(run.toolArguments(input, output)), expected);
}

void TstRun::standardInputClosed()
{
    // Without an input file YUI Compressor reads standard input: it must see its end.
    TCProcess process(TCToolId::Yui);
    // With no file argument YUI Compressor reads standard input. If that were left open the tool
    // would never end and the wait below would time out.
    process.startTool({QStringLiteral("--type"), QStringLiteral("js")});
    QVERIFY(process.waitForFinished(30000));
    // Only a normal exit is required. The exit code of an empty input is not checked.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
}

// names are relative to root and destination. failedNames must fail with failureText in their
// logs. present and absent are paths below destination that must or must not exist afterwards.
void TstRun::realRun_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("renamingMap");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("failedNames");
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("YUI Compressor, JavaScript")
        << Js << Yui << QStringList() << false << QStringList{"bad.js", "app ü.js", "lib/deep/ütil ä.js", "lib/bad twö.js"}
        << QStringList{"bad.js", "lib/bad twö.js"} << QString("syntax error") << QStringList() << QStringList();
    QTest::newRow("Closure Compiler")
        << Js << Closure << QStringList{"--compilation_level", "SIMPLE_OPTIMIZATIONS"} << false << QStringList{"app ü.js", "bad.js"}
        << QStringList{"bad.js"} << QString("Parse error") << QStringList() << QStringList();
    // YUI Compressor makes no renaming map, so asking for one leaves no map file.
    QTest::newRow("YUI Compressor, CSS")
        << Css << Yui << QStringList() << true << QStringList{"style ü.css", "theme/dark.css"}
        << QStringList() << QString() << QStringList() << QStringList{"style ü.css.map.js"};
    // A failing file gets no renaming map; a compiled one gets its map beside the output.
    QTest::newRow("Closure Stylesheets with renaming map")
        << Css << Stylesheets << QStringList{"--rename", "CLOSURE"} << true
        << QStringList{"style ü.css", "bad.css"} << QStringList{"bad.css"} << QString("Parse error")
        << QStringList{"style ü.css.map.js"} << QStringList{"bad.css.map.js"};
    QTest::newRow("Closure Stylesheets without renaming map")
        << Css << Stylesheets << QStringList() << false << QStringList{"style ü.css"} << QStringList() << QString() << QStringList()
        << QStringList{"style ü.css.map.js"};
    QTest::newRow("HTML Compressor: HTML, XML, PHP")
        << Html << HtmlTool << QStringList{"--compress-js"} << false << QStringList{"index é.html", "feed.xml", "php/page.php", "bad.html"}
        << QStringList{"bad.html"} << QString("syntax error") << QStringList() << QStringList();
    // minify also takes SVG. Its failure text differs from the Java tools'.
    QTest::newRow("minify: HTML, XML, SVG")
        << Html << MinifyTool << QStringList() << false << QStringList{"index é.html", "feed.xml", "art/drawing ü.svg", "bad.html"}
        << QStringList{"bad.html"} << QString("cannot minify") << QStringList() << QStringList();
}

void TstRun::realRun()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QStringList, arguments);
    QFETCH(bool, renamingMap);
    QFETCH(QStringList, names);
    QFETCH(QStringList, failedNames);
    QFETCH(QString, failureText);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    QTemporaryDir dir;
    // Blanks and non-ASCII letters in every folder level test how paths are passed to the tools.
    const QString root = dir.path() + QStringLiteral("/source folder ü/Ærø");
    const QString destination = dir.path() + QStringLiteral("/output é/min files");
    // The paths come back in names' order, which the loop below relies on when it pairs
    // files.at(i) with names.at(i).
    const QStringList files = writeSources(root, names);
    // Outputs from an earlier run must not make a failing tool look successful, and stay
    // as they were.
    for (const QString &output : under(destination, failedNames))
        writeFile(output, "STALE");

    // Created before the run so the check at the end can read what the run printed.
    TCRunRecorder events;
    TCRunRequest run = request(page, mode, root, destination, files, arguments);
    run.renamingMap = renamingMap;
    const CompileResult result = compileFor(run);

    QVERIFY2(!result.isError(), qPrintable(result.message()));
    QCOMPARE(result.message(), Completed);
    QCOMPARE(result.root(), root);
    // Expected successes are all files minus the failures, in file order.
    QStringList expectedSuccessful = files;
    for (const QString &failed : under(root, failedNames))
        expectedSuccessful.removeOne(failed);
    QCOMPARE(result.successful(), expectedSuccessful);
    QCOMPARE(result.failed(), under(root, failedNames));
    // Every file ends either successful or failed; none stays pending.
    QVERIFY(result.pending().isEmpty());

    // A failed file keeps its stale output and explains itself in the log. A compiled one gets a
    // non-empty output smaller than its source. Either way the source is unchanged.
    for (int i = 0; i < names.size(); ++i) {
        const QString output = destination + QLatin1Char('/') + names.at(i);
        if (failedNames.contains(names.at(i))) {
            // A failing tool must not replace the stale output.
            QCOMPARE(readFile(output), QByteArray("STALE"));
            QVERIFY2(result.logText(files.at(i)).contains(failureText), qPrintable(result.logText(files.at(i))));
            // The tools name the file in their own words, in UTF-8.
            if (page == Js)
                QVERIFY2(result.logText(files.at(i)).contains(QFileInfo(files.at(i)).fileName()),
                         qPrintable(result.logText(files.at(i))));
        } else {
            const QByteArray compiled = readFile(output);
            QVERIFY2(!compiled.isEmpty(), qPrintable(output + result.logText(files.at(i))));
            // A compiled output larger than its source would mean nothing was compressed.
            QVERIFY2(compiled.size() < sourceText(names.at(i)).size(), compiled.constData());
        }
        // A source is never changed by the run.
        QCOMPARE(readFile(files.at(i)), sourceText(names.at(i)));
    }
    for (const QString &path : under(destination, present))
        QVERIFY2(QFile::exists(path), qPrintable(path));
    for (const QString &path : under(destination, absent))
        QVERIFY2(!QFile::exists(path), qPrintable(path));

    // A failing tool must have printed something on one of its channels.
    if (!failedNames.isEmpty())
        QVERIFY(!events.standardError().isEmpty() || !events.standardOutput().isEmpty());
}

void TstRun::mergedRun()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/sources ü");
    const QStringList files = writeSources(root, {"first.js", "bad second.js", "third ä.js"});
    // The merged file's folder does not exist before the run.
    const QString merged = dir.path() + QStringLiteral("/merged out é/all.js");
    // An earlier, longer merged file must not leave its tail behind.
    writeFile(merged, QByteArray(5000, 'S'));

    // asMerged turns the request into a merged one.
    const CompileResult result =
        compileFor(asMerged(request(Js, Yui, root, merged, files, {"--nomunge"})));

    QCOMPARE(result.message(), Completed);
    // The bad second file fails alone; the other two still go into the merged file.
    QCOMPARE(result.successful(), QStringList({files.at(0), files.at(2)}));
    QCOMPARE(result.failed(), QStringList({files.at(1)}));
    QVERIFY(result.logText(files.at(1)).contains(QLatin1String("syntax error")));

    const QByteArray text = readFile(merged);
    // Each piece is headed "// Data N" with N the file's place in the request. The failed second
    // file's number is skipped, not reused.
    QVERIFY2(text.startsWith("// Data 1\n"), text.constData());
    const int third = text.indexOf("\n\n// Data 3\n");
    QVERIFY2(third > 0, text.constData());
    QVERIFY(!text.contains("// Data 2"));
    // Pieces are separated by a blank line, and the file also ends with one.
    QVERIFY(text.endsWith("\n\n"));
    // No 11-byte run of the earlier filler remains, so the old file was replaced, not written over
    // in place.
    QVERIFY(!text.contains(QByteArray(11, 'S')));
    // The header "// Data 1\n" is 10 bytes, so the first piece runs from offset 10 to the
    // separator before the third.
    const QByteArray first = text.mid(10, third - 10);
    // The separator "\n\n// Data 3\n" is 12 bytes. The last piece runs from third + 12 to two
    // bytes before the end, leaving out the final "\n\n": size - third - 14 bytes.
    const QByteArray last = text.mid(third + 12, text.size() - third - 14);
    QVERIFY2(first.contains("\"first\"") && first.contains("function add"), first.constData());
    QVERIFY2(last.contains("\"third\"") && !last.contains("\"first\""), last.constData());
    // Merged runs keep pieces in the data folder's temp folder while they run; nothing may remain
    // there.
    QCOMPARE(temporaryLeftovers(), QStringList());
    for (const QString &file : files)
        QCOMPARE(readFile(file), sourceText(file));
}

// The merged output's missing parent folders must be made by the run.
void TstRun::mergedIntoNewFolder()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/sources");
    const QStringList files = writeSources(root, {"first.js", "second.js"});
    const QString merged = dir.path() + QStringLiteral("/no such folder/deeper/all.js");

    const CompileResult result = compileFor(asMerged(request(Js, Yui, root, merged, files)));

    QCOMPARE(result.successful(), files);
    const QByteArray text = readFile(merged);
    // Both pieces are present, numbered 1 and 2.
    QVERIFY2(text.startsWith("// Data 1\n") && text.contains("\n\n// Data 2\n"), text.constData());
    // Temporary pieces are gone after a successful merge too.
    QCOMPARE(temporaryLeftovers(), QStringList());
}

// destination is relative to root, and empty means root itself. linkedOutput, when set, is made a
// link to the first source before the run.
void TstRun::sourcesNeverOverwritten_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("linkedOutput"); // an output made a link to the first source
    QTest::addColumn<QString>("reason");

    // Every output would land on its own source.
    QTest::newRow("destination is the source root")
        << QString() << false << QStringList{"a.js", "lib/b ü.js"} << QString()
        << QString("cannot be used: the output of");
    // The merged output is the first source itself.
    QTest::newRow("merged output is a source")
        << QString("a.js") << true << QStringList{"a.js", "b.js"} << QString()
        << QString("is one of the source files");
    // A second run over a folder that holds the first run's outputs.
    QTest::newRow("output lands on another source")
        << QString("min") << false << QStringList{"app.js", "min/app.js"} << QString()
        << QString("cannot be used: the output of");
    // out/b.js is a link to a.js, so writing b.js's output would change a.js's source.
    QTest::newRow("output is a link to a source")
        << QString("out") << false << QStringList{"a.js", "b.js"} << QString("out/b.js")
        << QString("cannot be used: the output of");
}

// A run whose output would land on a source is refused as a whole before any tool starts.
void TstRun::sourcesNeverOverwritten()
{
    QFETCH(QString, destination);
    QFETCH(bool, merged);
    QFETCH(QStringList, names);
    QFETCH(QString, linkedOutput);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/site");
    const QStringList files = writeSources(root, names);
    // For the "min" row this makes root/min, where an earlier run's output min/app.js is also one
    // of the sources.
    const QString target = destination.isEmpty() ? root : root + QLatin1Char('/') + destination;
    if (!linkedOutput.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(root + "/" + linkedOutput).path()));
        // The link is made before the run, so the refusal must see through links.
        QVERIFY(QFile::link(files.first(), root + "/" + linkedOutput));
    }

    TCRunRecorder events;
    // request's last argument makes the run merged for the "merged output is a source" row.
    const CompileResult result = compileFor(request(Js, Yui, root, target, files, {}, merged));

    // Said once before the run, naming the output; no tool starts.
    QVERIFY(result.isError());
    // The message names both the reason and the output path it found unusable.
    QVERIFY2(result.message().contains(reason) && result.message().contains(target), qPrintable(result.message()));
    QVERIFY(result.successful().isEmpty() && result.failed().isEmpty());
    // No per-file block was reported, so no tool ran.
    QVERIFY(events.fileDone().isEmpty());
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(readFile(files.at(i)), sourceText(names.at(i)));
}

// root, destination and file give the output path the rule must make.
void TstRun::outputPaths_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nested file") << "/site" << "/out" << "/site/js/a.js" << "/out/js/a.js";
    // The root is matched as a leading folder, not found anywhere in the path.
    QTest::newRow("root recurs inside the path") << "/app" << "/tmp/out" << "/app/lib/application.js"
                                                 << "/tmp/out/lib/application.js";
    // Only the leading "/app" is cut; a folder of the same name further down stays.
    QTest::newRow("root as a folder name further down") << "/app" << "/o" << "/app/x/app/y.js" << "/o/x/app/y.js";
    // Trailing slashes on root and destination make no difference.
    QTest::newRow("root with a trailing slash") << "/site/" << "/out/" << "/site/a.js" << "/out/a.js";
    // With "/" as root every file is below it, so its whole path is kept.
    QTest::newRow("root is /") << "/" << "/out" << "/srv/a.js" << "/out/srv/a.js";
    // A file outside the root keeps only its file name.
    QTest::newRow("file outside the root") << "/site" << "/out" << "/elsewhere/b.js" << "/out/b.js";
    // "/site2" does not count as below "/site" even though it starts with the same letters.
    QTest::newRow("sibling folder sharing the root's name") << "/site" << "/out" << "/site2/c.js" << "/out/c.js";
    // With no root every file keeps only its file name.
    QTest::newRow("no root") << "" << "/out" << "/any/d.js" << "/out/d.js";
    // Drive-letter paths follow the same rule.
    QTest::newRow("drive letters") << "C:/web" << "D:/min" << "C:/web/css/e.css" << "D:/min/css/e.css";
}

// The rule is checked alone and through a TCRun, so the run cannot use a rule of its own.
void TstRun::outputPaths()
{
    QFETCH(QString, root);
    QFETCH(QString, destination);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(TCOutputRules::outputPath(root, destination, file), expected);
    // The run uses the same rule.
    const TCRun run(request(Js, Yui, root, destination, {file}));
    QCOMPARE(run.outputPath(file), expected);
}

// pieces are appended with numbers 1, 3, 5 and so on. commit decides between commit() and
// discard(). expected is the destination's content afterwards.
void TstRun::mergedWriter_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QByteArray>("expected");

    // The header numbers are the ones passed to append, so the gap left by 2 shows as "Data 3".
    QTest::newRow("pieces, committed") << QList<QByteArray>{"a();", "b();"} << true
                                       << QByteArray("// Data 1\na();\n\n// Data 3\nb();\n\n");
    // Committing no piece keeps the earlier file.
    QTest::newRow("no piece: the earlier file stays") << QList<QByteArray>() << true << QByteArray("EARLIER");
    // Discarding keeps the earlier file even after pieces were appended.
    QTest::newRow("pieces, discarded: the earlier file stays") << QList<QByteArray>{"a();"} << false
                                                                << QByteArray("EARLIER");
}

void TstRun::mergedWriter()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, commit);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    // writeFile returns the path it wrote, used as the writer's destination.
    const QString destination = writeFile(dir.path() + "/out/all.js", "EARLIER");
    {
        // The writer is scoped so it is destroyed before the final checks. Whatever it leaves
        // behind then shows up in the listing.
        TCMergedWriter writer(destination);
        int number = 1;
        QString why;
        for (const QByteArray &piece : pieces) {
            // append reports failure through its return value and gives the reason in why.
            QVERIFY2(writer.append(number, piece, &why), qPrintable(why));
            // Numbers go up by two, so the headers must show the gaps.
            number += 2;
            // Nothing reaches the destination while the run goes on.
            QCOMPARE(readFile(destination), QByteArray("EARLIER"));
        }
        // pieceCount counts only pieces appended successfully.
        QCOMPARE(writer.pieceCount(), pieces.size());
        if (commit)
            QVERIFY2(writer.commit(&why), qPrintable(why));
        else
            writer.discard();
    }
    // After commit the destination holds every piece; after discard or with no pieces, the earlier
    // bytes.
    QCOMPARE(readFile(destination), expected);
    // Only the destination remains in its folder, hidden files included, so the writer left no
    // temporary file beside it.
    QCOMPARE(QDir(dir.path() + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"all.js"});

    // A folder that cannot be made fails every piece with the same reason.
    writeFile(dir.path() + "/file", "x");
    // Its folder would have to be made below a regular file, which cannot be done.
    TCMergedWriter blocked(dir.path() + "/file/all.js");
    QString first;
    QString second;
    // Both appends fail, one after the other.
    QVERIFY(!blocked.append(1, "a", &first));
    QVERIFY(!blocked.append(2, "b", &second));
    QVERIFY2(first.contains(QLatin1String("could not be opened for writing")), qPrintable(first));
    // The second append gives the same reason as the first, rather than a different or empty one.
    QCOMPARE(second, first);
}

// The same files are compiled one tool at a time and all at once. The results must match whatever
// order the tools finish in.
void TstRun::outOfOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("slow first file, fast later ones")
        << Js << Yui << false << QStringList{"slow one.js", "b.js", "c.js", "d.js", "e.js"};
    QTest::newRow("failing middle file")
        << Js << Yui << false << QStringList{"slow one.js", "b.js", "bad c.js", "d.js"};
    // Merged, the third piece's failure must leave only its own number out.
    QTest::newRow("merged, five files, the third failing")
        << Js << Yui << true << QStringList{"slow one.js", "b.js", "bad c.js", "d.js", "e.js"};
    // Style sheets go through the same ordering as scripts.
    QTest::newRow("CSS, failing middle file")
        << Css << Yui << false << QStringList{"a.css", "bad b.css", "c.css", "d.css"};
}

// The sequential run is the reference. The parallel one must report the same outcome for each
// file.
void TstRun::outOfOrder()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(bool, merged);
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/sources");
    const QStringList files = writeSources(root, names);

    // The same run one tool at a time, then with more tools than files.
    QList<CompileResult> results;
    QList<QList<QByteArray>> outputs;
    // The first limit runs one tool at a time; the second starts a tool for every file at once.
    for (int limit : {1, int(names.size())}) {
        // Each limit writes into its own folder, such as out1 and out5. Merged rows add "/all.js"
        // to it.
        const QString destination = dir.path() + QStringLiteral("/out%1").arg(limit) + (merged ? "/all.js" : "");
        TCRunRecorder events;
        // A fresh recorder per pass keeps one pass's blocks out of the other's count.
        results << runWithLimit(request(page, mode, root, destination, files, {}, merged), limit);
        QList<QByteArray> bytes;
        // Merged, the merged file is read first. The per-name paths below it are read the same way
        // in both passes.
        if (merged)
            bytes << readFile(destination);
        for (const QString &name : names)
            bytes << readFile(destination + QLatin1Char('/') + name);
        outputs << bytes;
        // The activity log sees one block per file, in file order.
        const QStringList blocks = events.fileDone();
        // Exactly one block per file: none lost, none doubled.
        QCOMPARE(blocks.size(), files.size());
        // The blocks are in file order even though the tools finish out of order.
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(blocks.at(i).contains(QFileInfo(files.at(i)).fileName()), qPrintable(blocks.at(i)));
    }
    // The first result ran one tool at a time, the second all at once.
    const CompileResult &sequential = results.at(0);
    const CompileResult &parallel = results.at(1);
    QCOMPARE(parallel.message(), sequential.message());
    QCOMPARE(parallel.successful(), sequential.successful());
    QCOMPARE(parallel.failed(), sequential.failed());
    QCOMPARE(parallel.pending(), sequential.pending());
    QVERIFY(!sequential.successful().isEmpty());
    for (const QString &file : files) {
        // Where a tool's output was cut into pieces differs from run to run; the text does not.
        QCOMPARE(parallel.logText(file).remove(QLatin1Char('\n')), sequential.logText(file).remove(QLatin1Char('\n')));
        // Each file's output has the same size in both passes.
        QCOMPARE(parallel.outputSize(file), sequential.outputSize(file));
    }
    // The bytes of every output, and of the merged file, are the same in both passes.
    QCOMPARE(outputs.at(1), outputs.at(0));
    if (merged) {
        // The fifth file's header is there and the failing third's is not, so numbering follows
        // file order and not finishing order.
        QVERIFY(outputs.at(0).first().contains("// Data 5\n"));
        QVERIFY(!outputs.at(0).first().contains("// Data 3\n"));
    }
    // No temporary pieces remain after either pass.
    QCOMPARE(temporaryLeftovers(), QStringList());
}

// Colons in folder and file names, with several tools, merged and not.
void TstRun::colonPaths_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("YUI Compressor, JavaScript") << Js << Yui << false << QStringList{"a:b.js", "plain.js"};
    QTest::newRow("YUI Compressor, JavaScript, merged") << Js << Yui << true << QStringList{"a:b.js", "plain.js"};
    QTest::newRow("YUI Compressor, CSS") << Css << Yui << false << QStringList{"x:y.css", "plain.css"};
    QTest::newRow("Closure Compiler") << Js << Closure << false << QStringList{"a:b.js"};
    QTest::newRow("HTML Compressor") << Html << HtmlTool << false << QStringList{"p:q.html"};
}

// A colon in a path must reach the tool as part of the name and stay out of its file-list syntax.
void TstRun::colonPaths()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(bool, merged);
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    // The root itself holds a colon, as do the destination and the merged file's name.
    const QString root = dir.path() + QStringLiteral("/src:dir");
    const QStringList files = writeSources(root, names);
    const QString destination = dir.path() + QStringLiteral("/out:put") + (merged ? "/all:in:one.js" : "");

    const CompileResult result = compileFor(request(page, mode, root, destination, files, {}, merged));

    // Every file compiles despite the colons.
    QCOMPARE(result.successful(), files);
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(readFile(files.at(i)), sourceText(names.at(i)));
        // Each unmerged output is non-empty and smaller than its source.
        if (!merged) {
            const QByteArray output = readFile(destination + QLatin1Char('/') + names.at(i));
            QVERIFY2(!output.isEmpty() && output.size() < sourceText(names.at(i)).size(), output.constData());
        }
    }
    // Merged, the file starts with the first piece's header.
    if (merged)
        QVERIFY(readFile(destination).startsWith("// Data 1\n"));
    // The output folder holds exactly the expected outputs, and the root exactly its sources, so
    // no stray file was made from part of a name.
    const QString outputFolder = merged ? QFileInfo(destination).path() : destination;
    QStringList expected = merged ? QStringList{QFileInfo(destination).fileName()} : names;
    expected.sort();
    QCOMPARE(QDir(outputFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QCOMPARE(QDir(root).entryList(QDir::Files | QDir::Hidden, QDir::Name).size(), names.size());
}

// mode is a raw mode number, 0 for Yui and 1 for Closure. note must show in exactly one per-file
// block. replaced says whether the earlier merged file gets rewritten.
void TstRun::mergedNotes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("sourceMap");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("replaced");

    // All sources fail, so there is nothing to write and the earlier file must stay.
    QTest::newRow("every file fails") << 0 << false << QStringList{"bad a.js", "bad b.js"}
                                      << "No output written: every file failed." << false;
    // A source map is asked for on a merged run. The run goes on without one and says so once.
    QTest::newRow("source map asked for") << 1 << true << QStringList{"a.js", "b.js"}
                                          << "A merged output has no source map" << true;
}

// Either case must keep the folders free of maps and temporary files.
void TstRun::mergedNotes()
{
    QFETCH(int, mode);
    QFETCH(bool, sourceMap);
    QFETCH(QStringList, names);
    QFETCH(QString, note);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/sources");
    const QStringList files = writeSources(root, names);
    const QString merged = writeFile(dir.path() + "/out/all.js", "EARLIER");

    TCRunRecorder events;
    // The last argument makes the run merged into the existing all.js.
    TCRunRequest run = request(Js, mode, root, merged, files, {}, true);
    // Only the Closure row asks for a map, through its own placeholder in the tool's arguments and
    // through the request flag.
    if (sourceMap) {
        run.toolArguments << "--create_source_map=%outname%.map";
        run.sourceMap = true;
    }
    const CompileResult result = compileFor(run);

    QCOMPARE(result.message(), Completed);
    // The note must show in one block only, not once per file.
    const QStringList notes = events.fileDone().filter(note);
    QCOMPARE(notes.size(), 1);
    // The earlier bytes stay exactly when replaced is false.
    QCOMPARE(readFile(merged) == "EARLIER", !replaced);
    // Every file succeeds when the merged file is written; none does when every file failed.
    QCOMPARE(result.successful().size(), replaced ? files.size() : 0);
    // Nothing beside the merged file, no map anywhere.
    QCOMPARE(QDir(dir.path() + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"all.js"});
    // No map or other file appeared among the sources either.
    QCOMPARE(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), names.size());
    // No temporary pieces remain.
    QCOMPARE(temporaryLeftovers(), QStringList());
}

// The test binary is copied into an empty application folder, so its tools are looked for there.
// Each step adds one missing part and checks the new way the run ends.
void TstRun::toolMissing()
{
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/app folder ü");
    // The copy keeps the binary's file name.
    const QString copy = app + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(QDir().mkpath(app));
    // The copy runs as a child, so the blanks and "ü" in its folder are part of every tool path it
    // builds.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    const QString root = dir.path() + QStringLiteral("/sources");
    const QString destination = dir.path() + QStringLiteral("/out");
    const QStringList files = writeSources(root, {"one.js", "two.js"});

    // Each call starts the copy fresh and waits for its report. The process is deleted when the
    // lambda returns.
    auto runCopy = [&] {
        std::unique_ptr<QProcess> child(startChildRun(copy, root, destination));
        return childReport(child.get());
    };

    // No launcher: each file ends failed with what could not be started and where.
    QJsonObject report = runCopy();
    // With no launcher the run still completes; only each file fails.
    QCOMPARE(report.value("message").toString(), Completed);
    QCOMPARE(stringList(report.value("failed")), files);
    // The launcher path the copy uses lies in its own folder, not the test's.
    QCOMPARE(report.value("java").toString().left(app.size() + 1), app + QLatin1Char('/'));
    for (const QString &file : files) {
        const QString log = report.value("logs").toObject().value(file).toString();
        // The log names the launcher it could not start, with its path.
        QVERIFY2(log.contains(QLatin1String("could not be started")) && log.contains(report.value("java").toString()),
                 qPrintable(log));
    }
    // Blanks in the application folder: launcher and archive stay single arguments.
    const QStringList command = stringList(report.value("command"));
    // From "-jar" on, the archive path with its blank is one argument, followed by the single file
    // argument.
    QCOMPARE(command.mid(command.indexOf(QStringLiteral("-jar"))),
             QStringList({"-jar", app + QStringLiteral("/services/yuicompressor.jar"), "input"}));

#ifdef Q_OS_WIN
    // The remaining steps link the real runtime into the copy, which needs real links.
    QSKIP("the runtime is linked into the copied application folder only where links are real");
#endif
    // canonicalFilePath gives the runtime's real folder, and the link points there. If the runtime
    // is missing it returns an empty path and the link fails the test.
    const QString jre = QFileInfo(QCoreApplication::applicationDirPath() + "/tools/jre").canonicalFilePath();
    QVERIFY(QDir().mkpath(app + "/tools"));
    QVERIFY(QFile::link(jre, app + "/tools/jre"));

    // A launcher without the archive: Java's own complaint ends up in the log.
    report = runCopy();
    // The launcher now starts, but without the archive every file still fails.
    QCOMPARE(stringList(report.value("failed")), files);
    for (const QString &file : files) {
        const QString log = report.value("logs").toObject().value(file).toString();
        // Java's own complaint names the archive path it could not read.
        QVERIFY2(log.contains(QLatin1String("services/yuicompressor.jar")), qPrintable(log));
    }

    // With the archive in place but no esbuild to check the outputs with, nothing unchecked is
    // put in place.
    QVERIFY(QDir().mkpath(app + "/services"));
    // The real YUI Compressor archive now lies in the copy's services folder.
    QVERIFY(QFile::copy(TCTools::programPath(TCToolId::Yui), app + "/services/yuicompressor.jar"));
    report = runCopy();
    // The tool compiles, but the output cannot be checked without esbuild, so each file still
    // fails.
    QCOMPARE(stringList(report.value("failed")), files);
    for (const QString &file : files) {
        const QString log = report.value("logs").toObject().value(file).toString().trimmed();
        // The log's first line says why: esbuild could not be started, and where it was looked
        // for.
        QVERIFY2(log.startsWith(QLatin1String("Not compiled: the output could not be checked: esbuild could not be "
                                              "started"))
                     && log.contains(app + "/services/esbuild"),
                 qPrintable(log));
    }
    // An output that could not be checked is not put in place.
    QVERIFY(!QFile::exists(destination + "/one.js"));

    // With both the same folder compiles end to end.
    QVERIFY(QFile::link(TCTools::programPath(TCToolId::Esbuild), app + "/services/esbuild"));
    // With the launcher, the archive and esbuild all present, every file compiles.
    report = runCopy();
    QCOMPARE(stringList(report.value("successful")), files);
    QVERIFY(QFile::exists(destination + "/one.js"));
}

// program is what gets written at services/esbuild: empty means nothing, "real" means a copy of
// the real tool. permissions are set on it. runs says whether the files compile.
void TstRun::nativeToolMissing_data()
{
    // What lies at services/esbuild in a copied application folder; empty: nothing.
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("runs");
    // Owner read and write, without execute.
    const int readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const int executable = readable | QFileDevice::ExeOwner;
    QTest::newRow("missing") << QByteArray() << readable << false;
    // The real program without execute permission must count as missing.
    QTest::newRow("not executable") << QByteArray("real") << readable << false;
    // An executable text file is not a program either.
    QTest::newRow("not a program") << QByteArray("plain text, no program\n") << executable << false;
    QTest::newRow("in place") << QByteArray("real") << executable << true;
}

// esbuild runs as it is, with no Java: without it each file fails at once, saying where it
// was looked for.
void TstRun::nativeToolMissing()
{
    QFETCH(QByteArray, program);
    QFETCH(int, permissions);
    QFETCH(bool, runs);
    // A fresh application folder holds only the binary copy and what the row puts at
    // services/esbuild.
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/app folder");
    const QString copy = app + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(QDir().mkpath(app + QStringLiteral("/services")));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    const QString tool = app + QStringLiteral("/services/esbuild");
    // "real" copies the real esbuild; any other non-empty value is written as the file's text.
    if (program == "real")
        QVERIFY(QFile::copy(TCTools::programPath(TCToolId::Esbuild), tool));
    else if (!program.isEmpty())
        writeFile(tool, program);
    // Permissions are set only when a file was written.
    if (!program.isEmpty())
        QVERIFY(QFile::setPermissions(tool, QFileDevice::Permissions(permissions)));
    const QString root = dir.path() + QStringLiteral("/sources");
    const QString destination = dir.path() + QStringLiteral("/out");
    const QStringList files = writeSources(root, {"one.js", "two.js"});

    // The copy is started with esbuild as its mode and the test's own environment.
    std::unique_ptr<QProcess> child(startChildRun(copy, root, destination, false,
                                                  QProcessEnvironment::systemEnvironment(), QStringLiteral("esbuild")));
    const QJsonObject report = childReport(child.get());
    QCOMPARE(report.value("message").toString(), Completed);
    // The row's outcome list must hold both files, in order.
    QCOMPARE(stringList(report.value(runs ? "successful" : "failed")), files);
    // esbuild starts directly: its line is only the file argument, with no Java launcher before
    // it.
    QCOMPARE(stringList(report.value("command")), QStringList{"input"});
    for (const QString &file : files) {
        const QString log = report.value("logs").toObject().value(file).toString();
        if (runs) {
            // Success is judged by the output holding "marker", a word of the written source.
            QVERIFY2(readFile(destination + QLatin1Char('/') + QFileInfo(file).fileName()).contains("marker"),
                     qPrintable(log));
        } else {
            // The log says the tool could not be started and where esbuild was looked for, quoting
            // the path.
            QVERIFY2(log.trimmed().startsWith(QLatin1String("The tool could not be started: "))
                         && log.contains(QStringLiteral("esbuild looked for at \"%1\".").arg(tool)),
                     qPrintable(log));
        }
    }
}

// program is what bin/minify holds: empty means nothing, "real" means a link to the system's
// minify. runs says whether the files compile.
void TstRun::systemToolMissing_data()
{
    // What the PATH of the run holds; empty: a folder without minify.
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<bool>("runs");
    QTest::newRow("not installed") << QByteArray() << false;
    QTest::newRow("a file of its name that is no program") << QByteArray("plain text\n") << false;
    QTest::newRow("installed") << QByteArray("real") << true;
}

// minify is the system's, found on the PATH: without it each file fails at once, saying
// which package to install.
void TstRun::systemToolMissing()
{
    // minify is found on the child's PATH. Only the PATH changes between rows, so the test binary
    // itself runs as the child.
    QFETCH(QByteArray, program);
    QFETCH(bool, runs);
    QTemporaryDir dir;
    const QString bin = dir.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    // The link points at the minify that toolLocations found on the test's own PATH.
    if (program == "real")
        QVERIFY(QFile::link(TCTools::programPath(TCToolId::Minify), bin + QStringLiteral("/minify")));
    else if (!program.isEmpty())
        writeFile(bin + QStringLiteral("/minify"), program);
    const QString root = dir.path() + QStringLiteral("/sources");
    const QString destination = dir.path() + QStringLiteral("/out");
    const QStringList files = writeSources(root, {"one.html", "two.html"});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's PATH holds only this folder, so minify is what the row put there or nothing.
    environment.insert(QStringLiteral("PATH"), bin);
    // The child compiles the HTML pages with minify, and the changed environment applies to it
    // alone.
    std::unique_ptr<QProcess> child(startChildRun(QCoreApplication::applicationFilePath(), root, destination, false,
                                                  environment, QStringLiteral("minify")));
    const QJsonObject report = childReport(child.get());
    QCOMPARE(report.value("message").toString(), Completed);
    QCOMPARE(stringList(report.value(runs ? "successful" : "failed")), files);
    for (const QString &file : files) {
        const QString log = report.value("logs").toObject().value(file).toString();
        if (runs) {
            // The output still holds the page's paragraph text.
            QVERIFY2(readFile(destination + QLatin1Char('/') + QFileInfo(file).fileName()).contains("<p>Hello world"),
                     qPrintable(log));
        } else {
            // The log names the package to install, not only that the tool failed.
            QVERIFY2(log.trimmed().startsWith(QLatin1String("The tool could not be started: "))
                         && log.contains(QLatin1String("minify is not installed"))
                         && log.contains(QLatin1String("install the Debian package \"minify\"")),
                     qPrintable(log));
        }
    }
}

void TstRun::minifyErrorPlaces_data()
{
    QTest::addColumn<QByteArray>("page");
    // The line the log must hold; empty when minify's own place is right.
    QTest::addColumn<QString>("place");

    const QByteArray head = "<!DOCTYPE html>\n<html>\n  <head>\n    <title>x</title>\n  </head>\n  <body>\n";
    const QByteArray tail = "  </body>\n</html>\n";
    QTest::newRow("error on line 10 of an indented page")
        << head + "    <p>a</p>\n    <script>\n      var a = 1;\n      var b = ;\n    </script>\n" + tail
        << "line 10, column 15 (line 3, column 15 of the <script> element that starts on line 8)";
    // The script sits on the page's first line, where minify's own place is already right, so no
    // sentence is added.
    QTest::newRow("error on the script's first line, page's first line")
        << QByteArray("<p>x</p><script>var b = ;</script>\n") << QString();
    QTest::newRow("error on the script's first line, further down")
        << head + "    <p>a</p>\n    <script>var a = 1; var b = ;</script>\n" + tail
        << "line 8, column 32 (line 1, column 20 of the <script> element that starts on line 8)";
    // Line and column are counted from the second script's start, not the first's.
    QTest::newRow("second of two scripts")
        << head + "    <script>\n      var a = 1;\n    </script>\n    <p>\n      text\n    </p>\n"
                  "    <script type=\"module\">\n      const c = 2;\n      const d = c +;\n    </script>\n" + tail
        << "line 15, column 20 (line 3, column 20 of the <script> element that starts on line 13)";
    // The same text in an earlier script's comment must not be mistaken for where the error is.
    QTest::newRow("same line in an earlier script's comment")
        << head + "    <script>\n      /*\n      var b = ;\n      */\n    </script>\n"
                  "    <p>one</p>\n    <p>two</p>\n    <p>three</p>\n    <p>four</p>\n"
                  "    <script>\n      /**/\n      var b = ;\n    </script>\n" + tail
        << "line 18, column 15 (line 3, column 15 of the <script> element that starts on line 16)";
    // Each 200-letter string makes the tool cut its quoted line, so the column cannot be read off
    // the quoted text.
    const QByteArray longA = QByteArray(200, 'a');
    const QByteArray longB = QByteArray(200, 'b');
    QTest::newRow("long line cut at both ends")
        << head + "    <script>\n      var x = \"" + longA + "\"; var y = ; var z = \"" + longB + "\";\n    </script>\n" + tail
        << "line 8, column 227 (line 2, column 227 of the <script> element that starts on line 7)";
    QTest::newRow("long line cut at its front")
        << head + "    <script>\n      var x = \"" + longA + "\"; var y = ;\n    </script>\n" + tail
        << "line 8, column 227 (line 2, column 227 of the <script> element that starts on line 7)";
    QTest::newRow("long line cut at its end")
        << head + "    <script>\n      var y = ; var z = \"" + longB + "\";\n    </script>\n" + tail
        << "line 8, column 15 (line 2, column 15 of the <script> element that starts on line 7)";
    // Columns count characters: a tab and each "é" are one each. After the tab, "var s = " and the
    // quoted "éé" with its ";" and blank, "var b = " ends at column 23 and ";" is at 24.
    QTest::newRow("a tab and letters beyond ASCII before it")
        << head + "    <p>\xc3\xa9t\xc3\xa9</p>\n    <script>\n\tvar s = \"\xc3\xa9\xc3\xa9\"; var b = ;\n    </script>\n" + tail
        << "line 9, column 24 (line 2, column 24 of the <script> element that starts on line 8)";
    // A JSON-LD script gets the same correction.
    QTest::newRow("JSON-LD")
        << head + "    <script type=\"application/ld+json\">\n      { \"a\": 1,\n        \"b\": }\n    </script>\n" + tail
        << "line 9, column 14 (line 3, column 14 of the <script> element that starts on line 7)";
    // CRLF line ends give the same line and column numbers as LF.
    QByteArray crlf = head + "    <p>a</p>\n    <script>\n      var a = 1;\n      var b = ;\n    </script>\n" + tail;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CRLF line ends")
        << crlf << "line 10, column 15 (line 3, column 15 of the <script> element that starts on line 8)";
}

// minify gives the page's place of an error inside an inline script wrongly; the log says
// where it is.
void TstRun::minifyErrorPlaces()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, place);
    // The page alone in src is compiled with minify, and it fails.
    QTemporaryDir dir;
    const QString file = writeFile(dir.path() + "/src/page.html", page);
    const CompileResult result = compileFor(request(Html, MinifyTool, dir.path() + "/src", dir.path() + "/out", {file}));
    QCOMPARE(result.failed(), QStringList{file});
    const QString log = result.logText(file);
    QVERIFY2(log.contains(QLatin1String("cannot minify")), qPrintable(log));
    // The sentence the log adds with the corrected place.
    const QString said = QStringLiteral("In the page, the error is on ");
    // An empty place means minify's own place is right, so the sentence must not appear.
    if (place.isEmpty()) {
        QVERIFY2(!log.contains(said), qPrintable(log));
        return;
    }
    // The corrected place is followed by the reason it is given.
    QVERIFY2(log.contains(said + place + QStringLiteral(": minify gives wrong places")), qPrintable(log));
    // Said once, after the tool's own message.
    QCOMPARE(log.count(said), 1);
    // The corrected place comes after the tool's own message, not in front of it.
    QVERIFY(log.indexOf(said) > log.indexOf(QLatin1String("cannot minify")));
}

// The mode and arguments pick HTML Compressor's script compressor. compiled says the page
// compiles. pointed says the log's last line must point to minify.
void TstRun::inlineScriptErrorsPointToMinify_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("compiled");
    QTest::addColumn<bool>("pointed");

    // HTML Compressor on HTML with its scripts compressed, by YUI Compressor unless told
    // otherwise.
    const QStringList yui{"--type", "html", "--compress-js"};
    // The same, with Closure Compiler compressing the scripts.
    const QStringList closure = yui + QStringList{"--js-compressor", "closure"};
    // The class field in fields is the syntax the script compressors fail on; plain holds a script
    // they read.
    const QByteArray fields = "<html>\n<body>\n<p>a</p>\n<script>\nclass A { #p = 1; }\n</script>\n</body>\n</html>\n";
    const QByteArray plain = "<html>\n<body>\n<p>a</p>\n<script>\nvar a = 1;\n</script>\n</body>\n</html>\n";
    // YUI Compressor cannot read the class field, so the page fails and the pointer ends its log.
    QTest::newRow("HTML Compressor with YUI on class fields") << HtmlTool << yui << fields << false << true;
    // Closure leaves the script as it was: the page compiles, yet the log still ends with the
    // pointer.
    QTest::newRow("HTML Compressor with Closure on class fields") << HtmlTool << closure << fields << true << true;
    // A readable script gets no pointer.
    QTest::newRow("HTML Compressor on a script it reads") << HtmlTool << closure << plain << true << false;
    // Scripts not compressed are never read, so there is no pointer.
    QTest::newRow("HTML Compressor, scripts left alone") << HtmlTool << QStringList{"--type", "html"} << fields
                                                         << true << false;
    // minify reads the class field itself.
    QTest::newRow("minify on class fields") << MinifyTool << QStringList() << fields << true << false;
    // A real syntax error under minify gets no pointer, since minify already is the tool pointed
    // to.
    QTest::newRow("minify on a syntax error") << MinifyTool << QStringList()
                                              << QByteArray("<script>\nvar a = ;\n</script>\n") << false << false;
}

// HTML Compressor hands inline scripts to tools of its time: when they cannot read one, the
// log ends with where to go instead.
void TstRun::inlineScriptErrorsPointToMinify()
{
    QFETCH(int, mode);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, page);
    QFETCH(bool, compiled);
    QFETCH(bool, pointed);
    QTemporaryDir dir;
    const QString file = writeFile(dir.path() + "/src/page.html", page);
    const CompileResult result =
        compileFor(request(Html, mode, dir.path() + "/src", dir.path() + "/out", {file}, arguments));
    QCOMPARE(result.successful(), compiled ? QStringList{file} : QStringList());
    const QString log = result.logText(file).trimmed();
    const QString pointer = QStringLiteral("minify on the same page reads current scripts");
    if (pointed)
        QVERIFY2(log.section(QLatin1Char('\n'), -1).startsWith(pointer), qPrintable(log));
    else
        QVERIFY2(!log.contains(pointer), qPrintable(log));
}

// page is written as page.php. line is the line the refusal names, 0 when the page compiles.
void TstRun::serverCodeKept_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("page");
    // The line named in the refusal; 0: compiled.
    QTest::addColumn<int>("line");

    // The PHP block holds "<b>" and "?>" inside a string. HTML Compressor must keep it byte for
    // byte.
    const QByteArray php = "<html>\n  <body>\n    <?php if ($a > 1) { echo \"<b>x</b>\"; } ?>\n    <p>y</p>\n"
                           "  </body>\n</html>\n";
    QTest::newRow("minify on <?php") << MinifyTool << php << 3;
    QTest::newRow("minify on <?=") << MinifyTool << QByteArray("<p>a</p>\n<p><?= $name ?></p>\n") << 2;
    // A short open tag counts as server code too.
    QTest::newRow("minify on a short open tag") << MinifyTool << QByteArray("<? echo 1; ?>\n<p>a</p>\n") << 1;
    // An XML declaration starts with "<?" but is not server code, so the page compiles.
    QTest::newRow("minify on an XHTML declaration")
        << MinifyTool << QByteArray("<?xml version=\"1.0\"?>\n<html><body><p>a</p></body></html>\n") << 0;
    QTest::newRow("minify on a page without server code") << MinifyTool << QByteArray("<p>a</p>\n<p>b</p>\n") << 0;
    // HTML Compressor with "--preserve-php" keeps the block, so nothing is refused.
    QTest::newRow("HTML Compressor keeps <?php") << HtmlTool << php << 0;
}

// minify reads server code as a comment and drops it: such a page is refused before it runs,
// and its earlier output stays.
void TstRun::serverCodeKept()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, page);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString file = writeFile(dir.path() + "/src/page.php", page);
    // The earlier output must survive a refusal.
    const QString output = writeFile(dir.path() + "/out/page.php", "EARLIER");
    // Only HTML Compressor gets arguments, including "--preserve-php".
    const QStringList arguments =
        mode == HtmlTool ? QStringList{"--type", "html", "--preserve-php"} : QStringList();
    const CompileResult result =
        compileFor(request(Html, mode, dir.path() + "/src", dir.path() + "/out", {file}, arguments));
    const QString log = result.logText(file);
    // 0 means compiled. Where the source had a PHP block it must stand in the output unchanged.
    if (line == 0) {
        QVERIFY2(result.successful() == QStringList{file}, qPrintable(log));
        if (page.contains("<?php"))
            QVERIFY2(readFile(output).contains("<?php if ($a > 1) { echo \"<b>x</b>\"; } ?>"), readFile(output).constData());
        return;
    }
    QCOMPARE(result.failed(), QStringList{file});
    // The refusal names the first line that opens server code.
    QVERIFY2(log.contains(QStringLiteral("Not compiled: line %1 opens server code").arg(line)), qPrintable(log));
    // A refused page never reaches the tool, so the earlier output stays.
    QCOMPARE(readFile(output), QByteArray("EARLIER"));
}

// style is the rule placed in the page's style block. broken says whether the page is refused for
// what its calc() became.
void TstRun::calcInPageStyles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("style");
    QTest::addColumn<bool>("broken");

    const QStringList compressCss{"--type", "html", "--compress-css"};
    // calc() with "+" between blanks, which HTML Compressor's style compression drops.
    const QByteArray plus = ".a { padding: calc(1rem + 2px); }";
    QTest::newRow("HTML Compressor compressing styles") << HtmlTool << compressCss << plus << true;
    // Operators already unspaced in the source do not count against the tool.
    QTest::newRow("HTML Compressor, blanks already missing")
        << HtmlTool << compressCss << QByteArray(".a { padding: calc(1rem+2px); }") << false;
    // "-" keeps its blanks here, so the page passes.
    QTest::newRow("HTML Compressor, minus kept") << HtmlTool << compressCss
                                                 << QByteArray(".a { width: calc(100% - 2rem); }") << false;
    // Without "--compress-css" the styles are left alone.
    QTest::newRow("HTML Compressor leaving styles alone") << HtmlTool << QStringList{"--type", "html"} << plus << false;
    // minify keeps the blanks.
    QTest::newRow("minify") << MinifyTool << QStringList() << plus << false;
}

// HTML Compressor hands a page's styles to YUI Compressor, which drops the blanks calc()
// needs: such a page is not passed off as compiled.
void TstRun::calcInPageStyles()
{
    QFETCH(int, mode);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, style);
    QFETCH(bool, broken);
    QTemporaryDir dir;
    const QString file =
        writeFile(dir.path() + "/src/page.html", "<html>\n<head>\n<style>\n" + style + "\n</style>\n</head>\n"
                                                 "<body><p>a</p></body>\n</html>\n");
    // The earlier output must survive a refusal.
    const QString output = writeFile(dir.path() + "/out/page.html", "EARLIER");
    const CompileResult result =
        compileFor(request(Html, mode, dir.path() + "/src", dir.path() + "/out", {file}, arguments));
    const QString log = result.logText(file);
    QCOMPARE(result.failed(), broken ? QStringList{file} : QStringList());
    if (broken) {
        QVERIFY2(log.contains(QLatin1String("HTML Compressor breaks calc() expressions"))
                     && log.contains(QLatin1String("minify on the same page keeps them")),
                 qPrintable(log));
        // A refused page leaves the earlier output in place.
        QCOMPARE(readFile(output), QByteArray("EARLIER"));
    } else {
        QVERIFY(readFile(output).contains("calc("));
        // The output has exactly as many unspaced calc() operators as the source, so compiling
        // added none.
        QCOMPARE(TCToolChecks::unspacedCalcOperators(readFile(output)), TCToolChecks::unspacedCalcOperators(style));
    }
}

// rule is one style rule for YUI Compressor. broken says whether the sheet is refused for what its
// calc() became.
void TstRun::calcExpressions_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<bool>("broken");

    // "+" between blanks loses them.
    QTest::newRow("+ between blanks") << QByteArray(".a { width: calc(1.375rem + 1.5vw); }") << true;
    QTest::newRow("nested calc()") << QByteArray(".a { width: calc(1px + calc(2px * 3)); }") << true;
    // A var() inside calc() does not hide the operator.
    QTest::newRow("var()") << QByteArray(".a { width: calc(var(--x) + 2px); }") << true;
    // "-" before "(" loses its blanks, unlike "-" between two values.
    QTest::newRow("- before (") << QByteArray(".a { width: calc(100% - (2 * 1rem)); }") << true;
    // A negative number or unary minus is not an operator that lost its blanks.
    QTest::newRow("negative number") << QByteArray(".a { width: calc(10px * -1); margin: -2px; }") << false;
    QTest::newRow("- between blanks") << QByteArray(".a { width: calc(100% - 2px); }") << false;
    // "/" needs no blanks, so losing them is harmless.
    QTest::newRow("/") << QByteArray(".a { width: calc(100% / 3); }") << false;
    // An operator unspaced in the source is not counted against the tool.
    QTest::newRow("already unspaced in the source") << QByteArray(".a { width: calc(1px+2px); }") << false;
}

// The same file is then compiled with Closure Stylesheets and with esbuild, which must both keep
// calc().
void TstRun::calcExpressions()
{
    QFETCH(QByteArray, rule);
    QFETCH(bool, broken);

    QTemporaryDir dir;
    // A second rule follows, so the output is not the calc() rule alone.
    const QString file = writeFile(dir.path() + "/src/style.css", rule + "\n.b { color: red; }\n");
    const QString output = dir.path() + "/out/style.css";
    writeFile(output, "EARLIER");

    const CompileResult result = compileFor(request(Css, Yui, dir.path() + "/src", dir.path() + "/out", {file}));

    // A refused sheet is the only failure: int(broken) is 0 or 1.
    QCOMPARE(result.failed().size(), int(broken));
    if (broken) {
        QVERIFY2(result.logText(file).contains(QLatin1String("YUI Compressor breaks calc() expressions"))
                     && result.logText(file).contains(QLatin1String("esbuild on the same page keeps them")),
                 qPrintable(result.logText(file)));
        // The earlier output stays when the sheet is refused.
        QCOMPARE(readFile(output), QByteArray("EARLIER"));
    } else {
        QVERIFY(readFile(output).contains("calc("));
    }
    // The same sheet with Closure Stylesheets keeps its blanks and compiles.
    const CompileResult closure =
        compileFor(request(Css, Stylesheets, dir.path() + "/src", dir.path() + "/closure", {file}));
    // Closure Stylesheets compiles the same sheet.
    QCOMPARE(closure.successful(), QStringList{file});
    // And with esbuild, the tool the message points to.
    TCRunRequest withEsbuild = request(Css, Stylesheets, dir.path() + "/src", dir.path() + "/esbuild", {file});
    withEsbuild.tool = TCToolId::Esbuild;
    const CompileResult esbuild = compileFor(withEsbuild);
    QCOMPARE(esbuild.successful(), QStringList{file});
    // esbuild's output keeps calc().
    QVERIFY(readFile(dir.path() + "/esbuild/style.css").contains("calc("));
}

namespace {
// An ES-module build of a small plugin as a bundler writes it: a default and named exports.
const QByteArray kZoomModule = R"js(/*! zoom v2.1.0 | MIT License */
const defaults = { min: 1, max: 4, step: 0.5 };

function clamp(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

function levelOf(element) {
  return parseFloat(element.dataset.zoom || "1");
}

function apply(element, level) {
  element.dataset.zoom = String(level);
  element.style.transform = "scale(" + level + ")";
  return element;
}

function zoomIn(element, options = {}) {
  const settings = Object.assign({}, defaults, options);
  return apply(element, clamp(levelOf(element) + settings.step, settings.min, settings.max));
}

function zoomOut(element, options = {}) {
  const settings = Object.assign({}, defaults, options);
  return apply(element, clamp(levelOf(element) - settings.step, settings.min, settings.max));
}

function zoom(element, level) {
  return apply(element, clamp(level, defaults.min, defaults.max));
}

export { zoom as default, defaults, zoomIn, zoomOut };
)js";

// A plain script with no import or export. outputCheck compares it with outputs that became
// modules.
const QByteArray kScript = "var counter = (function () {\n  var count = 0;\n"
                           "  return { next: function () { count += 1; return count; } };\n})();\n";

const QByteArray kPage = "<!DOCTYPE html>\n<html><head>\n<style>\n  .a { width: calc(1rem + 2px); }\n</style>\n"
                         "<script>\n  var total = 1 + 2;\n  console.log(total);\n</script>\n"
                         "</head><body><p>hi</p></body></html>\n";

// The first line of a file's log (the result starts each piece of a log on a line of its own).
QString firstLine(const QString &log)
{
    // The log starts with a newline (see compileResult), so it is trimmed before the first line is
    // taken.
    return log.trimmed().section(QLatin1Char('\n'), 0, 0);
}

// What the check says about the output of source, both written under name.
QStringList checkOnce(TCLanguageId language, const QString &name, const QByteArray &source, const QByteArray &output)
{
    // The folder lives until the answer is read, so the check can read both files.
    QTemporaryDir dir;
    // A fresh check per call, so only this item's answer arrives.
    TCOutputCheck check;
    QSignalSpy checked(&check, &TCOutputCheck::checked);
    // An HTML page is checked as HTML Compressor's output; scripts and sheets as YUI Compressor's.
    const int id = check.add({language, language == TCLanguageId::Html ? TCToolId::HtmlCompressor : TCToolId::Yui,
                              writeFile(dir.filePath("src/" + name), source),
                              writeFile(dir.filePath("out/" + name), output)});
    // Waits up to 60 seconds for the first answer. None, or an answer for another id, gives a line
    // that makes every caller's check fail.
    if (!checked.wait(60000) || checked.first().at(0).toInt() != id)
        return {QStringLiteral("<no answer>")};
    // The second signal argument is the list of lines the check found; empty means the output
    // passes.
    return checked.first().at(1).toStringList();
}
}

void TstRun::inlineBlocks_data()
{
    QTest::addColumn<QByteArray>("page");
    // Each block as kind (s: script, m: module, c: style sheet), line and column.
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("script and style") << QByteArray("<html>\n<style>a{}</style>\n  <script>x()</script>")
                                      << QStringList{"c 2 7", "s 3 10"};
    // JSON and template scripts are not blocks. Case in tag and type does not matter, and an
    // unquoted type is read. The module's text starts at 63: 31 for the first tag, one letter,
    // nine for "</script>", then 22 for the module's tag.
    QTest::newRow("types") << QByteArray("<script type=\"text/javascript\">a</script><script type='module'>b</script>"
                                         "<SCRIPT TYPE=\"Application/JSON\">{}</SCRIPT>"
                                         "<script type=\"text/template\"><p></script><style type=text/css>c</style>")
                           << QStringList{"s 1 31", "m 1 63", "c 1 178"};
    // A script with src names a file, so it is not an inline block. The second starts at 36: 19,
    // then 9, then 8.
    QTest::newRow("a script that names a file") << QByteArray("<script src=\"a.js\"></script><script>b</script>")
                                                << QStringList{"s 1 36"};
    // A script inside an HTML comment is not a block.
    QTest::newRow("comments") << QByteArray("<!-- <script>old(</script> --><script>b</script>") << QStringList{"s 1 38"};
    // A ">" inside a quoted attribute does not end the tag, so the text starts at 21.
    QTest::newRow("'>' in an attribute") << QByteArray("<script data-x=\"a>b\">c</script>") << QStringList{"s 1 21"};
    // Tags merely starting with "script" or "style" do not count.
    QTest::newRow("not a script tag") << QByteArray("<scripts>a</scripts><styles>b</styles>") << QStringList{};
    // An unclosed style still counts as a block, starting after its tag.
    QTest::newRow("unclosed") << QByteArray("<style>a{") << QStringList{"c 1 7"};
}

void TstRun::inlineBlocks()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, blocks);

    QStringList found;
    // Each block's line and column must point at its text. The start is the length of the earlier
    // lines joined by newlines, plus one when there are such lines, plus the column. For "s 3 10":
    // 6 + 1 + 18, plus 1, plus 10 gives offset 36.
    for (const TCInlineBlocks::Block &block : TCInlineBlocks::of(page)) {
        const char kind = block.kind == TCInlineBlocks::Kind::Script ? 's'
                        : block.kind == TCInlineBlocks::Kind::Module ? 'm'
                                                                     : 'c';
        found << QStringLiteral("%1 %2 %3").arg(QLatin1Char(kind)).arg(block.line).arg(block.column);
        // The text is the block's, from where the block says it starts.
        QVERIFY(page.mid(page.split('\n').mid(0, block.line - 1).join('\n').size() + (block.line > 1 ? 1 : 0)
                         + block.column)
                    .startsWith(block.text));
    }
    // The blocks come in page order, with nothing extra.
    QCOMPARE(found, blocks);
}

// language is a TCLanguageId, and name the file name for source and output. found must be in the
// first line of the verdict; empty means the output passes.
void TstRun::outputCheck_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("output");
    // In the first line; empty: the output passes.
    QTest::addColumn<QString>("found");

    const int js = int(TCLanguageId::Javascript), css = int(TCLanguageId::Css), html = int(TCLanguageId::Html);
    // A minified build that keeps all four exports under their names.
    const QByteArray moduleOut = "const a={min:1,max:4,step:.5};function b(c){return c}function zoomIn(c){return b(c)}"
                                 "function zoomOut(c){return b(c)}export{b as default,a as defaults,zoomIn,zoomOut};";
    QTest::newRow("module kept") << js << "zoom.esm.js" << kZoomModule << moduleOut << "";
    // Exports gone: each lost name is listed, and the line points to esbuild.
    QTest::newRow("exports lost") << js << "zoom.esm.js" << kZoomModule
                                  << QByteArray("var module$zoom={};module$zoom.default=function(a){return a};")
                                  << "Not compiled: the output no longer exports: default, defaults, zoomIn, zoomOut. "
                                     "esbuild on the same page reads this file correctly.";
    // Renaming one export counts as losing it.
    QTest::newRow("export renamed") << js << "zoom.esm.js" << kZoomModule
                                    << QByteArray(moduleOut).replace("zoomOut}", "zoomOut as zoomOut2}")
                                    << "the output no longer exports: zoomOut.";
    // An import in the source with none in the output means it stopped being a module.
    QTest::newRow("module turned script") << js << "run.js" << QByteArray("import \"./polyfill.js\";\nrun();\n")
                                          << QByteArray("run();") << "the output is no longer an ES module";
    // An import or export appearing in a plain script's output is wrong too.
    QTest::newRow("script turned module") << js << "run.js" << kScript << QByteArray("export var counter=1;")
                                          << "the output uses import or export";
    // A module is parsed strictly, so "with" fails. The column points into the output: "export
    // const a=1;" takes 17 characters, putting "with" at 18.
    QTest::newRow("module breaks strict mode") << js << "run.mjs" << QByteArray("export const a = 1;\n")
                                               << QByteArray("export const a=1;with(a){}")
                                               << "the output does not parse: With statements cannot be used in an "
                                                  "ECMAScript module at line 1, column 18";
    // Half a script does not parse.
    QTest::newRow("script cut off") << js << "counter.js" << kScript << kScript.left(kScript.size() / 2)
                                    << "the output does not parse: ";
    QTest::newRow("script kept") << js << "counter.js" << kScript
                                 << QByteArray("var counter=function(){var a=0;return{next:function(){return++a}}}();")
                                 << "";
    // An output of blanks only counts as empty.
    QTest::newRow("script emptied") << js << "counter.js" << kScript << QByteArray("\n")
                                    << "the output is empty while its source is not";
    // A source of only comments may compile to nothing.
    QTest::newRow("comments only") << js << "notes.js" << QByteArray("// nothing yet\n/* later */\n") << QByteArray()
                                   << "";
    // The style sheet is cut off in the middle of its second rule.
    QTest::newRow("sheet cut off") << css << "site.css" << QByteArray(".a { color: red; }\n.b { margin: 0 auto; }\n")
                                   << QByteArray(".a{color:red}.b{margin:0 a")
                                   << "the output is not valid CSS: Expected \"}\" to go with \"{\"";
    // The place is in the output: ".a{width:calc(1rem" ends at column 18, so "+" is at 19.
    QTest::newRow("calc()") << css << "site.css" << QByteArray(".a { width: calc(1rem + 2px); }\n")
                            << QByteArray(".a{width:calc(1rem+2px)}")
                            << "Not compiled: calc() lost the blanks around + at line 1, column 19, which browsers "
                               "need (YUI Compressor breaks calc() expressions). esbuild on the same page keeps them, "
                               "and reads the rest of current CSS too.";
    // In ".a{width:calc(var(--x)-2px)}", "var(--x)" ends at 22, so "-" is at 23.
    QTest::newRow("calc() with var()") << css << "site.css" << QByteArray(".a { width: calc(var(--x) - 2px); }\n")
                                       << QByteArray(".a{width:calc(var(--x)-2px)}")
                                       << "calc() lost the blanks around - at line 1, column 23";
    // An operator unspaced in the source is not blamed on the tool.
    QTest::newRow("warning of the source's own") << css << "site.css" << QByteArray(".a { width: calc(1px+2px); }\n")
                                                 << QByteArray(".a{width:calc(1px+2px)}") << "";
    QTest::newRow("sheet emptied") << css << "site.css" << QByteArray(".a { color: red; }\n") << QByteArray()
                                   << "the output is empty while its source is not";
    // The style is unchanged and the script compressed, so the page passes.
    QTest::newRow("page kept") << html << "index.html" << kPage
                               << QByteArray(kPage).replace("calc(1rem + 2px)", "calc(1rem + 2px)")
                                      .replace("var total = 1 + 2;\n  console.log(total);", "var total=3;console.log(total);")
                               << "";
    // The output is one line. Through "<style>" it takes 36 characters, ".a{width:calc(1rem" adds
    // 18, so "+" is at column 55.
    QTest::newRow("page: calc() in a style sheet")
        << html << "index.html" << kPage
        << QByteArray("<!DOCTYPE html> <html><head> <style>.a{width:calc(1rem+2px)}</style> "
                      "<script>var total=3;console.log(total);</script> </head><body><p>hi</p></body></html>")
        << "Not compiled: calc() lost the blanks around + at line 1, column 55, which browsers need (HTML Compressor "
           "breaks calc() expressions). minify on the same page keeps them; HTML Compressor leaves the inline style "
           "sheets as they are with \"Compress CSS\" off.";
    QTest::newRow("page: script cut off")
        << html << "index.html" << kPage
        << QByteArray(kPage).replace("var total = 1 + 2;\n  console.log(total);", "var total = (1 + 2;")
        << "the inline script at line 6 of the output does not parse: ";
    // An inline module script is parsed as a module, where "with" fails.
    QTest::newRow("page: module script in strict mode")
        << html << "index.html" << QByteArray("<script type=\"module\">import \"./a.js\";</script>")
        << QByteArray("<script type=\"module\">with(a){}</script>")
        << "the inline module script at line 1 of the output does not parse: With statements";
    // The style block vanished, so the block count drops from 2 to 1.
    QTest::newRow("page: block lost") << html << "index.html" << kPage
                                      << QByteArray(kPage).replace("<style>\n  .a { width: calc(1rem + 2px); }\n</style>\n",
                                                                   "")
                                      << "the output holds 1 inline scripts and style sheets where its source holds 2";
    // JSON, templates and commented-out scripts are not parsed, so breaking them does not fail the
    // page.
    QTest::newRow("page: data and templates not read")
        << html << "index.html"
        << QByteArray("<script type=\"application/json\">{\"a\": 1}</script><script type=\"text/template\"><p>{{x}}"
                      "</p></script><!-- <script>old(</script> -->")
        << QByteArray("<script type=\"application/json\">{\"a\":</script><script type=\"text/template\"><p>{{x}"
                      "</script>")
        << "";
    // Whitespace only counts as empty for a page too.
    QTest::newRow("page emptied") << html << "index.html" << kPage << QByteArray(" \n")
                                  << "the output is empty while its source is not";
}

// Each row's files are checked in a folder of their own, one at a time.
void TstRun::outputCheck()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, output);
    QFETCH(QString, found);

    const QStringList lines = checkOnce(TCLanguageId(language), name, source, output);
    if (found.isEmpty()) {
        // A passing output gets no lines at all.
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        return;
    }
    // A failure starts with "Not compiled: " and holds the row's text.
    QVERIFY2(!lines.isEmpty() && lines.first().startsWith(QLatin1String("Not compiled: "))
                 && lines.first().contains(found),
             qPrintable(lines.join('\n')));
}

// Outputs checked together by one process get the verdicts they get alone.
void TstRun::outputCheckBatch()
{
    // Several outputs are handed to one check before any answer. Each answer's id says which
    // output it is for.
    QTemporaryDir dir;
    TCOutputCheck check;
    QSignalSpy checked(&check, &TCOutputCheck::checked);
    // The expected verdict for each id; a null string means the output passes.
    QHash<int, QString> expected;
    // Each item gives a source and its output, with what the verdict's first line must hold.
    const struct {
        TCLanguageId language;
        const char *name;
        QByteArray source;
        QByteArray output;
        const char *found;
    } items[] = {
        {TCLanguageId::Javascript, "zoom.esm.js", kZoomModule, "export default 1;",
         "the output no longer exports: defaults, zoomIn, zoomOut"},
        {TCLanguageId::Javascript, "counter.js", kScript, kScript, nullptr},
        {TCLanguageId::Javascript, "cut.js", kScript, kScript.left(20), "the output does not parse: "},
        {TCLanguageId::Css, "site.css", ".a { width: calc(1rem + 2px); }", ".a{width:calc(1rem+2px)}",
         "calc() lost the blanks around + at line 1, column 19"},
        {TCLanguageId::Css, "plain.css", ".a { color: red; }", ".a{color:red}", nullptr},
        {TCLanguageId::Html, "index.html", kPage, kPage, nullptr},
        {TCLanguageId::Html, "cut.html", kPage, QByteArray(kPage).replace("console.log(total);", "console.log(total"),
         "the inline script at line 6 of the output does not parse: "},
    };
    // Each item gets its own numbered folder, so equal file names never collide.
    int k = 0;
    for (const auto &item : items) {
        const QString folder = dir.filePath(QString::number(k++));
        // Every item is given Yui as its tool, HTML pages included; the check still parses their
        // inline scripts.
        const int id = check.add({item.language, TCToolId::Yui, writeFile(folder + "/src/" + item.name, item.source),
                                  writeFile(folder + "/out/" + item.name, item.output)});
        // A null found means the output must pass.
        expected.insert(id, item.found ? QString::fromLatin1(item.found) : QString());
    }
    // An output that is not there fails alone.
    const QString missing = dir.filePath("missing/out/gone.js");
    // The source exists but the output path is never written.
    expected.insert(check.add({TCLanguageId::Javascript, TCToolId::Yui, writeFile(dir.filePath("missing/src/gone.js"), kScript),
                               missing}),
                    QStringLiteral("the output could not be checked: \"%1\" is not there").arg(missing));
    // Waits up to 60 seconds for as many answers as items were added.
    QTRY_COMPARE_WITH_TIMEOUT(checked.size(), expected.size(), 60000);
    for (const QList<QVariant> &answer : checked) {
        // take removes each answered id, so an id answered twice would find nothing the second
        // time.
        const QString found = expected.take(answer.at(0).toInt());
        const QStringList lines = answer.at(1).toStringList();
        if (found.isEmpty())
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        else
            QVERIFY2(!lines.isEmpty() && lines.first().contains(found), qPrintable(lines.join('\n') + "\n" + found));
    }
    // Every id got its answer.
    QVERIFY(expected.isEmpty());
    // Once all answers are in, the check has nothing left to run.
    QVERIFY(check.isIdle());
}

// A run with the output check on or off, through each tool. found must be in the log's first line;
// empty means the file compiles.
void TstRun::checkedRuns_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("checked");
    // In the log's first line; empty: the file compiles.
    QTest::addColumn<QString>("found");

    // The calc() rule is followed by a plain one, so the output is not empty.
    const QByteArray calc = ".a { width: calc(1rem + 2px); }\n.b { color: red; }\n";
    // Closure Compiler drops the module's exports with its default level, so the file fails.
    QTest::newRow("Closure Compiler, an ES-module build")
        << Js << Closure << QStringList{} << "zoom.esm.js" << kZoomModule << true
        << "Not compiled: the output no longer exports: default, defaults, zoomIn, zoomOut. esbuild on the same page "
           "reads this file correctly.";
    // At whitespace-only level the exports stay, and it compiles.
    QTest::newRow("Closure Compiler, an ES-module build, whitespace only")
        << Js << Closure << QStringList{"--compilation_level=WHITESPACE_ONLY"} << "zoom.esm.js" << kZoomModule << true
        << "";
    QTest::newRow("Closure Compiler, a script") << Js << Closure << QStringList{} << "counter.js" << kScript << true
                                                << "";
    QTest::newRow("YUI Compressor, a script") << Js << Yui << QStringList{} << "counter.js" << kScript << true << "";
    QTest::newRow("YUI Compressor, calc()")
        << Css << Yui << QStringList{} << "site.css" << calc << true
        << "Not compiled: calc() lost the blanks around + at line 1, column 19, which browsers need (YUI Compressor "
           "breaks calc() expressions). esbuild on the same page keeps them, and reads the rest of current CSS too.";
    // Closure Stylesheets keeps the blanks calc() needs.
    QTest::newRow("Closure Stylesheets, calc()") << Css << Stylesheets << QStringList{} << "site.css" << calc << true
                                                 << "";
    // With "--compress-css" the page's style loses calc()'s blanks. The line and column are in the
    // compressed output.
    QTest::newRow("HTML Compressor, calc() in an embedded style sheet")
        << Html << HtmlTool << QStringList{"--compress-css"} << "index.html" << kPage << true
        << "Not compiled: calc() lost the blanks around + at line 1, column 55, which browsers need (HTML Compressor "
           "breaks calc() expressions). minify on the same page keeps them; HTML Compressor leaves the inline style "
           "sheets as they are with \"Compress CSS\" off.";
    // Compressing only scripts leaves the style alone, so the page compiles.
    QTest::newRow("HTML Compressor, scripts compressed")
        << Html << HtmlTool << QStringList{"--compress-js"} << "index.html" << kPage << true << "";
    // With the check off, the broken calc() goes through as compiled.
    QTest::newRow("YUI Compressor, calc(), check off") << Css << Yui << QStringList{} << "site.css" << calc << false
                                                       << "";
}

void TstRun::checkedRuns()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(QByteArray, source);
    QFETCH(bool, checked);
    QFETCH(QString, found);

    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("src/" + name), source);
    const QString output = writeFile(dir.filePath("out/" + name), "EARLIER");
    TCRunRequest run = request(page, mode, dir.filePath("src"), dir.filePath("out"), {file}, arguments);
    // checkOutput turns the check on or off for the whole run.
    run.checkOutput = checked;
    const CompileResult result = compileFor(run);
    const QString log = result.logText(file);
    if (found.isEmpty()) {
        QVERIFY2(result.successful() == QStringList{file}, qPrintable(log));
        // A compiled file replaces the earlier output.
        QVERIFY(readFile(output) != "EARLIER");
    } else {
        QCOMPARE(result.failed(), QStringList{file});
        // The check's verdict heads the log, before what the tool printed.
        QVERIFY2(firstLine(log).contains(found), qPrintable(log));
        // The earlier output stays, byte for byte, and nothing of the tool's is left beside it.
        QCOMPARE(readFile(output), QByteArray("EARLIER"));
        // Only the file's name is below out, so the rejected output was not left beside it.
        QCOMPARE(entriesBelow(dir.filePath("out")), QStringList{name});
    }
}

// mode is passed to the child as given: empty compiles scripts, "css" compiles style sheets.
void TstRun::cutOffOutput_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("found");

    QTest::newRow("script") << "" << "counter.js" << kScript << "Not compiled: the output does not parse: ";
    QTest::newRow("style sheet") << "css" << "site.css" << QByteArray(".a { color: red; }\n.b { margin: 0 auto; }\n")
                                 << "Not compiled: the output is not valid CSS: ";
}

// A tool that writes half its output and says it succeeded, as on a full disk.
void TstRun::cutOffOutput()
{
#ifdef Q_OS_WIN
    // The Java launcher below is a shell script, which needs a Unix shell.
    QSKIP("the stand-in for the Java launcher is a shell script");
#endif
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QByteArray, source);
    QFETCH(QString, found);

    // An application folder is built holding the binary copy, esbuild, an empty archive and a java
    // script.
    QTemporaryDir dir;
    const QString app = dir.filePath("app");
    const QString copy = app + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(QDir().mkpath(app + "/services"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    // The real esbuild checks what the java script writes.
    QVERIFY(QFile::link(TCTools::programPath(TCToolId::Esbuild), app + "/services/esbuild"));
    // The archive only has to exist; the script below never reads it.
    writeFile(app + "/services/yuicompressor.jar", "");
    // The script takes the argument after "-o" as the output and the last argument as the input.
    // It writes the input's first half there and exits 0. For an 86-byte source it writes 43
    // bytes.
    const QString java = writeFile(app + "/tools/jre/bin/java",
                                   "#!/bin/sh\n"
                                   "out=; last=; for a in \"$@\"; do [ \"$last\" = -o ] && out=$a; last=$a; done\n"
                                   "size=$(wc -c < \"$last\")\n"
                                   "head -c $((size / 2)) \"$last\" > \"$out\"\n");
    // The script must be executable to be started as the launcher.
    QVERIFY(QFile::setPermissions(java, QFile::permissions(java) | QFileDevice::ExeOwner));
    const QString file = writeFile(dir.filePath("src/" + name), source);
    const QString output = writeFile(dir.filePath("out/" + name), "EARLIER");

    // The child runs from the built folder, so it starts the script as its Java.
    std::unique_ptr<QProcess> child(startChildRun(copy, dir.filePath("src"), dir.filePath("out"), false,
                                                  QProcessEnvironment::systemEnvironment(), mode));
    const QJsonObject report = childReport(child.get());
    const QString log = report.value("logs").toObject().value(file).toString();
    // The file fails although the tool exited 0.
    QCOMPARE(stringList(report.value("failed")), QStringList{file});
    // The check's parse failure opens the log.
    QVERIFY2(firstLine(log).startsWith(found), qPrintable(log));
    // The half-written output never replaced the earlier one.
    QCOMPARE(readFile(output), QByteArray("EARLIER"));
}

// mode picks the tool; merged writes one file.
void TstRun::toolExitStatus_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("merged");

    QTest::newRow("YUI Compressor") << Yui << false;
    QTest::newRow("Closure Compiler") << Closure << false;
    QTest::newRow("merged") << Yui << true;
}

// The tool's output is cut off by a full disk. The run must see the failure although the file was
// partly written.
void TstRun::toolExitStatus()
{
    QFETCH(int, mode);
    QFETCH(bool, merged);
#ifdef Q_OS_WIN
    QSKIP("a full disk is made with a small tmpfs");
#else
    // Mounting a tmpfs needs root.
    if (geteuid() != 0)
        QSKIP("a full disk is made by mounting a small tmpfs, which needs root");
    QTemporaryDir dir;
    const QString disk = dir.path() + "/disk";
    QVERIFY(QDir().mkpath(disk));
    // A 64 KiB tmpfs fills up after a few writes.
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0)
        QSKIP("no tmpfs could be mounted here");
    // The disk is unmounted on every way out of the function, including failed checks.
    auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {disk}); });

    const QString root = dir.path() + "/src";
    // Merged: a small piece that fits before one that does not; neither counts.
    QStringList files = writeSources(root, merged ? QStringList{"a small.js"} : QStringList());
    // A long script whose output cannot fit in the room left.
    files << writeFile(root + "/big.js", longScript("big"));
    // Both the merged file and the separate outputs lie on the small disk.
    const QString destination = merged ? disk + "/out/all.js" : disk + "/out";
    const QString output = merged ? destination : destination + "/big.js";
    // The earlier output is written before the disk is filled, so it exists.
    writeFile(output, "EARLIER");
    // Leave room for a little: a tool's output is cut off where the disk ends.
    QFile filler(disk + "/filler");
    // The filler takes all the room, except what is given back below.
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {}
    filler.close();
    // About 8 KiB are left: room for small writes, not for the big output.
    filler.resize(filler.size() - 8 * 1024);

    const CompileResult result = compileFor(request(Js, mode, root, destination, files, {}, merged));

    // Sorted because the order of the failures is not what is checked. files is already in name
    // order, "a small.js" before "big.js".
    QStringList failed = result.failed();
    failed.sort();
    // Merged, the small piece that fitted fails too, since the merged file as a whole could not be
    // written.
    QCOMPARE(failed, files);
    QVERIFY(result.successful().isEmpty());
    // The earlier output survives byte for byte.
    QCOMPARE(readFile(output), QByteArray("EARLIER"));
    const QString log = result.logText(files.last());
    // The big file's log names the system's error.
    QVERIFY2(log.contains(QLatin1String("No space left on device")), qPrintable(log + "/" + result.message() + "/" + result.summary()));
    // Merged, the run as a whole ends in error with the disk error as its message, and its summary
    // claims no bytes written.
    if (merged) {
        QVERIFY(result.isError());
        QVERIFY2(result.message().contains(QLatin1String("No space left on device")), qPrintable(result.message()));
        QVERIFY2(!result.summary().contains(QLatin1String("bytes")), qPrintable(result.summary()));
    } else {
        // Unmerged, the tool's exit code is reported. Only the earlier big.js remains in the
        // output folder.
        QVERIFY2(log.contains(QLatin1String("exit code")), qPrintable(log));
        QCOMPARE(entriesBelow(destination), QStringList{"big.js"});
    }
#endif
}

// source holds the file's bytes; badLine is the line with bytes that are not UTF-8.
void TstRun::notUtf8_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("badLine"); // 0: compiles

    QTest::newRow("YUI Compressor, script") << Js << Yui << QByteArray("var a = 1;\nvar s = \"caf\xe9\";\n") << 2;
    QTest::newRow("YUI Compressor, style sheet") << Css << Yui << QByteArray(".a:before { content: \"caf\xe9\"; }\n") << 1;
    QTest::newRow("Closure Stylesheets") << Css << Stylesheets << QByteArray("\n\n.a:before { content: \"\xe9\"; }\n") << 3;
    QTest::newRow("HTML Compressor") << Html << HtmlTool << QByteArray("<html>\n<p>caf\xe9</p>\n</html>\n") << 2;
    // A continuation byte with no lead byte.
    QTest::newRow("a lone continuation byte") << Js << Yui << QByteArray("var s = \"\x80\";\n") << 1;
    // A two-byte form for a character that needs only one is refused.
    QTest::newRow("an overlong form") << Js << Yui << QByteArray("var s = \"\xc0\xaf\";\n") << 1;
    // A byte-order mark and CRLF line ends are valid UTF-8 and compile.
    QTest::newRow("UTF-8 with a byte-order mark and CRLF")
        << Js << Yui << QByteArray("\xef\xbb\xbfvar s = \"caf\xc3\xa9\";\r\nvar t = s;\r\n") << 0;
    // Four-byte UTF-8 compiles too.
    QTest::newRow("UTF-8, four bytes") << Css << Yui << QByteArray(".a:before { content: \"\xf0\x9f\x98\x80\"; }\n") << 0;
}

void TstRun::notUtf8()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QByteArray, source);
    QFETCH(int, badLine);

    QTemporaryDir dir;
    // The file's ending follows the page.
    const QString name = page == Js ? "f.js" : page == Css ? "f.css" : "f.html";
    const QString file = writeFile(dir.path() + "/src/" + name, source);
    const CompileResult result = compileFor(request(page, mode, dir.path() + "/src", dir.path() + "/out", {file}));

    if (badLine == 0) {
        QCOMPARE(result.successful(), QStringList{file});
        return;
    }
    QCOMPARE(result.failed(), QStringList{file});
    const QString log = result.logText(file);
    // The log names the first bad line and says how to save the file.
    QVERIFY2(log.contains(QStringLiteral("line %1 holds bytes that are not UTF-8").arg(badLine))
                 && log.contains(QLatin1String("Save the file as UTF-8")),
             qPrintable(log));
    // No output at all is written for a refused file.
    QVERIFY(!QFile::exists(dir.path() + "/out/" + name));
}

// root is the run's root, relative to the test folder. outputs are relative to out, one per file;
// empty means the file fails. sharedWith is the index of the file a failure names, or -1.
void TstRun::sameNameOutputs_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("outputs");   // per file; empty: it fails
    QTest::addColumn<int>("sharedWith");        // the file named by the failure, or -1

    // Both files would be "x.js" by the plain rule. The run keeps them apart as "sub/x.js" and
    // "x.js".
    QTest::newRow("same name, one file outside the root")
        << "a/sub" << QStringList{"a/sub/x.js", "a/x.js"} << QStringList{"sub/x.js", "x.js"} << -1;
    // All under "a": the usual rule already keeps them apart.
    QTest::newRow("all under the root") << "a" << QStringList{"a/sub/x.js", "a/x.js"} << QStringList{"sub/x.js", "x.js"} << -1;
    // With no root the outputs still land in different folders, "b" and "c".
    QTest::newRow("no root") << "" << QStringList{"a/b/x.js", "a/c/x.js"} << QStringList{"b/x.js", "c/x.js"} << -1;
    // "a/./x.js" is the same file as "a/x.js", so the second fails, naming the first.
    QTest::newRow("one file twice") << "a" << QStringList{"a/x.js", "a/./x.js"} << QStringList{"x.js", ""} << 0;
}

// Files whose outputs would collide must be kept apart or failed, never written over each other.
void TstRun::sameNameOutputs()
{
    QFETCH(QString, root);
    QFETCH(QStringList, names);
    QFETCH(QStringList, outputs);
    QFETCH(int, sharedWith);

    QTemporaryDir dir;
    QStringList files;
    for (const QString &name : names) {
        const QString path = dir.path() + "/" + name;
        // A path that already exists is a second name for a written file, so it is not rewritten.
        // The "x" marker is replaced by the file's own name, so each output can be traced to its
        // source.
        files << (QFile::exists(path) ? path : writeFile(path, sourceText("x.js").replace("\"x\"", "\"" + name.toUtf8() + "\"")));
    }
    const QString out = dir.path() + "/out";
    const QString rootPath = root.isEmpty() ? QString() : dir.path() + "/" + root;

    // All files run at once, so collisions cannot be avoided by finishing order.
    const CompileResult result = runWithLimit(request(Js, Yui, rootPath, out, files), int(files.size()));

    for (int i = 0; i < files.size(); ++i) {
        if (outputs.at(i).isEmpty()) {
            QVERIFY(result.failed().contains(files.at(i)));
            const QString log = result.logText(files.at(i));
            // The failure names the file it would share an output with and says why.
            QVERIFY2(log.contains(files.at(sharedWith)) && log.contains(QLatin1String("would be the same")), qPrintable(log));
            continue;
        }
        QVERIFY(result.successful().contains(files.at(i)));
        // The result reports each output path as the row expects.
        QCOMPARE(result.outputPath(files.at(i)), out + "/" + outputs.at(i));
        // Each output holds its own source's marker.
        QVERIFY2(readFile(out + "/" + outputs.at(i)).contains("\"" + names.at(i).toUtf8() + "\""), qPrintable(outputs.at(i)));
    }
}

// name is the one source compiled. decoys are files the name would match if read as a pattern.
// tool is Closure or esbuild.
void TstRun::patternCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("decoys"); // what the name would match as a pattern
    QTest::addColumn<int>("tool");

    // Each pattern character is tried with both tools.
    for (const TCToolId tool : {TCToolId::Closure, TCToolId::Esbuild}) {
        const char *name = tool == TCToolId::Closure ? "closure" : "esbuild";
        QTest::addRow("%s: *", name) << "src/x*.js" << QStringList{"src/xa.js", "src/x-secret.js"} << int(tool);
        QTest::addRow("%s: * in a folder", name) << "s*rc/p.js" << QStringList{"sXrc/p.js", "s-rc/p.js"} << int(tool);
        QTest::addRow("%s: ?", name) << "src/y?.js" << QStringList{"src/ya.js"} << int(tool);
        QTest::addRow("%s: [", name) << "src/z[1].js" << QStringList{"src/z1.js"} << int(tool);
        QTest::addRow("%s: {", name) << "src/w{a,b}.js" << QStringList{"src/wa.js", "src/wb.js"} << int(tool);
        QTest::addRow("%s: !", name) << "src/!v.js" << QStringList{"src/v.js"} << int(tool);
    }
    // esbuild reads "out=in" as an output name for the input.
    QTest::newRow("esbuild: =") << "src/a=b.js" << QStringList{"b.js"} << int(TCToolId::Esbuild);
    // A "=" in a folder name must not split the argument either.
    QTest::newRow("esbuild: = in a folder") << "x=src/p.js" << QStringList{"src/p.js"} << int(TCToolId::Esbuild);
}

// The decoys mark their text "decoy". An output holding it means the tool read a decoy instead of,
// or as well as, the named file.
void TstRun::patternCharacters()
{
    QFETCH(QString, name);
    QFETCH(QStringList, decoys);
    QFETCH(int, tool);

    QTemporaryDir dir;
    // Only the named file holds "own file".
    const QString file = writeFile(dir.path() + "/" + name, "var own = \"own file\";\nwindow.x = own;\n");
    for (const QString &decoy : decoys)
        writeFile(dir.path() + "/" + decoy, "window.secret = \"decoy " + decoy.toUtf8() + "\";\n");

    // Closure Compiler by default; the esbuild rows replace both the tool and its arguments.
    TCRunRequest run = request(Js, Closure, dir.path(), dir.path() + "/out", {file}, {"--compilation_level", "SIMPLE_OPTIMIZATIONS"});
    if (TCToolId(tool) == TCToolId::Esbuild) {
        run.tool = TCToolId::Esbuild;
        run.toolArguments = QStringList{"--minify"};
    }
    const CompileResult result = compileFor(run);

    QVERIFY2(result.successful() == QStringList{file}, qPrintable(result.logText(file)));
    const QByteArray output = readFile(dir.path() + "/out/" + name);
    // The output holds the file's own text and no decoy's.
    QVERIFY2(output.contains("own file") && !output.contains("decoy"), output.constData());
}

// Folder and file names with "|", blanks and "*" must come out right in the map.
void TstRun::sourceMapNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "src/app/p.js";
    QTest::newRow("| in a folder") << "src/a|b/p.js";
    QTest::newRow("| and blanks in the name") << "src/c d/p|q r.js";
    QTest::newRow("* in a folder") << "src/x*/p.js";
}

// Closure writes the map beside the output. The map must name the source by a path relative to the
// map that leads back to the source.
void TstRun::sourceMapNames()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    const QString file = writeFile(dir.path() + "/" + name, sourceText("p.js"));
    const QString out = dir.path() + "/public/min";
    // "%outname%" in the map flag stands for the output's name, and sourceMap asks for a map.
    TCRunRequest run = request(Js, Closure, dir.path() + "/src", out, {file},
                               {"--compilation_level", "SIMPLE_OPTIMIZATIONS", "--create_source_map=%outname%.map"});
    run.sourceMap = true;
    const CompileResult result = compileFor(run);

    QCOMPARE(result.successful(), QStringList{file});
    const QString output = result.outputPath(file);
    // The output ends with a sourceMappingURL naming the map by file name, so the map lies beside
    // the output.
    QVERIFY2(readFile(output).endsWith("//# sourceMappingURL=" + QFileInfo(output).fileName().toUtf8() + ".map\n"),
             readFile(output).constData());
    // The map is JSON.
    const QJsonObject map = QJsonDocument::fromJson(readFile(output + ".map")).object();
    const QJsonArray sources = map.value("sources").toArray();
    QCOMPARE(sources.size(), 1);
    // A browser resolves the sources relative to the map.
    const QString resolved = QDir::cleanPath(QFileInfo(output).path() + "/" + sources.at(0).toString());
    // Resolving the relative source from the map's folder must give the source itself. For
    // "src/app/p.js" the output folder is "public/min/app", so the source reads
    // "../../../src/app/p.js".
    QCOMPARE(resolved, file);
    // The map names its output by file name only.
    QCOMPARE(map.value("file").toString(), QFileInfo(output).fileName());
    QVERIFY(!map.value("mappings").toString().isEmpty());
    // Only the output and its map lie in the output folder.
    QCOMPARE(entriesBelow(QFileInfo(output).path()), QStringList({QFileInfo(output).fileName(), QFileInfo(output).fileName() + ".map"}));
}

// Two children compile different sources of the same name into the same output folder at once.
void TstRun::twoProgramsOneFolder()
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/out";
    writeFile(dir.path() + "/s1/app.js", longScript("first run"));
    // The second source is longer, so a mix of the two would show.
    writeFile(dir.path() + "/s2/app.js", longScript("second, longer run") + "var tail = 1;\n");

    std::unique_ptr<QProcess> first(startChildRun(QCoreApplication::applicationFilePath(), dir.path() + "/s1", out));
    std::unique_ptr<QProcess> second(startChildRun(QCoreApplication::applicationFilePath(), dir.path() + "/s2", out));
    // Both children run at once; their reports are read in turn.
    const QJsonObject reports[] = {childReport(first.get()), childReport(second.get())};

    // Each run compiled its file and names the bytes it wrote; the output is one run's whole output.
    const QByteArray output = readFile(out + "/app.js");
    // The output holds one run's marker and not the other's.
    const bool fromFirst = output.contains("\"first run\"");
    QVERIFY2(fromFirst != output.contains("\"second, longer run\""), output.left(200).constData());
    // One "var marker", so no two outputs were joined.
    QCOMPARE(output.count("var marker"), 1);
    for (int i = 0; i < 2; ++i) {
        const QString file = dir.path() + (i == 0 ? "/s1/app.js" : "/s2/app.js");
        // Both runs report success for their own file.
        QCOMPARE(stringList(reports[i].value("successful")), QStringList{file});
        if ((i == 0) == fromFirst)
            QCOMPARE(reports[i].value("sizes").toObject().value(file).toInt(), output.size());
    }
    // Each report holds one size.
    QCOMPARE(reports[0].value("sizes").toObject().size(), 1);
    // Only the output is left in the folder, with no temporary file from either run.
    QCOMPARE(entriesBelow(out), QStringList{"app.js"});
}

// A link left where an output goes must be replaced, not written through.
void TstRun::outputIsLink()
{
#ifdef Q_OS_WIN
    QSKIP("links are real links only elsewhere");
#endif
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QStringList files = writeSources(root, {"f1.js", "f2.js"});
    const QString out = dir.path() + "/out";
    QVERIFY(QDir().mkpath(out));
    // A link left where an output goes, pointing into the sources at a file that does not exist.
    QVERIFY(QFile::link("../src/new-from-f2.js", out + "/f2.js"));

    // f2.js's output goes to where the link stands.
    const CompileResult result = compileFor(request(Js, Yui, root, out, files));

    QCOMPARE(result.successful(), files);
    // Nothing was written through the link into the sources.
    QVERIFY(!QFile::exists(root + "/new-from-f2.js"));
    // The output is now a regular file.
    QVERIFY(!QFileInfo(out + "/f2.js").isSymLink());
    QVERIFY(readFile(out + "/f2.js").contains("\"f\""));
    // The source folder still holds just the two sources.
    QCOMPARE(QDir(root).entryList(QDir::Files), QStringList({"f1.js", "f2.js"}));
}

// Closure's warnings at ECMAScript 3 run to megabytes. The log must stay bounded and keep what a
// reader needs.
void TstRun::hugeToolOutput()
{
    // Closure warns about every "default" property at ECMAScript 3: megabytes of warnings.
    QByteArray script = "var o = {};\n";
    // 20000 lines, each assigning "o.default".
    for (int i = 0; i < 20000; ++i)
        script += "o.default = " + QByteArray::number(i) + ";\n";
    QTemporaryDir dir;
    const QString file = writeFile(dir.path() + "/src/big.js", script);

    TCRunRecorder events;
    const CompileResult result = compileFor(request(Js, Closure, dir.path() + "/src", dir.path() + "/out", {file}, {"--language_in=ECMASCRIPT3"}));

    QCOMPARE(result.successful(), QStringList{file});
    // The first and the last part are kept, with how much was left out between.
    const QString log = result.logText(file);
    // The log fits within the head and tail the tool output keeps, plus 1000 characters for notes.
    QVERIFY2(log.size() < TCToolOutput::HeadBytes + TCToolOutput::TailBytes + 1000, qPrintable(QString::number(log.size())));
    // The head keeps the first warning with its place.
    QVERIFY(log.contains(QLatin1String("big.js:2:2: WARNING")));
    // A note says how much was left out between head and tail.
    QVERIFY(log.contains(QLatin1String("bytes of the tool's output left out")));
    // The tool's closing count survives in the tail.
    QVERIFY2(log.contains(QLatin1String("0 error(s), 20000 warning(s)")), qPrintable(log.right(300)));
    // The file's report keeps its outcome line on top of a bounded block.
    const QStringList reports = events.fileDone();
    // One file gives one report block.
    QCOMPARE(reports.size(), 1);
    const QStringList lines = reports.first().split(QLatin1Char('\n'));
    // The report's first line is the outcome and the file name.
    QVERIFY2(lines.first().startsWith(QLatin1String("OK: big.js")), qPrintable(lines.first()));
    // The report is bounded to ReportLines plus two lines.
    QVERIFY(lines.size() <= CompileResult::ReportLines + 2);
    // The same warning over and over is said once, with its count.
    QVERIFY2(reports.first().contains(QLatin1String("[the same message ")), qPrintable(reports.first().left(2000)));
    // After the same warning is collapsed, the log holds "WARNING" once.
    QCOMPARE(log.count(QLatin1String("WARNING")), 1);
}

// Cut from the middle of a flood, the error that failed the file is still there, with its
// source line and caret.
void TstRun::errorsKeptFromTheCut()
{
    // The tool output is filled by hand, so the cut can be tested without running a tool.
    TCToolOutput output;
    const QByteArray warning = "Custom property reference encountered. in a.css at line 1 column 2:\n.a { }\n ^\n\n";
    // Three times the kept head and tail in warnings. Half-way through, the one error is added, so
    // it falls in the part that gets cut.
    const int copies = 3 * (TCToolOutput::HeadBytes + TCToolOutput::TailBytes) / warning.size();
    for (int i = 0; i < copies; ++i) {
        // Everything goes to standard error, as from the tool.
        output.append(warning, TCToolOutput::StandardError);
        if (i == copies / 2)
            output.append("tab-size is an unrecognized property in a.css at line 9 column 3:\npre { tab-size: 4; }\n  ^\n\n",
                          TCToolOutput::StandardError);
    }
    const QString text = output.text();
    // Output is bounded by head, tail and the room kept for errors.
    QVERIFY(text.size() < TCToolOutput::HeadBytes + TCToolOutput::TailBytes + TCToolOutput::KeptErrorBytes);
    QVERIFY(text.contains("bytes of the tool's output left out"));
    // The error is kept whole, with its source line and caret.
    QVERIFY2(text.contains("tab-size is an unrecognized property in a.css at line 9 column 3:\npre { tab-size: 4; }\n  ^\n"),
             qPrintable(text.mid(TCToolOutput::HeadBytes - 200, 600)));
    // Arranged for a failed file, it comes first.
    const QString arranged = TCToolMessages::arranged(TCToolId::Stylesheets, text, true);
    // Arranged as a failed file's log, it comes before the warnings.
    QVERIFY2(arranged.startsWith("tab-size is an unrecognized property"), qPrintable(arranged.left(600)));
}

void TstRun::nulInSource()
{
    QTemporaryDir dir;
    // The length is given explicitly, since a QByteArray built from a C string would stop at the
    // NUL. 11 bytes, the NUL, and 11 more make 23.
    const QString file = writeFile(dir.path() + "/src/nul.js", QByteArray("var a = 1;\n\0var b = 2;\n", 23));
    const CompileResult result =
        compileFor(request(Js, Closure, dir.path() + "/src", dir.path() + "/out", {file}));

    // Closure refuses the NUL.
    QCOMPARE(result.failed(), QStringList{file});
    // What follows the NUL in the tool's message is kept, the NUL shown as a mark.
    const QString log = result.logText(file);
    // The NUL shows as the symbol "␀" (U+2400), and the rest of the line is kept.
    QVERIFY2(log.contains(QStringLiteral("Character '\u2400' (U+0000) is not a valid identifier start char")), qPrintable(log));
    // The tool's count line after the NUL is kept too.
    QVERIFY2(log.contains(QLatin1String("error(s)")), qPrintable(log));
}

void TstRun::compiledWithErrors()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/site";
    const QString modern = writeFile(root + "/modern.html",
                                     "<html><head><script>\nclass A { #x = 1; get x() { return this.#x; } }\n"
                                     "const f = (a) => a?.b ?? 3;\n</script></head><body><p>  hi   there </p></body></html>\n");
    // A plain page beside it.
    const QString plain = writeFile(root + "/plain.html", sourceText("plain.html"));

    TCRunRecorder events;
    // HTML Compressor hands inline scripts to Closure Compiler.
    const CompileResult result = compileFor(request(Html, HtmlTool, root, dir.path() + "/out", {modern, plain}, {"--type", "html", "--compress-js", "--js-compressor", "closure"}));

    // The page works, its script left as it was: compiled, and said to be with errors.
    QCOMPARE(result.successful(), QStringList({modern, plain}));
    // The modern page compiles, but its errors are counted.
    const int errors = result.errorCount(modern);
    QVERIFY(errors > 0);
    // The plain page has none.
    QCOMPARE(result.errorCount(plain), 0);
    const QStringList reports = events.fileDone();
    QCOMPARE(reports.size(), 2);
    // The modern page's block says it compiled with errors and gives the count.
    QVERIFY2(reports.at(0).startsWith(QStringLiteral("OK, compiled with errors (%1): modern.html").arg(errors)), qPrintable(reports.at(0)));
    QVERIFY2(reports.at(1).startsWith(QLatin1String("OK: plain.html")), qPrintable(reports.at(1)));
    // The summary counts the page apart from the clean compiles.
    QVERIFY2(result.summary().contains(QStringLiteral("1 compiled with errors (%1)").arg(errors)), qPrintable(result.summary()));
}

// log is the tool's printed text, and failed says whether the file failed. expected is the text
// after arranging: nothing dropped except repeated lines, nothing reworded.
void TstRun::toolMessagesArranged_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("expected");

    const int closure = int(TCToolId::Closure);
    // The error moves to the front. The two "unused" warnings differ only in their places, so they
    // count as one message: the first is kept with a count note, and the second's source lines go.
    // The count and exit-code lines stay at the end.
    QTest::newRow("closure: the error before the warnings")
        << closure
        << "a.js:1:4: WARNING - [JSC_X] unused\n  1| var a;\n         ^\n"
           "a.js:9:4: WARNING - [JSC_X] unused\n  9| var b;\n         ^\n"
           "a.js:12:0: ERROR - [JSC_PARSE_ERROR] Parse error. '}' expected\n  12| }\n      ^\n"
           "1 error(s), 2 warning(s)\nThe tool ended with exit code 1; whatever it wrote is not used.\n"
        << true
        << "a.js:12:0: ERROR - [JSC_PARSE_ERROR] Parse error. '}' expected\n  12| }\n      ^\n"
           "a.js:1:4: WARNING - [JSC_X] unused\n  1| var a;\n         ^\n"
           "[the same message 2 times in all: the first is shown]\n"
           "1 error(s), 2 warning(s)\nThe tool ended with exit code 1; whatever it wrote is not used.\n";
    // A compiled file keeps its order but still collapses repeats.
    QTest::newRow("closure: a compiled file keeps its order")
        << closure << "a.js:1:4: WARNING - [JSC_X] unused\na.js:9:4: WARNING - [JSC_X] unused\n0 error(s), 2 warning(s)\n"
        << false << "a.js:1:4: WARNING - [JSC_X] unused\n[the same message 2 times in all: the first is shown]\n"
                    "0 error(s), 2 warning(s)\n";
    // Different wording keeps both warnings.
    QTest::newRow("closure: different warnings stay apart")
        << closure << "a.js:1:4: WARNING - [JSC_X] unused a\na.js:9:4: WARNING - [JSC_X] unused b\n" << false
        << "a.js:1:4: WARNING - [JSC_X] unused a\na.js:9:4: WARNING - [JSC_X] unused b\n";
    // YUI's error and the exception with its stack trace move first, in their order. Warnings come
    // after.
    QTest::newRow("yui: errors first, then the stack trace's order")
        << int(TCToolId::Yui)
        << "[WARNING] 1:3:Try to use a single 'var' statement\n[WARNING] 4:3:Try to use a single 'var' statement\n"
           "[ERROR] 7:12:missing ; before statement\n"
           "org.mozilla.javascript.EvaluatorException: Compilation produced 1 syntax errors.\n\tat A.b(A.java:1)\n"
        << true
        << "[ERROR] 7:12:missing ; before statement\n"
           "org.mozilla.javascript.EvaluatorException: Compilation produced 1 syntax errors.\n\tat A.b(A.java:1)\n"
           "[WARNING] 1:3:Try to use a single 'var' statement\n[the same message 2 times in all: the first is shown]\n";
    // Each esbuild message keeps the blank lines, place and source line below it.
    QTest::newRow("esbuild: the place under the error goes with it")
        << int(TCToolId::Esbuild)
        << "▲ [WARNING] Comparison with -0 [equals-negative-zero]\n\n    /a.js:1:4:\n      1 │ x === -0\n\n"
           "▲ [WARNING] Comparison with -0 [equals-negative-zero]\n\n    /a.js:2:4:\n      2 │ y === -0\n\n"
           "✘ [ERROR] Expected \";\" but found \"x\"\n\n    /a.js:3:8:\n      3 │ const x x\n\n1 warning and 1 error\n"
        << true
        << "✘ [ERROR] Expected \";\" but found \"x\"\n\n    /a.js:3:8:\n      3 │ const x x\n\n"
           "▲ [WARNING] Comparison with -0 [equals-negative-zero]\n\n    /a.js:1:4:\n      1 │ x === -0\n"
           "[the same message 2 times in all: the first is shown]\n\n1 warning and 1 error\n";
    // The log line heading a SEVERE message moves with it, as does the source line with caret.
    QTest::newRow("a logged compiler error keeps its source line")
        << int(TCToolId::HtmlCompressor)
        << "Dec 1, 2026 9:00:01 AM com.google.X warn\nWARNING: slow\n"
           "Dec 1, 2026 9:00:01 AM com.google.X println\nSEVERE: source.js:1: ERROR - Parse error. syntax error\n"
           "var a = ;\n        ^\n\n"
        << true
        << "Dec 1, 2026 9:00:01 AM com.google.X println\nSEVERE: source.js:1: ERROR - Parse error. syntax error\n"
           "var a = ;\n        ^\n\n"
           "Dec 1, 2026 9:00:01 AM com.google.X warn\nWARNING: slow\n";
    // Two log entries that differ only in the time they were logged collapse. The exception goes
    // first.
    QTest::newRow("java log lines said once")
        << int(TCToolId::HtmlCompressor)
        << "Dec 1, 2026 9:00:01 AM com.google.X run\nWARNING: slow\nDec 1, 2026 9:00:02 AM com.google.X run\nWARNING: slow\n"
           "java.lang.IllegalStateException: broken\n\tat A.b(A.java:1)\n"
        << true
        << "java.lang.IllegalStateException: broken\n\tat A.b(A.java:1)\n"
           "Dec 1, 2026 9:00:01 AM com.google.X run\nWARNING: slow\n[the same message 2 times in all: the first is shown]\n";
}

// What a tool printed, in the order a reader needs: what made the file fail first, a
// warning repeated over the file once with its count. No line of the tool's is reworded.
void TstRun::toolMessagesArranged()
{
    // A tool id from the row.
    QFETCH(int, tool);
    QFETCH(QString, log);
    QFETCH(bool, failed);
    QFETCH(QString, expected);
    // Compared in full, so no line may be reworded.
    QCOMPARE(TCToolMessages::arranged(TCToolId(tool), log, failed), expected);
}

// A current style sheet: Closure Stylesheets warns about every custom property before its one
// error. The file's log starts with that error and names the options that let it through.
void TstRun::stylesheetsErrorFirst()
{
    // Thirty uses of a custom property, then one property Closure Stylesheets does not know.
    QTemporaryDir dir;
    // One custom property defined at the root, then 30 rules using it, each one warning.
    QByteArray sheet = ":root { --main: red; }\n";
    for (int i = 0; i < 30; ++i)
        sheet += ".c" + QByteArray::number(i) + " { color: var(--main); }\n";
    // The sheet's only error, on its last line.
    sheet += "pre { tab-size: 4; }\n";
    const QString file = writeFile(dir.path() + "/src/site.css", sheet);
    const CompileResult result = compileFor(request(Css, Stylesheets, dir.path() + "/src", dir.path() + "/out", {file}));
    QCOMPARE(result.failed(), QStringList{file});
    // Empty lines are skipped, so value(0) is the first line with text.
    const QStringList lines = result.logText(file).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.value(0).startsWith("tab-size is an unrecognized property in "), qPrintable(result.logText(file)));
    // The 30 warnings collapse to one with their count.
    QVERIFY2(result.logText(file).contains("[the same message 30 times in all: the first is shown]"),
             qPrintable(result.logText(file)));
    QCOMPARE(result.logText(file).count("Custom property reference encountered"), 1);
    // The last line names the option that lets the property through and points to esbuild.
    QVERIFY2(lines.last().contains("\"Allow Unrecognized properties\"") && lines.last().contains("esbuild"),
             qPrintable(result.logText(file)));
    // Ticked, the sheet compiles.
    const CompileResult allowed = compileFor(request(Css, Stylesheets, dir.path() + "/src", dir.path() + "/allowed",
                                                     {file}, {"--allow-unrecognized-properties"}));
    // With "--allow-unrecognized-properties" the sheet compiles.
    QCOMPARE(allowed.successful(), QStringList{file});
}

// A merged run without HOME must still find somewhere for its pieces, and make nothing at "/".
void TstRun::noHome()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QStringList files = writeSources(root, {"one.js", "two.js"});
    // The root folder's listing before the run.
    const QStringList topBefore = QDir("/").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QByteArray home = qgetenv("HOME");
    qunsetenv("HOME");
    // HOME is restored on every way out of the test, since later tests and tools need it.
    auto restore = qScopeGuard([&] { qputenv("HOME", home); });

    const CompileResult result =
        compileFor(asMerged(request(Js, Yui, root, dir.path() + "/out/all.js", files)));

    // Both files compile.
    QCOMPARE(result.successful(), files);
    // The merged file holds both pieces.
    QVERIFY(readFile(dir.path() + "/out/all.js").contains("// Data 2"));
    // Nothing was made at the top of the file system.
    QCOMPARE(QDir("/").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), topBefore);
}

// temporaryToo says whether the temporary folder is also made unusable.
void TstRun::unusableDataFolder_data()
{
    QTest::addColumn<bool>("temporaryToo");
    QTest::newRow("data folder below a file") << false;
    QTest::newRow("the temporary folder too") << true;
}

// The child's data folder lies below a regular file, and in the second row its temporary folder
// too.
void TstRun::unusableDataFolder()
{
    QFETCH(bool, temporaryToo);
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QStringList files = writeSources(root, {"one.js", "two.js"});
    // A regular file where folders would be needed.
    const QString blocker = writeFile(dir.path() + "/a file", "not a folder");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points into the test folder. The child does not turn on test mode, so it must not reach
    // the real data folder.
    environment.insert("HOME", dir.path() + "/home");
    // The data folder would have to be made below a regular file.
    environment.insert("XDG_DATA_HOME", blocker);
    if (temporaryToo)
        environment.insert("TMPDIR", blocker);

    // The child merges the sources, so it needs a place for pieces.
    std::unique_ptr<QProcess> child(
        startChildRun(QCoreApplication::applicationFilePath(), root, dir.path() + "/out/all.js", true, environment));
    const QJsonObject report = childReport(child.get());

    if (!temporaryToo) {
        // With only the data folder blocked, the merged run still succeeds.
        QCOMPARE(stringList(report.value("successful")), files);
        return;
    }
    // With both blocked, every file fails.
    QCOMPARE(stringList(report.value("failed")), files);
    const QString log = report.value("logs").toObject().value(files.first()).toString();
    // The log names the blocked path as a folder.
    QVERIFY2(log.contains(blocker + "/"), qPrintable(log));
    // It never quotes an empty path.
    QVERIFY2(!log.contains(QLatin1String("\"\"")), qPrintable(log));
}

// replaced says whether the folder is made again right after it is deleted.
void TstRun::outputFolderRemoved_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("deleted") << false;
    QTest::newRow("deleted and made again") << true;
}

// The output folder is deleted while the first tool runs. Every file fails, and the run makes
// nothing in its place.
void TstRun::outputFolderRemoved()
{
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    QStringList files;
    // Long scripts give the timer time to act while the tool runs.
    for (const char *name : {"one", "two", "three"})
        files << writeFile(root + "/" + name + ".js", longScript(name));
    const QString out = dir.path() + "/out";

    // Once the first tool runs, the output folder goes.
    bool removed = false;
    // The timer is a local that outlives the run call, so its lambda's captures stay valid.
    QTimer watch;
    TCRunRecorder events;
    // One tool at a time.
    const CompileResult result = TCRunRecorder::run(request(Js, Yui, root, out, files), 1, [&](TCRun *run) {
        connect(&watch, &QTimer::timeout, [&, run] {
            // Acts once, as soon as a tool is seen running.
            if (!removed && whenRunning(run)) {
                removed = QDir(out).removeRecursively();
                // An empty folder made again at the same path.
                if (replaced)
                    QDir().mkpath(out);
            }
        });
        watch.start(10);
    });

    QVERIFY(removed);
    // All three files fail.
    QCOMPARE(result.failed(), files);
    for (const QString &file : files)
        QVERIFY2(result.logText(file).contains(QStringLiteral("the output folder \"%1\" is gone").arg(out)),
                 qPrintable(result.logText(file)));
    int notes = 0;
    for (const QString &message : events.fileDone())
        notes += message.startsWith(QStringLiteral("The output folder \"%1\" is gone").arg(out));
    QCOMPARE(notes, 1);
    // Nothing was made again in its place.
    QCOMPARE(QFileInfo::exists(out), replaced);
    // A folder made again stays empty.
    if (replaced)
        QCOMPARE(entriesBelow(out), QStringList());
}

// A tool killed from outside must end its file as crashed and leave the rest of the run going.
void TstRun::toolCrash()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    // The first script is long, so the timer can kill its tool while it runs.
    const QStringList files{writeFile(root + "/one.js", longScript("one")), writeFile(root + "/two.js", sourceText("two.js"))};
    const QString out = dir.path() + "/out";
    // The earlier output the crash must not replace.
    writeFile(out + "/one.js", "EARLIER one");

    bool killed = false;
    QTimer watch;
    // One tool at a time, so the second file starts only after the crash.
    const CompileResult result = TCRunRecorder::run(request(Js, Yui, root, out, files), 1, [&](TCRun *run) {
        connect(&watch, &QTimer::timeout, [&, run] {
            if (!killed && whenRunning(run)) {
                // whenRunning is called again, but within one timeout the state cannot have
                // changed.
                whenRunning(run)->kill();
                killed = true;
            }
        });
        watch.start(10);
    });

    QVERIFY(killed);
    // Only the killed file fails; the second compiles.
    QCOMPARE(result.failed(), QStringList{files.at(0)});
    QCOMPARE(result.successful(), QStringList{files.at(1)});
    // The log says the tool crashed.
    QVERIFY2(result.logText(files.at(0)).contains(QLatin1String("The tool crashed")), qPrintable(result.logText(files.at(0))));
    QCOMPARE(readFile(out + "/one.js"), QByteArray("EARLIER one"));
    // Only the two outputs lie in out; nothing is left by the killed tool.
    QCOMPARE(entriesBelow(out), QStringList({"one.js", "two.js"}));
}

// Stopping a run while its tools work must end them at once and record nothing.
void TstRun::stopRun()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    QStringList files;
    for (const char *name : {"one", "two", "three"})
        files << writeFile(root + "/" + name + ".js", longScript(name));
    const QString out = dir.path() + "/out";
    // Every file has an earlier output that must survive.
    for (const QString &file : files)
        writeFile(out + "/" + QFileInfo(file).fileName(), "EARLIER");

    // Stopped while its first tools run: they are gone, nothing is recorded, every earlier
    // output stays and no folder of the tools is left.
    QTimer watch;
    // The tools of the run at the moment it is stopped.
    QList<TCProcess *> tools;
    bool toolsGone = false;
    // Two tools at a time, so the stop catches more than one.
    const CompileResult result = TCRunRecorder::run(request(Js, Yui, root, out, files), 2, [&](TCRun *run) {
        connect(&watch, &QTimer::timeout, [&, run] {
            // hasEnded keeps this from acting again after the stop.
            if (!run->hasEnded() && whenRunning(run)) {
                tools = run->toolProcesses();
                run->stop();
                // Each tool is already not running when stop() returns, so stop does not leave
                // them to end later.
                toolsGone = std::all_of(tools.begin(), tools.end(),
                                        [](TCProcess *tool) { return tool->state() == QProcess::NotRunning; });
            }
        });
        watch.start(10);
    });

    QVERIFY(!tools.isEmpty());
    QVERIFY(toolsGone);
    // Every file stays pending: none is recorded as failed or successful.
    QCOMPARE(result.pending(), files);
    // A stopped run ends as an error.
    QVERIFY(result.isError());
    for (const QString &file : files)
        QCOMPARE(readFile(out + "/" + QFileInfo(file).fileName()), QByteArray("EARLIER"));
    // Only the earlier outputs remain; no working folder is left.
    QCOMPARE(entriesBelow(out), QStringList({"one.js", "three.js", "two.js"}));
}

// A tool started once per batch must write exactly what one start per file writes.
void TstRun::batchEqualsOwnStarts_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("text"); // every source's, "NAME" standing for its name
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("sourceMap");
    QTest::addColumn<bool>("merged");

    // A legal comment, a function and non-ASCII text, each naming its file.
    const QByteArray script = "/*! licence of NAME */\nfunction add(first, second) {\n    var total = first + second;\n"
                              "    return total;\n}\nvar marker = \"NAME é ü\";\nconsole.log(add(1, 2), marker);\n";
    // A module with an import, exports and a private field.
    const QByteArray module = "/*! licence of NAME */\nimport { helper } from \"./helper.js\";\n"
                              "export const label = \"NAME é ü\";\nexport function compute(first, second) {\n"
                              "  const total = first + second;\n  return helper(total) * 2;\n}\n"
                              "export class Counter { #count = 0; next() { return ++this.#count; } }\n";
    // A style sheet with nesting and a colour with alpha.
    const QByteArray style = "/*! licence of NAME */\n.header { color: #ff0000; margin: 0px 0px; }\n"
                             ".nav { & a { color: rgb(0 0 255 / 50%); } }\n.label::after { content: \"NAME é\"; }\n";
    // esbuild's minify flags plus UTF-8 output.
    const QStringList minify{"--minify-whitespace", "--minify-identifiers", "--minify-syntax", "--charset=utf8"};

    QTest::newRow("scripts") << Js << script << minify << false << false;
    QTest::newRow("scripts, source maps") << Js << script << minify + QStringList{"--sourcemap"} << true << false;
    // Legal comments go to a separate file, and the maps carry no source text.
    QTest::newRow("modules, source maps without sources, legal comments apart")
        << Js << module
        << minify + QStringList{"--target=es2020", "--legal-comments=external", "--sourcemap", "--sources-content=false"}
        << true << false;
    // A target list makes esbuild lower the nesting.
    QTest::newRow("style sheets") << Css << style << minify + QStringList{"--target=chrome109,firefox115,safari15.6"}
                                  << false << false;
    QTest::newRow("style sheets, source maps") << Css << style << minify + QStringList{"--sourcemap"} << true << false;
    // Merged rows compare the merged file.
    QTest::newRow("merged scripts") << Js << script << minify << false << true;
    QTest::newRow("merged modules, source maps") << Js << module << minify + QStringList{"--sourcemap"} << true << true;
    QTest::newRow("merged style sheets") << Css << style << minify << false << true;
}

// Each output, side files and source maps included, is the one a start of the file's own writes;
// names a batch's entry cannot hold go alone.
void TstRun::batchEqualsOwnStarts()
{
    // The same files are compiled with batching and without. The folders must hold the same
    // entries with the same bytes.
    QFETCH(int, page);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, arguments);
    QFETCH(bool, sourceMap);
    QFETCH(bool, merged);

    const QString suffix = page == Css ? "css" : "js";
    // Names with pattern characters, "=", "?", blanks and non-ASCII must run alone or be handled
    // within a batch.
    QStringList names{"a", "sub/b", "é ü/c d", "x*[1]{2}", "p=q", "deep/er/r?s", "v", "w"};
    for (QString &name : names)
        name += "." + suffix;
    // Scripts add other script endings.
    if (page == Js)
        names << "m.mjs" << "n.mjs" << "k.cjs" << "j.jsx";
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    QStringList files;
    for (const QString &name : names)
        files << writeFile(root + "/" + name, QByteArray(text).replace("NAME", name.toUtf8()));

    QHash<bool, QString> outputs;
    // With batching first, then one start per file.
    for (const bool batching : {true, false}) {
        const QString out = dir.path() + (batching ? "/batched/out" : "/own/out");
        outputs.insert(batching, out);
        // The Yui mode is ignored, since esbuildRun forces esbuild.
        TCRunRequest run = request(page, Yui, root, merged ? out + "/all." + suffix : out, files, arguments, merged);
        run.sourceMap = sourceMap;
        int starts = 0;
        const CompileResult result = esbuildRun(run, batching, &starts);
        // Every file must compile in both passes. On failure the first failed file's log is shown.
        QVERIFY2(result.successful() == files, qPrintable(result.logText(result.failed().value(0))));
        if (batching)
            QVERIFY2(starts <= files.size() / 2, qPrintable(QString::number(starts)));
        else
            QCOMPARE(starts, int(files.size()));
    }
    const QStringList entries = entriesBelow(outputs.value(true));
    // The same entry names in both folders, side files and maps included.
    QCOMPARE(entries, entriesBelow(outputs.value(false)));
    // At least the merged file, or one output per file.
    QVERIFY(entries.size() >= (merged ? 1 : files.size()));
    for (const QString &entry : entries) {
        const QString batched = outputs.value(true) + "/" + entry;
        // Files are compared byte for byte; folders are skipped.
        if (QFileInfo(batched).isFile())
            QVERIFY2(readFile(batched) == readFile(outputs.value(false) + "/" + entry), qPrintable(entry));
    }
}

// A failing file makes a batch write nothing. The run must start the failing files alone and the
// rest in one more batch.
void TstRun::batchFailures_data()
{
    QTest::addColumn<QStringList>("names"); // "bad" ones fail, "gone" ones are deleted before the run
    QTest::addColumn<int>("starts");       // of the tool, one at a time

    // Builds 40 names, "f00.js" to "f39.js". special swaps the template at chosen places: {17,
    // "bad%1"} makes "bad17.js".
    const auto names = [](const QMap<int, QString> &special) {
        QStringList list;
        for (int i = 0; i < 40; ++i)
            list << special.value(i, QStringLiteral("f%1")).arg(i, 2, 10, QLatin1Char('0')) + QStringLiteral(".js");
        return list;
    };
    // One failing start, then one for the other 39.
    QTest::newRow("one bad among many") << names({{17, "bad%1"}}) << 2;
    // Failures at both ends still take two starts.
    QTest::newRow("first and last bad") << names({{0, "bad%1"}, {39, "bad é %1"}}) << 2;
    // A deleted file fails like a bad one.
    QTest::newRow("one gone") << names({{5, "gone%1"}}) << 2;
    // A warning does not fail its file or cost a start.
    QTest::newRow("bad, gone and a warning") << names({{3, "bad%1"}, {9, "warn%1"}, {30, "gone%1"}}) << 2;
    // With every file failing there is nothing left to retry, so one start.
    QTest::newRow("all bad") << QStringList{"bad1.js", "bad2.js", "bad3.js"} << 1;
}

// An error makes esbuild write nothing: the files it names fail alone with its message, and the
// others compile in one more start.
void TstRun::batchFailures()
{
    QFETCH(QStringList, names);
    QFETCH(int, starts);

    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    QStringList files;
    for (const QString &name : names) {
        // "bad" files do not parse. "warn" files parse with a warning. All others get the fixture
        // text.
        const QByteArray text = name.startsWith("bad") ? QByteArray("let x = {\n  y: 1 +\n};\n")
                                : name.startsWith("warn") ? QByteArray("let z = typeof x == \"undefinedd\";\n")
                                                          : sourceText(name);
        files << writeFile(root + "/" + name, text);
        // Its path stays in files, but the file is gone before the run.
        if (name.startsWith("gone"))
            QFile::remove(files.last());
    }
    const QString out = dir.path() + "/out";

    int started = 0;
    QStringList recorded;
    // Batching is on, with the tool's minify flag.
    const CompileResult result = esbuildRun(request(Js, Yui, root, out, files, {"--minify"}), true, &started, &recorded);

    // Files are recorded in request order despite the batches.
    QCOMPARE(recorded, files);
    QCOMPARE(started, starts);
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        const QString log = result.logText(file);
        // Nothing another file's start would have printed.
        for (const QString &other : files) {
            // No file's log may mention another file.
            if (other != file)
                QVERIFY2(!log.contains(other), qPrintable(log));
        }
        const QString name = names.at(i);
        if (name.startsWith("bad") || name.startsWith("gone")) {
            QVERIFY(result.failed().contains(file));
            // A failure carries esbuild's error naming the file and its exit code.
            QVERIFY2(log.contains("[ERROR]") && log.contains(file) && log.contains("exit code 1"), qPrintable(log));
            // No output for a failed file.
            QVERIFY(!QFile::exists(out + "/" + name));
            continue;
        }
        QVERIFY2(result.successful().contains(file), qPrintable(log));
        QVERIFY(!readFile(out + "/" + name).isEmpty());
        // Only the "warn" file's log holds something: its warning, with its place.
        if (name.startsWith("warn"))
            QVERIFY2(log.contains("[WARNING]") && log.contains(file + ":1:"), qPrintable(log));
        else
            QVERIFY2(log.isEmpty(), qPrintable(log));
    }
}

// afterFirst stops the run once some files are recorded, rather than while the first batch runs.
void TstRun::stopBatch_data()
{
    QTest::addColumn<bool>("afterFirst"); // stopped once a batch's files are recorded
    QTest::newRow("first batch running") << false;
    QTest::newRow("second batch running") << true;
}

// Stopped while a batch's tool runs: the tool is gone at once, what was recorded stays, every
// other file keeps its earlier output and no folder of the tools is left.
void TstRun::stopBatch()
{
    // Stopping a batch must keep what was recorded, and leave every other file's earlier output as
    // it was.
    QFETCH(bool, afterFirst);

    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QString out = dir.path() + "/out";
    QStringList files;
    QStringList names;
    // 400 long scripts below "sub", so batches take long enough to be stopped.
    for (int i = 0; i < 400; ++i) {
        names << QStringLiteral("sub/s%1.js").arg(i);
        files << writeFile(root + "/" + names.last(), longScript(QByteArray::number(i)));
        writeFile(out + "/" + names.last(), "EARLIER");
    }

    QTimer watch;
    QList<TCProcess *> tools;
    bool toolsGone = false;
    TCRunRequest run = request(Js, Yui, root, out, files, {"--minify"});
    run.tool = TCToolId::Esbuild;
    // One tool at a time.
    const CompileResult result = TCRunRecorder::run(run, 1, [&](TCRun *run) {
        connect(&watch, &QTimer::timeout, [&, run] {
            // The run is stopped only while a tool runs and, depending on the row, before or after
            // the first success.
            const QList<TCProcess *> running = run->toolProcesses();
            const bool busy = std::any_of(running.begin(), running.end(),
                                          [](TCProcess *tool) { return tool->state() == QProcess::Running; });
            // With afterFirst false this waits for no successes yet; with it true, for at least
            // one.
            if (run->hasEnded() || !busy || run->result().successful().isEmpty() == afterFirst)
                return;
            tools = running;
            run->stop();
            toolsGone = std::all_of(tools.begin(), tools.end(),
                                    [](TCProcess *tool) { return tool->state() == QProcess::NotRunning; });
        });
        // Polled every millisecond so the stop lands inside a batch.
        watch.start(1);
    });

    QVERIFY(!tools.isEmpty());
    QVERIFY(toolsGone);
    // Successes exist exactly when afterFirst asked for them.
    QCOMPARE(result.successful().isEmpty(), !afterFirst);
    // No file fails: each is successful or still pending, and successes come first in file order.
    QCOMPARE(result.successful() + result.pending(), files);
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray output = readFile(out + "/" + names.at(i));
        // A recorded file holds its own output; any other keeps its earlier one.
        QVERIFY2(result.successful().contains(files.at(i)) ? output.contains("\"" + QByteArray::number(i) + "\"")
                                                           : output == "EARLIER",
                 qPrintable(names.at(i)));
    }
    // Only the outputs and their "sub" folder; no working folder is left.
    QStringList expected = names + QStringList{"sub"};
    expected.sort();
    QCOMPARE(entriesBelow(out), expected);
}

// A batch's tool killed from outside: its files fail as a crashed start's file does, keeping
// their earlier outputs, and the next batch compiles.
void TstRun::batchCrash()
{
    // Killing a batch's tool must fail only that batch's files.
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QString out = dir.path() + "/out";
    QStringList files;
    QStringList names;
    // 300 long scripts, so the first batch is still running when the kill lands.
    for (int i = 0; i < 300; ++i) {
        names << QStringLiteral("s%1.js").arg(i);
        files << writeFile(root + "/" + names.last(), longScript(QByteArray::number(i)));
        writeFile(out + "/" + names.last(), "EARLIER");
    }

    bool killed = false;
    QTimer watch;
    TCRunRequest run = request(Js, Yui, root, out, files, {"--minify"});
    run.tool = TCToolId::Esbuild;
    // One tool at a time, esbuild.
    const CompileResult result = TCRunRecorder::run(run, 1, [&](TCRun *run) {
        connect(&watch, &QTimer::timeout, [&, run] {
            if (!killed && whenRunning(run)) {
                // whenRunning is called again, but within one timeout the state cannot have
                // changed.
                whenRunning(run)->kill();
                killed = true;
            }
        });
        watch.start(1);
    });

    QVERIFY(killed);
    // Some files failed, and some compiled in a later batch.
    QVERIFY(!result.failed().isEmpty());
    QVERIFY(!result.successful().isEmpty());
    // Failures then successes give the file list, so the killed batch led and nothing stayed
    // pending.
    QCOMPARE(result.failed() + result.successful(), files);
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray output = readFile(out + "/" + names.at(i));
        if (result.failed().contains(files.at(i))) {
            // Killed files fail as crashed and keep their earlier output.
            QVERIFY2(result.logText(files.at(i)).contains("The tool crashed"), qPrintable(result.logText(files.at(i))));
            QCOMPARE(output, QByteArray("EARLIER"));
        } else {
            QVERIFY2(output.contains("\"" + QByteArray::number(i) + "\""), qPrintable(names.at(i)));
        }
    }
    QStringList expected = names;
    expected.sort();
    // Only the outputs remain.
    QCOMPARE(entriesBelow(out), expected);
}

// The output path reaches the sources through a bind mount, so it is a different path to the same
// place. The run must still refuse.
void TstRun::sameFileByAnotherPath_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("names");  // below "site"
    QTest::addColumn<QString>("root");       // the run's root, below the test's folder
    QTest::addColumn<QString>("mounted");    // mounted on the target, below the test's folder
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QString>("reason");

    // The style sheets' folder is mounted where the outputs would go.
    QTest::newRow("style sheets' folder mounted where the output goes")
        << Css << Stylesheets << QStringList{"css/main.css"} << "site/css" << "site/css" << "alias/css"
        << "alias/css" << false << "cannot be used: the output of";
    // The scripts' folder is mounted on the output folder itself.
    QTest::newRow("scripts' folder mounted on the output folder")
        << Js << Yui << QStringList{"js/a.js", "js/b.js"} << "site/js" << "site/js" << "out" << "out" << false
        << "cannot be used: the output of";
    // One source file is mounted on the merged output's path.
    QTest::newRow("source mounted on the merged output")
        << Js << Closure << QStringList{"js/a.js", "js/b.js"} << "site/js" << "site/js/b.js" << "out/all.js"
        << "out/all.js" << true << "is one of the source files";
}

// Refused as an output over a source is when reached by its own path.
void TstRun::sameFileByAnotherPath()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    QFETCH(QString, root);
    QFETCH(QString, mounted);
    QFETCH(QString, target);
    QFETCH(QString, destination);
    QFETCH(bool, merged);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QStringList files = writeSources(dir.path() + "/site", names);
    const QString source = dir.path() + "/" + mounted;
    const QString mountPoint = dir.path() + "/" + target;
    // The mount point must match the source: a folder for a folder, an empty file for a file.
    if (QFileInfo(source).isDir())
        QVERIFY(QDir().mkpath(mountPoint));
    else
        writeFile(mountPoint, QByteArray());
    // Unmounted when the test returns, whatever way it returns.
    const BindMount mount(source, mountPoint);
    if (!mount.why().isEmpty())
        QSKIP(qPrintable(mount.why()));

    TCRunRecorder events;
    const QString output = dir.path() + "/" + destination;
    // The root and destination from the row, relative to the test folder.
    const CompileResult result = compileFor(request(page, mode, dir.path() + "/" + root, output, files, {}, merged));

    // Refused before any tool starts, as an output over a source is by its own path.
    QVERIFY2(result.isError() && result.message().contains(reason) && result.message().contains(output),
             qPrintable(result.message()));
    // Nothing was recorded for any file.
    QVERIFY(result.successful().isEmpty() && result.failed().isEmpty());
    QVERIFY(events.fileDone().isEmpty());
    // Every source still holds its own text.
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(readFile(files.at(i)), sourceText(names.at(i)));
}

// tool is the TCToolId to run. fullDisk puts the output folder on a small filled disk. said is the
// line of the tool's the file fails with.
void TstRun::toolReportsFailure_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tool"); // a TCToolId
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("fullDisk"); // the output folder is on a disk with little room
    QTest::addColumn<QString>("said");  // the tool's line the file fails with

    QByteArray page1;
    // 3000 paragraphs make a page whose compressed output exceeds the room left on the small disk.
    for (int i = 0; i < 3000; ++i)
        page1 += "<p>  paragraph " + QByteArray::number(i) + "   with   some    text  </p>\n";
    QTest::newRow("HTML Compressor on a full disk")
        << Html << int(TCToolId::HtmlCompressor) << "big.html" << "<html><body>\n" + page1 + "</body></html>\n" << true
        << "ERROR: No space left on device";
    // esbuild reports the unclosed "(" yet still ends with 0.
    QTest::newRow("esbuild and a style sheet that does not parse")
        << Css << int(TCToolId::Esbuild) << "broken.css"
        << QByteArray(".a{color:red}\n@media (min-width: 600px { .y{color:red} }\n.z{color:blue}\n") << false
        << "[css-syntax-error]";
}

void TstRun::toolReportsFailure()
{
    QFETCH(int, page);
    QFETCH(int, tool);
    QFETCH(QString, name);
    QFETCH(QByteArray, source);
    QFETCH(bool, fullDisk);
    QFETCH(QString, said);

    QTemporaryDir dir;
    const QString disk = dir.path() + "/disk";
    // The folder exists either way: mounted when fullDisk is set, plain otherwise.
    QDir().mkpath(disk);
    if (fullDisk) {
        // An empty result means the disk is mounted.
        if (const QString why = mountSmallDisk(disk); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    // Unmounted on every way out, but only when mounted.
    auto unmount = qScopeGuard([&] {
        if (fullDisk)
            QProcess::execute(QStringLiteral("umount"), {disk});
    });
    const QString outputs = disk + "/out";
    // Written before the disk is filled, so the earlier output exists.
    writeFile(outputs + "/" + name, "EARLIER");
    // Room for a little: the tool's output is cut off where the disk ends.
    if (fullDisk)
        fillDisk(disk, 8 * 1024);
    // The source lies off the small disk.
    const QString file = writeFile(dir.path() + "/src/" + name, source);
    // Mode 0, with the tool set by the row.
    TCRunRequest run = request(page, 0, dir.path() + "/src", outputs, {file});
    run.tool = TCToolId(tool);

    const CompileResult result = compileFor(run);

    // The tool ended with 0, yet the file fails with what the tool said; the earlier output stays.
    QCOMPARE(result.failed(), QStringList{file});
    QVERIFY(result.successful().isEmpty());
    const QString log = result.logText(file);
    // The log quotes the tool's line and says the file was not compiled because of it.
    QVERIFY2(log.contains(said) && log.contains(QLatin1String("Not compiled: the tool said")), qPrintable(log));
    // The earlier output stays byte for byte.
    QCOMPARE(readFile(outputs + "/" + name), QByteArray("EARLIER"));
    // Nothing but the earlier output remains in the folder.
    QCOMPARE(entriesBelow(outputs), QStringList{name});
}

// tool decides whether the tool starts once per file or once per batch.
void TstRun::workingFoldersOfOtherRuns_data()
{
    QTest::addColumn<int>("tool"); // TCToolId
    QTest::newRow("a tool started per file") << int(TCToolId::Yui);
    QTest::newRow("a tool started per batch") << int(TCToolId::Esbuild);
}

// Working folders of other runs in the same output folder: a dead one is cleared, while one being
// set up and a live one are left alone.
void TstRun::workingFoldersOfOtherRuns()
{
    QFETCH(int, tool);
    QTemporaryDir dir;
    const QStringList files = writeSources(dir.path() + "/src", {"a.js", "b.js"});
    const QString out = dir.path() + "/out";
    // A killed run's folder: unlocked, a piece of output left in it.
    writeFile(out + "/.tc-Dead01/.tc-live", QByteArray());
    // The dead run's partial output.
    writeFile(out + "/.tc-Dead01/a.js", "PARTIAL");
    // A folder still being set up holds no lock file yet.
    writeFile(out + "/.tc-New001/a.js", "STARTING");
    // Another run into the same folder, live.
    TCLiveFolder live(out + "/.tc-XXXXXX");
    // The live folder is made from the template and held for the whole test.
    QVERIFY2(live.isValid(), qPrintable(live.errorString()));
    // Its working file must survive the run.
    writeFile(live.filePath("b.js"), "WORKING");
    // The live folder's generated name, for the expected listing.
    const QString liveName = QFileInfo(live.path()).fileName();
    // The same in the folder of a merged run's pieces.
    const QString pieces = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/temp";
    // The merged runs' pieces folder gets a dead run too.
    writeFile(pieces + "/run-Dead01/.tc-live", QByteArray());
    writeFile(pieces + "/run-Dead01/piece-1.js", "PARTIAL");

    TCRunRequest separate = request(Js, Yui, dir.path() + "/src", out, files);
    separate.tool = TCToolId(tool);
    // A separate run into the same folder.
    const CompileResult result = compileFor(separate);
    QCOMPARE(result.successful(), files);
    // The dead folder is gone. The new one and the live one stay with their contents, beside the
    // two outputs.
    QStringList kept{".tc-New001", ".tc-New001/a.js", liveName, liveName + "/.tc-live", liveName + "/b.js", "a.js", "b.js"};
    kept.sort();
    QCOMPARE(entriesBelow(out), kept);
    // The live run's file is untouched.
    QCOMPARE(readFile(live.filePath("b.js")), QByteArray("WORKING"));

    // A merged run into the same folder clears the dead pieces.
    TCRunRequest merged = request(Js, Yui, dir.path() + "/src", out + "/all.js", files, {}, true);
    merged.tool = TCToolId(tool);
    QCOMPARE(compileFor(merged).successful(), files);
    // The dead run's pieces are gone too.
    QCOMPARE(temporaryLeftovers(), QStringList());
}

// Names starting with "@" must reach the tool as file names.
void TstRun::namesStartingWithAt_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    // Both read an argument that starts with "@" as a file of more arguments.
    QTest::newRow("Closure Compiler") << Js << Closure << "@at.js";
    QTest::newRow("Closure Stylesheets") << Css << Stylesheets << "@at.css";
}

// The file compiles, and its output is found under its own name.
void TstRun::namesStartingWithAt()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QStringList files = writeSources(dir.path() + "/src", {name});
    const CompileResult result = compileFor(request(page, mode, dir.path() + "/src", dir.path() + "/out", files));
    // The log is shown if the file fails.
    QVERIFY2(result.successful() == files, qPrintable(result.logText(files.first())));
    // A non-empty output exists under the "@" name.
    QVERIFY(QFileInfo(dir.path() + "/out/" + name).size() > 0);
}

// The folder scan gives a fixed order, and a merged run keeps that order in its pieces.
void TstRun::scannedFolderOrder()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/js";
    // Written in another order than their names': the listing's order must not matter.
    const QStringList names{"03-app.js", "lib/01-first.js", "01-jquery.js", "lib/00-base/deep.js", "02-plugin.js"};
    // Written in another order than the expected one.
    writeSources(root, names);
    // Only scripts are collected.
    const TCFileSet scanned = TCFolderWalk::scan(root, TCFileType::Javascript);
    // In lib, "01-first.js" comes before the sub-folder "00-base", although "00" sorts first by
    // name.
    const QStringList inOrder = under(root, {"01-jquery.js", "02-plugin.js", "03-app.js", "lib/01-first.js",
                                             "lib/00-base/deep.js"});
    // A folder's files by name, then its sub-folders, each the same way.
    QCOMPARE(scanned.files(), inOrder);

    const CompileResult result =
        compileFor(request(Js, Yui, root, dir.path() + "/all.js", scanned.files(), {}, true));
    // The merged run records them in the scanned order.
    QCOMPARE(result.successful(), inOrder);
    const QByteArray merged = readFile(dir.path() + "/all.js");
    int last = -1;
    // The markers appear in the merged file in the same order. A missing one gives -1, which is
    // never after last.
    for (const QByteArray marker : {"jquery", "plugin", "app", "first", "deep"}) {
        const int at = merged.indexOf("\"" + marker + "\"");
        QVERIFY2(at > last, (marker + ": " + merged).constData());
        last = at;
    }
}

// Two ways to start: with "--compile-in-copy", a root, a destination and an optional mode, it
// compiles once and prints its report; otherwise it runs the tests.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // At least the flag, a root and a destination.
    if (argc >= 4 && qstrcmp(argv[1], "--compile-in-copy") == 0) {
        // The fifth argument, when present, is the mode.
        const QString mode = argc > 4 ? app.arguments().at(4) : QString();
        // "esbuild" and "minify" pick those tools; anything else, including "merged" and "css",
        // means YUI Compressor.
        const TCToolId tool = mode == QLatin1String("esbuild") ? TCToolId::Esbuild
                            : mode == QLatin1String("minify")  ? TCToolId::Minify
                                                               : TCToolId::Yui;
        // "merged" makes the run merged and "css" compiles style sheets.
        return compileInCopy(app.arguments().at(2), app.arguments().at(3), mode == QLatin1String("merged"), tool,
                             mode == QLatin1String("css"));
    }
    // The test object runs only when the program is not a compiling child.
    TstRun test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_run.moc"
