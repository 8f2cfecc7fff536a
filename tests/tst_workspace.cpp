#include "app/tcapplication.h"
#include "app/tcevents.h"
#include "compilers/compileresult.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "compilers/tcrootcompiler.h"
#include "files/tcfileinfo.h"
#include "files/tcfiletree.h"
#include "files/tctreegroup.h"
#include "files/tctreesection.h"
#include "pages/tclabelelited.h"
#include "widgets/tccompiler.h"
#include "widgets/tchelpdialog.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"
#include "widgets/tctoolbar.h"

#include "tcfixtures.h"
#include "tcmodal.h"
#include "tcurlsink.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>

// Acts on the results viewer once it shows, after noting its tab titles.
struct ViewerHandler {
    explicit ViewerHandler(std::function<void(CompileResultViewer *)> act)
        : handler([this, act](CompileResultViewer *viewer) {
              for (int i = 0; i < viewer->tabs()->count(); ++i)
                  tabs << viewer->tabs()->tabText(i);
              act(viewer);
          })
    {
    }
    bool done() const { return handler.done(); }
    QStringList tabs;
    TCFixtures::WindowHandler<CompileResultViewer> handler;
};

using TCFixtures::writeFile;

static QLineEdit *pickerEdit(QWidget *page, const QString &placeholder)
{
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        if (edit->placeholderText() == placeholder)
            return edit;
    }
    return nullptr;
}

class TstWorkspace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runDoesNothingWithoutPageOrFiles();
    void runWithoutDestinationIsRefused_data();
    void runWithoutDestinationIsRefused();
    void compileThenQueueFailedFiles();
    void closingResultsOpensOutputFolder();
    void closingMergedResultsOpensItsFolder();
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
    void go(unsigned int page)
    {
        tcPostEvent(m_window, new TCPageEvent(page));
        QTest::qWait(20);
    }
    TCRightWidget *workspace() const { return m_window->rightWidget(); }

    QTemporaryDir m_dir;
    TCCompiler *m_window = nullptr;
    OpenUrlSink m_urls;
};

void TstWorkspace::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TstWorkspace::init()
{
    m_window = new TCCompiler;
    m_urls.urls.clear();
    go(1);
}

void TstWorkspace::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TstWorkspace::runDoesNothingWithoutPageOrFiles()
{
    ModalAnswerer answerer(QMessageBox::Ok);
    TCLogWidget *log = workspace()->logWidget();
    log->append(QStringLiteral("earlier"));
    // Files but the home page: nothing.
    writeFile(m_dir.filePath("home/a.js"), "var a = 1;");
    workspace()->currentSection()->addFiles({m_dir.filePath("home/a.js")}, true);
    go(0);
    tcPostEvent(m_window, new TCCompileEvent(0));
    QTest::qWait(150);
    // The JavaScript page without files in the CSS section: nothing either.
    go(2);
    tcPostEvent(m_window, new TCCompileEvent(0));
    QTest::qWait(150);
    QCOMPARE(answerer.count(), 0);
    go(1);
    QCOMPARE(log->currentPage()->toPlainText(), QStringLiteral("earlier"));
    QVERIFY(m_urls.urls.isEmpty());
}

void TstWorkspace::runWithoutDestinationIsRefused_data()
{
    QTest::addColumn<uint>("page");
    QTest::addColumn<QString>("file");
    QTest::newRow("javascript without folder") << 1u << "a.js";
    QTest::newRow("php never has one") << 4u << "a.php";
}

void TstWorkspace::runWithoutDestinationIsRefused()
{
    QFETCH(uint, page);
    QFETCH(QString, file);
    go(page);
    writeFile(m_dir.filePath("refuse/" + file), "x");
    workspace()->currentSection()->addFiles({m_dir.filePath("refuse/" + file)}, true);
    ModalAnswerer answerer(QMessageBox::Ok);
    tcPostEvent(m_window, new TCCompileEvent(0));
    QVERIFY(waitUntil([&] { return answerer.count() == 1; }, 5000));
    QCOMPARE(answerer.texts(), QStringList{"Please choose an output destination folder."});
    QCOMPARE(answerer.titles(), QStringList{QString()});
}

void TstWorkspace::compileThenQueueFailedFiles()
{
    const QString src = m_dir.filePath("queue/src");
    const QString out = m_dir.filePath("queue/out");
    writeFile(src + "/lib/good.js", "function add(first, second) { return first + second; }\n");
    writeFile(src + "/bad.js", "function broken( { return ;\n");
    TCTreeSection *section = workspace()->currentSection();
    section->addFiles({src + "/bad.js", src + "/lib/good.js"}, true);
    pickerEdit(workspace()->pageWidget()->widget(1), QStringLiteral("Output Folder"))->setText(out);

    ViewerHandler handler([](CompileResultViewer *viewer) {
        for (QAction *action : viewer->queueActions()) {
            if (action->isVisible() && action->text() == QLatin1String("Add Failed Files to Queue"))
                action->trigger();
        }
    });
    tcPostEvent(m_window, new TCCompileEvent(0, QStringLiteral("Go!")));
    QVERIFY(waitUntil([&] { return handler.done(); }, 120000));
    QTest::qWait(50);
    QCOMPARE(handler.tabs, (QStringList{"Successful (1)", "Failed (1)"}));
    QVERIFY(QFile::exists(out + "/lib/good.js"));
    QVERIFY(!QFile::exists(out + "/bad.js"));
    // Only the failed file is queued; the root stays.
    QCOMPARE(section->fileSet().files(), QStringList{src + "/bad.js"});
    QCOMPARE(section->fileSet().root(), src);
    QVERIFY(m_urls.urls.isEmpty());
    // The activity log keeps the run from its start text on.
    const QString log = workspace()->logWidget()->currentPage()->toPlainText();
    QVERIFY2(log.startsWith(QLatin1String("Go!\nFAILED: bad.js\n")), qPrintable(log));
}

void TstWorkspace::closingResultsOpensOutputFolder()
{
    const QString src = m_dir.filePath("open/src");
    const QString out = m_dir.filePath("open/out folder");
    writeFile(src + "/a.css", "body { color: red; }\n");
    go(2);
    workspace()->currentSection()->addFiles({src + "/a.css"}, true);
    pickerEdit(workspace()->pageWidget()->widget(2), QStringLiteral("Output Folder"))->setText(out);
    ViewerHandler handler([](CompileResultViewer *viewer) { viewer->close(); });
    tcPostEvent(m_window, new TCCompileEvent(0));
    QVERIFY(waitUntil([&] { return handler.done(); }, 120000));
    QVERIFY(waitUntil([&] { return !m_urls.urls.isEmpty(); }, 5000));
    QCOMPARE(handler.tabs, QStringList{"Successful (1)"});
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(out)});
    QCOMPARE(workspace()->currentSection()->fileSet().files(), QStringList{src + "/a.css"});
}

void TstWorkspace::closingMergedResultsOpensItsFolder()
{
    const QString src = m_dir.filePath("merged/src");
    const QString out = m_dir.filePath("merged/out");
    writeFile(src + "/bad.js", "function broken( { return ;\n");
    QVERIFY(QDir().mkpath(out));
    workspace()->currentSection()->addFiles({src + "/bad.js"}, true);
    QWidget *page = workspace()->pageWidget()->widget(TCPage::Javascript);
    QCheckBox *oneFile = nullptr;
    for (QCheckBox *box : page->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("Compile into one file"))
            oneFile = box;
    }
    QVERIFY(oneFile);
    oneFile->click();
    pickerEdit(page, QStringLiteral("Output File"))->setText(out + "/all.min.js");

    // Every file fails, so the run writes no merged file: the folder still opens.
    ViewerHandler handler([](CompileResultViewer *viewer) { viewer->close(); });
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
    QVERIFY(waitUntil([&] { return handler.done(); }, 120000));
    QVERIFY(waitUntil([&] { return !m_urls.urls.isEmpty(); }, 5000));
    QCOMPARE(handler.tabs, QStringList{"Failed (1)"});
    QVERIFY(!QFile::exists(out + "/all.min.js"));
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(out)});
}

void TstWorkspace::choosePromptsPostOnlyOnAnswer()
{
    const QString folder = m_dir.filePath("prompt");
    writeFile(folder + "/x.js", "var x;");
    writeFile(folder + "/sub/y.js", "var y;");
    QStringList captions;
    bool accept = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            captions << dialog->windowTitle();
            if (accept) {
                // Typed, as a user would: selecting in the view races with the dialog's
                // file system model, which fills in the background.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(folder);
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        }
    });
    timer.start(30);
    TCTreeSection *section = workspace()->currentSection();
    tcPostEvent(m_window, new TCAppEvent(9));
    QVERIFY(waitUntil([&] { return captions.size() == 1; }, 10000));
    tcPostEvent(m_window, new TCAppEvent(10));
    QVERIFY(waitUntil([&] { return captions.size() == 2; }, 10000));
    QTest::qWait(50);
    QCOMPARE(captions, (QStringList{"Choose Files", "Choose Folder"}));
    QVERIFY(section->fileSet().isEmpty());

    accept = true;
    tcPostEvent(m_window, new TCAppEvent(10));
    QVERIFY(waitUntil([&] { return section->fileSet().files().size() == 2; }, 10000));
    QCOMPARE(section->fileSet().root(), folder);
    QCOMPARE(section->fileSet().fromFolder(), true);
}

void TstWorkspace::pageSwitchFeedsPanelAndLog()
{
    const QString folder = m_dir.filePath("panel");
    writeFile(folder + "/style.css", QByteArray(1025, 'a'));
    go(2);
    TCTreeSection *css = workspace()->currentSection();
    css->addFiles({folder + "/style.css"}, true);
    QTreeWidgetItem *top = css->tree()->topLevelItem(0);
    QVERIFY(top && top->childCount() == 1);
    css->tree()->setCurrentItem(top->child(0));
    auto valueTexts = [&] {
        QStringList texts;
        for (TCLabelElited *label : workspace()->fileInfo()->findChildren<TCLabelElited *>()) {
            if (label->objectName() != QLatin1String("label"))
                texts << label->text();
        }
        return texts;
    };
    QVERIFY(valueTexts().contains(QStringLiteral("style.css")));
    QVERIFY(valueTexts().contains(QStringLiteral("1.00 KB")));

    // The JavaScript section has no current item: the panel empties.
    go(1);
    QVERIFY(!valueTexts().contains(QStringLiteral("style.css")));
    go(2);
    QVERIFY(valueTexts().contains(QStringLiteral("style.css")));
    QVERIFY(workspace()->treeGroup()->isEnabled());
    go(0);
    QVERIFY(!workspace()->treeGroup()->isEnabled());
    QCOMPARE(workspace()->currentSection(), css);
}

void TstWorkspace::logWidgetFollowsPages()
{
    m_window->show();
    QTest::qWait(20);
    TCLogWidget *log = workspace()->logWidget();
    const QStringList titles{"Compilation Activity Log - Javascript", "Compilation Activity Log - CSS",
                             "Compilation Activity Log - HTML", "Compilation Activity Log - PHP"};
    for (uint page = 1; page <= 4; ++page) {
        go(page);
        QCOMPARE(log->title(), titles.at(int(page) - 1));
        QVERIFY(log->isVisible());
    }
    go(1);
    tcPostEvent(m_window, new TCCompileEvent(3, QStringLiteral("first piece")));
    tcPostEvent(m_window, new TCCompileEvent(3, QStringLiteral("second piece")));
    tcPostEvent(m_window, new TCCompileEvent(2, QStringLiteral("standard output")));
    // Pieces of a tool's error output continue each other; standard output is not shown.
    QTest::qWait(20);
    QCOMPARE(log->currentPage()->toPlainText(), QStringLiteral("first piecesecond piece"));
    QCOMPARE(log->currentPage()->wordWrapMode(), QTextOption::NoWrap);
    go(2);
    QVERIFY(log->currentPage()->toPlainText().isEmpty());
    go(0);
    QVERIFY(!log->isVisible());
    QCOMPARE(log->title(), titles.at(1));
    go(1);
    QVERIFY(log->isVisible());
    QCOMPARE(log->currentPage()->toPlainText(), QStringLiteral("first piecesecond piece"));
}

void TstWorkspace::logGripDrag()
{
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    TCLogWidget *log = workspace()->logWidget();
    const int start = log->height();
    const int pagesStart = workspace()->pageWidget()->height();
    QVERIFY(start >= 100 && start < 130);
    auto *grip = log->findChild<QWidget *>(QStringLiteral("horizontal"));
    QVERIFY(grip);
    auto drag = [&](int dy) {
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(10, 1));
        const QPoint to(10, 1 + dy);
        QMouseEvent move(QEvent::MouseMove, to, grip->mapTo(m_window, to), grip->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(10, 1 + dy));
        QTest::qWait(30);
    };
    drag(-20);
    QTRY_COMPARE(log->height(), start + 20);
    drag(-200); // bounded by the log's maximum
    QTRY_COMPARE(log->height(), 150);
    drag(30);
    QTRY_COMPARE(log->height(), 120);
    // The pages keep whatever the log gives up.
    QCOMPARE(workspace()->pageWidget()->height() + log->height(), pagesStart + start);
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
    moveBy(20, -1);
    QCOMPARE(log->height(), start + 20);
    // The edge stays under the pointer.
    QCOMPARE(grip->mapToGlobal(QPoint(10, 1)), press + QPoint(0, offset));
    moveBy(100, -1);
    QCOMPARE(log->height(), log->maximumHeight());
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
    pickerEdit(workspace()->pageWidget()->widget(2), QStringLiteral("Output Folder"))->setText(out);

    int mostRunDialogs = 0;
    QList<QPointer<CompileResultViewer>> viewers;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        int runDialogs = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<TCRootCompiler *>(widget) && widget->isVisible())
                ++runDialogs;
            auto *viewer = qobject_cast<CompileResultViewer *>(widget);
            if (!viewer || !viewer->isVisible() || viewers.contains(viewer))
                continue;
            viewers << viewer;
            if (duringResults && viewers.size() == 1) {
                tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
                QCoreApplication::sendPostedEvents(nullptr, TCCompileEvent::EventType);
                // Open for longer than a run takes to start after its request.
                QTimer::singleShot(200, viewer, &QWidget::close);
            } else {
                viewer->close();
            }
        }
        mostRunDialogs = qMax(mostRunDialogs, runDialogs);
    });
    poll.start(10);
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
    if (!duringResults)
        tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
    // A run started from inside another ends before it, so this holds only once
    // every run is over.
    QVERIFY(waitUntil([&] { return !m_urls.urls.isEmpty(); }, 120000));
    QCOMPARE(viewers.size(), 1);
    QCOMPARE(mostRunDialogs, 1);
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(out)});

    // Once it is all over, Run works again.
    tcPostEvent(m_window, new TCCompileEvent(TCCompileState::Start));
    QVERIFY(waitUntil([&] { return m_urls.urls.size() == 2; }, 120000));
    QCOMPARE(viewers.size(), 2);
}

void TstWorkspace::shortcutsWorkAfterFolderScan()
{
    const QString folder = m_dir.filePath("focus");
    writeFile(folder + "/a.js", "var a;");
    writeFile(folder + "/sub/b.js", "var b;");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(m_window->helpDialog() && m_window->helpDialog()->isVisible());
    m_window->helpDialog()->close();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    // What "Choose Folder" posts once the user picked a folder.
    tcPostEvent(m_window, new TCFileEvent(TCFileKind::Folder, folder, false));
    QVERIFY(waitUntil([&] { return workspace()->currentSection()->fileSet().files().size() == 2; }, 10000));
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
    // F1 reaches the main window's menu: the manual opens again.
    QTest::keyClick(m_window, Qt::Key_F1);
    QTRY_VERIFY(m_window->helpDialog() && m_window->helpDialog()->isVisible());
}

void TstWorkspace::scanSkipsPageOutputFolder_data()
{
    QTest::addColumn<uint>("page");
    QTest::addColumn<QString>("name");
    QTest::newRow("javascript") << 1u << "a.js";
    QTest::newRow("css") << 2u << "a.css";
    QTest::newRow("html") << 3u << "a.html";
}

// Each section skips the output folder its own page names.
void TstWorkspace::scanSkipsPageOutputFolder()
{
    QFETCH(uint, page);
    QFETCH(QString, name);
    const QString site = m_dir.filePath("skip%1/site").arg(page);
    writeFile(site + "/" + name, "x");
    writeFile(site + "/min/" + name, "x");
    go(page);
    QLineEdit *output = pickerEdit(workspace()->pageWidget()->widget(int(page)), QStringLiteral("Output Folder"));
    QVERIFY(output);
    output->setText(site + "/min");
    tcPostEvent(m_window, new TCFileEvent(TCFileKind::Folder, site, false));
    QVERIFY(waitUntil([&] { return !workspace()->currentSection()->fileSet().root().isEmpty(); }, 10000));
    QCOMPARE(workspace()->currentSection()->fileSet().files(), QStringList{site + "/" + name});
}

void TstWorkspace::viewerTabsAndQueueMenu_data()
{
    QTest::addColumn<QStringList>("successful");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("choice");
    QTest::newRow("only failed") << QStringList() << QStringList{"/r/a.js", "/r/b.js"} << QStringList()
                                 << QStringList{"Failed (2)"} << QStringList{"Add Failed Files to Queue"} << 0 << 2;
    QTest::newRow("pending and failed") << QStringList{"/r/s.js"} << QStringList{"/r/f.js"}
                                        << QStringList{"/r/p.js"}
                                        << QStringList{"Successful (1)", "Failed (1)", "Pending (1)"}
                                        << QStringList{"Add Pending Files to Queue", "Add Failed Files to Queue",
                                                       "Add Pending and Failed Files to Queue"}
                                        << 2 << 3;
    QTest::newRow("only pending, closed") << QStringList() << QStringList() << QStringList{"/r/p.js"}
                                          << QStringList{"Pending (1)"} << QStringList{"Add Pending Files to Queue"}
                                          << -1 << 4;
    QTest::newRow("nothing at all") << QStringList() << QStringList() << QStringList() << QStringList()
                                    << QStringList() << -1 << 4;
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
    result.setPending(successful + failed + pending);
    for (const QString &file : successful)
        result.markSuccessful(file);
    for (const QString &file : failed)
        result.markFailed(file);
    result.setMessage(QString());

    QStringList visibleActions;
    bool queueEnabled = true;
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
    const int returned = CompileResultViewer::showResult(nullptr, result);
    QCOMPARE(handler.tabs, tabs);
    QCOMPARE(returned, choice);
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
    result.setType(2);
    result.setRoot(root);
    result.setPending({root + "/a/ok.js", root + "/a/bad.js", root + "/b/other.js"});
    result.markSuccessful(root + "/a/ok.js");
    result.markFailed(root + "/a/bad.js");
    result.appendLog(root + "/a/bad.js", QStringLiteral("[ERROR] 1:2:syntax error"));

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
    QCOMPARE(failedTab.text()->toPlainText(), QStringLiteral("\n[ERROR] 1:2:syntax error"));
    failedTab.tree()->setCurrentItem(folder);
    QVERIFY(failedTab.text()->toPlainText().isEmpty());

    CompileResultWidget allTab(result, CompileResultWidget::AllEntries);
    QCOMPARE(allTab.caption()->text(), QStringLiteral("All Entries"));
    QCOMPARE(allTab.tree()->topLevelItem(0)->childCount(), 2);

    result.setRoot(root + "/gone");
    CompileResultWidget missingRoot(result, CompileResultWidget::Successful);
    QCOMPARE(missingRoot.tree()->topLevelItemCount(), 0);
}

int main(int argc, char *argv[])
{
    TCApplication app(argc, argv);
    TstWorkspace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workspace.moc"
#include "moc_tcurlsink.cpp"
