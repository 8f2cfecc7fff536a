/*
 * Checks how compile results are measured and reported: the saving and size texts, the summary and
 * per-file reports of CompileResult, the activity log's trimming and live output, and the trees of
 * CompileResultViewer and CompileResultWidget. Two tests also run a real compile, one through the
 * TCCompiler window and one through TCJavascriptCompiler. Most tests build a CompileResult by hand
 * from files written under one temporary directory. They mark each file pending, successful or
 * failed, then compare the text that comes out. initTestCase fixes the locale and diverts file
 * URLs once, and init and cleanup give each test its own window on the JavaScript page.
 */
#include "app/tcapplication.h"
#include "app/tcevents.h"
#include "core/compileresult.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tcjavascriptcompiler.h"
#include "compilers/tclogwidget.h"
#include "core/tcfileset.h"
#include "files/tcfiletree.h"
#include "files/tctreesection.h"
#include "widgets/tccompiler.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"

#include "tcfixtures.h"
#include "tcmodal.h"
#include "tcpagedriver.h"
#include "tcurlsink.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using TCFixtures::writeFile;

namespace {
// Every item of the tree in order, as "name|source|output|saving" and "|open" for an expanded item.
QStringList treeRows(QTreeWidget *tree)
{
    // The iterator visits every item depth-first, parents before children, including the children
    // of collapsed items. A file row therefore follows its folders, as in "main.js|1,000 B|250
    // B|75.0% saved".
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QStringList cells;
        // Folder rows have empty size cells, so "site" joins to "site|||", and the open suffix
        // makes "site||||open".
        for (int column = 0; column < CompileResultWidget::ColumnCount; ++column)
            cells << (*it)->text(column);
        rows << cells.join(QLatin1Char('|')) + ((*it)->isExpanded() ? QStringLiteral("|open") : QString());
    }
    return rows;
}
}

// QTest::qExec runs the private slots in declaration order, calling init before and cleanup after
// each test function; each _data slot supplies the rows of the test of the same name.
class TstResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savingText_data();
    void savingText();
    void summary_data();
    void summary();
    void fileReportPutsToolOutputUnderItsLine();
    void logKeepsTheRun();
    void logDropsOldestLines();
    void liveOutputGivesWayToFileReport();
    void viewerShowsSizesAndSummary();
    void sizeText_data();
    void sizeText();
    void treeShowsSizes_data();
    void treeShowsSizes();
    void treeMarksErrors();
    void mergedRunNamesItsFile();

private:
    // Valid only between init and cleanup, while m_window points at a live window.
    TCRightWidget *workspace() const { return m_window->rightWidget(); }
    QString runInWorkspace(const QString &folder, const QStringList &names, QStringList *tabs = nullptr);

    // Shared by every test; each test writes under its own subfolder, and data-driven tests add
    // the row's tag, so rows never read each other's files.
    QTemporaryDir m_dir;
    // Created in init and deleted in cleanup, so no window state carries from one test to the
    // next.
    TCCompiler *m_window = nullptr;
    // Receives the file URLs the application asks to open; runInWorkspace treats a recorded URL as
    // one of its two signs that a run has ended.
    OpenUrlSink m_urls;
};

void TstResults::initTestCase()
{
    // Points QStandardPaths at test locations so the tests neither read nor write the user's own
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Figures are grouped the way the user's locale groups them; the tests read English ones.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // File URLs go to the sink's "open" slot instead of the desktop, so a finished run opens no
    // external program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TstResults::init()
{
    m_window = new TCCompiler;
    // Cleared so that a URL from an earlier test cannot satisfy the next run's wait.
    m_urls.urls.clear();
    tcPostEvent(m_window, new TCPageEvent(TCPage::Javascript));
    // The page event is delivered asynchronously, so the page is polled until it switches or the
    // default timeout fails the test.
    QTRY_COMPARE(workspace()->pageWidget()->currentPage(), int(TCPage::Javascript));
}

void TstResults::cleanup()
{
    // Nulled afterwards so a later call to workspace() cannot reach a deleted window.
    delete m_window;
    m_window = nullptr;
}

// Runs the JavaScript page on the named files and returns the activity log's text.
QString TstResults::runInWorkspace(const QString &folder, const QStringList &names, QStringList *tabs)
{
    workspace()->currentSection()->addFiles(TCFixtures::writeSources(folder + "/src", names), true);
    // The driver returns an empty string on success and otherwise the reason it could not set the
    // field; that reason is returned in place of the log, so the caller's comparisons fail and
    // show it.
    const QString why = TCPageDriver::apply(workspace()->pageWidget()->widget(TCPage::Javascript),
                                            "set|Output Folder|" + folder + "/out");
    if (!why.isEmpty())
        return why;
    // Closes the result viewer as soon as it appears so the run does not wait on it, and records
    // the viewer's tab captions for the caller.
    TCFixtures::ViewerHandler handler([](CompileResultViewer *viewer) { viewer->close(); });
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start, QStringLiteral("Process Started!")));
    // Waits up to two minutes for both the viewer to be handled and a URL to be opened; on timeout
    // a message is returned instead of the log.
    if (!QTest::qWaitFor([&] { return handler.done() && !m_urls.urls.isEmpty(); }, 120000))
        return QStringLiteral("the run did not end");
    if (tabs)
        *tabs = handler.tabs();
    // The caller reads the log split into lines, so its exact layout is what the tests check.
    return workspace()->logWidget()->currentPage()->toPlainText();
}

void TstResults::savingText_data()
{
    QTest::addColumn<qint64>("source");
    QTest::addColumn<qint64>("output");
    QTest::addColumn<QString>("expected");
    // The percentage is taken from the source size: 1000 → 400 saves 600 of 1000, 60.0%; 3 → 1
    // saves 2 of 3, 66.67% rounded to 66.7%; 800 → 1000 is 200 of 800, 25.0% larger.
    QTest::newRow("smaller") << qint64(1000) << qint64(400) << "60.0% saved";
    QTest::newRow("rounded") << qint64(3) << qint64(1) << "66.7% saved";
    QTest::newRow("same size") << qint64(1000) << qint64(1000) << "0.0% saved";
    QTest::newRow("empty output") << qint64(1000) << qint64(0) << "100.0% saved";
    QTest::newRow("larger output") << qint64(800) << qint64(1000) << "25.0% larger";
    // A zero source gives "n/a" whatever the output, so no division by zero happens.
    QTest::newRow("empty source") << qint64(0) << qint64(0) << "n/a";
    QTest::newRow("empty source, some output") << qint64(0) << qint64(12) << "n/a";
    // Five billion bytes lies beyond 32-bit range, checking that the figures stay in 64-bit
    // arithmetic.
    QTest::newRow("big") << qint64(5000000000) << qint64(1250000000) << "75.0% saved";
}

void TstResults::savingText()
{
    QFETCH(qint64, source);
    QFETCH(qint64, output);
    QFETCH(QString, expected);
    QCOMPARE(CompileResult::savingText(source, output), expected);

    // The same figures reach a file's sizes as recorded from the disk.
    if (source > 100000)
        return;
    // Spaces in the data tag become hyphens, so "empty source" writes saving/empty-source.js, one
    // pair of files per row.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    // The size guard above keeps the big row from reaching here, since its size would not fit the
    // int this byte array takes.
    const QString in = writeFile(m_dir.filePath("saving/" + name + ".js"), QByteArray(int(source), 'a'));
    const QString out = writeFile(m_dir.filePath("saving/" + name + ".min.js"), QByteArray(int(output), 'b'));
    CompileResult result;
    result.setPending({in});
    // No size is passed, so both sizes must come from the files written above.
    result.markSuccessful(in, out);
    QCOMPARE(result.outputPath(in), out);
    QCOMPARE(result.sourceSize(in), source);
    QCOMPARE(result.outputSize(in), output);
    // With the English locale set in initTestCase, the smaller row reads "1,000 → 400 bytes, 60.0%
    // saved".
    QCOMPARE(result.sizeReport(in),
             QStringLiteral("%L1 → %L2 bytes, %3").arg(source).arg(output).arg(expected));
}

void TstResults::summary_data()
{
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QStringList>("outcomes"); // s = successful, f = failed, p = pending
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("expected");
    // Each successful file is 1,200 → 400 bytes, so two give 2,400 → 800 and 66.7% saved; failed
    // and pending files add nothing to the byte totals.
    QTest::newRow("all compiled") << QString() << QStringList{"s", "s"} << qint64(3240)
                                  << "2 of 2 files compiled · 2,400 → 800 bytes, 66.7% saved · 3.2 s";
    // 65,400 ms is shown as "1 min 05 s", with the seconds padded to two digits, while 3,240 ms
    // under a minute shows as "3.2 s".
    QTest::newRow("one failed") << QString() << QStringList{"s", "f", "s"} << qint64(65400)
                                << "2 of 3 files compiled — 1 failed · 2,400 → 800 bytes, 66.7% saved · 1 min 05 s";
    QTest::newRow("stopped") << QString() << QStringList{"s", "f", "p", "p"} << qint64(900)
                             << "1 of 4 files compiled — 1 failed, 2 not run · 1,200 → 400 bytes, 66.7% saved · 0.9 s";
    // With nothing compiled, the byte part is left out of the summary entirely.
    QTest::newRow("nothing compiled") << QString() << QStringList{"f", "f"} << qint64(1500)
                                      << "0 of 2 files compiled — 2 failed · 1.5 s";
    QTest::newRow("merged with failures")
        << "bundle.min.js" << QStringList{"s", "f", "s", "s", "f", "s"} << qint64(4000)
        << "bundle.min.js: 4 of 6 files — 2 failed · 4,800 → 1,700 bytes, 64.6% saved · 4.0 s";
    QTest::newRow("merged, nothing in it") << "bundle.min.js" << QStringList{"f"} << qint64(100)
                                           << "bundle.min.js: 0 of 1 files — 1 failed · 0.1 s";
}

void TstResults::summary()
{
    QFETCH(QString, merged);
    QFETCH(QStringList, outcomes);
    QFETCH(qint64, elapsed);
    QFETCH(QString, expected);

    // Sources of 1,200 bytes compiled to 400 each; a merged file of 1,700 bytes on disk.
    const QString folder = m_dir.filePath("summary/" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    QStringList files;
    for (int i = 0; i < outcomes.size(); ++i)
        files << writeFile(folder + QStringLiteral("/f%1.js").arg(i), QByteArray(1200, 'x'));
    const QString bundle = merged.isEmpty() ? QString() : writeFile(folder + "/" + merged, QByteArray(1700, 'm'));
    CompileResult result;
    result.setRoot(folder);
    result.setPending(files);
    for (int i = 0; i < outcomes.size(); ++i) {
        if (outcomes.at(i) == QLatin1String("s"))
            result.markSuccessful(files.at(i), merged.isEmpty() ? files.at(i) + ".min" : bundle, 400);
        else if (outcomes.at(i) == QLatin1String("f"))
            result.markFailed(files.at(i));
    }
    // Set after the files are marked, with an empty path in the rows that have no merged file.
    result.setMergedFile(bundle);
    result.setElapsedMs(elapsed);
    QCOMPARE(result.summary(), expected);
}

void TstResults::fileReportPutsToolOutputUnderItsLine()
{
    const QString root = m_dir.filePath("report");
    const QString good = writeFile(root + "/lib/good.js", QByteArray(300, 'g'));
    const QString output = writeFile(m_dir.filePath("report-out/lib/good.js"), QByteArray(100, 'o'));
    CompileResult result;
    result.setRoot(root);
    result.setPending({root + "/bad.js", good, root + "/later.js"});
    // The tool's output arrives with a CRLF ending and its own indentation; the report below drops
    // the carriage return and indents each line four spaces further, so "  1:18" becomes "
    // 1:18", and the last newline is dropped.
    result.appendLog(root + "/bad.js", QStringLiteral("[ERROR] in bad.js\r\n  1:18:invalid property id\n"));
    result.appendLog(root + "/bad.js", QStringLiteral("1 error(s)\n"));
    result.markFailed(root + "/bad.js");
    result.markSuccessful(good, output);
    QCOMPARE(result.fileReport(root + "/bad.js"),
             QStringLiteral("FAILED: bad.js\n    [ERROR] in bad.js\n      1:18:invalid property id\n    1 error(s)"));
    // Names are relative to the root, hence "lib/good.js", and the 300 → 100 sizes are read from
    // the two files on disk.
    QCOMPARE(result.fileReport(good), QStringLiteral("OK: lib/good.js — 300 → 100 bytes, 66.7% saved"));
    // A file still pending when the report is asked for is reported as not run.
    QCOMPARE(result.fileReport(root + "/later.js"), QStringLiteral("NOT RUN: later.js"));
}

void TstResults::logKeepsTheRun()
{
    QStringList tabs;
    // a.js and c.js compile, while the fixture's bad.js makes the tool report an error.
    const QString log = runInWorkspace(m_dir.filePath("keeps"), {"a.js", "bad.js", "c.js"}, &tabs);
    QCOMPARE(tabs, (QStringList{"Successful (2)", "Failed (1)"}));
    const QStringList lines = log.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("Process Started!"));
    QCOMPARE(lines.at(1), QStringLiteral("OK: a.js — 100 → 52 bytes, 48.0% saved"));
    QCOMPARE(lines.at(2), QStringLiteral("FAILED: bad.js"));
    // The tool's error output stands under the failed file's line, once; then the run goes on.
    int indented = 3;
    while (indented < lines.size() && lines.at(indented).startsWith(QLatin1String("    ")))
        ++indented;
    QVERIFY2(indented > 3, qPrintable(log));
    QVERIFY2(lines.mid(3, indented - 3).join('\n').contains(QLatin1String("invalid property id")), qPrintable(log));
    // Exactly once, so the live output shown while bad.js was compiling was replaced by its report
    // rather than kept beside it.
    QCOMPARE(log.count(QStringLiteral("invalid property id")), 1);
    QCOMPARE(lines.at(indented), QStringLiteral("OK: c.js — 100 → 52 bytes, 48.0% saved"));
    // Totals are 2 × 100 → 2 × 52 bytes; only the start is compared, since the elapsed time
    // varies.
    QVERIFY2(lines.at(indented + 1).startsWith(QStringLiteral("2 of 3 files compiled — 1 failed · 200 → 104 bytes, "
                                                              "48.0% saved · ")),
             qPrintable(log));
    // Nothing may follow the summary line.
    QCOMPARE(lines.size(), indented + 2);
}

void TstResults::logDropsOldestLines()
{
    TCLogWidget log;
    // Writes MaximumLines + 100 single lines before the block is added.
    for (int i = 0; i < TCLogWidget::MaximumLines + 100; ++i)
        log.append(QStringLiteral("line %1").arg(i));
    // A block of several lines counts each of them.
    log.appendFileReport(QStringLiteral("FAILED: x.js\n    first\n    second"));
    const QStringList lines = log.currentPage()->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), TCLogWidget::MaximumLines);
    QCOMPARE(lines.first(), QStringLiteral("line 103"));
    QCOMPARE(lines.last(), QStringLiteral("    second"));
}

void TstResults::liveOutputGivesWayToFileReport()
{
    TCLogWidget log;
    log.append(QStringLiteral("Process Started!"));
    log.appendLive(QStringLiteral("[ERROR] <b>half"));
    // Live pieces join on one line until a newline ends it.
    log.appendLive(QStringLiteral(" a line</b>\n"));
    // Tool output is shown as written, markup included, while the tool runs.
    QCOMPARE(log.currentPage()->toPlainText(), QStringLiteral("Process Started!\n[ERROR] <b>half a line</b>\n"));
    // The report replaces the live text written since the previous report.
    log.appendFileReport(QStringLiteral("FAILED: x.js\n    [ERROR] <b>half a line</b>"));
    log.appendLive(QStringLiteral("still running"));
    // This report likewise removes "still running", which preceded it.
    log.appendFileReport(QStringLiteral("OK: y.js"));
    QCOMPARE(log.currentPage()->toPlainText(),
             QStringLiteral("Process Started!\nFAILED: x.js\n    [ERROR] <b>half a line</b>\nOK: y.js"));
    // Output of a stopped run's last file has no report to give way to: it stays.
    log.appendLive(QStringLiteral("stopped here"));
    // An ordinary line written after live output leaves that output in place, so the next report
    // does not remove it.
    log.append(QStringLiteral("totals"));
    log.appendFileReport(QStringLiteral("OK: z.js"));
    QVERIFY(log.currentPage()->toPlainText().endsWith(QLatin1String("OK: y.js\nstopped here\ntotals\nOK: z.js")));
}

void TstResults::viewerShowsSizesAndSummary()
{
    const QString root = m_dir.filePath("viewer/site");
    const QString out = m_dir.filePath("viewer/out");
    const QStringList sources{writeFile(root + "/js/app/main.js", QByteArray(1000, 'a')),
                              writeFile(root + "/js/lib.js", QByteArray(400, 'b')),
                              writeFile(root + "/js/bad.js", QByteArray(50, 'c'))};
    CompileResult result;
    result.setType(TCFileType::Javascript);
    result.setRoot(root);
    result.setPending(sources);
    result.markSuccessful(sources.at(0), writeFile(out + "/js/app/main.js", QByteArray(250, 'x')));
    result.markSuccessful(sources.at(1), writeFile(out + "/js/lib.js", QByteArray(500, 'y')));
    const QString longMessage = QStringLiteral("[ERROR] ") + QString(400, QLatin1Char('w'));
    result.appendLog(sources.at(2), longMessage);
    result.markFailed(sources.at(2));
    result.setMessage(QStringLiteral("Javascript Compiler Completed!"));
    result.setElapsedMs(1200);

    CompileResultViewer viewer;
    viewer.setCompileResult(result);
    // The minimum size is fixed, and a larger maximum leaves the window free to grow.
    QCOMPARE(viewer.minimumSize(), QSize(700, 450));
    QVERIFY(viewer.maximumWidth() > 700 && viewer.maximumHeight() > 450);
    QCOMPARE(viewer.tabs()->tabText(0), QStringLiteral("Successful (2)"));
    // Totals are 1,000 + 400 = 1,400 → 250 + 500 = 750, saving 650 of 1,400, 46.4%; 1,200 ms reads
    // "1.2 s".
    QCOMPARE(viewer.summary()->text(),
             QStringLiteral("2 of 3 files compiled — 1 failed · 1,400 → 750 bytes, 46.4% saved · 1.2 s"));

    // The successful tree opens on its files, each with its saving; the first is selected.
    auto *done = qobject_cast<CompileResultWidget *>(viewer.tabs()->widget(0));
    // The tree starts at the root folder's own name, "site", with each folder expanded; lib.js
    // grew from 400 to 500, 100 of 400, so 25.0% larger.
    QCOMPARE(treeRows(done->tree()), (QStringList{"site||||open", "js||||open", "app||||open",
                                                  "main.js|1,000 B|250 B|75.0% saved", "lib.js|400 B|500 B|25.0% larger"}));
    QCOMPARE(done->tree()->currentItem()->text(0), QStringLiteral("main.js"));
    // The output path is shown with the platform's separators, so the expectation converts it the
    // same way.
    QCOMPARE(done->details()->text(), QStringLiteral("main.js: 1,000 → 250 bytes, 75.0% saved\nOutput: ")
                                          + QDir::toNativeSeparators(out + "/js/app/main.js"));
    QVERIFY(done->details()->isVisibleTo(done));

    // A failed file's long message wraps in the pane; no sizes are shown for it.
    auto *failed = qobject_cast<CompileResultWidget *>(viewer.tabs()->widget(1));
    QCOMPARE(failed->tree()->currentItem()->text(0), QStringLiteral("bad.js"));
    // The failed file's pane starts with an empty line, followed by the tool's message as written.
    QCOMPARE(failed->text()->toPlainText(), QStringLiteral("\n") + longMessage);
    QVERIFY(failed->text()->lineWrapMode() != QTextEdit::NoWrap
            && failed->text()->wordWrapMode() != QTextOption::NoWrap);
    QVERIFY(!failed->details()->isVisibleTo(failed));
}

void TstResults::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << qint64(0) << "0 B";
    // Under 1,024 bytes the figure stays in bytes with digit grouping.
    QTest::newRow("just below a kilobyte") << qint64(1023) << "1,023 B";
    QTest::newRow("a kilobyte") << qint64(1024) << "1.0 KB";
    // Units step by 1,024 with one decimal: 3000 / 1024 = 2.93, shown as 2.9 KB.
    QTest::newRow("rounded") << qint64(3000) << "2.9 KB";
    // 1,048,575 bytes is 1,023.999 KB, which rounds to 1,024.0 and is then shown as the next unit,
    // 1.0 MB.
    QTest::newRow("rounds up to a megabyte") << qint64(1048575) << "1.0 MB";
    QTest::newRow("a megabyte and a half") << qint64(1572864) << "1.5 MB";
    // MB is the largest unit, so five gigabytes read as 5,120.0 MB.
    QTest::newRow("no larger unit") << qint64(5) * 1024 * 1024 * 1024 << "5,120.0 MB";
}

void TstResults::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(CompileResultWidget::sizeText(bytes), expected);
}

void TstResults::treeMarksErrors()
{
    // A page whose embedded script the tool could not read still compiles; the tree says so.
    const QString root = m_dir.filePath(QStringLiteral("errors/site"));
    const QStringList sources{writeFile(root + "/clean.html", QByteArray(100, 'a')),
                              writeFile(root + "/modern.html", QByteArray(200, 'b'))};
    CompileResult result;
    result.setType(TCFileType::Html);
    result.setRoot(root);
    result.setPending(sources);
    for (const QString &source : sources)
        result.markSuccessful(source, source + ".out", 50);
    // Only modern.html gets an error count; both files still count as compiled.
    result.setErrorCount(sources.at(1), 7);

    CompileResultWidget done(result, CompileResultWidget::Successful);
    QStringList savings;
    for (QTreeWidgetItemIterator it(done.tree()); *it; ++it) {
        // Folder rows have an empty source cell and are skipped, leaving one saving per file.
        if (!(*it)->text(CompileResultWidget::SourceColumn).isEmpty())
            savings << (*it)->text(CompileResultWidget::SavingColumn);
    }
    // clean.html saves 50 of 100 and modern.html 150 of 200, the latter followed by its error
    // count.
    QCOMPARE(savings, QStringList({"50.0% saved", "75.0% saved · compiled with errors (7)"}));
    QVERIFY2(result.summary().contains(QLatin1String("1 compiled with errors (7)")), qPrintable(result.summary()));
}

void TstResults::treeShowsSizes_data()
{
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QStringList>("rows"); // the tree of every entry, in order
    // big.js is 3,000 → 1,536 bytes, 2.9 KB → 1.5 KB, saving 1,464 of 3,000, 48.8%; bad.js failed
    // and later.js is never marked, so both keep empty size cells.
    const QStringList sources{"site||||open", "js||||open", "app||||open", "main.js|1,000 B|250 B|75.0% saved",
                              "bad.js|||", "big.js|2.9 KB|1.5 KB|48.8% saved", "later.js|||",
                              "lib.js|400 B|500 B|25.0% larger"};
    QTest::newRow("separate outputs") << false << sources;
    // The bundle row sums the compiled sources, 1,000 + 3,000 + 400 = 4,400 bytes, shown as 4.3
    // KB, against 1,800 on disk, 1.8 KB, saving 2,600 of 4,400, 59.1%.
    QTest::newRow("merged") << true << sources + QStringList{"bundle.min.js|4.3 KB|1.8 KB|59.1% saved"};
}

void TstResults::treeShowsSizes()
{
    QFETCH(bool, merged);
    QFETCH(QStringList, rows);

    const QString folder = m_dir.filePath(QStringLiteral("tree/") + QTest::currentDataTag());
    const QString root = folder + "/site";
    const QStringList sources{writeFile(root + "/js/app/main.js", QByteArray(1000, 'a')),
                              writeFile(root + "/js/bad.js", QByteArray(50, 'b')),
                              writeFile(root + "/js/big.js", QByteArray(3000, 'c')),
                              writeFile(root + "/js/later.js", QByteArray(70, 'd')),
                              writeFile(root + "/js/lib.js", QByteArray(400, 'e'))};
    const QString bundle = folder + "/out/bundle.min.js";
    CompileResult result;
    result.setType(TCFileType::Javascript);
    result.setRoot(root);
    result.setPending(sources);
    // Pairs of source index and output size for the three files that compile.
    const QVector<QPair<int, int>> compiled{{0, 250}, {2, 1536}, {4, 500}};
    for (const auto &file : compiled) {
        const QString source = sources.at(file.first);
        // In the separate row no output file is written, so each output size comes only from the
        // pair.
        const QString output = merged ? bundle : folder + "/out/" + QFileInfo(source).fileName();
        result.markSuccessful(source, output, file.second);
    }
    result.markFailed(sources.at(1));
    if (merged) {
        // Headers and separators make the merged file a little larger than its parts.
        writeFile(bundle, QByteArray(1800, 'm'));
        result.setMergedFile(bundle);
    }

    // Every entry: failed and not-run files in the same tree keep empty cells.
    CompileResultWidget all(result, CompileResultWidget::AllEntries);
    QCOMPARE(treeRows(all.tree()), rows);
    for (QTreeWidgetItemIterator it(all.tree()); *it; ++it) {
        // Column 0's tooltip holds the entry's path, which is how the bundle row is recognised
        // below.
        const QString path = (*it)->data(0, Qt::ToolTipRole).toString();
        if ((*it)->text(CompileResultWidget::SourceColumn).isEmpty())
            continue;
        // The sizes line up on the right, each cell with the file's exact figures.
        const QString exact = path == bundle ? QStringLiteral("4,400 → 1,800 bytes, 59.1% saved")
                                             : result.sizeReport(path);
        // Every size cell carries the full report as its tooltip and is right-aligned.
        for (int column = CompileResultWidget::SourceColumn; column < CompileResultWidget::ColumnCount; ++column) {
            QCOMPARE((*it)->toolTip(column), exact);
            QVERIFY((*it)->textAlignment(column) & Qt::AlignRight);
        }
    }

    // The window's Successful tab shows the compiled files the same way, nothing of the others.
    CompileResultViewer viewer;
    viewer.setCompileResult(result);
    auto *done = qobject_cast<CompileResultWidget *>(viewer.tabs()->widget(0));
    QCOMPARE(viewer.tabs()->tabText(0), QStringLiteral("Successful (3)"));
    QStringList compiledRows;
    // Rows ending in "|||" are the failed and not-run files; folder rows end in "|open" and stay.
    for (const QString &row : rows) {
        if (!row.endsWith(QLatin1String("|||")))
            compiledRows << row;
    }
    QCOMPARE(treeRows(done->tree()), compiledRows);
    QVERIFY(!done->tree()->isHeaderHidden());
    if (!merged)
        return;
    // The merged file's row tells its own sizes under the caption.
    QTreeWidgetItem *bundleItem = done->tree()->topLevelItem(1);
    done->tree()->setCurrentItem(bundleItem);
    QCOMPARE(done->details()->text(), QStringLiteral("bundle.min.js: 4,400 → 1,800 bytes, 59.1% saved\nOutput: ")
                                          + QDir::toNativeSeparators(bundle));
    QVERIFY(done->details()->isVisibleTo(done));
    // The bundle has no tool output of its own, so the text pane stays empty.
    QVERIFY(done->text()->toPlainText().isEmpty());
}

void TstResults::mergedRunNamesItsFile()
{
    const QString root = m_dir.filePath("merged/src");
    const QString bundle = m_dir.filePath("merged/out/bundle.min.js");
    const QStringList files = TCFixtures::writeSources(root, {"a.js", "bad.js", "c.js"});
    // Creates the bundle's folder before compiling into it.
    QDir().mkpath(QFileInfo(bundle).path());
    TCRunRequest request;
    request.root = root;
    request.destination = bundle;
    request.files = files;
    request.merged = true;
    const CompileResult result = TCJavascriptCompiler::compile(nullptr, request);
    // Only bad.js fails, leaving a.js and c.js compiled into the bundle.
    QCOMPARE(result.failed(), QStringList{files.at(1)});
    QCOMPARE(result.mergedFile(), bundle);
    QCOMPARE(result.outputPath(files.at(0)), bundle);
    // Each file counts what its tool wrote, not the merged file it went into.
    QCOMPARE(result.outputSize(files.at(0)), qint64(52));
    QVERIFY(result.elapsedMs() > 0);
    // The totals use the bundle's real size on disk; only the start is compared, since the saving
    // and time follow it.
    const QString expected = QStringLiteral("bundle.min.js: 2 of 3 files — 1 failed · 200 → %L1 bytes, ")
                                 .arg(QFileInfo(bundle).size());
    QVERIFY2(result.summary().startsWith(expected), qPrintable(result.summary()));
}

int main(int argc, char *argv[])
{
    // The application object must exist before qExec builds any of the widgets these tests create.
    TCApplication app(argc, argv);
    TstResults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_results.moc"
#include "moc_tcurlsink.cpp"
