/*
 * Tests the compiler window's right-hand workspace through Qt Test by posting page, compile and
 * app events to a fresh TCCompiler and flushing them with sendPostedEvents. The checks cover the
 * workspace's sections, log pages, file panel and output folders. The run dialog, result viewer,
 * message boxes and file dialogs are all modal, so watcher and answerer fixtures deal with each
 * one as it appears, and tests that start a run wait with QTRY macros instead of blocking. Folders
 * the window asks the desktop to open go to an OpenUrlSink registered for file URLs. One temporary
 * directory serves every test, so each test writes below its own subfolder.
 */
#include "app/tcapplication.h"
#include "app/tcconstants.h"
#include "app/tcevents.h"
#include "core/compileresult.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "compilers/tcrootcompiler.h"
#include "files/tcfileinfo.h"
#include "core/tcfileset.h"
#include "files/tcfiletree.h"
#include "files/tctreegroup.h"
#include "files/tctreesection.h"
#include "app/tclabelelited.h"
#include "widgets/tccompiler.h"
#include "widgets/tchelpdialog.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"

#include "tceventrecorder.h"
#include "tcfixtures.h"
#include "tcmodal.h"
#include "tcpagedriver.h"
#include "tcurlsink.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using TCFixtures::ViewerHandler;
using TCFixtures::writeFile;

// QtTest calls init before, and cleanup after, each test function and each data row, so every row
// starts with a new window on the JavaScript page and an empty URL list.
class TstWorkspace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runDoesNothingWithoutPageOrFiles();
    void runOutcome_data();
    void runOutcome();
    void contactOpensTheContactPage();
    void choosePromptsPostOnlyOnAnswer();
    void pageSwitchFeedsPanelAndLog();
    void logWidgetFollowsPages();
    void logGripDrag();
    void logGripFollowsPointer();
    void runRequestsWhileBusyAreIgnored_data();
    void runRequestsWhileBusyAreIgnored();
    void shortcutsWorkAfterFolderScan();
    void scanSkipsPageOutputFolder_data();
    void scanSkipsPageOutputFolder();
    void viewerTabsAndQueueMenu_data();
    void viewerTabsAndQueueMenu();
    void viewerTreeShowsOnlyItsFiles();

private:
    // Moves every component to the page, as the language bar does.
    void go(unsigned int page)
    {
        // Only TCPageEvent is flushed here, so compile or app events already posted by the test
        // stay queued until the test flushes them itself.
        tcPostEvent(m_window, new TCPageEvent(page));
        QCoreApplication::sendPostedEvents(nullptr, TCPageEvent::EventType);
    }
    TCRightWidget *workspace() const { return m_window->rightWidget(); }
    // The page number is used directly as the index into the page stack, so TCPage values double
    // as widget indexes.
    QWidget *optionPage(unsigned int page) const { return workspace()->pageWidget()->widget(int(page)); }
    // Reads only the log page that belongs to the current page, which go has just set.
    QString logText() const { return workspace()->logWidget()->currentPage()->toPlainText(); }

    // Lives for the whole test case; tests keep apart by writing below distinct subfolders such as
    // home, run/<row>, prompt or panel.
    QTemporaryDir m_dir;
    // Owned by the test: created in init, deleted and reset in cleanup.
    TCCompiler *m_window = nullptr;
    // Receives every file URL the window asks QDesktopServices to open; init clears it so each
    // test sees only its own requests.
    OpenUrlSink m_urls;
};

void TstWorkspace::initTestCase()
{
    // Makes QStandardPaths resolve to Qt's test locations for any standard path the window uses.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // From here on, opening a local folder lands in m_urls.urls instead of starting a desktop
    // program; runOutcome restores this after removing it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TstWorkspace::init()
{
    m_window = new TCCompiler;
    m_urls.urls.clear();
    go(TCPage::Javascript);
}

void TstWorkspace::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TstWorkspace::runDoesNothingWithoutPageOrFiles()
{
    // Any message box shown would be counted and answered with Ok; the test expects none.
    ModalAnswerer answerer(QMessageBox::Ok);
    TCLogWidget *log = workspace()->logWidget();
    // A marker line, so the final check can tell whether the log was cleared or appended to.
    log->append(QStringLiteral("earlier"));
    // Files but the home page: nothing. The JavaScript page without files in the CSS
    // section: nothing either.
    workspace()->currentSection()->addFiles({writeFile(m_dir.filePath("home/a.js"), "var a = 1;")}, true);
    // The home page has no section to run, and the CSS section has no files, so neither request
    // should start anything.
    for (unsigned int page : {TCPage::Home, TCPage::Css}) {
        go(page);
        tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
        QCoreApplication::sendPostedEvents(nullptr, TCCompileEvent::EventType);
        // The workspace starts a run 50 ms after the request.
        QVERIFY(TCFixtures::outlastTimers(100));
    }
    // No box was shown for either request: a run without a page or files is refused without a
    // message.
    QCOMPARE(answerer.count(), 0);
    go(TCPage::Javascript);
    // The JavaScript log page still holds only the marker, so neither request cleared or wrote to
    // it.
    QCOMPARE(log->currentPage()->toPlainText(), QStringLiteral("earlier"));
    QVERIFY(m_urls.urls.isEmpty());
}

void TstWorkspace::runOutcome_data()
{
    // Each row sets up one page, writes sources and options, sends one run request, answers its
    // dialogs, and then checks the boxes shown, the result tabs, the section's list, the opened
    // folder, the files written and the log.
    QTest::addColumn<uint>("page");
    // Written below the row's folder as src/...; see TCFixtures::sourceText.
    QTest::addColumn<QStringList>("sources");
    // Page actions (TCPageDriver); %dir% is the row's folder, which also holds a file "blocker".
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("start");            // the text the run request carries
    QTest::addColumn<QStringList>("stopAfter");    // stop the run once these sources have ended
    QTest::addColumn<QString>("pick");             // the queue action taken; empty: the results are closed
    QTest::addColumn<bool>("desktop");             // a desktop program opens folders
    QTest::addColumn<QStringList>("tabs");         // outcomes the results show, counted by the run
    QTest::addColumn<QString>("queued");           // what becomes the section's list; empty: it stays
    QTest::addColumn<QString>("opened");           // the folder opened, below the row's folder
    QTest::addColumn<QStringList>("boxes");        // "title: text" of each message box
    QTest::addColumn<QStringList>("outputs");      // below the row's folder; "!" in front: not there
    QTest::addColumn<QString>("logStart");
    QTest::addColumn<QString>("logEnd");

    // Message boxes are recorded as "title: text", so the leading ": " belongs to the box's title
    // part.
    const QString refused = QStringLiteral(": Please choose an output destination folder.");
    const QString terminate = QStringLiteral("Compiler: Do you really want to terminate this process?");
    const QString started = QStringLiteral("Process Started!");
    // Actions are written verb|control label|value; %dir% is replaced by the row's folder before
    // TCPageDriver applies them.
    const QStringList toOut{"set|Output Folder|%dir%/out"};
    const QStringList merged{"click|Compile into one file", "set|Output File|%dir%/out/all.min.js"};
    // These names are used where the run must still be busy when it is stopped: with stopAfter
    // naming slow1.js, the other three are expected to remain pending.
    const QStringList slow{"slow1.js", "slow2.js", "slow3.js", "slow4.js"};

    // Refused before any run: a box, no run dialog, no results, and the log still shows only the
    // marker.
    QTest::newRow("no output folder")
        << uint(TCPage::Javascript) << QStringList{"a.js"} << QStringList() << started << QStringList() << ""
        << true << QStringList() << "" << "" << QStringList{refused} << QStringList() << "earlier" << "earlier";
    QTest::newRow("php never has an output folder")
        << uint(TCPage::Php) << QStringList{"a.php"} << QStringList() << started << QStringList() << "" << true
        << QStringList() << "" << "" << QStringList{refused} << QStringList() << "earlier" << "earlier";
    // The check fails after the log was already started, so the log begins with the start text,
    // and blocker/a.js must not exist.
    QTest::newRow("destination is a file")
        << uint(TCPage::Javascript) << QStringList{"a.js"} << QStringList{"set|Output Folder|%dir%/blocker"}
        << started << QStringList() << "" << true << QStringList() << "" << ""
        << QStringList{": The output folder \"%dir%/blocker\" cannot be created or written. Nothing was compiled."}
        << QStringList{"!blocker/a.js"} << started << "";
    // bad.js fails and lib/good.js succeeds; choosing the failed-files action makes run.failed()
    // the section's new list, and the log starts with the request's own text "Go!".
    QTest::newRow("queue failed")
        << uint(TCPage::Javascript) << QStringList{"bad.js", "lib/good.js"} << toOut << "Go!" << QStringList()
        << "Add Failed Files to Queue" << true << QStringList{"Successful", "Failed"} << "failed" << ""
        << QStringList() << QStringList{"out/lib/good.js", "!out/bad.js"} << "Go!\nFAILED: bad.js\n" << "";
    // The run dialog is closed once slow1.js has ended, which raises the terminate question; the
    // remaining slow files become the queue.
    QTest::newRow("queue pending")
        << uint(TCPage::Javascript) << slow << toOut << started << QStringList{"slow1.js"}
        << "Add Pending Files to Queue" << true << QStringList{"Successful", "Pending"} << "pending" << ""
        << QStringList{terminate} << QStringList{"out/slow1.js"} << started + "\nOK: slow1.js" << "";
    // queued names two outcomes, so the expected list is run.pending() followed by run.failed(),
    // in that order.
    QTest::newRow("queue pending and failed")
        << uint(TCPage::Javascript) << QStringList{"bad.js"} + slow << toOut << started << QStringList{"slow1.js"}
        << "Add Pending and Failed Files to Queue" << true << QStringList{"Successful", "Failed", "Pending"}
        << "pending failed" << "" << QStringList{terminate} << QStringList{"out/slow1.js", "!out/bad.js"}
        << started + "\nFAILED: bad.js\n" << "";
    // A space in the output folder's name must survive into the opened URL.
    QTest::newRow("closing opens the output folder")
        << uint(TCPage::Css) << QStringList{"a.css"} << QStringList{"set|Output Folder|%dir%/out folder"} << started
        << QStringList() << "" << true << QStringList{"Successful"} << "" << "out folder" << QStringList()
        << QStringList{"out folder/a.css"} << started + "\nOK: a.css" << "";
    // With a merged output file, the folder opened is the one holding all.min.js, here out.
    QTest::newRow("merged run opens the folder holding its file")
        << uint(TCPage::Javascript) << QStringList{"a.js", "b.js"} << merged << started << QStringList() << "" << true
        << QStringList{"Successful"} << "" << "out" << QStringList() << QStringList{"out/all.min.js"}
        << started + "\nOK: a.js" << "";
    // Every file fails, so the run writes no merged file: its folder still opens.
    QTest::newRow("merged run of failures opens the folder too")
        << uint(TCPage::Javascript) << QStringList{"bad.js"} << merged << started << QStringList() << "" << true
        << QStringList{"Failed"} << "" << "out" << QStringList() << QStringList{"!out/all.min.js"}
        << started + "\nFAILED: bad.js" << "";
    // One malformed name in the browser list stops the whole run before it starts, so the log
    // keeps only the marker.
    QTest::newRow("browser list esbuild cannot take")
        << uint(TCPage::Css) << QStringList{"a.css"}
        << QStringList{"set|Output Folder|%dir%/out", "click|esbuild", "set|Browsers to support:|chrome109,firefx115"}
        << started << QStringList() << "" << true << QStringList() << "" << ""
        << QStringList{": Browsers to support: \"firefx115\" is not a browser name with an optional version, such as "
                       "chrome109 or safari15.6. Nothing was compiled."}
        << QStringList{"!out/a.css"} << "earlier" << "earlier";
    QTest::newRow("esbuild run")
        << uint(TCPage::Css) << QStringList{"a.css"} << QStringList{"set|Output Folder|%dir%/out", "click|esbuild"}
        << started << QStringList() << "" << true << QStringList{"Successful"} << "" << "out" << QStringList()
        << QStringList{"out/a.css"} << started + "\nOK: a.css" << "";
    // No handler, and none of the openers Qt looks for on the path.
    QTest::newRow("no desktop program for folders")
        << uint(TCPage::Javascript) << QStringList{"a.js"} << toOut << started << QStringList() << "" << false
        << QStringList{"Successful"} << "" << "" << QStringList() << QStringList{"out/a.js"} << started + "\nOK: a.js"
        << "The output folder \"%dir%/out\" could not be opened: the desktop has no program for it.";
}

// Runs one row of runOutcome_data; the row's folder is reset only by giving each row its own name.
void TstWorkspace::runOutcome()
{
    QFETCH(uint, page);
    QFETCH(QStringList, sources);
    QFETCH(QStringList, actions);
    QFETCH(QString, start);
    QFETCH(QStringList, stopAfter);
    QFETCH(QString, pick);
    QFETCH(bool, desktop);
    QFETCH(QStringList, tabs);
    QFETCH(QString, queued);
    QFETCH(QString, opened);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, outputs);
    QFETCH(QString, logStart);
    QFETCH(QString, logEnd);

    // A tag such as "queue failed" gives the folder run/queue-failed below the temporary
    // directory.
    const QString dir = m_dir.filePath("run/" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    const QString src = dir + QStringLiteral("/src");
    // Takes the list by value and returns it with every %dir% replaced by the row's folder.
    const auto inRow = [&dir](QStringList list) { return list.replaceInStrings(QStringLiteral("%dir%"), dir); };
    // Written for every row, so the "destination is a file" row can name it as an output folder.
    writeFile(dir + "/blocker", "a file where a folder is expected");
    const QStringList files = TCFixtures::writeSources(src, sources);
    go(page);
    TCTreeSection *section = workspace()->currentSection();
    section->addFiles(files, true);
    // An empty reason means every action applied; otherwise QVERIFY2 prints the reason.
    const QString why = TCPageDriver::applyAll(optionPage(page), inRow(actions));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Appended after setup, so the expected log start tells whether a run replaced it.
    workspace()->logWidget()->append(QStringLiteral("earlier"));

    const QByteArray path = qgetenv("PATH");
    // Runs on any exit from the test, including a failed QVERIFY, so later rows get back the PATH
    // and the file handler.
    const auto restore = qScopeGuard([this, path] {
        qputenv("PATH", path);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    });
    // Without a handler, and with PATH pointing at a folder that doesn't exist and the browser
    // variables unset, the desktop has no program to open the output folder, which the log must
    // report.
    if (!desktop) {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        qputenv("PATH", QFile::encodeName(dir + "/no-programs"));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
    }

    // The run as its dialog ended it; the dialog is stopped once the named sources have ended.
    CompileResult run;
    int runDialogs = 0;
    bool stopping = false;
    // The callback can be handed the same dialog more than once, since it returns false until the
    // named sources have ended; seen stops it from counting or connecting that dialog twice.
    QPointer<TCRootCompiler> seen;
    WindowWatcher<TCRootCompiler> runWatcher([&](TCRootCompiler *dialog) {
        if (dialog != seen) {
            seen = dialog;
            ++runDialogs;
            // The dialog is the connection's context, so the lambda is dropped with the dialog;
            // run outlives both.
            connect(dialog, &TCRootCompiler::ended, dialog, [&run, dialog] { run = dialog->result(); });
        }
        // Without stopAfter the run is left to finish on its own.
        if (stopAfter.isEmpty() || stopping)
            return true;
        // The result lists hold full paths, hence the src + "/" + name comparison below.
        const QStringList ended = dialog->result().successful() + dialog->result().failed();
        for (const QString &name : stopAfter) {
            if (!ended.contains(src + QLatin1Char('/') + name))
                return false;
        }
        stopping = true;
        dialog->close(); // asks first; the answerer says Yes
        return true;
    });
    // Yes confirms the terminate question and acknowledges every other box; count and boxes record
    // each one.
    ModalAnswerer answerer(QMessageBox::Yes);
    // Triggers the visible queue action whose text matches the row's pick, then closes the results
    // if they are still showing.
    ViewerHandler viewer([&pick](CompileResultViewer *results) {
        for (QAction *action : results->queueActions()) {
            if (action->isVisible() && action->text() == pick)
                action->trigger();
        }
        if (results->isVisible())
            results->close();
    });

    // The start text is carried by the request; the rows expect a run that gets going to begin its
    // log with it.
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start, start));
    // The run and the results are modal: once the wait ends, the workspace is done with them.
    if (tabs.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(answerer.count(), boxes.size(), 120000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(viewer.done(), 120000);
    // Delivers whatever closing the results posted, such as a new file list for the section,
    // before the checks.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(answerer.boxes(), inRow(boxes));
    // Rows that show results had exactly one run dialog; refused rows had none.
    QCOMPARE(runDialogs, tabs.isEmpty() ? 0 : 1);
    QStringList titles;
    // For example, the "queue failed" row gives titles "Successful (1)" and "Failed (1)", counted
    // from run.
    for (const QString &tab : tabs) {
        const QStringList &outcome = tab == QLatin1String("Successful") ? run.successful()
                                     : tab == QLatin1String("Failed")   ? run.failed()
                                                                        : run.pending();
        titles << QStringLiteral("%1 (%2)").arg(tab).arg(outcome.size());
    }
    QCOMPARE(viewer.tabs(), titles);
    // Unless a queue action was taken, the section keeps the files it was given.
    QStringList expectedList = files;
    if (!queued.isEmpty()) {
        expectedList.clear();
        for (const QString &outcome : queued.split(QLatin1Char(' ')))
            expectedList += outcome == QLatin1String("failed") ? run.failed() : run.pending();
        // Guards against an expected list that is empty only because the run's lists were empty.
        QVERIFY(!expectedList.isEmpty());
    }
    QCOMPARE(section->fileSet().files(), expectedList);
    // The queue replaces the files but keeps src as the set's root.
    QCOMPARE(section->fileSet().root(), src);
    // At most one folder is opened, and only for rows that name one.
    QCOMPARE(m_urls.urls, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(dir + "/" + opened)});
    for (const QString &output : outputs) {
        // A leading "!" turns the check around: for example, "!out/bad.js" requires that bad.js
        // was not written.
        const bool absent = output.startsWith(QLatin1Char('!'));
        QVERIFY2(QFile::exists(dir + "/" + output.mid(absent ? 1 : 0)) != absent, qPrintable(output));
    }
    const QString log = logText();
    // Both ends are compared after %dir% substitution, since messages quote the row's folder.
    QVERIFY2(log.startsWith(inRow({logStart}).first()), qPrintable(log));
    QVERIFY2(log.endsWith(inRow({logEnd}).first()), qPrintable(log));
}

void TstWorkspace::contactOpensTheContactPage()
{
    OpenUrlSink browser;
    // The contact link is an https URL, which the file handler in m_urls would not receive.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    // Removed at the end of the test, because browser dies with the test's scope.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
    tcPostEvent(m_window, new TCAppEvent(TCAction::Contact));
    QCoreApplication::sendPostedEvents(nullptr, TCAppEvent::EventType);
    QCOMPARE(browser.urls, QList<QUrl>{QUrl(QString::fromLatin1(TCSite::Contact))});
    // Nothing went to the file handler, so the action opened no local folder.
    QVERIFY(m_urls.urls.isEmpty());
}

void TstWorkspace::choosePromptsPostOnlyOnAnswer()
{
    const QString folder = m_dir.filePath("prompt");
    writeFile(folder + "/x.js", "var x;");
    writeFile(folder + "/sub/y.js", "var y;");
    QStringList captions;
    bool accept = false;
    // Records each dialog's title and then either types the folder path and accepts, or rejects.
    WindowWatcher<QFileDialog> dialogs([&](QFileDialog *dialog) {
        captions << dialog->windowTitle();
        // Typed, as a user would: selecting in the view races with the dialog's file
        // system model, which fills in the background.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Falls back to reject when the dialog has no fileNameEdit child, so the test then fails
        // on the file count instead of hanging.
        if (accept && name) {
            name->setText(folder);
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        return true;
    });
    // Records the events the window receives, to show that a rejected prompt posts nothing
    // further.
    TCEventRecorder recorder;
    TCTreeSection *section = workspace()->currentSection();
    // A prompt runs inside the delivery of its request, so once that returns, whatever the
    // answer posted is waiting to be delivered.
    for (unsigned int action : {TCAction::OpenFiles, TCAction::OpenFolder}) {
        // Each request is flushed at once, so its prompt runs and is rejected before the next
        // request is posted.
        tcPostEvent(m_window, new TCAppEvent(action));
        QCoreApplication::sendPostedEvents(nullptr, TCAppEvent::EventType);
    }
    QCoreApplication::sendPostedEvents();
    QCOMPARE(captions, (QStringList{"Choose Files", "Choose Folder"}));
    // Only the two requests arrived; rejecting a prompt posted no file event.
    QCOMPARE(recorder.seen(), (QStringList{TCEventRecorder::app(TCAction::OpenFiles),
                                           TCEventRecorder::app(TCAction::OpenFolder)}));
    QVERIFY(section->fileSet().isEmpty());

    accept = true;
    // This time the prompt is accepted, so the file event it posts fills the section.
    tcPostEvent(m_window, new TCAppEvent(TCAction::OpenFolder));
    // Both x.js and sub/y.js count, so the folder scan goes into subfolders.
    QTRY_COMPARE_WITH_TIMEOUT(section->fileSet().files().size(), 2, 10000);
    QCOMPARE(captions.size(), 3);
    QCOMPARE(section->fileSet().root(), folder);
    QCOMPARE(section->fileSet().fromFolder(), true);
}

void TstWorkspace::pageSwitchFeedsPanelAndLog()
{
    const QString folder = m_dir.filePath("panel");
    // 1025 bytes is 1025 / 1024 = 1.0009 KB, which the panel is expected to show as "1.00 KB".
    writeFile(folder + "/style.css", QByteArray(1025, 'a'));
    go(TCPage::Css);
    TCTreeSection *css = workspace()->currentSection();
    css->addFiles({folder + "/style.css"}, true);
    // The top-level item stands for the folder, and its single child is style.css.
    QTreeWidgetItem *top = css->tree()->topLevelItem(0);
    QVERIFY(top && top->childCount() == 1);
    css->tree()->setCurrentItem(top->child(0));
    auto valueTexts = [&] {
        QStringList texts;
        // Labels named "label" are captions; the others carry the values being checked.
        for (TCLabelElited *label : workspace()->fileInfo()->findChildren<TCLabelElited *>()) {
            if (label->objectName() != QLatin1String("label"))
                texts << label->text();
        }
        return texts;
    };
    QVERIFY(valueTexts().contains(QStringLiteral("style.css")));
    QVERIFY(valueTexts().contains(QStringLiteral("1.00 KB")));

    // The JavaScript section has no current item: the panel empties.
    go(TCPage::Javascript);
    QVERIFY(!valueTexts().contains(QStringLiteral("style.css")));
    go(TCPage::Css);
    QVERIFY(valueTexts().contains(QStringLiteral("style.css")));
    // The tree group is enabled on a page that has a section and disabled on home, and home leaves
    // the CSS section current.
    QVERIFY(workspace()->treeGroup()->isEnabled());
    go(TCPage::Home);
    QVERIFY(!workspace()->treeGroup()->isEnabled());
    QCOMPARE(workspace()->currentSection(), css);
}

void TstWorkspace::logWidgetFollowsPages()
{
    // The window is shown because isVisible on the log can only be true inside a shown window.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    TCLogWidget *log = workspace()->logWidget();
    const QStringList titles{"Compilation Activity Log - Javascript", "Compilation Activity Log - CSS",
                             "Compilation Activity Log - HTML", "Compilation Activity Log - PHP"};
    for (unsigned int page : {TCPage::Javascript, TCPage::Css, TCPage::Html, TCPage::Php}) {
        go(page);
        // Pages are indexed from Javascript, so this relies on JavaScript, CSS, HTML and PHP
        // having consecutive numbers.
        QCOMPARE(log->title(), titles.at(int(page - TCPage::Javascript)));
        QVERIFY(log->isVisible());
    }
    go(TCPage::Javascript);
    // All three events are queued before a single flush, so they arrive in posting order.
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::ErrorOutput, QStringLiteral("first piece")));
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::ErrorOutput, QStringLiteral("second piece")));
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Output, QStringLiteral("standard output")));
    // Pieces of a tool's error output continue each other; standard output is not shown.
    QCoreApplication::sendPostedEvents(nullptr, TCCompileEvent::EventType);
    // The two error pieces join with no separator, and the standard output adds nothing.
    QCOMPARE(log->currentPage()->toPlainText(), QStringLiteral("first piecesecond piece"));
    QCOMPARE(log->currentPage()->wordWrapMode(), QTextOption::NoWrap);
    go(TCPage::Css);
    // Each page has its own log page, so CSS shows none of the JavaScript output.
    QVERIFY(log->currentPage()->toPlainText().isEmpty());
    go(TCPage::Home);
    QVERIFY(!log->isVisible());
    // Home hides the log but keeps the title of the last page shown, CSS.
    QCOMPARE(log->title(), titles.at(1));
    go(TCPage::Javascript);
    QVERIFY(log->isVisible());
    QCOMPARE(log->currentPage()->toPlainText(), QStringLiteral("first piecesecond piece"));
}

void TstWorkspace::logGripDrag()
{
    // A fixed window size gives the log a predictable starting height.
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    TCLogWidget *log = workspace()->logWidget();
    const int start = log->height();
    const int pagesStart = workspace()->pageWidget()->height();
    // The log starts between 100 and 129 pixels high.
    QVERIFY(start >= 100 && start < 130);
    // The drag handle is the log's child named "horizontal".
    auto *grip = log->findChild<QWidget *>(QStringLiteral("horizontal"));
    QVERIFY(grip);
    auto drag = [&](int dy) {
        // Press at y = 1, move by dy with the left button held, then release at the moved point.
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(10, 1));
        const QPoint to(10, 1 + dy);
        // Built by hand so that the move carries the held left button in its buttons.
        QMouseEvent move(QEvent::MouseMove, to, grip->mapTo(m_window, to), grip->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(10, 1 + dy));
    };
    // Dragging up by 20 pixels makes the log 20 pixels taller.
    drag(-20);
    QTRY_COMPARE(log->height(), start + 20);
    drag(-200); // bounded by the log's maximum
    QTRY_COMPARE(log->height(), 150);
    // From the 150-pixel maximum, dragging down by 30 pixels gives 150 - 30 = 120.
    drag(30);
    QTRY_COMPARE(log->height(), 120);
    // The pages keep whatever the log gives up.
    QTRY_COMPARE(workspace()->pageWidget()->height() + log->height(), pagesStart + start);
}

void TstWorkspace::logGripFollowsPointer()
{
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    TCLogWidget *log = workspace()->logWidget();
    auto *grip = log->findChild<QWidget *>(QStringLiteral("horizontal"));
    QVERIFY(grip);
    const int start = log->height();
    // The pointer as the grip sees it, wherever the grip has moved by then; the
    // layout catches up after every move, as it does on screen.
    const auto send = [&](QEvent::Type type, const QPoint &global) {
        const QPoint local = grip->mapFromGlobal(global);
        QMouseEvent event(type, local, grip->mapTo(m_window, local), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
        // Layout requests are delivered after each event, so the grip's position is current before
        // the next move.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    const QPoint press = grip->mapToGlobal(QPoint(10, 1));
    send(QEvent::MouseButtonPress, press);
    int offset = 0;
    const auto moveBy = [&](int steps, int step) {
        for (int i = 0; i < steps; ++i) {
            offset += step;
            send(QEvent::MouseMove, press + QPoint(0, offset));
        }
    };
    // Twenty one-pixel steps upward: the offset is -20 and the log is 20 pixels taller.
    moveBy(20, -1);
    QCOMPARE(log->height(), start + 20);
    // The edge stays under the pointer.
    QCOMPARE(grip->mapToGlobal(QPoint(10, 1)), press + QPoint(0, offset));
    // A hundred more steps take the offset to -120, past the maximum, where the height stops.
    moveBy(100, -1);
    QCOMPARE(log->height(), log->maximumHeight());
    // A hundred and sixty steps down take the offset to +40, at or beyond the starting height, so
    // the log ends up between its minimum and its starting height.
    moveBy(160, 1);
    QVERIFY(log->height() >= log->minimumHeight() && log->height() <= start);
    // Back from beyond the limits, the edge meets the pointer again.
    moveBy(50, -1);
    QCOMPARE(offset, -10);
    QCOMPARE(log->height(), start + 10);
    QCOMPARE(grip->mapToGlobal(QPoint(10, 1)), press + QPoint(0, offset));
    send(QEvent::MouseButtonRelease, press + QPoint(0, offset));
    QCOMPARE(log->height(), start + 10);
}

void TstWorkspace::runRequestsWhileBusyAreIgnored_data()
{
    // false sends two requests at once; true sends the second one while the first run's results
    // are showing.
    QTest::addColumn<bool>("duringResults");
    QTest::newRow("twice at once") << false;
    QTest::newRow("again while the results show") << true;
}

void TstWorkspace::runRequestsWhileBusyAreIgnored()
{
    QFETCH(bool, duringResults);
    const QString src = m_dir.filePath("twice/src");
    const QString out = m_dir.filePath("twice/out");
    writeFile(src + "/a.css", "body { color: red; }\n");
    go(TCPage::Css);
    workspace()->currentSection()->addFiles({src + "/a.css"}, true);
    const QString why = TCPageDriver::apply(optionPage(TCPage::Css), "set|Output Folder|" + out);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    // The largest number of run dialogs visible at one time during the test.
    int mostRunDialogs = 0;
    QList<QPointer<CompileResultViewer>> viewers;
    QTimer poll;
    // Polls every 10 ms, counting visible run dialogs and handling each new result viewer once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        int runDialogs = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<TCRootCompiler *>(widget) && widget->isVisible())
                ++runDialogs;
            auto *viewer = qobject_cast<CompileResultViewer *>(widget);
            if (!viewer || !viewer->isVisible() || viewers.contains(viewer))
                continue;
            viewers << viewer;
            // The second request goes out from inside the first viewer, which stays open for 200
            // ms: well past the 50 ms after which a request that was taken would start its run.
            if (duringResults && viewers.size() == 1) {
                tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
                QCoreApplication::sendPostedEvents(nullptr, TCCompileEvent::EventType);
                // Closed by a timer that falls due well after the one a taken request starts.
                QTimer::singleShot(200, viewer, &QWidget::close);
            } else {
                viewer->close();
            }
        }
        mostRunDialogs = qMax(mostRunDialogs, runDialogs);
    });
    poll.start(10);
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
    // Both requests are queued before either is delivered.
    if (!duringResults)
        tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
    // A run started from inside another ends before it, so this holds only once
    // every run is over.
    QTRY_VERIFY_WITH_TIMEOUT(!m_urls.urls.isEmpty(), 120000);
    // One viewer, at most one run dialog at a time, and one opened folder: the second request was
    // ignored.
    QCOMPARE(viewers.size(), 1);
    QCOMPARE(mostRunDialogs, 1);
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(out)});

    // Once it is all over, Run works again.
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
    QTRY_COMPARE_WITH_TIMEOUT(m_urls.urls.size(), 2, 120000);
    QCOMPARE(viewers.size(), 2);
}

void TstWorkspace::shortcutsWorkAfterFolderScan()
{
    const QString folder = m_dir.filePath("focus");
    writeFile(folder + "/a.js", "var a;");
    writeFile(folder + "/sub/b.js", "var b;");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Showing the window opens the help dialog, which is closed so that the main window can become
    // active.
    QTRY_VERIFY(m_window->helpDialog() && m_window->helpDialog()->isVisible());
    m_window->helpDialog()->close();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    // What "Choose Folder" posts once the user picked a folder.
    tcPostEvent(m_window, new TCFileEvent(TCFileKind::Folder, folder, false));
    QTRY_COMPARE_WITH_TIMEOUT(workspace()->currentSection()->fileSet().files().size(), 2, 10000);
    // After the scan the main window is active again, so the key below reaches it.
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
    // F1 reaches the main window's menu: the manual opens again.
    QTest::keyClick(m_window, Qt::Key_F1);
    QTRY_VERIFY(m_window->helpDialog() && m_window->helpDialog()->isVisible());
}

void TstWorkspace::scanSkipsPageOutputFolder_data()
{
    QTest::addColumn<uint>("page");
    QTest::addColumn<QString>("name");
    QTest::newRow("javascript") << uint(TCPage::Javascript) << "a.js";
    QTest::newRow("css") << uint(TCPage::Css) << "a.css";
    QTest::newRow("html") << uint(TCPage::Html) << "a.html";
}

// Each section skips the output folder its own page names.
void TstWorkspace::scanSkipsPageOutputFolder()
{
    QFETCH(uint, page);
    QFETCH(QString, name);
    // One folder per page number; for example, page 5 would use skip5/site.
    const QString site = m_dir.filePath("skip%1/site").arg(page);
    writeFile(site + "/" + name, "x");
    writeFile(site + "/min/" + name, "x");
    go(page);
    // The output folder lies inside the folder that is scanned.
    const QString why = TCPageDriver::apply(optionPage(page), "set|Output Folder|" + site + "/min");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    tcPostEvent(m_window, new TCFileEvent(TCFileKind::Folder, site, false));
    // A root that is set shows that the scan has finished.
    QTRY_VERIFY_WITH_TIMEOUT(!workspace()->currentSection()->fileSet().root().isEmpty(), 10000);
    // Only the top-level copy is listed; the one in min is skipped.
    QCOMPARE(workspace()->currentSection()->fileSet().files(), QStringList{site + "/" + name});
}

void TstWorkspace::viewerTabsAndQueueMenu_data()
{
    // pick indexes the visible queue actions, with -1 meaning Escape; choice is the value
    // showResult must return.
    QTest::addColumn<QStringList>("successful");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("choice");
    QTest::newRow("only failed") << QStringList() << QStringList{"/r/a.js", "/r/b.js"} << QStringList()
                                 << QStringList{"Failed (2)"} << QStringList{"Add Failed Files to Queue"} << 0
                                 << int(CompileResultViewer::QueueFailed);
    QTest::newRow("pending and failed") << QStringList{"/r/s.js"} << QStringList{"/r/f.js"}
                                        << QStringList{"/r/p.js"}
                                        << QStringList{"Successful (1)", "Failed (1)", "Pending (1)"}
                                        << QStringList{"Add Pending Files to Queue", "Add Failed Files to Queue",
                                                       "Add Pending and Failed Files to Queue"}
                                        << 2 << int(CompileResultViewer::QueuePendingAndFailed);
    QTest::newRow("only pending, closed") << QStringList() << QStringList() << QStringList{"/r/p.js"}
                                          << QStringList{"Pending (1)"} << QStringList{"Add Pending Files to Queue"}
                                          << -1 << int(CompileResultViewer::OpenDestination);
    QTest::newRow("nothing at all") << QStringList() << QStringList() << QStringList() << QStringList()
                                    << QStringList() << -1 << int(CompileResultViewer::OpenDestination);
}

void TstWorkspace::viewerTabsAndQueueMenu()
{
    QFETCH(QStringList, successful);
    QFETCH(QStringList, failed);
    QFETCH(QStringList, pending);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, actions);
    QFETCH(int, pick);
    QFETCH(int, choice);

    CompileResult result;
    // Every file starts out pending and is then marked, so only the pending list stays pending.
    result.setPending(successful + failed + pending);
    for (const QString &file : successful)
        result.markSuccessful(file);
    for (const QString &file : failed)
        result.markFailed(file);
    result.setMessage(QString());

    QStringList visibleActions;
    bool queueEnabled = true;
    // Records whether the queue button is enabled and which actions are visible, then triggers the
    // picked action or presses Escape.
    ViewerHandler handler([&](CompileResultViewer *viewer) {
        queueEnabled = viewer->queueButton()->isEnabled();
        QList<QAction *> shown;
        for (QAction *action : viewer->queueActions()) {
            if (action->isVisible()) {
                visibleActions << action->text();
                shown << action;
            }
        }
        if (pick >= 0)
            shown.at(pick)->trigger();
        else
            QTest::keyClick(viewer, Qt::Key_Escape);
    });
    // Runs the viewer modally with no parent; the handler ends it.
    const int returned = CompileResultViewer::showResult(nullptr, result);
    QCOMPARE(handler.tabs(), tabs);
    QCOMPARE(returned, choice);
    // The queue button is enabled only when something failed or is still pending.
    QCOMPARE(queueEnabled, !(failed.isEmpty() && pending.isEmpty()));
    if (queueEnabled)
        QCOMPARE(visibleActions, actions);
}

void TstWorkspace::viewerTreeShowsOnlyItsFiles()
{
    const QString root = m_dir.filePath("viewer");
    writeFile(root + "/a/ok.js", "1");
    writeFile(root + "/a/bad.js", "2");
    writeFile(root + "/b/other.js", "3");
    writeFile(root + "/c/readme.txt", "4");
    CompileResult result;
    result.setType(TCFileType::Javascript);
    result.setRoot(root);
    result.setPending({root + "/a/ok.js", root + "/a/bad.js", root + "/b/other.js"});
    result.markSuccessful(root + "/a/ok.js");
    result.markFailed(root + "/a/bad.js");
    // The log is attached to bad.js, so only that file shows text.
    result.appendLog(root + "/a/bad.js", QStringLiteral("[ERROR] 1:2:syntax error"));

    // Its tree is built under the root from the failed files only.
    CompileResultWidget failedTab(result, CompileResultWidget::Failed);
    QCOMPARE(failedTab.caption()->text(), QStringLiteral("Failed"));
    QCOMPARE(failedTab.caption()->objectName(), QStringLiteral("failed"));
    QTreeWidgetItem *top = failedTab.tree()->topLevelItem(0);
    QVERIFY(top);
    QCOMPARE(top->text(0), QStringLiteral("viewer"));
    QCOMPARE(top->childCount(), 1); // a only: b holds no failed file, c no source at all
    QTreeWidgetItem *folder = top->child(0);
    QCOMPARE(folder->text(0), QStringLiteral("a"));
    folder->setExpanded(true);
    QCOMPARE(folder->childCount(), 1);
    QCOMPARE(folder->child(0)->text(0), QStringLiteral("bad.js"));
    failedTab.tree()->setCurrentItem(folder->child(0));
    // The selected file's text is its logged line, preceded by a newline.
    QCOMPARE(failedTab.text()->toPlainText(), QStringLiteral("\n[ERROR] 1:2:syntax error"));
    failedTab.tree()->setCurrentItem(folder);
    // Selecting a folder shows no text.
    QVERIFY(failedTab.text()->toPlainText().isEmpty());

    CompileResultWidget allTab(result, CompileResultWidget::AllEntries);
    QCOMPARE(allTab.caption()->text(), QStringLiteral("All Entries"));
    // All entries lists a and b, but not c, which holds no sources.
    QCOMPARE(allTab.tree()->topLevelItem(0)->childCount(), 2);

    // Once the root no longer exists, the tree has no items at all.
    result.setRoot(root + "/gone");
    CompileResultWidget missingRoot(result, CompileResultWidget::Successful);
    QCOMPARE(missingRoot.tree()->topLevelItemCount(), 0);
}

int main(int argc, char *argv[])
{
    // The application object must exist before the test creates any widget; qExec then runs the
    // private slots in declaration order.
    TCApplication app(argc, argv);
    TstWorkspace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workspace.moc"
#include "moc_tcurlsink.cpp"
