// The program without a window, run as users run it: tc-compiler --run, a separate process,
// the real tools.
#include "tcfixtures.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <QScopeGuard>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using TCFixtures::ProgramRun;

// Tests of the program run from the command line as a separate process with the real tools; each
// slot builds its own project folder under m_dir, runs the program there and checks its exit code,
// standard output, standard error and the files it left.
class TstCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void threeSectionsWithFailures();
    void jsonReport();
    void runs_data();
    void runs();
    void noDisplayNeeded_data();
    void noDisplayNeeded();
    void stopStopsEveryTool_data();
    void projectArgumentOpensTheWindow();
    void progressLineOnlyOnATerminal();
    void stopStopsEveryTool();
    void leftOutNamed();
    void compiledWithErrors();
    void upToDateEntriesNameTheirOutput();
    void missingFolderInTheReport();
    void killedProgram_data();
    void killedProgram();
    void reportNotWritten_data();
    void reportNotWritten();
    void outputsOutsideTheProject_data();
    void outputsOutsideTheProject();

private:
    // Joins a name onto the temporary folder; every test passes a name of its own, so no run sees
    // another's sources or outputs.
    QString site(const QString &name) const { return m_dir.filePath(name); }

    // Created in the constructor and checked in initTestCase; removed with everything under it
    // when the test object is destroyed.
    QTemporaryDir m_dir;
};

namespace {

// A site with a JavaScript, a CSS and an HTML section, one file of each failing.
const QByteArray kSiteProject = R"({
  "tcProject": 1,
  "javascript": {"files": ["js/app.js", "js/bad.js"], "output": "dist/js", "compiler": "closure"},
  "css": {"folders": ["css"], "output": "dist/css", "compiler": "stylesheets"},
  "html": {"files": ["index.html", "bad.html"], "output": "dist",
           "options": {"html": {"html": {"compressJs": true}}}}
}
)";

// The sources kSiteProject names, written by writeSources; the tests expect the three named bad to
// fail and the other three to compile.
const QStringList kSiteFiles{"js/app.js", "js/bad.js", "css/site.css", "css/bad.css", "index.html", "bad.html"};

// Splits on newlines and drops empty entries, so a trailing newline or a blank line adds nothing
// and an index into the result counts only lines with text.
QStringList lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines that report a file: a path, "compiled" or "failed".
QStringList fileLines(const ProgramRun &run)
{
    // Keeps the lines whose second two-space field is exactly "compiled" or "failed" and that do
    // not start with a blank, so the indented tool messages under a file are skipped. For example
    // "js/bad.js  failed  …" gives "js/bad.js failed", while "index.html  compiled with errors
    // (12)  …" and an up-to-date line are not matched.
    QStringList found;
    for (const QString &line : lines(run.standardOutput)) {
        const QStringList parts = line.split(QStringLiteral("  "));
        if (parts.size() >= 2 && !line.startsWith(QLatin1Char(' '))
            && (parts.at(1) == QLatin1String("compiled") || parts.at(1) == QLatin1String("failed")))
            found << parts.at(0) + QLatin1Char(' ') + parts.at(1);
    }
    return found;
}

// Running processes whose parent is pid, by their command name.
QList<qint64> childProcesses(qint64 pid, const QByteArray &command)
{
    // Each numeric entry of /proc is a process; its stat line gives the state and the parent id.
    QList<qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, the last ")" ends it.
        const QByteArray stat = TCFixtures::readFile(QStringLiteral("/proc/%1/stat").arg(child));
        // The last ")" is used because the command name between the parentheses may itself hold
        // ")" or blanks. An empty stat gives -1, and the check two lines down skips the entry.
        const int close = stat.lastIndexOf(')');
        // Skipping ") " leaves "state ppid …", so field 0 is the one-letter state and field 1 the
        // parent's pid.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (close < 0 || fields.size() < 2 || fields.at(1).toLongLong() != pid)
            continue;
        // The name is the text between the first "(" and the last ")"; a zombie ("Z") has already
        // ended and is not counted as running.
        if (stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1) == command && fields.at(0) != "Z")
            children << child;
    }
    return children;
}

bool alive(qint64 pid)
{
    const QByteArray stat = TCFixtures::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // Gone when the stat cannot be read (empty) or the state letter right after ") " is Z, an
    // ended process not yet reaped.
    return !stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

// Runs once before every other slot; if the temporary folder or the program is missing, no test
// can run.
void TstCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(TCFixtures::program()).isExecutable(), qPrintable(TCFixtures::program()));
}

// Exit code 1: the run went through, but at least one file failed.
void TstCommandLine::threeSectionsWithFailures()
{
    const QString folder = site("three");
    TCFixtures::writeSources(folder, kSiteFiles);
    TCFixtures::writeFile(folder + "/site.tcproj", kSiteProject);
    const ProgramRun run = TCFixtures::runProgram({"--run", "site.tcproj"}, folder);
    QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 1, qPrintable(run.describe()));
    // One line per file, in section order, each file in its run order; the scan takes a
    // folder's files by name.
    QCOMPARE(fileLines(run), (QStringList{"js/app.js compiled", "js/bad.js failed", "css/bad.css failed",
                                          "css/site.css compiled", "index.html compiled", "bad.html failed"}));
    // Kept to find the indented lines that follow each failed file.
    const QStringList out = lines(run.standardOutput);
    // Under each failed file, what its tool said about it.
    for (const QString &failed : QStringList{"js/bad.js", "css/bad.css", "bad.html"}) {
        // Escaped so the dots in a path match only dots; anchored so the path must start the line.
        const int at = out.indexOf(QRegularExpression("^" + QRegularExpression::escape(failed) + "  failed.*"));
        // The line right after the failed file must be indented four spaces and hold text: the
        // tool's own words.
        QVERIFY2(at >= 0 && at + 1 < out.size() && out.at(at + 1).startsWith("    ") && out.at(at + 1).trimmed().size() > 0,
                 qPrintable(run.describe()));
    }
    // The JavaScript tool's message is passed through with its path, line, column and error code.
    QVERIFY2(run.standardOutput.contains("js/bad.js:2:0: ERROR - [JSC_PARSE_ERROR]"), qPrintable(run.describe()));
    QVERIFY2(run.standardOutput.contains("Parse error in"), qPrintable(run.describe()));
    // The summary is the last line: counts of compiled and failed files, then more text after the
    // dot.
    QVERIFY2(out.last().startsWith("3 compiled, 3 failed · "), qPrintable(out.last()));
    // The compiled files' outputs, and none of the failed ones'.
    for (const QString &output : QStringList{"dist/js/app.js", "dist/css/site.css", "dist/index.html"})
        QVERIFY2(QFileInfo(folder + "/" + output).size() > 0, qPrintable(output));
    // A failed file leaves no output behind, not even an empty one.
    for (const QString &output : QStringList{"dist/js/bad.js", "dist/css/bad.css", "dist/bad.html"})
        QVERIFY2(!QFileInfo::exists(folder + "/" + output), qPrintable(output));
    // Piped, no progress line is drawn.
    QVERIFY2(!run.standardError.contains('\r'), run.standardError.constData());
}

// With --json, standard output holds one JSON object and nothing else, so it must parse as a
// whole.
void TstCommandLine::jsonReport()
{
    const QString folder = site("json");
    TCFixtures::writeSources(folder, kSiteFiles);
    TCFixtures::writeFile(folder + "/site.tcproj", kSiteProject);
    const ProgramRun run = TCFixtures::runProgram({"--run", "site.tcproj", "--json"}, folder);
    QCOMPARE(run.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.standardOutput, &error);
    QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(run.describe()));
    const QJsonObject report = document.object();
    // QJsonObject keeps its keys sorted, so this compares the exact set of keys: a key added or
    // missing fails.
    QCOMPARE(report.keys(), (QStringList{"compiled", "failed", "files", "leftOut"}));
    QCOMPARE(report.value("leftOut").toArray(), QJsonArray());
    QCOMPARE(report.value("compiled").toInt(), 3);
    QCOMPARE(report.value("failed").toInt(), 3);
    const QJsonArray files = report.value("files").toArray();
    // One entry per input file, in the same order as the text lines: sections in order, a scanned
    // folder's files by name.
    QCOMPARE(files.size(), kSiteFiles.size());
    const QStringList sections{"javascript", "javascript", "css", "css", "html", "html"};
    // A scanned folder's files by name.
    const QStringList inputs{"js/app.js", "js/bad.js", "css/bad.css", "css/site.css", "index.html", "bad.html"};
    // An empty output marks a file expected to fail.
    const QStringList outputs{"dist/js/app.js", "", "", "dist/css/site.css", "dist/index.html", ""};
    for (int i = 0; i < files.size(); ++i) {
        const QJsonObject file = files.at(i).toObject();
        QCOMPARE(file.keys(),
                 (QStringList{"input", "inputBytes", "messages", "output", "outputBytes", "section", "status"}));
        QCOMPARE(file.value("section").toString(), sections.at(i));
        QCOMPARE(file.value("input").toString(), inputs.at(i));
        // inputBytes is the source's size on disk.
        QCOMPARE(file.value("inputBytes").toInt(), int(QFileInfo(folder + "/" + inputs.at(i)).size()));
        QVERIFY(file.value("messages").isArray());
        const bool compiled = !outputs.at(i).isEmpty();
        QCOMPARE(file.value("status").toString(), compiled ? QString("compiled") : QString("failed"));
        if (compiled) {
            QCOMPARE(file.value("output").toString(), outputs.at(i));
            QCOMPARE(file.value("outputBytes").toInt(), int(QFileInfo(folder + "/" + outputs.at(i)).size()));
        } else {
            // A failed file has null output and outputBytes, not missing keys, as the key check
            // above also needs.
            QVERIFY(file.value("output").isNull());
            QVERIFY(file.value("outputBytes").isNull());
            // A failure always carries at least one message.
            QVERIFY2(!file.value("messages").toArray().isEmpty(), qPrintable(inputs.at(i)));
        }
    }
}

// Each row: the project text, the arguments, the expected exit code, the file lines in order, a
// text expected on standard error and one expected on standard output starting a line. Exit code 0
// means all compiled, 1 means some file or folder failed, 2 means nothing ran.
void TstCommandLine::runs_data()
{
    QTest::addColumn<QByteArray>("project");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message"); // on standard error
    QTest::addColumn<QString>("said");    // on standard output, under a file

    // The arguments most rows start from; rows add to them.
    const QStringList run{"--run", "site.tcproj"};
    const QByteArray good = R"("javascript": {"files": ["js/app.js"], "output": "dist"})";
    // Wraps the section text in a version-1 project object.
    auto project = [](const QByteArray &sections) { return "{\"tcProject\": 1, " + sections + "}"; };
    QTest::newRow("all good") << project(good + R"(, "css": {"folders": ["css"], "output": "dist/css"})") << run << 0
                              << QStringList{"js/app.js compiled", "css/site.css compiled"} << "" << "";
    QTest::newRow("only one section")
        << project(good + R"(, "css": {"folders": ["css"], "output": "dist/css"})") << (run + QStringList{"--only", "css"})
        << 0 << QStringList{"css/site.css compiled"} << "" << "";
    // A missing file fails on its own line, and the next file still compiles.
    QTest::newRow("missing file") << project(R"("javascript": {"files": ["js/none.js", "js/app.js"], "output": "dist"})")
                                  << run << 1 << QStringList{"js/none.js failed", "js/app.js compiled"} << "" << "    missing";
    // A missing folder gives no file line, only a message on standard error, yet still makes the
    // exit code 1.
    QTest::newRow("missing folder")
        << project(R"("css": {"folders": ["gone", "css"], "output": "dist"})") << run << 1
        << QStringList{"css/site.css compiled"} << "css: the folder \"gone\" does not exist; the rest runs." << "";
    // js/app.js is a file, so no folder can be made under it. The expected path is built from the
    // row's tag because runs() names the folder after it: renaming the row breaks the message.
    QTest::newRow("unwritable output folder")
        << project(R"("javascript": {"files": ["js/app.js"], "output": "js/app.js/out"})") << run << 1
        << QStringList{"js/app.js failed"} << ""
        << "    The output folder \"" + site("runs/unwritable output folder") + "/js/app.js/out\" cannot be created or written.";
    // Checked before anything runs, hence 2: one unknown name in the browser list refuses the
    // whole project.
    QTest::newRow("value the tool cannot take")
        << project(R"("css": {"folders": ["css"], "output": "dist", "compiler": "esbuild",
                              "options": {"esbuild": {"browsers": "chrome109, netscape4"}}})")
        << run << 2 << QStringList() << "\"css\": Browsers to support: \"netscape4\" is not a browser name" << "";
    QTest::newRow("not JSON") << QByteArray("{\"tcProject\": 1,\n  \"css\": \n") << run << 2 << QStringList()
                              << "site.tcproj, line 3: not valid JSON" << "";
    QTest::newRow("wrong type") << project(R"("javascript": {"files": "js/app.js", "output": "dist"})") << run << 2
                                << QStringList() << "\"javascript.files\": must be a list of paths, not a string" << "";
    QTest::newRow("unknown compiler") << project(R"("javascript": {"output": "d", "compiler": "uglify"})") << run << 2
                                      << QStringList() << "\"javascript.compiler\": unknown compiler \"uglify\"" << "";
    QTest::newRow("newer version") << QByteArray("{\"tcProject\": 7}") << run << 2 << QStringList()
                                   << "\"tcProject\": version 7 is newer than this TC Compiler reads" << "";
    QTest::newRow("both output and mergeInto")
        << project(R"("javascript": {"files": ["js/app.js"], "output": "d", "mergeInto": "all.js"})") << run << 2
        << QStringList() << "\"javascript\": has both \"output\" and \"mergeInto\"" << "";
    QTest::newRow("neither output nor mergeInto") << project(R"("javascript": {"files": ["js/app.js"]})") << run << 2
                                                  << QStringList() << "\"javascript\": has neither" << "";
    // An empty project text means runs() writes no project file.
    QTest::newRow("no project file") << QByteArray() << QStringList{"--run", "none.tcproj"} << 2 << QStringList()
                                     << "none.tcproj: cannot be read" << "";
    QTest::newRow("unknown option") << project(good) << (run + QStringList{"--fast"}) << 2 << QStringList()
                                    << "Unknown option --fast." << "";
    QTest::newRow("unknown section") << project(good) << (run + QStringList{"--only", "php"}) << 2 << QStringList()
                                     << "--only takes javascript, css or html, not \"php\"." << "";
    QTest::newRow("section not in the project") << project(good) << (run + QStringList{"--only", "html"}) << 2
                                                << QStringList() << "the project has no html section" << "";
    // Without --run nothing runs, even when other options are given.
    QTest::newRow("no project") << QByteArray() << QStringList{"--json"} << 2 << QStringList()
                                << "Nothing to run: give a project with --run." << "";
    // The arguments' mistakes, said in the program's words rather than the parser's.
    QTest::newRow("value after =")
        << project(good + R"(, "css": {"folders": ["css"], "output": "dist/css"})") << (run + QStringList{"--only=css"})
        << 0 << QStringList{"css/site.css compiled"} << "" << "";
    // An option that takes a value fails when it is the last argument.
    QTest::newRow("value left out") << project(good) << (run + QStringList{"--only"}) << 2 << QStringList()
                                    << "--only needs a value." << "";
    // An argument starting with -- is not taken as --run's value.
    QTest::newRow("option in the value's place") << project(good) << QStringList{"--run", "--json", "site.tcproj"} << 2
                                                 << QStringList() << "--run needs a value." << "";
    // The arguments twice over give --run twice.
    QTest::newRow("option given twice") << project(good) << (run + run) << 2 << QStringList()
                                        << "--run is given twice." << "";
    // --json takes no value, so "--json=yes" is unknown as a whole.
    QTest::newRow("switch given a value") << project(good) << (run + QStringList{"--json=yes"}) << 2 << QStringList()
                                          << "Unknown option --json=yes." << "";
    // "--" is not treated as the end of the options.
    QTest::newRow("end of options") << project(good) << (run + QStringList{"--"}) << 2 << QStringList()
                                    << "Unknown option --." << "";
    // A bare argument is refused, and the message points to --run.
    QTest::newRow("project without --run") << project(good) << QStringList{"site.tcproj", "--json"} << 2
                                           << QStringList()
                                           << "Unexpected argument \"site.tcproj\": a project to run follows --run." << "";
    // A project's mistakes, said as what they are.
    QTest::newRow("folder among the files")
        << project(R"("css": {"files": ["css"], "output": "dist"})") << run << 1 << QStringList{"css failed"} << ""
        << "    is a folder, not a file: folders to scan belong in \"folders\"";
    // With output "." the outputs would go to js/, the sources' own folder, and js/app.js would be
    // overwritten; the file fails with exit 1 and nothing is compiled. The paths again come from
    // the row's tag.
    QTest::newRow("output into the project's folder")
        << project(R"("javascript": {"files": ["js/app.js"], "output": "."})") << run << 1
        << QStringList{"js/app.js failed"} << ""
        << "    The output folder \"" + site("runs/output into the project's folder") + "/js\" cannot be used: the output of \""
               + site("runs/output into the project's folder") + "/js/app.js\" would be written over a source file, and "
               "sources are left untouched. Choose another output folder. Nothing was compiled. (The output folder \".\" "
               "holds a folder named \"js\", as the sources' folder is named, and outputs go into such a folder.";
    // A mergeInto ending in "/" is refused before the run.
    QTest::newRow("merged into a folder")
        << project(R"("javascript": {"files": ["js/app.js"], "mergeInto": "newdir/"})") << run << 2 << QStringList()
        << "\"javascript.mergeInto\": \"newdir/\" names a folder" << "";
    // A misspelled key is no section; with no section left there is nothing to run.
    QTest::newRow("mistyped section key")
        << project(R"("javscript": {"files": ["js/app.js"], "output": "dist"})") << run << 2 << QStringList()
        << "nothing to run: \"javscript\" is no section" << "";
    // The same key twice in the JSON object is refused, not merged.
    QTest::newRow("section given twice")
        << project(good + ", " + good) << run << 2 << QStringList() << "\"javascript\": given twice" << "";
    // 1e308 is a number past any whole version; the message prints it as 1e+308.
    QTest::newRow("version past whole numbers")
        << QByteArray("{\"tcProject\": 1e308}") << run << 2 << QStringList()
        << "\"tcProject\": version 1e+308 is newer" << "";
}

// Runs one row of runs_data in a fresh folder named after the row's tag.
void TstCommandLine::runs()
{
    QFETCH(QByteArray, project);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    QFETCH(QString, said);
    // The tag becomes part of the folder, and so of the paths some rows expect in their messages.
    const QString folder = site(QString("runs/") + QTest::currentDataTag());
    // Every row gets the same two sources, even rows whose project names others.
    TCFixtures::writeSources(folder, {"js/app.js", "css/site.css"});
    // Rows with an empty project test a project file that does not exist.
    if (!project.isEmpty())
        TCFixtures::writeFile(folder + "/site.tcproj", project);
    const ProgramRun run = TCFixtures::runProgram(arguments, folder);
    QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == status, qPrintable(run.describe()));
    // Exact list, in order; rows that run nothing expect none.
    QCOMPARE(fileLines(run), files);
    if (!message.isEmpty())
        QVERIFY2(QString::fromUtf8(run.standardError).contains(message), qPrintable(run.describe()));
    // Exit code 2 must mean nothing was written and the report stayed empty.
    if (status == 2) {
        // Nothing ran: no output, nothing on standard output but what was asked for.
        QVERIFY(!QFileInfo::exists(folder + "/dist"));
        QCOMPARE(run.standardOutput, QByteArray());
    }
    // The text is matched after a newline, so it must begin a line, e.g. "    missing" as the
    // indented line under a file.
    if (!said.isEmpty())
        QVERIFY2(QString::fromUtf8(run.standardOutput).contains("\n" + said), qPrintable(run.describe()));
    // Only what the program says itself: Qt's own warnings are not for users.
    QVERIFY2(!run.standardError.contains("QFileDevice") && !run.standardError.contains("QIODevice"),
             qPrintable(run.describe()));
}

// The empty platform removes QT_QPA_PLATFORM entirely instead of setting it to an empty value.
void TstCommandLine::noDisplayNeeded_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("no display, no platform") << QString();
    // A window would need the display this platform asks for, and stop without it.
    QTest::newRow("no display, X11 asked for") << "xcb";
}

// Runs a project with no display at all; a run with --run must not need one even when a display
// platform is asked for.
void TstCommandLine::noDisplayNeeded()
{
    QFETCH(QString, platform);
    // With an empty platform the folder is "nodisplay/" itself.
    const QString folder = site("nodisplay/" + platform);
    TCFixtures::writeSources(folder, {"js/app.js"});
    TCFixtures::writeFile(folder + "/site.tcproj",
                          R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "output": "dist"}})");
    // Starts from the test's own environment and takes away every way to reach a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    const ProgramRun run = TCFixtures::runProgram({"--run", "site.tcproj"}, folder, environment);
    QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0, qPrintable(run.describe()));
    QCOMPARE(fileLines(run), QStringList{"js/app.js compiled"});
    QVERIFY(QFileInfo(folder + "/dist/app.js").size() > 0);
    // --help and --version must also work without a display, writing only to standard output.
    for (const QStringList &arguments : {QStringList{"--help"}, QStringList{"--version"}}) {
        const ProgramRun info = TCFixtures::runProgram(arguments, folder, environment);
        QVERIFY2(info.exitCode == 0 && info.standardError.isEmpty(), qPrintable(info.describe()));
        QVERIFY2(info.standardOutput.startsWith(arguments.first() == "--help" ? "Usage: tc-compiler" : "TC Compiler 1."),
                 qPrintable(info.describe()));
    }
}

// Both ways a user or a service manager asks the program to stop.
void TstCommandLine::stopStopsEveryTool_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << int(SIGINT);
    QTest::newRow("terminate") << int(SIGTERM);
}

// Sends the row's signal while Closure Compiler runs and checks that the program ends its tools,
// reports the stop and keeps only whole outputs.
void TstCommandLine::stopStopsEveryTool()
{
    QFETCH(int, signal);
    const QString folder = site(QStringLiteral("stop/%1").arg(signal));
    // Six sources in one folder, so the run is still going when the signal arrives.
    const QStringList names{"a.js", "slow1.js", "slow2.js", "slow3.js", "slow4.js", "slow5.js"};
    TCFixtures::writeSources(folder + "/js", names);
    TCFixtures::writeFile(folder + "/site.tcproj", R"({"tcProject": 1, "javascript": {"folders": ["js"],
        "output": "dist", "compiler": "closure", "options": {"closure": {"compilationLevel": "ADVANCED_OPTIMIZATIONS"}}}})");
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(TCFixtures::program(), {"--run", "site.tcproj"});
    QVERIFY(process.waitForStarted());
    // Once Closure Compiler runs, stop the program as Ctrl+C or a service manager would.
    QList<qint64> tools;
    // Polls up to 120 s until a direct child named java appears; the assignment inside the
    // condition keeps the pids seen, to check after the stop.
    QTRY_VERIFY_WITH_TIMEOUT(!(tools = childProcesses(process.processId(), "java")).isEmpty(), 120000);
    // Only the program gets the signal; its tools must be stopped by the program itself.
    QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
    QVERIFY(process.waitForFinished(60000));
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    // Exit code 130 is expected for both rows, with a normal exit rather than a crash.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 130,
             qPrintable(QString("exit %1\n%2\n%3").arg(process.exitCode()).arg(output, errors)));
    // The stop message names what is kept.
    QVERIFY2(errors.contains("Stopped: the files compiled so far are kept"), errors.constData());
    // No tool is left running once the program has ended.
    for (const qint64 tool : tools)
        QVERIFY2(!alive(tool), qPrintable(QString::number(tool)));
    // What is in the output folder are the outputs of files reported compiled, and nothing else:
    // no partial output, no tool's working folder.
    QStringList compiled;
    // A line with "  compiled  " is a compiled file; "compiled with errors" lines do not match, as
    // their next field differs.
    for (const QString &line : lines(output)) {
        if (line.contains("  compiled  "))
            compiled << QFileInfo(line.section("  ", 0, 0)).fileName();
    }
    QStringList written;
    // Lists every entry under dist, folders and hidden ones included, so a leftover working folder
    // or a partial output makes the lists differ.
    QDirIterator it(folder + "/dist", QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QFileInfo(it.next()).fileName();
    compiled.sort();
    written.sort();
    // Sorted on both sides, so order does not matter, only the names.
    QCOMPARE(written, compiled);
    // Fewer compiled than sources shows the stop came before the run could finish.
    QVERIFY2(compiled.size() < names.size(), output.constData());
}

void TstCommandLine::projectArgumentOpensTheWindow()
{
    // Without --run the program is the window, which opens the project it is given: a project
    // opened goes to the front of the recent projects in the user's settings.
    const QString folder = site("window");
    // writeFile returns the path it wrote, which is what the settings must come to hold.
    const QString project = TCFixtures::writeFile(folder + "/site.tcproj", "{\"tcProject\": 1}");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window start with no display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Settings go under the test's folder, so the user's real settings are not touched.
    environment.insert("XDG_CONFIG_HOME", folder + "/config");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(TCFixtures::program(), {"site.tcproj"});
    QVERIFY(process.waitForStarted());
    // Where QSettings writes on Unix under XDG_CONFIG_HOME: organization folder, then application
    // name with .conf.
    const QString settings = folder + "/config/Halvane/TC Compiler.conf";
    // Up to 120 s for the window to open the project and record it.
    QTRY_VERIFY_WITH_TIMEOUT(TCFixtures::readFile(settings).contains(project.toUtf8()), 120000);
    // Still running: the window stayed open rather than running and quitting.
    QCOMPARE(process.state(), QProcess::Running);
    // Sends SIGTERM; the test only waits for the end, not for a particular exit code.
    process.terminate();
    QVERIFY(process.waitForFinished(60000));
}

// The same project run twice: once on a terminal, where a progress line is drawn, and once piped,
// where none is.
void TstCommandLine::progressLineOnlyOnATerminal()
{
    const QString folder = site("terminal");
    TCFixtures::writeSources(folder, {"js/app.js"});
    TCFixtures::writeFile(folder + "/site.tcproj",
                          R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "output": "dist"}})");
    // util-linux's script runs the program on a terminal of its own and copies what it shows.
    QProcess terminal;
    terminal.setWorkingDirectory(folder);
    // script -q hides its own notices, -e passes on the program's exit code, -c gives the command,
    // and /dev/null throws away its copy of the session.
    terminal.start("script", {"-qec", TCFixtures::program() + " --run site.tcproj", "/dev/null"});
    // Up to 300 s, as the whole compile runs on the terminal.
    QVERIFY(terminal.waitForFinished(300000));
    const QByteArray shown = terminal.readAllStandardOutput();
    QVERIFY2(terminal.exitCode() == 0, shown.constData());
    // Drawn in place, then erased before the file's line.
    QVERIFY2(shown.contains("\r\x1b[K[0/1] javascript: app.js"), shown.constData());
    // The file's line is written only after the progress line is erased, so the two never share a
    // line.
    QVERIFY2(shown.contains("\r\x1b[Kjs/app.js  compiled"), shown.constData());
    // Piped, standard error holds no progress line.
    const ProgramRun piped = TCFixtures::runProgram({"--run", "site.tcproj"}, folder);
    QCOMPARE(piped.exitCode, 0);
    // Piped, standard error holds nothing at all.
    QCOMPARE(piped.standardError, QByteArray());
}

// A folder scan leaves out, with a warning each, a file whose name is not UTF-8 and two links, one
// to a file and one to a folder.
void TstCommandLine::leftOutNamed()
{
#ifndef Q_OS_UNIX
    QSKIP("links and names that are no text are Unix's");
#else
    // A name with a blank, so paths in the messages must hold it as it is.
    const QString folder = site("left out");
    TCFixtures::writeSources(folder, {"css/site.css", "other/more.css"});
    // A link to a file and a link to a folder; both must be left out, not followed.
    if (!QFile::link(folder + "/css/site.css", folder + "/css/alias.css")
        || !QFile::link(folder + "/other", folder + "/css/linked"))
        QSKIP("symbolic links cannot be made here");
    // A Latin-1 name, as an older system or an archive may leave it.
    const QByteArray latin = QFile::encodeName(folder) + "/css/caf\xE9.css";
    // Opened with the raw bytes, so the name keeps the lone byte 0xE9, which is not valid UTF-8; a
    // file system that insists on UTF-8 refuses it and the test is skipped.
    const int made = ::open(latin.constData(), O_CREAT | O_WRONLY, 0600);
    if (made < 0)
        QSKIP("this file system takes no name that is not UTF-8");
    ::close(made);
    // Removes the odd-named file however the function returns, including an early return on a
    // failed check.
    const auto remove = qScopeGuard([&] { ::unlink(latin.constData()); });
    TCFixtures::writeFile(folder + "/site.tcproj", R"({"tcProject": 1, "css": {"folders": ["css"], "output": "dist"}})");

    const ProgramRun run = TCFixtures::runProgram({"--run", "site.tcproj"}, folder);
    QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0, qPrintable(run.describe()));
    QCOMPARE(fileLines(run), QStringList{"css/site.css compiled"});
    const QStringList warnings = lines(run.standardError);
    // Exactly three warnings, the odd name first, then the two links.
    QCOMPARE(warnings.size(), 3);
    // The middle of the message, where the odd byte is shown, is not compared; only its start and
    // end.
    QVERIFY2(warnings.at(0).startsWith("Warning: css: \"css/caf")
                 && warnings.at(0).endsWith(".css\" left out: its name is not valid UTF-8 text, so it cannot be opened."),
             qPrintable(warnings.at(0)));
    QCOMPARE(warnings.mid(1), (QStringList{"Warning: css: \"css/alias.css\" left out: it is a link, and links are not followed.",
                                           "Warning: css: \"css/linked\" left out: it is a link, and links are not followed."}));

    // The JSON report lists the same three left-out paths with the bare reason: no "Warning:" and
    // no final period.
    const ProgramRun json = TCFixtures::runProgram({"--run", "site.tcproj", "--json", "--force"}, folder);
    QCOMPARE(json.exitCode, 0);
    const QJsonArray leftOut = QJsonDocument::fromJson(json.standardOutput).object().value("leftOut").toArray();
    QCOMPARE(leftOut.size(), 3);
    QVERIFY(leftOut.at(0).toObject().value("path").toString().startsWith("css/caf"));
    QCOMPARE(leftOut.at(0).toObject().value("reason").toString(),
             QString("its name is not valid UTF-8 text, so it cannot be opened"));
    QCOMPARE(leftOut.at(1).toObject(), (QJsonObject{{"path", "css/alias.css"},
                                                    {"reason", "it is a link, and links are not followed"}}));
    QCOMPARE(leftOut.at(2).toObject(), (QJsonObject{{"path", "css/linked"},
                                                    {"reason", "it is a link, and links are not followed"}}));
#endif
}

void TstCommandLine::compiledWithErrors()
{
    // HTML Compressor keeps the scripts Closure Compiler cannot read as they were and ends
    // well: the page is compiled, with errors, and says so.
    const QString folder = site("with errors");
    QByteArray page = "<html><body>\n";
    // Twelve scripts, each with one syntax error ("var aN = ;").
    for (int i = 0; i < 12; ++i)
        page += "<script>var a" + QByteArray::number(i) + " = ;</script>\n";
    TCFixtures::writeFile(folder + "/index.html", page + "</body></html>\n");
    TCFixtures::writeFile(folder + "/site.tcproj",
                          R"({"tcProject": 1, "html": {"files": ["index.html"], "output": "dist",
                              "options": {"html": {"html": {"compressJs": true, "jsCompressor": "closure"}}}}})");
    const ProgramRun run = TCFixtures::runProgram({"--run", "site.tcproj"}, folder);
    QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0, qPrintable(run.describe()));
    const QStringList out = lines(run.standardOutput);
    // Captures the error count between the parentheses of "compiled with errors (N)".
    const QRegularExpression outcome("^index\\.html  compiled with errors \\((\\d+)\\)  ");
    // value(0) gives an empty string when there is no line, so the match fails with a message
    // instead of an out-of-range assertion.
    const QRegularExpressionMatch match = outcome.match(out.value(0));
    QVERIFY2(match.hasMatch(), qPrintable(run.describe()));
    const int errors = match.captured(1).toInt();
    // One parse error a script, each counted once though the tool's line says both SEVERE and ERROR.
    QCOMPARE(errors, 12);
    // Under it the tool's lines, errors first, as many as a glance takes, and how many more.
    const int shown = 20;
    // The file's line, 20 tool lines, the "more lines" notice and one last line.
    QVERIFY2(out.size() == 1 + shown + 2, qPrintable(run.describe()));
    for (int i = 1; i <= shown; ++i)
        QVERIFY2(out.at(i).startsWith("    ") && out.at(i).trimmed().size() > 0, qPrintable(out.at(i)));
    // Errors come first, so one of the first two tool lines names an ERROR.
    QVERIFY2(out.mid(1, 2).join('\n').contains("ERROR"), qPrintable(out.mid(1, 2).join('\n')));
    const QRegularExpression more("^    … (\\d+) more lines \\(see --json\\)$");
    // The notice comes right after the 20 shown lines and gives how many were held back.
    const QRegularExpressionMatch left = more.match(out.at(shown + 1));
    QVERIFY2(left.hasMatch(), qPrintable(out.at(shown + 1)));

    // --force compiles again; a second run without it would report the file up to date, as
    // upToDateEntriesNameTheirOutput shows.
    const ProgramRun json = TCFixtures::runProgram({"--run", "site.tcproj", "--json", "--force"}, folder);
    const QJsonObject file = QJsonDocument::fromJson(json.standardOutput).object().value("files").toArray().at(0).toObject();
    QCOMPARE(file.value("status").toString(), QString("compiled"));
    QCOMPARE(file.value("errors").toInt(), errors);
    // The JSON holds every message: the 20 shown plus the N the notice counts.
    QCOMPARE(file.value("messages").toArray().size(), shown + left.captured(1).toInt());
}

void TstCommandLine::upToDateEntriesNameTheirOutput()
{
    // Once with one output per file, once with all files merged into one.
    for (const bool merged : {false, true}) {
        const QString folder = site(merged ? "up to date merged" : "up to date");
        TCFixtures::writeSources(folder, {"js/app.js"});
        TCFixtures::writeFile(folder + "/site.tcproj",
                              merged ? R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "mergeInto": "dist/all.js"}})"
                                     : R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "output": "dist"}})");
        // The first run compiles; the second, with no change, must find the output up to date.
        QCOMPARE(TCFixtures::runProgram({"--run", "site.tcproj"}, folder).exitCode, 0);
        const ProgramRun again = TCFixtures::runProgram({"--run", "site.tcproj", "--json"}, folder);
        const QJsonObject file =
            QJsonDocument::fromJson(again.standardOutput).object().value("files").toArray().at(0).toObject();
        QCOMPARE(file.value("status").toString(), QString("up-to-date"));
        const QString output = merged ? "dist/all.js" : "dist/app.js";
        // An up-to-date entry still names its output and its size, like a compiled one.
        QCOMPARE(file.value("output").toString(), output);
        QVERIFY(QFileInfo(folder + "/" + output).size() > 0);
        QCOMPARE(file.value("outputBytes").toInt(), int(QFileInfo(folder + "/" + output).size()));
    }
}

// A missing folder becomes an entry of its own in the JSON report, in the place the folder has in
// the project.
void TstCommandLine::missingFolderInTheReport()
{
    const QString folder = site("missing folder");
    TCFixtures::writeSources(folder, {"css/site.css"});
    TCFixtures::writeFile(folder + "/site.tcproj",
                          R"({"tcProject": 1, "css": {"folders": ["gone", "css"], "output": "dist"}})");
    const ProgramRun run = TCFixtures::runProgram({"--run", "site.tcproj", "--json"}, folder);
    QCOMPARE(run.exitCode, 1);
    const QJsonArray files = QJsonDocument::fromJson(run.standardOutput).object().value("files").toArray();
    // One entry for "gone" and one for the compiled css/site.css.
    QCOMPARE(files.size(), 2);
    const QJsonObject gone = files.at(0).toObject();
    QCOMPARE(gone.value("input").toString(), QString("gone"));
    QCOMPARE(gone.value("status").toString(), QString("missing"));
    QCOMPARE(gone.value("messages").toArray(), QJsonArray{"the folder does not exist"});
    QCOMPARE(files.at(1).toObject().value("status").toString(), QString("compiled"));
}

// SIGKILL cannot be caught; SIGHUP is sent when the terminal closes.
void TstCommandLine::killedProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("terminal closed") << int(SIGHUP);
}

// The program is ended without cleaning up; its tools must still end, and the next run must remove
// the working folders it left.
void TstCommandLine::killedProgram()
{
    QFETCH(int, signal);
    const QString folder = site(QStringLiteral("killed/%1").arg(signal));
    TCFixtures::writeSources(folder + "/js", {"slow1.js", "slow2.js", "slow3.js"});
    TCFixtures::writeFile(folder + "/site.tcproj", R"({"tcProject": 1, "javascript": {"folders": ["js"],
        "output": "dist", "compiler": "closure", "options": {"closure": {"compilationLevel": "ADVANCED_OPTIMIZATIONS"}}}})");
    // The hidden ".tc-*" folders made inside dist while a tool runs.
    auto workingFolders = [&] {
        return QDir(folder + "/dist").entryList({".tc-*"}, QDir::Dirs | QDir::Hidden);
    };
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(TCFixtures::program(), {"--run", "site.tcproj"});
    QVERIFY(process.waitForStarted());
    QList<qint64> tools;
    // Waits until a tool runs and a working folder exists, so there is something to leave behind.
    QTRY_VERIFY_WITH_TIMEOUT(!(tools = childProcesses(process.processId(), "java")).isEmpty()
                                 && !workingFolders().isEmpty(), 120000);
    // Ended with no chance to stop its tools or clean up.
    QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
    QVERIFY(process.waitForFinished(60000));
    // Ended by the signal, not by an exit of its own, for both rows.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    // The tools end with it.
    for (const qint64 tool : tools)
        QTRY_VERIFY2_WITH_TIMEOUT(!alive(tool), qPrintable(QString::number(tool)), 30000);
    // The killed run had no chance to remove its working folder.
    QVERIFY(!workingFolders().isEmpty());

    // The next run into the folder removes what the killed one left.
    TCFixtures::writeFile(folder + "/site.tcproj",
                          R"({"tcProject": 1, "javascript": {"folders": ["js"], "output": "dist"}})");
    // A run with the default compiler and --force, into the same dist.
    const ProgramRun next = TCFixtures::runProgram({"--run", "site.tcproj", "--force"}, folder);
    QVERIFY2(next.exitCode == 0, qPrintable(next.describe()));
    // Nothing of the killed run is left in dist.
    QCOMPARE(workingFolders(), QStringList());
}

void TstCommandLine::reportNotWritten_data()
{
    // A shell redirection of standard output, added to the program's command line.
    QTest::addColumn<QString>("redirect"); // of standard output, as a shell writes it
    QTest::addColumn<QString>("why");
    // Every write to /dev/full fails with "No space left on device".
    QTest::newRow("disk full") << "> /dev/full" << "No space left on device";
    // ">&-" closes standard output before the program starts.
    QTest::newRow("closed") << ">&-" << "it is closed";
}

// Every file compiles but the report cannot reach standard output; the program must exit with 3
// and say why on standard error.
void TstCommandLine::reportNotWritten()
{
    QFETCH(QString, redirect);
    QFETCH(QString, why);
    const QString folder = site(QString("report/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"js/app.js"});
    TCFixtures::writeFile(folder + "/site.tcproj",
                          R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "output": "dist"}})");
    // Both the JSON report and the text report, as --force leaves the text report in place.
    for (const QString &mode : {QStringLiteral("--json"), QStringLiteral("--force")}) {
        QProcess shell;
        shell.setWorkingDirectory(folder);
        // The program's path is passed as $0 and quoted, so a path with blanks works; exec makes
        // the shell's exit code the program's own.
        shell.start("sh", {"-c", "exec \"$0\" --run site.tcproj " + mode + " " + redirect, TCFixtures::program()});
        QVERIFY(shell.waitForFinished(300000));
        const QByteArray errors = shell.readAllStandardError();
        // Every file compiled, but nobody learns it from the report: that is no success.
        QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 3,
                 qPrintable(QString("exit %1: %2").arg(shell.exitCode()).arg(QString::fromUtf8(errors))));
        QVERIFY2(errors.contains("The report could not be written to standard output: " + why.toUtf8()),
                 errors.constData());
        // The outputs are written even though the report is lost.
        QVERIFY(QFileInfo(folder + "/dist/app.js").size() > 0);
    }
}

// Each row: a section, the arguments, the exit code, the refused path relative to the test's
// folder or empty when none is refused, and whether the fake home's .bashrc ends up overwritten.
void TstCommandLine::outputsOutsideTheProject_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outside"); // the refused output, below the test's folder; empty: none
    QTest::addColumn<bool>("homeWritten");

    // Compiling .bashrc into ../fakehome would write over fakehome/.bashrc, the file home stands
    // for.
    const QByteArray html = R"("html": {"files": [".bashrc"], "output": "../fakehome"})";
    const QStringList run{"--run", "site.tcproj"};
    QTest::newRow("output folder") << html << run << 2 << "fakehome" << false;
    // --allow-outside lifts the refusal, so the home file is overwritten and the run ends with 0.
    QTest::newRow("allowed") << html << (run + QStringList{"--allow-outside"}) << 0 << "" << true;
    // --watch checks outputs the same way and refuses too.
    QTest::newRow("watching") << html << QStringList{"--watch", "site.tcproj"} << 2 << "fakehome" << false;
    QTest::newRow("merged file")
        << QByteArray(R"("javascript": {"files": ["app.js"], "mergeInto": "../fakehome/all.js"})") << run << 2
        << "fakehome/all.js" << false;
    // "link" in the project's folder leads to the fake home.
    QTest::newRow("through a link") << QByteArray(R"("html": {"files": [".bashrc"], "output": "link"})") << run << 2
                                    << "site/link" << false;
    // dist lies inside, so nothing is refused and the home file stays as it was.
    QTest::newRow("inside") << QByteArray(R"("html": {"files": [".bashrc"], "output": "dist"})") << run << 0 << ""
                            << false;
}

void TstCommandLine::outputsOutsideTheProject()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, outside);
    QFETCH(bool, homeWritten);
    const QString folder = site(QString("outside/") + QTest::currentDataTag());
    // The project's folder, holding a .bashrc of its own and app.js.
    TCFixtures::writeSources(folder + "/site", {".bashrc", "app.js"});
    // Known contents, so any write over it shows.
    const QString home = TCFixtures::writeFile(folder + "/fakehome/.bashrc", "HOME FILE");
    // site/link leads to the fake home, for the "through a link" row.
    QVERIFY(QFile::link(folder + "/fakehome", folder + "/site/link"));
    TCFixtures::writeFile(folder + "/site/site.tcproj", "{\"tcProject\": 1, " + section + "}");

    const ProgramRun run = TCFixtures::runProgram(arguments, folder + "/site");
    QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == status, qPrintable(run.describe()));
    if (!outside.isEmpty()) {
        // The refusal names the path and the way to allow it.
        QVERIFY2(run.standardError.contains("the output \"" + (folder + "/" + outside).toUtf8()
                                            + "\" lies outside the project's folder"),
                 qPrintable(run.describe()));
        QVERIFY2(run.standardError.contains("--allow-outside"), qPrintable(run.describe()));
        // A refused run reports nothing on standard output.
        QCOMPARE(run.standardOutput, QByteArray());
    }
    // The home file changes exactly when the row says it is written.
    QCOMPARE(TCFixtures::readFile(home) != "HOME FILE", homeWritten);
    // The merged file must never be created outside, whatever the row.
    QVERIFY(!QFileInfo::exists(folder + "/fakehome/all.js"));
}

// Runs the tests with no GUI application object; the program under test is a separate process that
// decides for itself whether to open a window.
QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
