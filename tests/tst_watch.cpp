// Watching and up-to-date records, without a window: which edits a watch reports, and which
// files a run of the real esbuild leaves up to date.
#include "core/tcoptiontable.h"
#include "core/tcuptodate.h"
#include "core/tcwatcher.h"

#include "tcfixtures.h"
#include "tcrunrecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using TCFixtures::readFile;
using TCFixtures::writeFile;

namespace {

// Touches a file so that the watch sees it, as a sentinel after the edits under test: the
// next report then holds whatever the edits still had to say, and the sentinel.
void touchSentinel(const QString &path, int round)
{
    writeFile(path, QByteArray("sentinel ") + QByteArray::number(round));
}

// Waits for the next report of the watcher that holds the sentinel; the reports before it, in order.
QList<QStringList> reportsUntil(QSignalSpy &spy, const QString &sentinel)
{
    QList<QStringList> reports;
    for (int index = 0;; ++index) {
        if (index >= spy.count() && !spy.wait(10000))
            return reports << QStringList{QStringLiteral("<no report>")};
        const QStringList files = spy.at(index).at(0).toStringList();
        if (files.contains(sentinel)) {
            QStringList rest = files;
            rest.removeAll(sentinel);
            if (!rest.isEmpty())
                reports << rest;
            return reports;
        }
        reports << files;
    }
}

TCRunRequest esbuildRequest(const QString &root, const QString &destination, const QStringList &files,
                            const QVariantMap &values = {})
{
    TCRunRequest request;
    request.language = TCLanguageId::Javascript;
    request.tool = TCToolId::Esbuild;
    request.root = root;
    request.destination = destination;
    request.files = files;
    request.toolArguments = TCOptionTable::arguments(TCLanguageId::Javascript, TCToolId::Esbuild, values);
    return request;
}

} // namespace

class TstWatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void edits_data();
    void edits();
    void upToDate_data();
    void upToDate();
    void outputCheckInRecords_data();
    void outputCheckInRecords();
    void mergedUpToDate();
};

void TstWatch::initTestCase()
{
    // The records live in the user's cache folder; keep the real one out of it.
    QStandardPaths::setTestModeEnabled(true);
}

void TstWatch::edits_data()
{
    // What the edit does, below the watched folder "site" (with an output folder "site/out")
    // and beside the listed file "listed.js"; then the reports it must give, one per list.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<QStringList>>("reports");
    QTest::newRow("change one file") << "write site/a.js" << QList<QStringList>{{"site/a.js"}};
    QTest::newRow("change a listed file") << "write listed.js" << QList<QStringList>{{"listed.js"}};
    QTest::newRow("add a file") << "write site/new.js" << QList<QStringList>{{"site/new.js"}};
    QTest::newRow("add a file in a new folder")
        << "write site/lib/deep/c.js" << QList<QStringList>{{"site/lib/deep/c.js"}};
    QTest::newRow("delete a file") << "delete site/a.js" << QList<QStringList>{{"site/a.js"}};
    QTest::newRow("write then rename, as editors save")
        << "save site/a.js" << QList<QStringList>{{"site/a.js"}};
    QTest::newRow("save a listed file by rename") << "save listed.js" << QList<QStringList>{{"listed.js"}};
    QTest::newRow("write into the output folder") << "write site/out/a.js" << QList<QStringList>();
    QTest::newRow("the run's temporary folder") << "write site/.tc-AbCdEf/a.js" << QList<QStringList>();
    QTest::newRow("two saves 20 ms apart") << "twice site/a.js" << QList<QStringList>{{"site/a.js"}};
}

// Each edit gives exactly the reports it should: counted up to a sentinel change, not after a wait.
void TstWatch::edits()
{
    QFETCH(QString, edit);
    QFETCH(QList<QStringList>, reports);
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/site/a.js", "var a = 1;\n");
    writeFile(root + "/site/lib/b.js", "var b = 1;\n");
    writeFile(root + "/site/out/a.js", "var a=1;\n");
    writeFile(root + "/listed.js", "var listed = 1;\n");
    const QString sentinel = writeFile(root + "/site/sentinel.js", "sentinel");

    TCWatcher watcher;
    QSignalSpy spy(&watcher, &TCWatcher::changed);
    QSignalSpy ready(&watcher, &TCWatcher::ready);
    watcher.watch({root + "/listed.js"}, {root + "/site"}, {root + "/site/out"});
    // The first walk goes on in the event loop.
    QVERIFY(ready.wait(10000));
    QVERIFY(watcher.files().contains(root + "/site/lib/b.js"));
    QVERIFY(!watcher.files().contains(root + "/site/out/a.js"));
    QCOMPARE(watcher.polledFolders(), QStringList());
    // Folders are watched, not files: site, site/lib, and the listed file's folder.
    QCOMPARE(watcher.systemWatches(), 3);

    const QString action = edit.section(QLatin1Char(' '), 0, 0);
    const QString path = root + QLatin1Char('/') + edit.section(QLatin1Char(' '), 1);
    if (action == QLatin1String("write")) {
        writeFile(path, "var changed = 2;\n");
    } else if (action == QLatin1String("delete")) {
        QVERIFY(QFile::remove(path));
    } else if (action == QLatin1String("save")) {
        writeFile(path + ".swp", "var saved = 3;\n");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + ".swp", path));
    } else if (action == QLatin1String("twice")) {
        writeFile(path, "var first = 1;\n");
        QVERIFY(TCFixtures::outlastTimers(20));
        writeFile(path, "var second = 22;\n");
    }
    // The edits settle first: the sentinel comes after the settling time.
    QVERIFY(TCFixtures::outlastTimers(TCWatcher::SettleMs * 3));
    touchSentinel(sentinel, 1);
    QList<QStringList> expected;
    for (const QStringList &report : reports) {
        QStringList paths;
        for (const QString &name : report)
            paths << root + QLatin1Char('/') + name;
        expected << paths;
    }
    QCOMPARE(reportsUntil(spy, sentinel), expected);
    // A file written again later is reported again: the watch holds after a save by rename.
    if (action != QLatin1String("delete") && !path.contains(QLatin1String("/out/"))
        && !path.contains(QLatin1String("/.tc-"))) {
        spy.clear();
        writeFile(path, "var again = 4;\n");
        QVERIFY(TCFixtures::outlastTimers(TCWatcher::SettleMs * 3));
        touchSentinel(sentinel, 2);
        QCOMPARE(reportsUntil(spy, sentinel), QList<QStringList>{{path}});
    }
}

void TstWatch::upToDate_data()
{
    // What happens between the first run and the question which files need compiling.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("nothing") << "" << QStringList();
    QTest::newRow("an option") << "option" << QStringList{"a.js", "b.js"};
    QTest::newRow("touched, same bytes") << "touch" << QStringList();
    QTest::newRow("one source edited") << "edit" << QStringList{"a.js"};
    QTest::newRow("an output deleted") << "delete output" << QStringList{"b.js"};
    QTest::newRow("an output changed by hand") << "edit output" << QStringList{"a.js"};
    QTest::newRow("records of another version") << "old records" << QStringList{"a.js", "b.js"};
    QTest::newRow("records unreadable") << "broken records" << QStringList{"a.js", "b.js"};
}

// Records written after a real run say which files need compiling again.
void TstWatch::upToDate()
{
    QFETCH(QString, change);
    QFETCH(QStringList, changed);
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QString out = dir.path() + "/out";
    const QStringList files{writeFile(root + "/a.js", "const a = (x) => x * 2;\nconsole.log(a(2));\n"),
                            writeFile(root + "/b.js", "const b = { c: 1 };\nconsole.log(b?.c);\n")};
    const QString project = dir.path() + "/site.tcproj";
    TCRunRequest request = esbuildRequest(root, out, files);
    {
        TCUpToDate records(project);
        QCOMPARE(records.changed(request), files);
        const CompileResult result = TCRunRecorder::run(request);
        QCOMPARE(result.successful(), files);
        records.recordRun(request, result);
        QVERIFY(records.save());
        QCOMPARE(records.changed(request), QStringList());
    }

    if (change == QLatin1String("option")) {
        request = esbuildRequest(root, out, files, {{QStringLiteral("target"), QStringLiteral("es2019")}});
    } else if (change == QLatin1String("touch")) {
        QFile file(files.at(0));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("edit")) {
        writeFile(files.at(0), "const a = (x) => x * 3;\nconsole.log(a(2));\n");
    } else if (change == QLatin1String("delete output")) {
        QVERIFY(QFile::remove(out + "/b.js"));
    } else if (change == QLatin1String("edit output")) {
        writeFile(out + "/a.js", readFile(out + "/a.js") + "// by hand\n");
    } else if (change.endsWith(QLatin1String("records"))) {
        const QString path = TCUpToDate(project).recordsPath();
        QByteArray saved = readFile(path);
        QVERIFY(saved.contains("\"version\":2"));
        writeFile(path, change.startsWith(QLatin1String("old")) ? saved.replace("\"version\":2", "\"version\":99")
                                                                : saved.left(saved.size() / 2));
    }
    QStringList expected;
    for (const QString &name : changed)
        expected << root + QLatin1Char('/') + name;
    const TCUpToDate again(project);
    QCOMPARE(again.changed(request), expected);
}

// Whether the check read the outputs counts: a run with the check off does not stand for one with
// it. esbuild's outputs are never read again, so for them the box changes nothing.
void TstWatch::outputCheckInRecords_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("counts");
    QTest::newRow("YUI Compressor") << int(TCToolId::Yui) << true;
    QTest::newRow("esbuild") << int(TCToolId::Esbuild) << false;
}

void TstWatch::outputCheckInRecords()
{
    QFETCH(int, tool);
    QFETCH(bool, counts);
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QStringList files{writeFile(root + "/a.js", "var a = 1;\nconsole.log(a);\n")};
    TCRunRequest request = esbuildRequest(root, dir.path() + "/out", files);
    request.tool = TCToolId(tool);
    request.toolArguments = TCOptionTable::arguments(TCLanguageId::Javascript, request.tool, {});
    TCUpToDate records(dir.path() + "/site.tcproj");
    const CompileResult result = TCRunRecorder::run(request);
    QCOMPARE(result.successful(), files);
    records.recordRun(request, result);
    QCOMPARE(records.changed(request), QStringList());
    request.checkOutput = false;
    QCOMPARE(records.changed(request), counts ? files : QStringList());
}

// A merged output is up to date only when every piece is, and only when it was written whole.
void TstWatch::mergedUpToDate()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/src";
    const QStringList files{writeFile(root + "/a.js", "var a = 1;\n"), writeFile(root + "/b.js", "var b = 2;\n"),
                            writeFile(root + "/c.js", "var c = ;\n")};
    const QString merged = dir.path() + "/out/all.js";
    QVERIFY(QDir().mkpath(dir.path() + "/out"));
    TCRunRequest request = esbuildRequest(root, merged, files.mid(0, 2));
    request.merged = true;
    TCUpToDate records(dir.path() + "/site.tcproj");
    CompileResult result = TCRunRecorder::run(request);
    QCOMPARE(result.successful(), files.mid(0, 2));
    records.recordRun(request, result);
    QCOMPARE(records.changed(request), QStringList());
    writeFile(files.at(1), "var b = 3;\n");
    QCOMPARE(records.changed(request), files.mid(0, 2));

    // A failing piece leaves nothing recorded for the merged output.
    request.files = files;
    result = TCRunRecorder::run(request);
    QCOMPARE(result.failed(), QStringList{files.at(2)});
    records.recordRun(request, result);
    request.files = files.mid(0, 2);
    QCOMPARE(records.changed(request), files.mid(0, 2));
}

QTEST_GUILESS_MAIN(TstWatch)
#include "tst_watch.moc"
