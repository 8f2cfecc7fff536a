// The window's side of compiling only what changed: Run keeps up-to-date records for an open
// project, "Run Changed" compiles what is not up to date, and "Watch Project" compiles each
// change without the run dialog. The real tools run (esbuild, for speed).
#include "app/tcevents.h"
#include "app/tcprojectactions.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "compilers/tcwatchstatus.h"
#include "widgets/tccompiler.h"
#include "widgets/tcleftbutton.h"
#include "widgets/tcleftwidget.h"
#include "widgets/tcmenubar.h"
#include "widgets/tcprojectcontroller.h"
#include "widgets/tcrightwidget.h"
#include "widgets/tctoolbar.h"
#include "widgets/tctoolbutton.h"
#include "widgets/tcwatchcontroller.h"
#include "tcfixtures.h"
#include "tcmodal.h"
#include "tcurlsink.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using TCFixtures::ViewerHandler;

class TstWatchWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void actionsFollowTheProject();
    void runChanged_data();
    void runChanged();
    void watchCompilesEachChange();
    void watchRebuildsMergedFile();
    void sharedRecordsAndWatcher_data();
    void sharedRecordsAndWatcher();
    void lastGoodBundleKept_data();
    void lastGoodBundleKept();
    void statusShowsWholeCompile_data();
    void statusShowsWholeCompile();
    void sectionWithoutOutputSaysSo();
    void namedFileRecompiles();
    void watchStops_data();
    void watchStops();

private:
    // Two scripts and a project that compiles them into out/, or merges them into out/all.js.
    QString site(const QString &name, bool merged = false);

    QTemporaryDir m_dir;
    OpenUrlSink m_urls;
};

namespace {

const char *const kProject = R"({
  "tcProject": 1,
  "javascript": {"folders": ["js"], "output": "out", "compiler": "esbuild"}
}
)";

const char *const kMergedProject = R"({
  "tcProject": 1,
  "javascript": {"folders": ["js"], "mergeInto": "out/all.js", "compiler": "esbuild"}
}
)";

const char *const kNothingToDo = "up to date: nothing to compile";

QAction *compileEntry(TCCompiler *window, const QString &text)
{
    for (QAction *top : window->menuBarWidget()->actions()) {
        if (top->text() != QLatin1String("&Compile"))
            continue;
        for (QAction *action : top->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

void go(TCCompiler *window, unsigned int page)
{
    tcPostEvent(window, new TCPageEvent(page));
    QCoreApplication::sendPostedEvents(nullptr, TCPageEvent::EventType);
}

QString logText(TCCompiler *window)
{
    return window->rightWidget()->logWidget()->currentPage()->toPlainText();
}

// What Run and Run Changed may start from, in the order the window shows it.
struct Controls {
    bool run;
    bool runChanged;
    bool watch;
    bool watching;
};

Controls controls(TCCompiler *window)
{
    TCToolBar *tools = window->rightWidget()->toolBar();
    QAction *run = compileEntry(window, "&Run");
    QAction *runChanged = compileEntry(window, "Run Changed");
    QAction *watch = compileEntry(window, "Watch Project");
    // The menu, the tool bar and the language bar agree, or the answer is wrong on purpose.
    const bool agree = run->isEnabled() == tools->runButton()->isEnabled()
                    && run->isEnabled() == window->leftWidget()->runButton()->isEnabled()
                    && runChanged->isEnabled() == tools->runChangedButton()->isEnabled()
                    && watch->isEnabled() == tools->watchButton()->isEnabled()
                    && watch->isChecked() == tools->watchButton()->isChecked();
    if (!agree)
        return Controls{false, false, false, true};
    return Controls{run->isEnabled(), runChanged->isEnabled(), watch->isEnabled(), watch->isChecked()};
}

bool operator==(const Controls &a, const Controls &b)
{
    return a.run == b.run && a.runChanged == b.runChanged && a.watch == b.watch && a.watching == b.watching;
}

char *toString(const Controls &c)
{
    return QTest::toString(QStringLiteral("run %1, run changed %2, watch %3, watching %4")
                               .arg(c.run).arg(c.runChanged).arg(c.watch).arg(c.watching));
}

// Runs "Run Changed" (or Run) to its end; the files the run compiled, from the log's report
// lines. opened tells whether a run opened at all; false when none ended within the wait.
bool compileFromWindow(TCCompiler *window, bool changedOnly, bool *opened, QStringList *compiled)
{
    ViewerHandler viewer([](CompileResultViewer *results) { results->close(); });
    window->rightWidget()->logWidget()->clear();
    if (changedOnly)
        tcPostEvent(window, new TCAppEvent(TCProjectAction::RunChanged));
    else
        tcPostEvent(window, new TCCompileEvent(TCCompileState::Start));
    if (!QTest::qWaitFor([&] { return viewer.done() || logText(window).contains(kNothingToDo); }, 120000))
        return false;
    QCoreApplication::sendPostedEvents();
    *opened = viewer.done();
    compiled->clear();
    for (const QString &line : logText(window).split('\n')) {
        if (line.startsWith("OK: "))
            *compiled << line.mid(4).section(QStringLiteral(" — "), 0, 0);
    }
    return true;
}

} // namespace

void TstWatchWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TC Compiler Tests"));
    QSettings().clear();
    QVERIFY(m_dir.isValid());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

QString TstWatchWindow::site(const QString &name, bool merged)
{
    const QString folder = m_dir.filePath(name);
    TCFixtures::writeSources(folder, {"js/a.js", "js/b.js"});
    TCFixtures::writeFile(folder + "/site.tcproj", merged ? kMergedProject : kProject);
    return folder;
}

void TstWatchWindow::actionsFollowTheProject()
{
    const QString folder = site("actions");
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QCOMPARE(controls(&window), (Controls{true, false, false, false}));
    // Without a project "Run Changed" posted anyway does nothing and says nothing.
    window.rightWidget()->logWidget()->clear();
    tcPostEvent(&window, new TCAppEvent(TCProjectAction::RunChanged));
    QVERIFY(TCFixtures::outlastTimers(200));
    QCOMPARE(logText(&window), QString());
    QVERIFY(!QApplication::activeModalWidget());
    // A new project has no path yet, so no records to compare with: the greyed-out entries say so.
    window.projects()->newProject();
    QCOMPARE(controls(&window), (Controls{true, false, false, false}));
    TCToolBar *tools = window.rightWidget()->toolBar();
    for (QString tip : {tools->runChangedButton()->toolTip(), tools->watchButton()->toolTip(),
                        compileEntry(&window, "Run Changed")->toolTip(),
                        compileEntry(&window, "Watch Project")->toolTip()})
        QVERIFY2(tip.toLower().contains("save the project first"), qPrintable(tip));
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    QCOMPARE(controls(&window), (Controls{true, true, true, false}));
    QVERIFY(!tools->runChangedButton()->toolTip().contains("save"));
    // Told apart from Run at a glance.
    QVERIFY(tools->runChangedButton()->icon().pixmap(40).toImage() != tools->runButton()->icon().pixmap(40).toImage());
}

void TstWatchWindow::runChanged_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing changed") << "" << QStringList();
    QTest::newRow("one file edited") << "edit js/b.js" << QStringList{"b.js"};
    QTest::newRow("touched, same bytes") << "touch js/a.js" << QStringList();
    QTest::newRow("an output deleted") << "delete out/a.js" << QStringList{"a.js"};
    QTest::newRow("a file added to the folder") << "add js/c.js" << QStringList{"c.js"};
}

void TstWatchWindow::runChanged()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    const QString folder = site(QString("changed/") + QTest::currentDataTag());
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));

    // Run compiles every file and keeps records of them.
    bool opened = false;
    QStringList compiled;
    QVERIFY(compileFromWindow(&window, false, &opened, &compiled));
    QVERIFY(opened);
    compiled.sort();
    QCOMPARE(compiled, (QStringList{"a.js", "b.js"}));

    const QString target = folder + '/' + edit.section(' ', 1);
    if (edit.startsWith("edit"))
        TCFixtures::writeFile(target, TCFixtures::readFile(target) + "var later = 2;\n");
    else if (edit.startsWith("touch"))
        TCFixtures::writeFile(target, TCFixtures::readFile(target));
    else if (edit.startsWith("delete"))
        QVERIFY(QFile::remove(target));
    else if (edit.startsWith("add"))
        TCFixtures::writeFile(target, TCFixtures::sourceText(target));

    QVERIFY(compileFromWindow(&window, true, &opened, &compiled));
    QCOMPARE(compiled, expected);
    // Nothing to do is a line in the log, not an empty run.
    QCOMPARE(opened, !expected.isEmpty());
    QCOMPARE(logText(&window).contains(kNothingToDo), expected.isEmpty());
    // The line names the section it looked at.
    if (expected.isEmpty())
        QVERIFY2(logText(&window).contains("Every Javascript file is up to date"), qPrintable(logText(&window)));
    QCOMPARE(answerer.count(), 0);
}

void TstWatchWindow::watchCompilesEachChange()
{
    const QString folder = site("watch");
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    TCWatchController *watch = window.watch();
    QSignalSpy compiled(watch, &TCWatchController::fileCompiled);

    compileEntry(&window, "Watch Project")->trigger();
    QTRY_VERIFY(watch->isWatching());
    QCOMPARE(controls(&window), (Controls{false, false, true, true}));
    // First the project is brought up to date: both files, once each.
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 2, 60000);
    QStringList first{compiled.at(0).at(0).toString(), compiled.at(1).at(0).toString()};
    first.sort();
    QCOMPARE(first, (QStringList{folder + "/js/a.js", folder + "/js/b.js"}));
    QVERIFY(compiled.at(0).at(1).toBool() && compiled.at(1).at(1).toBool());
    QVERIFY(QFileInfo(folder + "/out/b.js").isFile());
    QVERIFY2(logText(&window).contains("js/a.js  compiled"), qPrintable(logText(&window)));

    // Run waits while watching, also when its event comes anyway.
    tcPostEvent(&window, new TCCompileEvent(TCCompileState::Start));
    QVERIFY(TCFixtures::outlastTimers(200));
    QVERIFY(!QApplication::activeModalWidget());

    // An edit compiles that file alone; the output follows the new bytes.
    TCFixtures::writeFile(folder + "/js/b.js", "var edited = 42;\nconsole.log(edited);\n");
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 3, 60000);
    QCOMPARE(compiled.at(2), (QVariantList{folder + "/js/b.js", true}));
    QVERIFY(TCFixtures::readFile(folder + "/out/b.js").contains("42"));
    TCWatchStatus *status = window.rightWidget()->watchStatus();
    QVERIFY(status->isVisible() || !window.isVisible());
    QVERIFY2(status->text().contains("js/b.js") && !status->isFailed(), qPrintable(status->text()));

    // A new file the tool rejects: its line and the status are marked, and a click opens its results.
    TCFixtures::writeFile(folder + "/js/bad.js", TCFixtures::sourceText("bad.js"));
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 4, 60000);
    QCOMPARE(compiled.at(3), (QVariantList{folder + "/js/bad.js", false}));
    QVERIFY2(logText(&window).contains("js/bad.js  failed"), qPrintable(logText(&window)));
    QVERIFY(status->isFailed());
    QVERIFY2(status->text().contains("js/bad.js"), qPrintable(status->text()));
    ViewerHandler viewer([](CompileResultViewer *results) { results->close(); });
    QTest::mouseClick(status, Qt::LeftButton);
    QTRY_VERIFY(viewer.done());
    QCOMPARE(viewer.tabs(), QStringList{"Failed (1)"});
    // Its line in the activity log stands out as well, as a link to the same results.
    const QTextCursor line = window.rightWidget()->logWidget()->currentPage()->document()->find("js/bad.js  failed");
    QVERIFY(!line.isNull());
    QVERIFY(line.charFormat().isAnchor());
    QVERIFY(!line.charFormat().anchorHref().isEmpty());
    // The earlier files stayed as they were: nothing compiled them again.
    QCOMPARE(compiled.count(), 4);

    // A deleted source keeps its output and says so.
    QVERIFY(QFile::remove(folder + "/js/a.js"));
    QTRY_VERIFY2_WITH_TIMEOUT(logText(&window).contains("js/a.js  deleted: its output stays"),
                              qPrintable(logText(&window)), 60000);
    QVERIFY(QFileInfo(folder + "/out/a.js").isFile());
    QCOMPARE(compiled.count(), 4);

    compileEntry(&window, "Watch Project")->trigger();
    QTRY_VERIFY(!watch->isWatching());
    QCOMPARE(controls(&window), (Controls{true, true, true, false}));
    QCOMPARE(answerer.count(), 0);
}

void TstWatchWindow::watchRebuildsMergedFile()
{
    const QString folder = site("merged", true);
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    TCWatchController *watch = window.watch();
    QSignalSpy compiled(watch, &TCWatchController::fileCompiled);
    QVERIFY(watch->start());
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 2, 60000);
    // One piece changed: the merged file is made again from every piece, the new bytes in it.
    TCFixtures::writeFile(folder + "/js/a.js", "var merged = 77;\nconsole.log(merged);\n");
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 4, 60000);
    QStringList again{compiled.at(2).at(0).toString(), compiled.at(3).at(0).toString()};
    again.sort();
    QCOMPARE(again, (QStringList{folder + "/js/a.js", folder + "/js/b.js"}));
    QTRY_VERIFY(TCFixtures::readFile(folder + "/out/all.js").contains("77"));
    QVERIFY(TCFixtures::readFile(folder + "/out/all.js").contains("marker"));
    watch->stop();
    QCOMPARE(answerer.count(), 0);
}

void TstWatchWindow::sharedRecordsAndWatcher_data()
{
    // The section, the links made in js before opening, and the file deleted (or edited while
    // watching); then whether the merged output must lack the deleted piece.
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("links");
    QTest::addColumn<QString>("file");
    QTest::newRow("a merged piece deleted")
        << QByteArray(R"({"folders": ["js"], "mergeInto": "out/all.js", "compiler": "esbuild"})") << false
        << "js/b.js";
    QTest::newRow("two links back at the watched folder")
        << QByteArray(R"({"folders": ["js"], "output": "out", "compiler": "esbuild"})") << true << "js/a.js";
}

// Run Changed and Watch Project use the core's records and watcher: a merged file's pieces
// count, and links leading back into a watched folder neither stop nor hang watching.
void TstWatchWindow::sharedRecordsAndWatcher()
{
    QFETCH(QByteArray, section);
    QFETCH(bool, links);
    QFETCH(QString, file);
    const QString folder = m_dir.filePath(QString("shared/") + QTest::currentDataTag());
    TCFixtures::writeFile(folder + "/js/a.js", "console.log(\"pieceA\");\n");
    TCFixtures::writeFile(folder + "/js/b.js", "console.log(\"pieceB\");\n");
    TCFixtures::writeFile(folder + "/js/c.js", "console.log(\"pieceC\");\n");
    TCFixtures::writeFile(folder + "/site.tcproj", "{\n  \"tcProject\": 1,\n  \"javascript\": " + section + "\n}\n");
    if (links) {
        QVERIFY(QFile::link("../js", folder + "/js/x"));
        QVERIFY(QFile::link("../js", folder + "/js/y"));
    }
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    bool opened = false;
    QStringList compiled;
    QVERIFY(compileFromWindow(&window, false, &opened, &compiled));
    compiled.sort();
    QCOMPARE(compiled, (QStringList{"a.js", "b.js", "c.js"}));

    if (!links) {
        // Run Changed makes the merged file again without the piece.
        QVERIFY(QFile::remove(folder + '/' + file));
        QVERIFY(compileFromWindow(&window, true, &opened, &compiled));
        compiled.sort();
        QCOMPARE(compiled, (QStringList{"a.js", "c.js"}));
        QVERIFY(!TCFixtures::readFile(folder + "/out/all.js").contains("pieceB"));
        QVERIFY(TCFixtures::readFile(folder + "/out/all.js").contains("pieceC"));
    }

    TCWatchController *watch = window.watch();
    QSignalSpy done(watch, &TCWatchController::fileCompiled);
    compileEntry(&window, "Watch Project")->trigger();
    QTRY_VERIFY(watch->isWatching());
    // Everything is up to date: the walk ends and the files are watched.
    QTRY_VERIFY_WITH_TIMEOUT(watch->watchedFiles().contains(folder + "/js/a.js"), 60000);
    QCOMPARE(done.count(), 0);
    if (links) {
        TCFixtures::writeFile(folder + '/' + file, "console.log(\"edited\");\n");
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 60000);
        QCOMPARE(done.at(0), (QVariantList{folder + '/' + file, true}));
        QVERIFY(TCFixtures::readFile(folder + "/out/a.js").contains("edited"));
    } else {
        // A piece deleted while watching makes the merged file again from the others.
        QVERIFY(QFile::remove(folder + "/js/c.js"));
        QTRY_VERIFY_WITH_TIMEOUT(!TCFixtures::readFile(folder + "/out/all.js").contains("pieceC"), 60000);
        QVERIFY(TCFixtures::readFile(folder + "/out/all.js").contains("pieceA"));
    }
    compileEntry(&window, "Watch Project")->trigger();
    QTRY_VERIFY(!watch->isWatching());
    QCOMPARE(answerer.count(), 0);
}

void TstWatchWindow::lastGoodBundleKept_data()
{
    QTest::addColumn<bool>("watching"); // else Run Changed
    QTest::newRow("watching") << true;
    QTest::newRow("Run Changed") << false;
}

void TstWatchWindow::lastGoodBundleKept()
{
    QFETCH(bool, watching);
    const QString folder = site(QString("goodbundle/") + QTest::currentDataTag(), true);
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    TCWatchController *watch = window.watch();
    QSignalSpy compiled(watch, &TCWatchController::fileCompiled);
    bool opened = false;
    QStringList files;
    if (watching) {
        QVERIFY(watch->start());
        QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 2, 60000);
    } else {
        QVERIFY(compileFromWindow(&window, false, &opened, &files));
    }
    const QByteArray good = TCFixtures::readFile(folder + "/out/all.js");
    QVERIFY2(good.contains("\"a\"") && good.contains("\"b\""), good.constData());

    // A syntax error in one piece: the bundle made without it would lose that piece.
    TCFixtures::writeFile(folder + "/js/a.js", TCFixtures::sourceText("bad.js"));
    if (watching) {
        QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 4, 60000);
        QTRY_VERIFY2(window.rightWidget()->watchStatus()->isFailed(), qPrintable(window.rightWidget()->watchStatus()->text()));
        // The next piece compiled after the failed one; the status still shows the failure.
        QVERIFY2(window.rightWidget()->watchStatus()->text().contains("js/a.js FAILED"),
                 qPrintable(window.rightWidget()->watchStatus()->text()));
    } else {
        QVERIFY(compileFromWindow(&window, true, &opened, &files));
        QVERIFY(opened);
    }
    QCOMPARE(TCFixtures::readFile(folder + "/out/all.js"), good);
    QVERIFY2(logText(&window).contains("Not written: not every file compiled"), qPrintable(logText(&window)));

    // Mended, the bundle is made again, and Run Changed has nothing left to do.
    TCFixtures::writeFile(folder + "/js/a.js", "var mended = 5;\nconsole.log(mended);\n");
    if (watching) {
        QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 6, 60000);
        QTRY_VERIFY(!window.rightWidget()->watchStatus()->isFailed());
        QVERIFY2(window.rightWidget()->watchStatus()->text().contains("out/all.js compiled"),
                 qPrintable(window.rightWidget()->watchStatus()->text()));
        watch->stop();
    } else {
        QVERIFY(compileFromWindow(&window, true, &opened, &files));
    }
    QVERIFY(TCFixtures::readFile(folder + "/out/all.js").contains("mended"));
    QVERIFY(compileFromWindow(&window, true, &opened, &files));
    QVERIFY(!opened);
    QCOMPARE(answerer.count(), 0);
}

void TstWatchWindow::statusShowsWholeCompile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("status");
    QTest::newRow("every file compiled") << "" << false << "Last compile: 2 files compiled";
    QTest::newRow("a failed file, then a good one") << "bad js/a.js" << true << "Last compile: js/a.js FAILED";
    QTest::newRow("an output folder that cannot be written") << "file out" << true << "Last compile FAILED";
}

void TstWatchWindow::statusShowsWholeCompile()
{
    QFETCH(QString, setup);
    QFETCH(bool, failed);
    QFETCH(QString, status);
    const QString folder = site(QString("status/") + QTest::currentDataTag());
    const QString target = folder + '/' + setup.section(' ', 1);
    if (setup.startsWith("bad"))
        TCFixtures::writeFile(target, TCFixtures::sourceText("bad.js"));
    else if (setup.startsWith("file"))
        TCFixtures::writeFile(target, "not a folder\n");
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    TCWatchStatus *line = window.rightWidget()->watchStatus();
    QVERIFY(window.watch()->start());
    QTRY_VERIFY_WITH_TIMEOUT(line->text().startsWith("Last compile"), 60000);
    QVERIFY(TCFixtures::outlastTimers(200));
    QCOMPARE(line->isFailed(), failed);
    QVERIFY2(line->text().startsWith(status), qPrintable(line->text()));
    if (failed) {
        // Its results show what went wrong, and offer nothing a watch cannot do.
        bool queueShown = true;
        ViewerHandler viewer([&queueShown](CompileResultViewer *results) {
            queueShown = results->queueButton()->isVisibleTo(results);
            results->close();
        });
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(viewer.done());
        QVERIFY(!queueShown);
    }
    window.watch()->stop();
    QCOMPARE(answerer.count(), 0);
}

void TstWatchWindow::sectionWithoutOutputSaysSo()
{
    const QString folder = m_dir.filePath("nooutput");
    TCFixtures::writeSources(folder, {"js/a.js", "css/site.css"});
    TCFixtures::writeFile(folder + "/site.tcproj", R"({
  "tcProject": 1,
  "javascript": {"folders": ["js"], "output": "out", "compiler": "esbuild"},
  "css": {"folders": ["css"], "output": ""}
}
)");
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    TCWatchController *watch = window.watch();
    QSignalSpy compiled(watch, &TCWatchController::fileCompiled);
    QVERIFY(watch->start());
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 1, 60000);
    // A change to the section without output: said once, nothing compiled.
    TCFixtures::writeFile(folder + "/css/site.css", ".a { color: blue; }\n");
    TCFixtures::writeFile(folder + "/js/a.js", "var again = 1;\nconsole.log(again);\n");
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 2, 60000);
    QVERIFY(TCFixtures::outlastTimers(300));
    watch->stop();
    go(&window, TCPage::Css);
    const QString css = logText(&window);
    QCOMPARE(css.count("The CSS section has no output destination: its files are not watched."), 1);
    QCOMPARE(compiled.count(), 2);
}

// A file the options name (here Closure Compiler's externs) is watched too: a change to it
// compiles the section's files again at once.
void TstWatchWindow::namedFileRecompiles()
{
    const QString folder = m_dir.filePath("named");
    TCFixtures::writeFile(folder + "/js/a.js", "var total = 1 + 2;\nconsole.log(total);\n");
    TCFixtures::writeFile(folder + "/lib/externs.js", "var outsideName;\n");
    TCFixtures::writeFile(folder + "/site.tcproj", R"({
  "tcProject": 1,
  "javascript": {"files": ["js/a.js"], "output": "out", "compiler": "closure",
                 "options": {"closure": {"externs": ["lib/externs.js"]}}}
}
)");
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    TCWatchController *watch = window.watch();
    QSignalSpy compiled(watch, &TCWatchController::fileCompiled);
    compileEntry(&window, "Watch Project")->trigger();
    QTRY_VERIFY(watch->isWatching());
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 1, 120000);
    QCOMPARE(compiled.at(0), (QVariantList{folder + "/js/a.js", true}));
    QTRY_VERIFY_WITH_TIMEOUT(watch->watchedFiles().contains(folder + "/js/a.js"), 60000);

    TCFixtures::writeFile(folder + "/lib/externs.js", "var outsideName;\nvar anotherName;\n");
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 2, 120000);
    QCOMPARE(compiled.at(1), (QVariantList{folder + "/js/a.js", true}));
    compileEntry(&window, "Watch Project")->trigger();
    QTRY_VERIFY(!watch->isWatching());
    QCOMPARE(answerer.count(), 0);
}

void TstWatchWindow::watchStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tool bar button") << "button";
    QTest::newRow("window closed") << "close";
    QTest::newRow("another project opened") << "open";
    QTest::newRow("new project") << "new";
}

void TstWatchWindow::watchStops()
{
    QFETCH(QString, how);
    const QString folder = site(QString("stops/") + QTest::currentDataTag());
    TCFixtures::writeFile(folder + "/other.tcproj", "{\"tcProject\": 1}");
    ModalAnswerer answerer(QMessageBox::Discard);
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    TCWatchController *watch = window.watch();
    QSignalSpy compiled(watch, &TCWatchController::fileCompiled);
    window.rightWidget()->toolBar()->watchButton()->click();
    QTRY_VERIFY(watch->isWatching());
    QTRY_COMPARE_WITH_TIMEOUT(compiled.count(), 2, 60000);
    // The first walk goes on in the event loop.
    QTRY_VERIFY(watch->watchedFiles().contains(folder + "/js/a.js"));

    if (how == "button")
        window.rightWidget()->toolBar()->watchButton()->click();
    else if (how == "close")
        window.close();
    else if (how == "open")
        QVERIFY(window.projects()->openProject(folder + "/other.tcproj"));
    else
        tcPostEvent(&window, new TCAppEvent(TCProjectAction::New));
    QTRY_VERIFY(!watch->isWatching());
    QCOMPARE(watch->watchedFiles(), QStringList());
    QVERIFY(!window.rightWidget()->watchStatus()->isVisibleTo(&window));
    QCOMPARE(controls(&window).watching, false);
    QCOMPARE(controls(&window).run, true);
    QCOMPARE(answerer.count(), 0);
}

QTEST_MAIN(TstWatchWindow)
#include "tst_watchwindow.moc"
#include "moc_tcurlsink.cpp"
