// Compiling only what changed, and watching, from the command line: tc-compiler --run and
// --watch as separate processes with the real tools.
#include "tcfixtures.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using TCFixtures::ProgramRun;
using TCFixtures::readFile;
using TCFixtures::writeFile;

namespace {

// Builds a project file with one JavaScript section: the listed file listed/one.js, the watched
// folder src, and the output src/out, which lies inside that watched folder. The compiler name and
// the options text are spliced in as they are, so options must already be JSON. For example,
// project("esbuild") gives "compiler": "esbuild" and "options": {}.
QByteArray project(const QByteArray &compiler, const QByteArray &options = "{}")
{
    // The pieces are plain byte concatenation, with no escaping, so the compiler name goes between
    // the quotes exactly as given.
    return "{\n  \"tcProject\": 1,\n  \"javascript\": {\n    \"files\": [\"listed/one.js\"],\n"
           "    \"folders\": [\"src\"],\n    \"output\": \"src/out\",\n    \"compiler\": \"" + compiler + "\",\n"
           "    \"options\": " + options + "\n  }\n}\n";
}

// The program's records go to a cache folder of the test's own.
QProcessEnvironment environmentFor(const QString &folder)
{
    // Starts from the whole system environment so the tools still find what they need, such as
    // PATH, and overrides only the cache location.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each test's temporary folder gets its own cache, so a row never meets records that an
    // earlier row or an earlier test run left behind.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    return environment;
}

// "path status" for each line that reports a file, without the watch's time, sorted: a
// folder's files come in the order the scan finds them.
QStringList fileLines(const QByteArray &output)
{
    // Each found entry is "path status". A line such as "[t] src/a.js  compiled; more" loses its
    // prefix up to "] ", splits on the double space into "src/a.js" and "compiled; more", and
    // gives "src/a.js compiled".
    QStringList found;
    for (QString line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A leading '[' marks the watch's time prefix. Everything up to the first "] " is dropped,
        // so plain --run lines and watch lines compare alike.
        if (line.startsWith(QLatin1Char('[')))
            line = line.section(QStringLiteral("] "), 1);
        // The separator is two spaces, so a single space inside a path or a status does not split
        // it.
        const QStringList parts = line.split(QStringLiteral("  "));
        // Lines without a double space, and lines that start with a space (checked after the
        // prefix is dropped), are not file lines and are skipped.
        if (parts.size() >= 2 && !line.startsWith(QLatin1Char(' ')))
            found << parts.at(0) + QLatin1Char(' ') + parts.at(1).section(QLatin1Char(';'), 0, 0);
    }
    // The sort makes the comparisons independent of scan order, so callers' expected lists are
    // written sorted too.
    std::sort(found.begin(), found.end());
    return found;
}

// A project of one JavaScript section.
QByteArray sectionProject(const QByteArray &section)
{
    // The section text is inserted as it is, so callers pass a complete JSON object.
    return "{\n  \"tcProject\": 1,\n  \"javascript\": " + section + "\n}\n";
}

// Joins the items into a JSON array, for example {"src", "later"} into ["src", "later"], and an
// empty list into []. Items are not escaped.
QByteArray quoted(const QStringList &items)
{
    QByteArray text;
    for (const QString &item : items)
        text += (text.isEmpty() ? "\"" : ", \"") + item.toUtf8() + "\"";
    return "[" + text + "]";
}

// The processes the process started that still run.
QStringList childrenOf(qint64 pid)
{
    // Reads Linux's /proc/<pid>/task/<tid>/children for each of the process's threads. Each such
    // file lists child process ids separated by spaces, so an empty result means no child is
    // running yet.
    QStringList children;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        children += QString::fromLatin1(readFile(tasks + QLatin1Char('/') + task + QStringLiteral("/children")))
                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return children;
}

// A watch running in the folder, read line by line.
class Watch {
public:
    // Started through prefix (a program and its arguments) when one is given.
    explicit Watch(const QString &folder, const QStringList &prefix = {})
    {
        // The command names site.tcproj relative to the folder, so the working directory must be
        // that folder.
        m_process.setWorkingDirectory(folder);
        // The watch's records go to the folder's own cache, the same one the --run calls of a test
        // use.
        m_process.setProcessEnvironment(environmentFor(folder));
        // With a prefix the first program is the prefix's own, for example setpriv, and it runs
        // the compiler with the rest. Without a prefix the compiler itself is started.
        const QStringList command =
            prefix + QStringList{TCFixtures::program(), QStringLiteral("--watch"), QStringLiteral("site.tcproj")};
        // Starting is asynchronous. A program that fails to start shows up later as until's "<no
        // line>" result, not here.
        m_process.start(command.first(), command.mid(1));
    }
    // Kills a watch that is still running so that a failing check leaves no process behind, and
    // waits so it is reaped before the temporary folder goes.
    ~Watch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Waits for a line holding text; the file lines since the last call, that line included.
    QStringList until(const QString &text)
    {
        // The whole wait is bounded at 120 s, however much output keeps arriving.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 120000) {
            // m_seen holds the output not yet handed out, so the search covers only lines after
            // the last returned one.
            const int end = m_seen.indexOf(text.toUtf8());
            if (end >= 0) {
                // The text may arrive before the rest of its line, so the match counts only once
                // its newline is there. Until then the loop reads more.
                const int lineEnd = m_seen.indexOf('\n', end);
                if (lineEnd >= 0) {
                    // Every file line from the start of the unread output through the matched line
                    // is returned, so what came before the match is counted too.
                    const QStringList found = fileLines(m_seen.left(lineEnd + 1));
                    // Handed-out output moves to m_all so that text() and the failure message
                    // still hold everything.
                    m_all += m_seen.left(lineEnd + 1);
                    // Dropping the returned part means a later call with the same text needs a new
                    // occurrence.
                    m_seen.remove(0, lineEnd + 1);
                    return found;
                }
            }
            // A one-second wait without output is not an end in itself. The loop stops early only
            // when the process has also ended.
            if (!m_process.waitForReadyRead(1000) && m_process.state() == QProcess::NotRunning)
                break;
            // Only standard output is read here. Standard error stays in the process buffer for
            // errors().
            m_seen += m_process.readAllStandardOutput();
        }
        // On failure the first entry starts with '<', which watchSituations checks for, and the
        // second carries all the output so a failed comparison shows it.
        return {QStringLiteral("<no line \"%1\">").arg(text), QString::fromUtf8(m_all + m_seen)};
    }
    // Everything the watch printed so far.
    QString text() const { return QString::fromUtf8(m_all + m_seen); }
    // What the watch said on standard error so far.
    QByteArray errors()
    {
        // Reading standard error empties the process buffer, so the text is kept here and the
        // whole of it is returned each time.
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }
    // Sends the signal to the watch's process id and waits up to 60 s. It returns the exit code
    // only for a normal exit; a crash, a death by the signal itself, or a timeout gives -1. So 0
    // means the program handled the signal and exited by itself.
    int stop(int signal)
    {
        ::kill(pid_t(m_process.processId()), signal);
        if (!m_process.waitForFinished(60000))
            return -1;
        // QProcess reports a process killed by an unhandled signal as CrashExit, which therefore
        // gives -1 here.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    // Output not yet returned by until.
    QProcess m_process;
    QByteArray m_seen;
    // Output already returned by until, kept for text().
    QByteArray m_all;
    // Standard error collected across calls of errors().
    QByteArray m_errors;
};

} // namespace

// Runs the built program as separate processes, either once with --run or watching with --watch,
// each in its own temporary folder.
class TstWatchRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyWhatChanged_data();
    void onlyWhatChanged();
    void upToDateRecords_data();
    void upToDateRecords();
    void sourceEditedWhileToolRuns();
    void watchEdits_data();
    void watchEdits();
    void watchSituations_data();
    void watchSituations();
    void watchProjectFile();
};

// Fails all tests at once, naming the path, when the program under test is not there to run.
void TstWatchRun::initTestCase()
{
    QVERIFY2(QFileInfo(TCFixtures::program()).isExecutable(), qPrintable(TCFixtures::program()));
}

// The first run always compiles all three files. The second run's arguments and file lines come
// from each row.
void TstWatchRun::onlyWhatChanged_data()
{
    // What is done after a first run; the file lines of the second --run.
    QTest::addColumn<QString>("change");
    // The whole command line of the second run, so a row can add flags such as --force.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    const QStringList run{"--run", "site.tcproj"};
    // Every file compiled, in the sorted order fileLines gives.
    const QStringList all{"listed/one.js compiled", "src/a.js compiled", "src/b.js compiled"};
    QTest::newRow("nothing") << "" << run
                             << QStringList{"listed/one.js up to date", "src/a.js up to date", "src/b.js up to date"};
    QTest::newRow("an option") << "option" << run << all;
    // A later modification time with the same bytes still counts as up to date, so the records
    // compare more than the time.
    QTest::newRow("touched, same bytes") << "touch" << run
                                         << QStringList{"listed/one.js up to date", "src/a.js up to date",
                                                        "src/b.js up to date"};
    // Only the file whose output is missing is compiled again.
    QTest::newRow("an output deleted") << "delete output" << run
                                       << QStringList{"listed/one.js up to date", "src/a.js up to date",
                                                      "src/b.js compiled"};
    // --force compiles every file even though nothing changed.
    QTest::newRow("forced") << "" << run + QStringList{"--force"} << all;
}

void TstWatchRun::onlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The output src/out lies inside the watched folder src, so outputs mirror their source path
    // below it, as in src/out/src/a.js.
    writeFile(folder + "/site.tcproj", project("esbuild"));
    writeFile(folder + "/listed/one.js", "export const one = () => 1;\n");
    writeFile(folder + "/src/a.js", "class A { #x = 1; get x() { return this.#x; } }\nexport { A };\n");
    writeFile(folder + "/src/b.js", "export const b = { c: 1 }?.c;\n");
    // The first run writes the records that the second run reads.
    const ProgramRun first = TCFixtures::runProgram({"--run", "site.tcproj"}, folder, environmentFor(folder));
    QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
    // The output's time is kept to prove, at the end, that an up-to-date file's output was not
    // written again.
    const QDateTime made = QFileInfo(folder + "/src/out/src/a.js").lastModified();

    if (change == QLatin1String("option")) {
        // A new target changes the tool's arguments, so every file compiles again.
        writeFile(folder + "/site.tcproj", project("esbuild", "{\"esbuild\": {\"target\": \"es2019\"}}"));
    } else if (change == QLatin1String("touch")) {
        QFile file(folder + "/src/a.js");
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Moves only the modification time, 5 s ahead, leaving the bytes as they were.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("delete output")) {
        QVERIFY(QFile::remove(folder + "/src/out/src/b.js"));
    }
    // The second run uses the same cache folder, so it sees the first run's records.
    const ProgramRun again = TCFixtures::runProgram(arguments, folder, environmentFor(folder));
    QVERIFY2(again.exitCode == 0, qPrintable(again.describe()));
    QCOMPARE(fileLines(again.standardOutput), expected);
    // In every row b.js's output exists afterwards, including the row that deleted it.
    QVERIFY(QFile::exists(folder + "/src/out/src/b.js"));
    // A file up to date is not written again: no tool ran for it.
    if (expected.contains(QStringLiteral("src/a.js up to date")))
        QCOMPARE(QFileInfo(folder + "/src/out/src/a.js").lastModified(), made);
}

// Each row runs --run twice with one project and checks the second run's lines and one output
// file.
void TstWatchRun::upToDateRecords_data()
{
    // A section's JSON, its sources ("path=text"), what is done after a first run, the second
    // run's file lines, and an output that must hold some texts (in this order when ordered)
    // and lack one.
    QTest::addColumn<QByteArray>("section");
    // Each source is "path=text", split at the first '=', so the text may hold further '=' signs.
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    // A path relative to the folder. "the map" and "the legal file" stand for the side file the
    // first run wrote, found by its ending.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("holds");
    // With ordered true, each text in holds must come at or after the previous one's place.
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QString>("lacks");
    const QStringList pieces{"js/a.js=console.log(\"pieceA\");\n", "js/b.js=console.log(\"pieceB\");\n",
                             "js/c.js=console.log(\"pieceC\");\n"};
    // Every file of the folder js goes into the one merged file dist/all.js.
    const QByteArray mergedFolder = "{\"folders\": [\"js\"], \"mergeInto\": \"dist/all.js\", \"compiler\": \"esbuild\"}";
    QTest::newRow("merged, nothing changed")
        << mergedFolder << pieces << ""
        << QStringList{"js/a.js up to date", "js/b.js up to date", "js/c.js up to date"} << "dist/all.js"
        << QStringList{"pieceA", "pieceB", "pieceC"} << false << "";
    // With one piece gone, both remaining pieces compile again and the merged file no longer holds
    // pieceB.
    QTest::newRow("a merged piece deleted")
        << mergedFolder << pieces << "delete js/b.js" << QStringList{"js/a.js compiled", "js/c.js compiled"}
        << "dist/all.js" << QStringList{"pieceA", "pieceC"} << false << "pieceB";
    // The change "swap old|new" replaces the files list text in the project, so the merged file
    // must hold pieceB before pieceA.
    QTest::newRow("merged pieces in another order")
        << QByteArray("{\"files\": [\"js/a.js\", \"js/b.js\"], \"mergeInto\": \"dist/all.js\", \"compiler\": \"esbuild\"}")
        << pieces << "swap \"js/a.js\", \"js/b.js\"|\"js/b.js\", \"js/a.js\""
        << QStringList{"js/a.js compiled", "js/b.js compiled"} << "dist/all.js" << QStringList{"pieceB", "pieceA"}
        << true << "";
    // With source maps on, deleting the map makes a.js compile again, and the rewritten map must
    // hold a "sources" entry.
    QTest::newRow("a source map deleted")
        << QByteArray("{\"files\": [\"js/a.js\"], \"output\": \"out\", \"compiler\": \"esbuild\", "
                      "\"options\": {\"esbuild\": {\"sourceMap\": true}}}")
        << QStringList(pieces.mid(0, 1)) << "delete the map" << QStringList{"js/a.js compiled"} << "the map"
        << QStringList{"\"sources\""} << false << "";
    // With legal comments written to an external file, deleting that file makes a.js compile
    // again, and the file must again hold the licence text.
    QTest::newRow("a legal-comment file deleted")
        << QByteArray("{\"files\": [\"js/a.js\"], \"output\": \"out\", \"compiler\": \"esbuild\", "
                      "\"options\": {\"esbuild\": {\"legalComments\": \"external\"}}}")
        << QStringList{"js/a.js=/*! Licence: keep me */\nconsole.log(\"pieceA\");\n"} << "delete the legal file"
        << QStringList{"js/a.js compiled"} << "the legal file" << QStringList{"keep me"} << false << "";
    // An empty section selects an HTML project. Replacing an archive in the program's own folder
    // makes the page compile again. The output is empty, so there is no content check.
    QTest::newRow("an archive HTML Compressor loads replaced")
        << QByteArray() << QStringList{"pages/index.html=<html>\n  <body>\n    <p>  Hello </p>\n  </body>\n</html>\n"}
        << "replace services/compiler.jar" << QStringList{"pages/index.html compiled"} << "" << QStringList()
        << false << "";
}

// What a run's output depends on beyond its source: the pieces of a merged file and their
// order, the side files the run wrote, the archives the tool loads.
void TstWatchRun::upToDateRecords()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, sources);
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    QFETCH(QString, output);
    QFETCH(QStringList, holds);
    QFETCH(bool, ordered);
    QFETCH(QString, lacks);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The program runs from a copy in folder/app, so the "replace" row alters only this test's
    // copy.
    const QString program = TCFixtures::programCopy(folder + QStringLiteral("/app"));
    const QString project = folder + QStringLiteral("/site.tcproj");
    // An empty section means the HTML project with pages/index.html.
    if (section.isEmpty())
        writeFile(project, "{\n  \"tcProject\": 1,\n  \"html\": {\"files\": [\"pages/index.html\"], \"output\": \"site\"}\n}\n");
    else
        writeFile(project, sectionProject(section));
    for (const QString &source : sources)
        writeFile(folder + QLatin1Char('/') + source.section(QLatin1Char('='), 0, 0),
                  source.section(QLatin1Char('='), 1).toUtf8());
    const ProgramRun first = TCFixtures::runProgram({"--run", "site.tcproj"}, folder, environmentFor(folder), program);
    QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));

    // The side file is found after the first run, since its name is only known from what the run
    // wrote.
    QString side;
    // Only rows whose output is the folder "out" find anything. For merged rows the folder does
    // not exist and the list is empty.
    for (const QString &name : QDir(folder + QStringLiteral("/out")).entryList(QDir::Files)) {
        if ((change == QLatin1String("delete the map") && name.endsWith(QLatin1String(".map")))
            || (change == QLatin1String("delete the legal file") && name.endsWith(QLatin1String(".LEGAL.txt"))))
            side = folder + QStringLiteral("/out/") + name;
    }
    // "delete the" is checked before "delete " because both changes start with "delete".
    if (change.startsWith(QLatin1String("delete the"))) {
        QVERIFY2(QFile::remove(side), qPrintable(side));
        // The side file's absolute path becomes the output to check, so the test verifies that the
        // second run wrote it again.
        output = side;
    } else if (change.startsWith(QLatin1String("delete "))) {
        // Skips the seven characters of "delete " to get the relative path.
        QVERIFY(QFile::remove(folder + QLatin1Char('/') + change.mid(7)));
    } else if (change.startsWith(QLatin1String("swap "))) {
        QByteArray text = readFile(project);
        // The old text must be in the project, or the replace would change nothing and the row
        // would test nothing.
        QVERIFY(text.contains(change.mid(5).section(QLatin1Char('|'), 0, 0).toUtf8()));
        text.replace(change.mid(5).section(QLatin1Char('|'), 0, 0).toUtf8(),
                     change.mid(5).section(QLatin1Char('|'), 1).toUtf8());
        writeFile(project, text);
    } else if (change.startsWith(QLatin1String("replace "))) {
        // Other bytes in its place: HTML Compressor loads it for a page's scripts.
        const QString archive = folder + QStringLiteral("/app/") + change.mid(8);
        // The archive is removed and replaced by a link to the program's jscompiler.jar: other
        // bytes at the same path.
        QVERIFY(QFile::remove(archive));
        QVERIFY(QFile::link(QFileInfo(TCFixtures::program()).absolutePath() + QStringLiteral("/services/jscompiler.jar"),
                            archive));
    }
    const ProgramRun again = TCFixtures::runProgram({"--run", "site.tcproj"}, folder, environmentFor(folder), program);
    QVERIFY2(again.exitCode == 0, qPrintable(again.describe()));
    QCOMPARE(fileLines(again.standardOutput), expected);
    // Rows without an output file end after the line check.
    if (output.isEmpty())
        return;
    // Side-file paths are absolute and are used as they are. The others are relative to the
    // folder.
    const QByteArray made = readFile(output.startsWith(QLatin1Char('/')) ? output : folder + QLatin1Char('/') + output);
    int at = 0;
    for (const QString &text : holds) {
        // Ordered search starts at the previous find, so with pieceB found at offset 10, pieceA is
        // looked for from offset 10 on. Unordered search always starts at 0.
        at = made.indexOf(text.toUtf8(), ordered ? at : 0);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 lacks \"%2\" in its place:\n%3").arg(output, text,
                                                                                            QString::fromUtf8(made))));
    }
    // The lacking text is checked only when the row names one.
    if (!lacks.isEmpty())
        QVERIFY2(!made.contains(lacks.toUtf8()), made.constData());
}

// A source saved while its tool runs: the tool read the earlier bytes, so the next run
// compiles it again.
void TstWatchRun::sourceEditedWhileToolRuns()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeFile(folder + "/site.tcproj",
              sectionProject("{\"files\": [\"js/big.js\"], \"output\": \"out\", \"compiler\": \"closure\"}"));
    // A long script keeps the tool busy long enough for the append to land while it runs.
    writeFile(folder + "/js/big.js", TCFixtures::longScript("first"));
    QProcess run;
    run.setWorkingDirectory(folder);
    run.setProcessEnvironment(environmentFor(folder));
    // Started without waiting, so the source can be changed while the run is still going.
    run.start(TCFixtures::program(), {QStringLiteral("--run"), QStringLiteral("site.tcproj")});
    QVERIFY(run.waitForStarted());
    // Inside its tool: the run has started Java.
    QTRY_VERIFY_WITH_TIMEOUT(!childrenOf(run.processId()).isEmpty(), 60000);
    QFile source(folder + "/js/big.js");
    // Appending keeps the earlier bytes and adds text the tool has not read.
    QVERIFY(source.open(QIODevice::Append));
    source.write("var appended = \"late\";\nconsole.log(appended);\n");
    source.close();
    // The run may take up to 300 s, and it must still succeed.
    QVERIFY(run.waitForFinished(300000));
    QCOMPARE(run.exitCode(), 0);

    // The records must hold what the tool read, not what is on disk now, so this run compiles
    // again.
    const ProgramRun again = TCFixtures::runProgram({"--run", "site.tcproj"}, folder, environmentFor(folder));
    QVERIFY2(again.exitCode == 0, qPrintable(again.describe()));
    QCOMPARE(fileLines(again.standardOutput), QStringList{"js/big.js compiled"});
    // The output now holds the appended text.
    QVERIFY(readFile(folder + "/out/big.js").contains("late"));
    // After the second run the records match the source, so a third run compiles nothing.
    const ProgramRun third = TCFixtures::runProgram({"--run", "site.tcproj"}, folder, environmentFor(folder));
    QCOMPARE(fileLines(third.standardOutput), QStringList{"js/big.js up to date"});
}

void TstWatchRun::watchEdits_data()
{
    QTest::addColumn<QByteArray>("compiler");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected"); // the file lines before the sentinel's
    QTest::newRow("change one file") << QByteArray("esbuild") << "write src/a.js" << QStringList{"src/a.js compiled"};
    QTest::newRow("change a listed file")
        << QByteArray("esbuild") << "write listed/one.js" << QStringList{"listed/one.js compiled"};
    QTest::newRow("add a file") << QByteArray("esbuild") << "write src/lib/new.js"
                                << QStringList{"src/lib/new.js compiled"};
    // A CSS file in the watched folder is not part of this JavaScript section, so it gives no
    // line.
    QTest::newRow("a file of another language") << QByteArray("esbuild") << "write src/style.css" << QStringList();
    // A deleted source gives a "deleted" line rather than a compile.
    QTest::newRow("delete a file") << QByteArray("esbuild") << "delete src/b.js" << QStringList{"src/b.js deleted"};
    QTest::newRow("write then rename, as editors save")
        << QByteArray("esbuild") << "save src/a.js" << QStringList{"src/a.js compiled"};
    // The output folder src/out lies inside the watched src. A file written there gives no line.
    QTest::newRow("write into the output folder inside the watched one")
        << QByteArray("esbuild") << "write src/out/extra.js" << QStringList();
    QTest::newRow("two saves 20 ms apart") << QByteArray("esbuild") << "twice src/a.js"
                                           << QStringList{"src/a.js compiled"};
    // After the failed line the sentinel still compiles, which shows the watch went on.
    QTest::newRow("a failure does not end watching")
        << QByteArray("esbuild") << "break src/a.js" << QStringList{"src/a.js failed"};
    // The same edit with the closure compiler.
    QTest::newRow("closure compiler") << QByteArray("closure") << "write src/a.js"
                                      << QStringList{"src/a.js compiled"};
}

// Each edit gives exactly the compiles it should: counted from the lines up to a sentinel
// file's own, never after a wait.
void TstWatchRun::watchEdits()
{
    QFETCH(QByteArray, compiler);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The same project layout as in onlyWhatChanged, with the compiler chosen by the row.
    writeFile(folder + "/site.tcproj", project(compiler));
    writeFile(folder + "/listed/one.js", "var one = 1;\n");
    writeFile(folder + "/src/a.js", "var a = 1;\n");
    writeFile(folder + "/src/b.js", "var b = 2;\n");
    // The sentinel lives in the watched folder, so changing it gives a compile line that ends each
    // count.
    writeFile(folder + "/src/z-sentinel.js", "var sentinel = 0;\n");

    Watch watch(folder);
    // The lines up to "Watching" are the first full compile of all four files.
    const QStringList first = watch.until(QStringLiteral("Watching"));
    QCOMPARE(first, (QStringList{"listed/one.js compiled", "src/a.js compiled", "src/b.js compiled",
                                 "src/z-sentinel.js compiled"}));

    // An edit is a verb and a path relative to the folder, as in "write src/a.js".
    const QString action = edit.section(QLatin1Char(' '), 0, 0);
    const QString path = folder + QLatin1Char('/') + edit.section(QLatin1Char(' '), 1);
    if (action == QLatin1String("write")) {
        writeFile(path, "var changed = 2;\n");
    } else if (action == QLatin1String("delete")) {
        QVERIFY(QFile::remove(path));
    } else if (action == QLatin1String("save")) {
        // The save goes by a temporary name, then a rename to a second name, a removal, and a
        // final rename, so the watched file disappears before it is back.
        writeFile(path + ".tmp~", "var saved = 3;\n");
        QVERIFY(QFile::rename(path + ".tmp~", path + ".new"));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + ".new", path));
    } else if (action == QLatin1String("twice")) {
        writeFile(path, "var first = 1;\n");
        // Two writes close together must still give one compile.
        QVERIFY(TCFixtures::outlastTimers(20));
        writeFile(path, "var second = 22;\n");
    } else if (action == QLatin1String("break")) {
        // A syntax error, so the tool fails on this file.
        writeFile(path, "var broken = (;\n");
    }
    // Once the edit's changes have settled, the sentinel: its line ends what the edit gave.
    QVERIFY(TCFixtures::outlastTimers(300));
    // New bytes, so the sentinel is not up to date and compiles.
    writeFile(folder + "/src/z-sentinel.js", "var sentinel = 1;\n");
    // The raw output separates path and status with two spaces, while fileLines joins them with
    // one.
    QStringList seen = watch.until(QStringLiteral("src/z-sentinel.js  compiled"));
    // The sentinel must compile exactly once. Whatever else is left is what the edit gave.
    QVERIFY2(seen.removeAll(QStringLiteral("src/z-sentinel.js compiled")) == 1, qPrintable(seen.join('\n')));
    QCOMPARE(seen, expected);
    // Stopping is how watching ends: no tool is left, and the exit status is 0.
    QCOMPARE(watch.stop(SIGINT), 0);
}

// Each row sets up a project, starts a watch, applies edits, and compares the sorted lines through
// the end sentinel's.
void TstWatchRun::watchSituations_data()
{
    // The section's folders, output, compiler and options; files written before watching and
    // other setup; the edits once watching ("until <text>" waits for a line); the file lines
    // up to the end sentinel's, which is written into the first folder; texts the watch said.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("compiler");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("said");
    // Two sources in src, written before watching.
    const QStringList sources{"write src/a.js", "write src/b.js"};
    // The output is the project folder itself, which holds the watched folder. Only the edited
    // source and the sentinel compile.
    QTest::newRow("an output folder holding the sources")
        << QStringList{"src/scripts"} << "." << QByteArray("esbuild") << QByteArray("{}")
        << QStringList{"write src/scripts/a.js", "write src/scripts/b.js"} << QStringList{"write src/scripts/a.js"}
        << QStringList{"src/scripts/a.js compiled", "src/scripts/zz-end.js compiled"} << QStringList();
    // Both links point from inside src back at src, so the tree has cycles, and a.js must still
    // compile once.
    QTest::newRow("two links back at the watched folder")
        << QStringList{"src"} << "out" << QByteArray("esbuild") << QByteArray("{}")
        << sources + QStringList{"link ../src src/x", "link ../src src/y"} << QStringList{"write src/a.js"}
        << QStringList{"src/a.js compiled", "src/zz-end.js compiled"} << QStringList();
    // The listed folder later is missing at the start. Once made, and once the watch says it
    // appeared, a file written in it compiles.
    QTest::newRow("a listed folder made while watching")
        << QStringList{"src", "later"} << "out" << QByteArray("esbuild") << QByteArray("{}") << sources
        << QStringList{"mkdir later", "until later appeared", "write later/new.js"}
        << QStringList{"later/new.js compiled", "src/zz-end.js compiled"}
        << QStringList{"later is missing", "later appeared"};
    // Both folders are made while watching, with no wait, so a folder inside a new one is found
    // too.
    QTest::newRow("a listed folder in a folder made while watching")
        << QStringList{"src", "later/deep"} << "out" << QByteArray("esbuild") << QByteArray("{}") << sources
        << QStringList{"mkdir later", "mkdir later/deep", "write later/deep/new.js"}
        << QStringList{"later/deep/new.js compiled", "src/zz-end.js compiled"}
        << QStringList{"later/deep is missing", "later/deep appeared"};
    // The first folder is keep, so the end sentinel goes there. src is removed, both of its files
    // are reported deleted, and a.js, written again, compiles and is later reported deleted as
    // well.
    QTest::newRow("the watched folder deleted and made again")
        << QStringList{"keep", "src"} << "out" << QByteArray("esbuild") << QByteArray("{}")
        << sources + QStringList{"write keep/k.js"}
        << QStringList{"rmdir src", "until src/b.js  deleted", "write src/a.js"}
        << QStringList{"keep/zz-end.js compiled", "src/a.js compiled", "src/a.js deleted", "src/b.js deleted"}
        << QStringList{"src is missing", "src appeared"};
    // A folder renamed into the watched one brings its file c.js, which compiles.
    QTest::newRow("a folder moved in by rename")
        << QStringList{"src"} << "out" << QByteArray("esbuild") << QByteArray("{}")
        << sources + QStringList{"write elsewhere/lib/c.js"} << QStringList{"rename elsewhere/lib src/lib"}
        << QStringList{"src/lib/c.js compiled", "src/zz-end.js compiled"} << QStringList();
    // Each save of the project file, whether by rename or in place, changes the target, so both
    // sources compile twice.
    QTest::newRow("the project file saved by rename, then in place")
        << QStringList{"src"} << "out" << QByteArray("esbuild") << QByteArray("{}") << sources
        << QStringList{"rename-project {\"esbuild\": {\"target\": \"es2019\"}}", "until src/b.js  compiled",
                       "write-project {\"esbuild\": {\"target\": \"es2018\"}}", "until src/b.js  compiled"}
        << QStringList{"src/a.js compiled", "src/a.js compiled", "src/b.js compiled", "src/b.js compiled",
                       "src/zz-end.js compiled"}
        << QStringList{"changed: read again"};
    // The externs file lies outside the watched folder but is named in the options, so rewriting
    // it compiles both sources again.
    QTest::newRow("a file an option names")
        << QStringList{"src"} << "out" << QByteArray("closure") << QByteArray("{\"closure\": {\"externs\": [\"lib/externs.js\"]}}")
        << sources + QStringList{"write lib/externs.js"} << QStringList{"write lib/externs.js"}
        << QStringList{"src/a.js compiled", "src/b.js compiled", "src/zz-end.js compiled"} << QStringList();
    // With all rights removed from src/lib, its file gives no line and the watch says the folder
    // cannot be read.
    QTest::newRow("a folder made unreadable")
        << QStringList{"src"} << "out" << QByteArray("esbuild") << QByteArray("{}")
        << sources + QStringList{"write src/lib/c.js"} << QStringList{"unreadable src/lib"}
        << QStringList{"src/zz-end.js compiled"} << QStringList{"src/lib cannot be read"};
}

// Watching goes on seeing every change: folders that hold the outputs, link cycles, what
// appears later, every save of the project file, files the options name, unreadable folders.
// Each row is counted from the lines up to the end sentinel's.
void TstWatchRun::watchSituations()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, output);
    QFETCH(QByteArray, compiler);
    QFETCH(QByteArray, options);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The project's folders, output and compiler come from the row. Only the options differ
    // between calls.
    const auto projectWith = [&](const QByteArray &chosen) {
        return sectionProject("{\"folders\": " + quoted(folders) + ", \"output\": \"" + output.toUtf8()
                              + "\", \"compiler\": \"" + compiler + "\", \"options\": " + chosen + "}");
    };
    // Each write gets a new number, as in "var written1 = 1;", so every write changes the bytes
    // and cannot count as up to date.
    int written = 0;
    // Each action: write, mkdir, rmdir, link, rename, unreadable, the project file saved.
    const auto act = [&](const QString &action, Watch *watch, QStringList *seen) {
        // The first word is the verb. The rest holds one or two paths, or the options text for the
        // project verbs.
        const QString verb = action.section(QLatin1Char(' '), 0, 0);
        const QString rest = action.section(QLatin1Char(' '), 1);
        // The first word of the rest, taken relative to the folder. The link and project verbs do
        // not use it.
        const QString path = folder + QLatin1Char('/') + rest.section(QLatin1Char(' '), 0, 0);
        // Writes fall through to the final true, so only the other verbs can report a failure.
        if (verb == QLatin1String("write")) {
            ++written;
            writeFile(path, "var written" + QByteArray::number(written) + " = " + QByteArray::number(written) + ";\n");
        }
        else if (verb == QLatin1String("mkdir"))
            return QDir().mkdir(path);
        else if (verb == QLatin1String("rmdir"))
            return QDir(path).removeRecursively();
        else if (verb == QLatin1String("link"))
            return QFile::link(rest.section(QLatin1Char(' '), 0, 0), folder + QLatin1Char('/') + rest.section(QLatin1Char(' '), 1));
        else if (verb == QLatin1String("rename"))
            return QFile::rename(path, folder + QLatin1Char('/') + rest.section(QLatin1Char(' '), 1));
        else if (verb == QLatin1String("unreadable"))
            return QFile::setPermissions(path, QFileDevice::Permissions());
        else if (verb == QLatin1String("write-project"))
            writeFile(folder + "/site.tcproj", projectWith(rest.toUtf8()));
        else if (verb == QLatin1String("rename-project")) {
            // The new project is written under another name first, then renamed over the old one.
            writeFile(folder + "/site.tcproj.new", projectWith(rest.toUtf8()));
            // Over the old one in one step, as editors save.
            return std::rename(QFile::encodeName(folder + "/site.tcproj.new").constData(),
                               QFile::encodeName(folder + "/site.tcproj").constData())
                == 0;
        } else if (verb == QLatin1String("until"))
            *seen += watch->until(rest);
        // Unknown verbs also count as success.
        return true;
    };
    // Folder rights bind the superuser only without its right to pass them by.
    QStringList prefix;
    // The lookup happens every time, but setpriv is only used for the unreadable row when run as
    // the superuser.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Only the superuser can read a folder without rights, so only that case needs the prefix.
    if (edits.contains(QStringLiteral("unreadable src/lib")) && ::geteuid() == 0) {
        if (setpriv.isEmpty())
            QSKIP("Folder rights do not hold for the superuser, and setpriv is not there to drop that right.");
        // Dropping the dac_override and dac_read_search capabilities from the bounding set, and
        // every inheritable capability, leaves the watch bound by folder rights even when started
        // as the superuser.
        prefix = QStringList{setpriv, QStringLiteral("--bounding-set"), QStringLiteral("-dac_override,-dac_read_search"),
                             QStringLiteral("--inh-caps"), QStringLiteral("-all")};
    }
    // The project is written before the setup, so links and files are made in a folder that
    // already has its project.
    writeFile(folder + "/site.tcproj", projectWith(options));
    // Setup runs before the watch starts, with no watch to wait on.
    for (const QString &action : setup)
        QVERIFY2(act(action, nullptr, nullptr), qPrintable(action));

    // The prefix is empty except in the superuser case of the unreadable row.
    Watch watch(folder, prefix);
    const QStringList first = watch.until(QStringLiteral("Watching"));
    // The first compile's lines vary by row, so only a real result is required, not the "<no line"
    // failure.
    QVERIFY2(!first.isEmpty() && !first.first().startsWith(QLatin1Char('<')), qPrintable(first.join('\n')));
    QStringList seen;
    for (const QString &action : edits)
        QVERIFY2(act(action, &watch, &seen), qPrintable(action));
    // Once the edits' changes have settled, the sentinel: its line ends what they gave.
    QVERIFY(TCFixtures::outlastTimers(300));
    // The end sentinel goes into the first listed folder, for example keep/zz-end.js in the row
    // that removes src.
    const QString end = folders.first() + QStringLiteral("/zz-end.js");
    writeFile(folder + QLatin1Char('/') + end, "var end = 1;\n");
    // As in watchEdits, the raw line has two spaces before the status.
    seen += watch.until(end + QStringLiteral("  compiled"));
    // seen joins several until results, each sorted on its own, so it is sorted once more as a
    // whole.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, expected);
    // Each text may stand anywhere in everything the watch printed.
    for (const QString &text : said)
        QVERIFY2(watch.text().contains(text), qPrintable(watch.text()));
    // Rights are given back so that the temporary folder can be entered and removed at the end.
    if (edits.contains(QStringLiteral("unreadable src/lib")))
        QFile::setPermissions(folder + "/src/lib", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // SIGTERM must end the watch as cleanly as SIGINT does in watchEdits.
    QCOMPARE(watch.stop(SIGTERM), 0);
}

// A change to the project file is read again; a broken one is said and the last good one stays.
void TstWatchRun::watchProjectFile()
{
    // A project with one listed file and one source whose optional chaining shows whether the
    // target was applied.
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeFile(folder + "/site.tcproj", project("esbuild"));
    writeFile(folder + "/listed/one.js", "var one = 1;\n");
    writeFile(folder + "/src/a.js", "const a = { b: 1 };\nconsole.log(a?.b);\n");
    Watch watch(folder);
    // The first compile gives exactly two lines: listed/one.js and src/a.js.
    QCOMPARE(watch.until(QStringLiteral("Watching")).size(), 2);

    writeFile(folder + "/site.tcproj", project("esbuild", "{\"esbuild\": {\"target\": \"es2019\"}}"));
    // A new target compiles every file again.
    QCOMPARE(watch.until(QStringLiteral("src/a.js  compiled")),
             (QStringList{"listed/one.js compiled", "src/a.js compiled"}));
    // Optional chaining is ES2020 syntax, so an es2019 target lowers "?." away.
    QVERIFY(!readFile(folder + "/src/out/src/a.js").contains("?."));
    // Settled before the next step: a sentinel's compile comes after whatever is left.
    QVERIFY(TCFixtures::outlastTimers(300));
    // The sentinel's line shows that nothing more from the project change is still pending.
    writeFile(folder + "/src/sentinel.js", "var sentinel = 1;\n");
    QCOMPARE(watch.until(QStringLiteral("src/sentinel.js  compiled")), QStringList{"src/sentinel.js compiled"});

    // The project becomes invalid, and then a source changes, so the next compile shows which
    // project is still in force.
    writeFile(folder + "/site.tcproj", "{ not json");
    writeFile(folder + "/src/a.js", "const a = { b: 2 };\nconsole.log(a?.b);\n");
    // Still the last good project: lowered for 2019.
    const QStringList later = watch.until(QStringLiteral("src/a.js  compiled"));
    // Only the edited file compiles. The broken project starts no new full compile.
    QVERIFY2(later == QStringList{"src/a.js compiled"}, qPrintable(later.join(QLatin1Char('\n'))));
    // The new value 2 reached the output.
    QVERIFY(readFile(folder + "/src/out/src/a.js").contains("2"));
    QVERIFY(!readFile(folder + "/src/out/src/a.js").contains("?."));

    // Deleted, the project file cannot be read: said in the program's words, not Qt's.
    QVERIFY(QFile::remove(folder + "/site.tcproj"));
    // Standard error is polled for up to 60 s, since the watch reports the deletion in its own
    // time.
    QTRY_VERIFY_WITH_TIMEOUT(watch.errors().contains("site.tcproj: cannot be read"), 60000);
    // Even with the project file gone, an edit compiles with the last good project.
    writeFile(folder + "/src/a.js", "const a = { b: 3 };\nconsole.log(a?.b);\n");
    QCOMPARE(watch.until(QStringLiteral("src/a.js  compiled")), QStringList{"src/a.js compiled"});
    // No Qt class names may appear on standard error.
    QVERIFY2(!watch.errors().contains("QFileDevice") && !watch.errors().contains("QIODevice"), watch.errors().constData());
    QCOMPARE(watch.stop(SIGTERM), 0);
}

// A main without a GUI: QCoreApplication's event loop still drives QProcess and the timed waits.
QTEST_GUILESS_MAIN(TstWatchRun)
#include "tst_watchrun.moc"
