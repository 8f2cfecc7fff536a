// Compiling only what changed, and watching, from the command line: tc-compiler --run and
// --watch as separate processes with the real tools.
#include "tcfixtures.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

using TCFixtures::ProgramRun;
using TCFixtures::readFile;
using TCFixtures::writeFile;

namespace {

QByteArray project(const QByteArray &compiler, const QByteArray &options = "{}")
{
    return "{\n  \"tcProject\": 1,\n  \"javascript\": {\n    \"files\": [\"listed/one.js\"],\n"
           "    \"folders\": [\"src\"],\n    \"output\": \"src/out\",\n    \"compiler\": \"" + compiler + "\",\n"
           "    \"options\": " + options + "\n  }\n}\n";
}

// The program's records go to a cache folder of the test's own.
QProcessEnvironment environmentFor(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    return environment;
}

// "path status" for each line that reports a file, without the watch's time, sorted: a
// folder's files come in the order the scan finds them.
QStringList fileLines(const QByteArray &output)
{
    QStringList found;
    for (QString line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('[')))
            line = line.section(QStringLiteral("] "), 1);
        const QStringList parts = line.split(QStringLiteral("  "));
        if (parts.size() >= 2 && !line.startsWith(QLatin1Char(' ')))
            found << parts.at(0) + QLatin1Char(' ') + parts.at(1).section(QLatin1Char(';'), 0, 0);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A watch running in the folder, read line by line.
class Watch {
public:
    explicit Watch(const QString &folder)
    {
        m_process.setWorkingDirectory(folder);
        m_process.setProcessEnvironment(environmentFor(folder));
        m_process.start(TCFixtures::program(), {QStringLiteral("--watch"), QStringLiteral("site.tcproj")});
    }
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
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 120000) {
            const int end = m_seen.indexOf(text.toUtf8());
            if (end >= 0) {
                const int lineEnd = m_seen.indexOf('\n', end);
                if (lineEnd >= 0) {
                    const QStringList found = fileLines(m_seen.left(lineEnd + 1));
                    m_all += m_seen.left(lineEnd + 1);
                    m_seen.remove(0, lineEnd + 1);
                    return found;
                }
            }
            if (!m_process.waitForReadyRead(1000) && m_process.state() == QProcess::NotRunning)
                break;
            m_seen += m_process.readAllStandardOutput();
        }
        return {QStringLiteral("<no line \"%1\">").arg(text), QString::fromUtf8(m_all + m_seen)};
    }
    // What the watch said on standard error so far.
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }
    int stop(int signal)
    {
        ::kill(pid_t(m_process.processId()), signal);
        if (!m_process.waitForFinished(60000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QByteArray m_seen;
    QByteArray m_all;
    QByteArray m_errors;
};

} // namespace

class TstWatchRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyWhatChanged_data();
    void onlyWhatChanged();
    void watchEdits_data();
    void watchEdits();
    void watchProjectFile();
};

void TstWatchRun::initTestCase()
{
    QVERIFY2(QFileInfo(TCFixtures::program()).isExecutable(), qPrintable(TCFixtures::program()));
}

void TstWatchRun::onlyWhatChanged_data()
{
    // What is done after a first run; the file lines of the second --run.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    const QStringList run{"--run", "site.tcproj"};
    const QStringList all{"listed/one.js compiled", "src/a.js compiled", "src/b.js compiled"};
    QTest::newRow("nothing") << "" << run
                             << QStringList{"listed/one.js up to date", "src/a.js up to date", "src/b.js up to date"};
    QTest::newRow("an option") << "option" << run << all;
    QTest::newRow("touched, same bytes") << "touch" << run
                                         << QStringList{"listed/one.js up to date", "src/a.js up to date",
                                                        "src/b.js up to date"};
    QTest::newRow("an output deleted") << "delete output" << run
                                       << QStringList{"listed/one.js up to date", "src/a.js up to date",
                                                      "src/b.js compiled"};
    QTest::newRow("forced") << "" << run + QStringList{"--force"} << all;
}

void TstWatchRun::onlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeFile(folder + "/site.tcproj", project("esbuild"));
    writeFile(folder + "/listed/one.js", "export const one = () => 1;\n");
    writeFile(folder + "/src/a.js", "class A { #x = 1; get x() { return this.#x; } }\nexport { A };\n");
    writeFile(folder + "/src/b.js", "export const b = { c: 1 }?.c;\n");
    const ProgramRun first = TCFixtures::runProgram({"--run", "site.tcproj"}, folder, environmentFor(folder));
    QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
    const QDateTime made = QFileInfo(folder + "/src/out/src/a.js").lastModified();

    if (change == QLatin1String("option")) {
        writeFile(folder + "/site.tcproj", project("esbuild", "{\"esbuild\": {\"target\": \"es2019\"}}"));
    } else if (change == QLatin1String("touch")) {
        QFile file(folder + "/src/a.js");
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("delete output")) {
        QVERIFY(QFile::remove(folder + "/src/out/src/b.js"));
    }
    const ProgramRun again = TCFixtures::runProgram(arguments, folder, environmentFor(folder));
    QVERIFY2(again.exitCode == 0, qPrintable(again.describe()));
    QCOMPARE(fileLines(again.standardOutput), expected);
    QVERIFY(QFile::exists(folder + "/src/out/src/b.js"));
    // A file up to date is not written again: no tool ran for it.
    if (expected.contains(QStringLiteral("src/a.js up to date")))
        QCOMPARE(QFileInfo(folder + "/src/out/src/a.js").lastModified(), made);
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
    QTest::newRow("a file of another language") << QByteArray("esbuild") << "write src/style.css" << QStringList();
    QTest::newRow("delete a file") << QByteArray("esbuild") << "delete src/b.js" << QStringList{"src/b.js deleted"};
    QTest::newRow("write then rename, as editors save")
        << QByteArray("esbuild") << "save src/a.js" << QStringList{"src/a.js compiled"};
    QTest::newRow("write into the output folder inside the watched one")
        << QByteArray("esbuild") << "write src/out/extra.js" << QStringList();
    QTest::newRow("two saves 20 ms apart") << QByteArray("esbuild") << "twice src/a.js"
                                           << QStringList{"src/a.js compiled"};
    QTest::newRow("a failure does not end watching")
        << QByteArray("esbuild") << "break src/a.js" << QStringList{"src/a.js failed"};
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
    writeFile(folder + "/site.tcproj", project(compiler));
    writeFile(folder + "/listed/one.js", "var one = 1;\n");
    writeFile(folder + "/src/a.js", "var a = 1;\n");
    writeFile(folder + "/src/b.js", "var b = 2;\n");
    writeFile(folder + "/src/z-sentinel.js", "var sentinel = 0;\n");

    Watch watch(folder);
    const QStringList first = watch.until(QStringLiteral("Watching"));
    QCOMPARE(first, (QStringList{"listed/one.js compiled", "src/a.js compiled", "src/b.js compiled",
                                 "src/z-sentinel.js compiled"}));

    const QString action = edit.section(QLatin1Char(' '), 0, 0);
    const QString path = folder + QLatin1Char('/') + edit.section(QLatin1Char(' '), 1);
    if (action == QLatin1String("write")) {
        writeFile(path, "var changed = 2;\n");
    } else if (action == QLatin1String("delete")) {
        QVERIFY(QFile::remove(path));
    } else if (action == QLatin1String("save")) {
        writeFile(path + ".tmp~", "var saved = 3;\n");
        QVERIFY(QFile::rename(path + ".tmp~", path + ".new"));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + ".new", path));
    } else if (action == QLatin1String("twice")) {
        writeFile(path, "var first = 1;\n");
        QVERIFY(TCFixtures::outlastTimers(20));
        writeFile(path, "var second = 22;\n");
    } else if (action == QLatin1String("break")) {
        writeFile(path, "var broken = (;\n");
    }
    // Once the edit's changes have settled, the sentinel: its line ends what the edit gave.
    QVERIFY(TCFixtures::outlastTimers(300));
    writeFile(folder + "/src/z-sentinel.js", "var sentinel = 1;\n");
    QStringList seen = watch.until(QStringLiteral("src/z-sentinel.js  compiled"));
    QVERIFY2(seen.removeAll(QStringLiteral("src/z-sentinel.js compiled")) == 1, qPrintable(seen.join('\n')));
    QCOMPARE(seen, expected);
    // Stopping is how watching ends: no tool is left, and the exit status is 0.
    QCOMPARE(watch.stop(SIGINT), 0);
}

// A change to the project file is read again; a broken one is said and the last good one stays.
void TstWatchRun::watchProjectFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeFile(folder + "/site.tcproj", project("esbuild"));
    writeFile(folder + "/listed/one.js", "var one = 1;\n");
    writeFile(folder + "/src/a.js", "const a = { b: 1 };\nconsole.log(a?.b);\n");
    Watch watch(folder);
    QCOMPARE(watch.until(QStringLiteral("Watching")).size(), 2);

    writeFile(folder + "/site.tcproj", project("esbuild", "{\"esbuild\": {\"target\": \"es2019\"}}"));
    QCOMPARE(watch.until(QStringLiteral("src/a.js  compiled")),
             (QStringList{"listed/one.js compiled", "src/a.js compiled"}));
    QVERIFY(!readFile(folder + "/src/out/src/a.js").contains("?."));
    // Settled before the next step: a sentinel's compile comes after whatever is left.
    QVERIFY(TCFixtures::outlastTimers(300));
    writeFile(folder + "/src/sentinel.js", "var sentinel = 1;\n");
    QCOMPARE(watch.until(QStringLiteral("src/sentinel.js  compiled")), QStringList{"src/sentinel.js compiled"});

    writeFile(folder + "/site.tcproj", "{ not json");
    writeFile(folder + "/src/a.js", "const a = { b: 2 };\nconsole.log(a?.b);\n");
    // Still the last good project: lowered for 2019.
    const QStringList later = watch.until(QStringLiteral("src/a.js  compiled"));
    QVERIFY2(later == QStringList{"src/a.js compiled"}, qPrintable(later.join(QLatin1Char('\n'))));
    QVERIFY(readFile(folder + "/src/out/src/a.js").contains("2"));
    QVERIFY(!readFile(folder + "/src/out/src/a.js").contains("?."));

    // Deleted, the project file cannot be read: said in the program's words, not Qt's.
    QVERIFY(QFile::remove(folder + "/site.tcproj"));
    QTRY_VERIFY_WITH_TIMEOUT(watch.errors().contains("site.tcproj: cannot be read"), 60000);
    writeFile(folder + "/src/a.js", "const a = { b: 3 };\nconsole.log(a?.b);\n");
    QCOMPARE(watch.until(QStringLiteral("src/a.js  compiled")), QStringList{"src/a.js compiled"});
    QVERIFY2(!watch.errors().contains("QFileDevice") && !watch.errors().contains("QIODevice"), watch.errors().constData());
    QCOMPARE(watch.stop(SIGTERM), 0);
}

QTEST_GUILESS_MAIN(TstWatchRun)
#include "tst_watchrun.moc"
