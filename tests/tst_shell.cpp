/*
 * Qt Test suite for the application's shell: the main window, its menus, side and tool bars, size
 * grips, dialogs and the custom events that tie them together. Most tests build a TCCompiler or a
 * single widget, post events with tcPostEvent, flush them with sendPostedEvents or QTRY macros,
 * then read back widget state or the texts a TCEventRecorder saw. Actions post rather than send,
 * so each check must follow a flush of the posted queue. Slots run in declaration order; the
 * resource-removing test is declared last and restores the resources when it ends.
 */
#include "app/tcapplication.h"
#include "app/tcconstants.h"
#include "app/tcevents.h"
#include "app/tcprojectactions.h"
#include "core/tcfileset.h"
#include "pages/tcjspage.h"
#include "widgets/tcabout.h"
#include "widgets/tccompiler.h"
#include "app/tcdialog.h"
#include "widgets/tchelpdialog.h"
#include "widgets/tcleftbutton.h"
#include "widgets/tcleftwidget.h"
#include "widgets/tcmenubar.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"
#include "widgets/tcsharedialog.h"
#include "app/tcsizegrip.h"
#include "widgets/tctoolbar.h"
#include "widgets/tctoolbutton.h"

#include "tceventrecorder.h"
#include "tcurlsink.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebView>
#include <QtTest>

// Receives events posted to it, to show that no filter swallows them.
class Receiver : public QObject {
public:
    // Event type numbers in arrival order, only for user-range events, so Qt's own internal events
    // do not show up.
    QList<int> received;

protected:
    // Records the type and still hands the event to QObject::event, so delivery behaves as it
    // would without the recorder.
    bool event(QEvent *event) override
    {
        if (event->type() >= QEvent::User)
            received << int(event->type());
        return QObject::event(event);
    }
};

// Dialog that counts close requests and refuses each one, to show that Escape reaches closeEvent
// instead of hiding the dialog directly.
class RefusingDialog : public TCDialog {
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeRequests;
        // Ignoring the event is what keeps the dialog open; closeRequests counts attempts, not
        // actual closes.
        event->ignore();
    }
};

class TstShell : public QObject {
    Q_OBJECT
private slots:
    void applicationIdentity();
    void designNumbers_data();
    void designNumbers();
    void compileEventDefaults_data();
    void compileEventDefaults();
    void fileEventConstructors();
    void unknownEventsPassThrough();
    void pageEventMovesEverything_data();
    void pageEventMovesEverything();
    void samePageTwiceKeepsOneActive();
    void menuTable_data();
    void menuTable();
    void fileMenuOrder();
    void languageBarAndToolBarPost();
    void escapeInDialog_data();
    void escapeInDialog();
    void escapeGoesThroughCloseEvent();
    void sizeGripArithmetic_data();
    void sizeGripArithmetic();
    void sizeGripLookAndDrag();
    void singleInstanceWindows();
    void helpRestoresWhenMinimized();
    void startUpShowsJavascriptAndHelp();
    void manualOpensCentredOnScreen();
    void showingAgainKeepsPage_data();
    void showingAgainKeepsPage();
    void helpWindowLoadsManualAndDelegatesLinks();
    void helpAtStartAsChosen_data();
    void helpAtStartAsChosen();
    void aboutBox();
    void shareLinks();
    void missingStyleSheetStillWorks();
};

// Name, version, library path and icon are set when the TCApplication is constructed in main,
// before any test runs.
void TstShell::applicationIdentity()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Halvane"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("TC Compiler"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0"));
    QVERIFY(QCoreApplication::libraryPaths().contains(QCoreApplication::applicationDirPath() + QStringLiteral("/lib")));
    // The window icon is the desktop entry's picture, loaded from the resources.
    QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
}

void TstShell::designNumbers_data()
{
    // Both columns are qlonglong so enums of different types fit in one table.
    QTest::addColumn<qlonglong>("name");
    QTest::addColumn<qlonglong>("number");
    // The numbers the events carry are fixed: pages index the stacks, compiler ids pick the tools.
    QTest::newRow("page Home") << qlonglong(TCPage::Home) << 0ll;
    QTest::newRow("page Javascript") << qlonglong(TCPage::Javascript) << 1ll;
    QTest::newRow("page Css") << qlonglong(TCPage::Css) << 2ll;
    QTest::newRow("page Html") << qlonglong(TCPage::Html) << 3ll;
    QTest::newRow("page Php") << qlonglong(TCPage::Php) << 4ll;
    QTest::newRow("action Close") << qlonglong(TCAction::Close) << 0ll;
    QTest::newRow("action CheckForUpdate") << qlonglong(TCAction::CheckForUpdate) << 3ll;
    QTest::newRow("action About") << qlonglong(TCAction::About) << 4ll;
    QTest::newRow("action Nothing") << qlonglong(TCAction::Nothing) << 5ll;
    QTest::newRow("action Help") << qlonglong(TCAction::Help) << 6ll;
    QTest::newRow("action Contact") << qlonglong(TCAction::Contact) << 7ll;
    QTest::newRow("action Share") << qlonglong(TCAction::Share) << 8ll;
    QTest::newRow("action OpenFiles") << qlonglong(TCAction::OpenFiles) << 9ll;
    QTest::newRow("action OpenFolder") << qlonglong(TCAction::OpenFolder) << 10ll;
    QTest::newRow("state Start") << qlonglong(TCCompileState::Start) << 0ll;
    QTest::newRow("state End") << qlonglong(TCCompileState::End) << 1ll;
    QTest::newRow("state Output") << qlonglong(TCCompileState::Output) << 2ll;
    QTest::newRow("state ErrorOutput") << qlonglong(TCCompileState::ErrorOutput) << 3ll;
    QTest::newRow("state FileDone") << qlonglong(TCCompileState::FileDone) << 4ll;
    QTest::newRow("file kind Files") << qlonglong(TCFileKind::Files) << 0ll;
    QTest::newRow("file kind Folder") << qlonglong(TCFileKind::Folder) << 1ll;
    QTest::newRow("compiler Yui") << qlonglong(TCCompilerId::Yui) << 0ll;
    QTest::newRow("compiler Closure") << qlonglong(TCCompilerId::Closure) << 1ll;
    QTest::newRow("compiler Stylesheets") << qlonglong(TCCompilerId::Stylesheets) << 2ll;
    QTest::newRow("compiler HtmlCompressor") << qlonglong(TCCompilerId::HtmlCompressor) << 3ll;
    QTest::newRow("compiler Php") << qlonglong(TCCompilerId::Php) << 4ll;
    QTest::newRow("file type AnyFile") << qlonglong(TCFileType::AnyFile) << 0ll;
    QTest::newRow("file type AllSupported") << qlonglong(TCFileType::AllSupported) << 1ll;
    QTest::newRow("file type Javascript") << qlonglong(TCFileType::Javascript) << 2ll;
    QTest::newRow("file type Css") << qlonglong(TCFileType::Css) << 3ll;
    QTest::newRow("file type Html") << qlonglong(TCFileType::Html) << 4ll;
    QTest::newRow("file type Php") << qlonglong(TCFileType::Php) << 5ll;
}

void TstShell::designNumbers()
{
    // Each row compares an enum value with its fixed number; renumbering any enum breaks the
    // matching row.
    QFETCH(qlonglong, name);
    QFETCH(qlonglong, number);
    QCOMPARE(name, number);
}

void TstShell::compileEventDefaults_data()
{
    // State is passed as uint, the type the TCCompileEvent constructor and state() use here.
    QTest::addColumn<uint>("state");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start default") << uint(TCCompileState::Start) << QString() << "Process Started!";
    QTest::newRow("end default") << uint(TCCompileState::End) << QString() << "Process Ended!";
    QTest::newRow("stdout stays empty") << uint(TCCompileState::Output) << QString() << QString();
    QTest::newRow("stderr stays empty") << uint(TCCompileState::ErrorOutput) << QString() << QString();
    QTest::newRow("file report stays empty") << uint(TCCompileState::FileDone) << QString() << QString();
    QTest::newRow("start kept") << uint(TCCompileState::Start) << "Go" << "Go";
    QTest::newRow("end kept") << uint(TCCompileState::End) << "Done" << "Done";
    QTest::newRow("piece kept") << uint(TCCompileState::ErrorOutput) << "oops" << "oops";
}

void TstShell::compileEventDefaults()
{
    QFETCH(uint, state);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    // An empty message is replaced by a default text only for Start and End; Output, ErrorOutput
    // and FileDone keep it empty, and a non-empty message is never replaced.
    const TCCompileEvent event(state, message);
    // Compile events use type 1020; app events use 1010, page events 1030 and file events 1040, as
    // checked below.
    QCOMPARE(int(event.type()), 1020);
    QCOMPARE(event.state(), state);
    QCOMPARE(event.message(), expected);
}

void TstShell::fileEventConstructors()
{
    // Folder form: takes a single path and leaves the file list empty; the bool comes back through
    // flag().
    const TCFileEvent folder(TCFileKind::Folder, QStringLiteral("/a/b"), true);
    QCOMPARE(int(folder.type()), 1040);
    QCOMPARE(folder.path(), QStringLiteral("/a/b"));
    QVERIFY(folder.files().isEmpty());
    QVERIFY(folder.flag());
    // Files form: takes a list and leaves the path empty, the mirror of the folder form.
    const TCFileEvent files(TCFileKind::Files, QStringList{"/a/x.js", "/a/y.js"}, false);
    QCOMPARE(files.files(), (QStringList{"/a/x.js", "/a/y.js"}));
    QVERIFY(files.path().isEmpty());
    QVERIFY(!files.flag());
    QCOMPARE(int(TCAppEvent(TCAction::OpenFiles).type()), 1010);
    QCOMPARE(int(TCPageEvent(TCPage::Css).type()), 1030);
}

void TstShell::unknownEventsPassThrough()
{
    // First show that a page event reaches the window and moves the page widget before testing the
    // odd cases.
    TCCompiler window;
    TCPageWidget *pages = window.rightWidget()->pageWidget();
    tcPostEvent(&window, new TCPageEvent(TCPage::Css));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(pages->currentPage(), int(TCPage::Css));

    // One past the last action number, 11, and a page number of 7, neither of which names
    // anything.
    const unsigned int noSuchAction = TCAction::OpenFolder + 1;
    const unsigned int noSuchPage = TCPage::Php + 3;
    Receiver receiver;
    // Posted straight to the receiver: an unregistered type 1099, a no-op action, an unknown
    // action and an unknown page.
    tcPostEvent(&receiver, new QEvent(QEvent::Type(1099)));
    tcPostEvent(&receiver, new TCAppEvent(TCAction::Nothing));
    tcPostEvent(&receiver, new TCAppEvent(noSuchAction));
    tcPostEvent(&receiver, new TCPageEvent(noSuchPage));
    QCoreApplication::sendPostedEvents();
    // All four arrive in posting order, so whatever watches these events lets them through to
    // their target.
    QCOMPARE(receiver.received, (QList<int>{1099, 1010, 1010, 1030}));
    // The page event was posted to the receiver, yet the page widget picked up its number, so the
    // page widget reacts to page events addressed to another object.
    QCOMPARE(pages->currentPage(), int(noSuchPage)); // stored, but no page of that number is shown
    QCOMPARE(pages->currentIndex(), int(TCPage::Css));
    // Unknown actions open none of the window's dialogs.
    QVERIFY(!window.helpDialog() && !window.aboutDialog() && !window.shareDialog());
}

void TstShell::pageEventMovesEverything_data()
{
    // Expected results per page: the text of the one active language button, empty for Home, and
    // whether the page-bound tools are usable.
    QTest::addColumn<uint>("page");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("toolsEnabled");
    QTest::newRow("home") << uint(TCPage::Home) << QString() << false;
    QTest::newRow("javascript") << uint(TCPage::Javascript) << "Javascript" << true;
    QTest::newRow("css") << uint(TCPage::Css) << "CSS" << true;
    QTest::newRow("html") << uint(TCPage::Html) << "HTML/XML" << true;
    QTest::newRow("php") << uint(TCPage::Php) << "PHP" << true;
}

void TstShell::pageEventMovesEverything()
{
    QFETCH(uint, page);
    QFETCH(QString, active);
    QFETCH(bool, toolsEnabled);
    TCCompiler window;
    // Start from another page so every component has to move.
    tcPostEvent(&window, new TCPageEvent(page == TCPage::Css ? TCPage::Html : TCPage::Css));
    QCoreApplication::sendPostedEvents();
    tcPostEvent(&window, new TCPageEvent(page));
    QCoreApplication::sendPostedEvents();

    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(page));
    QStringList activeButtons;
    // The active button is marked by its object name, which the stylesheet can select on.
    for (TCLeftButton *button : window.leftWidget()->languageButtons()) {
        if (button->objectName() == QLatin1String("active"))
            activeButtons << button->text();
    }
    QCOMPARE(activeButtons, active.isEmpty() ? QStringList() : QStringList{active});
    QCOMPARE(window.leftWidget()->runButton()->isEnabled(), toolsEnabled);
    const QList<TCToolButton *> tools = window.rightWidget()->toolBar()->buttons();
    QCOMPARE(tools.size(), 5);
    // The first three tool buttons are Open Files, Open Folder and Run, which need a language
    // page; Home disables them.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(tools.at(i)->isEnabled(), toolsEnabled);
    // Help and Share stay enabled on every page, Home included.
    QVERIFY(tools.at(3)->isEnabled());
    QVERIFY(tools.at(4)->isEnabled());
    // Without a project there is nothing to compare with or to watch, on any page.
    QVERIFY(!window.rightWidget()->toolBar()->runChangedButton()->isEnabled());
    QVERIFY(!window.rightWidget()->toolBar()->watchButton()->isEnabled());
}

void TstShell::samePageTwiceKeepsOneActive()
{
    TCCompiler window;
    // Created before the clicks so it records the events they post.
    TCEventRecorder recorder;
    window.leftWidget()->callCSS();
    // Selecting the same page twice posts two events; nothing filters the repeat.
    window.leftWidget()->callCSS();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder.seen(), (QStringList{TCEventRecorder::page(TCPage::Css), TCEventRecorder::page(TCPage::Css)}));
    int active = 0;
    // Counts buttons named "active"; a second selection must not mark a second button.
    for (TCLeftButton *button : window.leftWidget()->languageButtons())
        active += button->objectName() == QLatin1String("active");
    QCOMPARE(active, 1);
    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Css));
    QVERIFY(!window.helpDialog());
}

void TstShell::menuTable_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("posts");
    using R = TCEventRecorder;
    QTest::newRow("open files") << "&File" << "Open Files" << "Ctrl+O" << true << true << R::app(TCAction::OpenFiles);
    QTest::newRow("open folder") << "&File" << "Open Folder" << "Ctrl+Shift+O" << true << true
                                 << R::app(TCAction::OpenFolder);
    QTest::newRow("new project") << "&File" << "New Project" << "" << true << true << R::app(TCProjectAction::New);
    QTest::newRow("open project") << "&File" << "Open Project..." << "" << true << true
                                  << R::app(TCProjectAction::Open);
    QTest::newRow("save project") << "&File" << "Save Project" << "Ctrl+S" << true << true
                                  << R::app(TCProjectAction::Save);
    QTest::newRow("save project as") << "&File" << "Save Project As..." << "Ctrl+Shift+S" << true << true
                                     << R::app(TCProjectAction::SaveAs);
    QTest::newRow("add site folder") << "&File" << "Add Site Folder..." << "" << true << true
                                     << R::app(TCProjectAction::AddSiteFolder);
    // The Home entry is present but hidden and disabled; it still posts the Home page event when
    // forced on.
    QTest::newRow("home") << "&File" << "&Home" << "Alt+Home" << false << false << R::page(TCPage::Home);
    QTest::newRow("close") << "&File" << "Close" << "Alt+F4" << true << true << R::app(TCAction::Close);
    QTest::newRow("javascript") << "&Compile" << "&Javascript" << "" << true << true << R::page(TCPage::Javascript);
    QTest::newRow("css") << "&Compile" << "&CSS" << "" << true << true << R::page(TCPage::Css);
    QTest::newRow("html") << "&Compile" << "&HTML/XML" << "" << true << true << R::page(TCPage::Html);
    // Qt takes a hidden action out of service, so the PHP entry reads disabled too.
    QTest::newRow("php") << "&Compile" << "&PHP" << "" << false << false << R::page(TCPage::Php);
    QTest::newRow("run") << "&Compile" << "&Run" << "Ctrl+R" << true << true << R::compile(TCCompileState::Start);
    // These need a saved project, which a bare menu bar has not.
    QTest::newRow("run changed") << "&Compile" << "Run Changed" << "Ctrl+Shift+R" << true << false
                                 << R::app(TCProjectAction::RunChanged);
    QTest::newRow("build site") << "&Compile" << "Build Site" << "" << true << false
                                << R::app(TCProjectAction::BuildSite);
    QTest::newRow("watch project") << "&Compile" << "Watch Project" << "" << true << false
                                   << R::app(TCProjectAction::StartWatching);
    QTest::newRow("help") << "&Help" << "TC Compiler Help" << "F1" << true << true << R::app(TCAction::Help);
    QTest::newRow("about") << "&Help" << "About TC Compiler" << "" << true << true << R::app(TCAction::About);
    QTest::newRow("check for updates") << "&Help" << "Check for Updates..." << "" << true << true
                                       << R::app(TCAction::CheckForUpdate);
    QTest::newRow("contact") << "&Help" << "Contact" << "" << true << true << R::app(TCAction::Contact);
}

void TstShell::fileMenuOrder()
{
    // The project's entries come after "Open Folder"; the earlier entries keep their places.
    TCMenuBar bar;
    // Separators have empty text, so they are skipped to compare only the visible entries.
    QStringList texts;
    for (QAction *action : bar.fileMenu()->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // "Open Recent" is a submenu, listed through its menu action among the plain actions.
    QCOMPARE(texts, (QStringList{"Open Files", "Open Folder", "New Project", "Open Project...", "Open Recent",
                                 "Save Project", "Save Project As...", "Add Site Folder...", "&Home", "Close"}));
    QCOMPARE(bar.recentMenu()->menuAction()->text(), QStringLiteral("Open Recent"));
}

void TstShell::menuTable()
{
    QFETCH(QString, menu);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, posts);

    TCMenuBar bar;
    QStringList titles;
    QAction *found = nullptr;
    // Collects every top-level title while searching; the last entry with matching text in the
    // named menu wins.
    for (QAction *top : bar.actions()) {
        titles << top->text();
        if (top->text() != menu)
            continue;
        for (QAction *action : top->menu()->actions()) {
            if (action->text() == text)
                found = action;
        }
    }
    QCOMPARE(titles, (QStringList{"&File", "&Compile", "&Help"}));
    // Fails with the missing entry's text instead of crashing on the null pointer below.
    QVERIFY2(found, qPrintable(text));
    // PortableText gives the same "Ctrl+O" style on every platform, and an empty string for
    // entries without a shortcut.
    QCOMPARE(found->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(found->isVisible(), visible);
    QCOMPARE(found->isEnabled(), enabled);

    TCEventRecorder recorder;
    // A disabled action does not trigger; its slot is still wired to the event.
    found->setEnabled(true);
    found->trigger();
    QCOMPARE(recorder.seen(), QStringList()); // posted, not sent
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder.seen(), QStringList{posts});
}

void TstShell::languageBarAndToolBarPost()
{
    TCLeftWidget bar;
    TCToolBar tools;
    TCEventRecorder recorder;
    // Order is JavaScript, CSS, HTML, PHP; index 3 is the hidden PHP button.
    const QList<TCLeftButton *> languages = bar.languageButtons();
    QVERIFY(languages.at(3)->isHidden()); // PHP
    // Emitting clicked directly skips the hidden and enabled checks, so even the hidden PHP button
    // posts its page event.
    for (TCLeftButton *button : languages)
        emit button->clicked();
    emit bar.runButton()->clicked();
    // click() on a toolbar button goes through the button's enabled state; all five are usable on
    // a fresh toolbar.
    for (TCToolButton *button : tools.buttons())
        button->click();
    QCoreApplication::sendPostedEvents();
    using R = TCEventRecorder;
    // The left bar's run button and the toolbar's Run post the same compile Start event, so both
    // start a run the same way.
    QCOMPARE(recorder.seen(),
             (QStringList{R::page(TCPage::Javascript), R::page(TCPage::Css), R::page(TCPage::Html),
                          R::page(TCPage::Php), R::compile(TCCompileState::Start), R::app(TCAction::OpenFiles),
                          R::app(TCAction::OpenFolder), R::compile(TCCompileState::Start), R::app(TCAction::Help),
                          R::app(TCAction::Share)}));
    QStringList texts;
    for (TCToolButton *button : tools.buttons())
        texts << button->text();
    QCOMPARE(texts, (QStringList{"Open Files", "Open Folder", "Run", "Help", "Share"}));

    // A disabled language button says nothing.
    QSignalSpy clicked(languages.at(0), &TCLeftButton::clicked);
    // A real mouse click, unlike the emit above, respects the enabled state.
    languages.at(0)->setEnabled(false);
    QTest::mouseClick(languages.at(0), Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    languages.at(0)->setEnabled(true);
    QTest::mouseClick(languages.at(0), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TstShell::escapeInDialog_data()
{
    QTest::addColumn<bool>("closeOnEscape");
    QTest::newRow("closes") << true;
    QTest::newRow("ignored") << false;
}

void TstShell::escapeInDialog()
{
    // Row says whether Escape should close; the dialog is created with it on and then set from the
    // row.
    QFETCH(bool, closeOnEscape);
    TCDialog dialog;
    QVERIFY(dialog.closeOnEscape());
    dialog.setCloseOnEscape(closeOnEscape);
    // Counts rejections to tell a real rejection from the dialog just being hidden.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    // Key events need an exposed window; without the wait the Escape could arrive before the
    // dialog can take it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.isVisible(), !closeOnEscape);
    // close() of a plain dialog rejects it; without close-on-Escape nothing happens at all.
    QCOMPARE(rejected.count(), closeOnEscape ? 1 : 0);
}

void TstShell::escapeGoesThroughCloseEvent()
{
    // Escape is handled through close(), so a dialog whose closeEvent refuses stays visible after
    // one request.
    RefusingDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.closeRequests, 1);
    QVERIFY(dialog.isVisible());
}

void TstShell::sizeGripArithmetic_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("now");
    QTest::addColumn<QSize>("expected");
    // Same press point for each row; only the current point changes.
    const QPoint press(50, 200);
    // Target starts at 300x120; its current size is 310x125.
    QTest::newRow("top edge up 20") << 0 << press << QPoint(50, 180) << QSize(300, 140);
    // Moving down 30 gives 120 - 30 = 90; the horizontal move of 40 is ignored for the top edge.
    QTest::newRow("top edge down 30") << 0 << press << QPoint(90, 230) << QSize(300, 90);
    // Right edge: width is 300 + (65 - 50) = 315 and the height comes from the current size, 125,
    // not the starting 120; the vertical move is ignored.
    QTest::newRow("right edge right 15") << 3 << press << QPoint(65, 10) << QSize(315, 125);
    // Moving left 40 shrinks the width to 300 - 40 = 260.
    QTest::newRow("right edge left 40") << 3 << press << QPoint(10, 200) << QSize(260, 125);
    // Edges 1 and 2 leave the current size as it is, whatever the pointer does.
    QTest::newRow("bottom grip resizes nothing") << 1 << press << QPoint(0, 0) << QSize(310, 125);
    QTest::newRow("left grip resizes nothing") << 2 << press << QPoint(0, 0) << QSize(310, 125);
}

void TstShell::sizeGripArithmetic()
{
    QFETCH(int, position);
    QFETCH(QPoint, press);
    QFETCH(QPoint, now);
    QFETCH(QSize, expected);
    // Edge is built from the row's int, so the rows depend on Top being 0 and Right being 3.
    QCOMPARE(TCSizeGrip::draggedSize(TCSizeGrip::Edge(position), QRect(0, 0, 300, 120), QSize(310, 125), press, now),
             expected);
}

void TstShell::sizeGripLookAndDrag()
{
    QWidget target;
    // Neither grip is placed in a layout; only their look is checked here.
    TCSizeGrip top(&target, TCSizeGrip::Top);
    TCSizeGrip right(&target, TCSizeGrip::Right);
    // A grip on a horizontal edge is named "horizontal", 3 pixels high and shows the vertical
    // resize cursor; the right-edge grip mirrors this.
    QCOMPARE(top.objectName(), QStringLiteral("horizontal"));
    QCOMPARE(top.maximumHeight(), 3);
    QCOMPARE(top.cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(right.objectName(), QStringLiteral("vertical"));
    QCOMPARE(right.maximumWidth(), 3);
    QCOMPARE(right.cursor().shape(), Qt::SizeHorCursor);

    // A real drag upwards by 20 pixels asks for a target 20 pixels taller.
    QWidget holder;
    // The grip lives in a shown window so it can receive real mouse events while resizing a
    // separate target.
    auto *layout = new QVBoxLayout(&holder);
    auto *grip = new TCSizeGrip(&target, TCSizeGrip::Top);
    layout->addWidget(grip);
    holder.resize(200, 100);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    // Target height set after showing, so the drag starts from 120.
    target.resize(200, 120);
    // Press at y 1 and move to y -19: 20 pixels up, which should take the target from 120 to 140.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 1));
    const QPoint to(5, -19);
    // Built by hand so the move event carries the held left button, with local, window and global
    // positions all derived from the same point.
    QMouseEvent move(QEvent::MouseMove, to, grip->mapTo(&holder, to), grip->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5, -19));
    QCOMPARE(target.size(), QSize(200, 140));
}

void TstShell::singleInstanceWindows()
{
    TCCompiler window;
    // Each opens its dialog on first request; the share dialog is parented to the main window.
    window.toolBarShare();
    window.aboutUs();
    TCShareDialog *share = window.shareDialog();
    TCAbout *about = window.aboutDialog();
    QVERIFY(share && share->isVisible() && share->parentWidget() == &window);
    QVERIFY(about && about->isVisible());
    // Asking again while open reuses the same dialog instead of building a second one.
    window.toolBarShare();
    window.aboutUs();
    QCOMPARE(window.shareDialog(), share);
    QCOMPARE(window.aboutDialog(), about);

    // A closed window is rebuilt on the next request.
    QPointer<TCShareDialog> closed = share;
    // Closing destroys the dialog; by the time the next request returns, the old pointer has gone
    // null and a new dialog is shown.
    share->close();
    window.toolBarShare();
    QVERIFY(closed.isNull());
    QVERIFY(window.shareDialog() && window.shareDialog()->isVisible());

    // The same through the event bus.
    QPointer<TCAbout> oldAbout = about;
    // Escape closes the about box the same way, and an About event then builds a fresh one.
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!about->isVisible());
    tcPostEvent(&window, new TCAppEvent(TCAction::About));
    QCoreApplication::sendPostedEvents();
    QVERIFY(oldAbout.isNull());
    QVERIFY(window.aboutDialog()->isVisible());
}

void TstShell::helpRestoresWhenMinimized()
{
    TCCompiler window;
    window.toolBarHelp();
    TCHelpDialog *help = window.helpDialog();
    QVERIFY(help && help->isVisible());
    help->showMinimized();
    // QTRY waits because the window system applies minimizing and restoring asynchronously.
    QTRY_VERIFY(help->isMinimized());
    // A Help request while the manual is minimized restores the same dialog instead of opening
    // another.
    tcPostEvent(&window, new TCAppEvent(TCAction::Help));
    QTRY_VERIFY(!help->isMinimized());
    QCOMPARE(window.helpDialog(), help);
    QVERIFY(help->isVisible());

    // Once closed, the next Help request must still yield a visible manual.
    help->close();
    window.toolBarHelp();
    QVERIFY(window.helpDialog() != nullptr && window.helpDialog()->isVisible());
}

void TstShell::startUpShowsJavascriptAndHelp()
{
    TCCompiler window;
    QCOMPARE(window.windowTitle(), QStringLiteral("TC Compiler"));
    // Before the first show the page widget is still on Home.
    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Home));
    window.show();
    // Showing opens the manual straight away, while the switch to JavaScript arrives later, hence
    // QTRY below.
    QVERIFY(window.helpDialog() && window.helpDialog()->isVisible());
    QTRY_COMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Javascript));
    QCOMPARE(window.leftWidget()->languageButtons().at(0)->objectName(), QStringLiteral("active"));
    // Nonempty because the stylesheet is loaded from the resources; missingStyleSheetStillWorks
    // covers the empty case.
    QVERIFY(!window.styleSheet().isEmpty());
    QVERIFY(window.minimumSize() == QSize(850, 550));

    // Close ends the window.
    tcPostEvent(&window, new TCAppEvent(TCAction::Close));
    QTRY_VERIFY(!window.isVisible());
}

void TstShell::manualOpensCentredOnScreen()
{
    TCCompiler window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TCHelpDialog *help = window.helpDialog();
    QVERIFY(help);
    // Available geometry excludes task bars, so the centring is measured against the usable area.
    const QRect area = window.screen()->availableGeometry();
    // Whatever size the main window has when the manual appears.
    QTRY_VERIFY2((help->frameGeometry().center() - area.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("manual at %1,%2")
                                .arg(help->frameGeometry().x())
                                .arg(help->frameGeometry().y())));
    // Its title bar within reach.
    QVERIFY(help->frameGeometry().top() >= area.top());
    QVERIFY(help->frameGeometry().left() >= area.left());
}

void TstShell::showingAgainKeepsPage_data()
{
    QTest::addColumn<bool>("minimize");
    QTest::newRow("restored from minimized") << true;
    QTest::newRow("hidden and shown") << false;
}

// Only the first show of the main window moves to the JavaScript page and opens
// the manual; later ones leave the user where they were.
void TstShell::showingAgainKeepsPage()
{
    // Row picks how the window comes back: restored from minimized, or hidden and shown again.
    QFETCH(bool, minimize);
    TCEventRecorder recorder;
    TCCompiler window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first show's effects, JavaScript page and manual, are awaited before changing anything.
    QTRY_COMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Javascript));
    QPointer<TCHelpDialog> help = window.helpDialog();
    QVERIFY(help && help->isVisible());
    // The manual is closed before showing again so a reopened manual would be visible.
    help->close();
    tcPostEvent(&window, new TCPageEvent(TCPage::Css));
    QTRY_COMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Css));

    // Cleared so only what the second show posts is counted.
    recorder.clear();
    if (minimize) {
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        window.showNormal();
    } else {
        window.hide();
        window.show();
    }
    QVERIFY(window.isVisible() && !window.isMinimized());
    // Anything the show posted is delivered before this marker.
    tcPostEvent(&window, new TCAppEvent(TCAction::Nothing));
    QTRY_VERIFY(recorder.hasSeen(TCEventRecorder::app(TCAction::Nothing)));
    // The marker being the only event proves the second show posted no page or help request.
    QCOMPARE(recorder.seen(), QStringList{TCEventRecorder::app(TCAction::Nothing)});
    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Css));
    // The manual was closed, yet the window still holds the same dialog object, kept alive but
    // hidden.
    QVERIFY(help);
    QCOMPARE(window.helpDialog(), help.data());
    QVERIFY(!help->isVisible());
}

void TstShell::helpWindowLoadsManualAndDelegatesLinks()
{
    // The manual is a local HTML file under doc next to the executable, not a resource.
    const QUrl manual = TCHelpDialog::manualUrl();
    QVERIFY(manual.isLocalFile());
    QCOMPARE(manual.toLocalFile(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/doc/TC Compiler User Manual.html"));
    QVERIFY2(QFileInfo::exists(manual.toLocalFile()), "the build lays out the manual");

    OpenUrlSink sink;
    // Registering a handler routes every https address passed to QDesktopServices into the sink's
    // open slot instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    TCHelpDialog help;
    QCOMPARE(help.windowTitle(), QStringLiteral("TC Compiler User Manual"));
    QCOMPARE(help.view()->url(), manual);
    QSignalSpy loaded(help.view(), &QWebView::loadFinished);
    // The page may finish loading before the spy's wait starts, so an already recorded signal also
    // counts.
    QVERIFY(loaded.wait(10000) || loaded.count() > 0);
    // loadFinished carries a success flag; true means the local file really loaded.
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(help.view()->title(), QStringLiteral("TC Compiler User Manual"));

    const QUrl external(QStringLiteral("https://example.org/page"));
    // An external link is handed to QDesktopServices; the view itself stays on the manual.
    emit help.view()->linkClicked(external);
    QCOMPARE(sink.urls, QList<QUrl>{external});
    QCOMPARE(help.view()->url(), manual);
    // Unregistered before the sink goes out of scope, so no handler points at a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TstShell::aboutBox()
{
    TCAbout about;
    // The about box has no window frame, so it must carry its own Ok button to close.
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(about.size(), QSize(400, 400));
    const QString text = about.textEdit()->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("TC Compiler is a tool to configure and run Google's Closure Compiler/Stylesheet")));
    QVERIFY(text.endsWith(QStringLiteral("It also enables you to select and compile/compress multiple files in a directory.")));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The only push button in the box is its Ok button.
    QPushButton *ok = about.findChild<QPushButton *>();
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    ok->click();
    QVERIFY(!about.isVisible());
}

void TstShell::shareLinks()
{
    OpenUrlSink sink;
    // All three schemes go to the sink, so no share link opens a real browser or mail client.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &sink, "open");
    TCShareDialog share;
    QCOMPARE(share.windowTitle(), QStringLiteral("Social Media"));
    QStringList texts;
    for (QPushButton *button : share.linkButtons()) {
        texts << button->text();
        // Each click hands one address to QDesktopServices, so the sink gets one entry per button
        // in button order.
        button->click();
    }
    // Live share pages, each given the address to share.
    QCOMPARE(texts, (QStringList{"X (Twitter)", "Facebook", "LinkedIn", "Reddit", "E-mail"}));
    const QStringList pages{"https://twitter.com/intent/tweet", "https://www.facebook.com/sharer/sharer.php",
                            "https://www.linkedin.com/sharing/share-offsite/", "https://www.reddit.com/submit",
                            "mailto:"};
    // The query key that carries the shared address differs per service; the mail link puts it in
    // the body.
    const QStringList keys{"url", "u", "url", "url", "body"};
    QCOMPARE(sink.urls.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(sink.urls.at(i).toString(QUrl::RemoveQuery), pages.at(i));
        // Comparing with the query removed checks the share page, then the named query value must
        // equal the address the site constant gives.
        QCOMPARE(QUrlQuery(sink.urls.at(i)).queryItemValue(keys.at(i)), QString::fromLatin1(TCSite::Marketplace));
    }

    // An empty address does nothing.
    share.linkButtons().at(0)->setProperty("href", QString());
    share.linkButtons().at(0)->click();
    QCOMPARE(sink.urls.size(), pages.size());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void TstShell::missingStyleSheetStillWorks()
{
    // Unloads the compiled resources so the stylesheet cannot be found while the window is built.
    Q_CLEANUP_RESOURCE(resources);
    {
        // Scoped so the window is destroyed before the resources come back.
        TCCompiler window;
        QVERIFY(window.styleSheet().isEmpty());
        tcPostEvent(&window, new TCPageEvent(TCPage::Html));
        QCoreApplication::sendPostedEvents();
        // Page switching and the active-button marker still work without any stylesheet.
        QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Html));
        QCOMPARE(window.leftWidget()->languageButtons().at(2)->objectName(), QStringLiteral("active"));
    }
    // Reloads the resources so later use finds the stylesheet and icon again.
    Q_INIT_RESOURCE(resources);
}

void TstShell::helpAtStartAsChosen_data()
{
    // Row says whether the user unticks "Show at start" in the first session.
    QTest::addColumn<bool>("untick");
    QTest::newRow("ticked, as at first") << false;
    QTest::newRow("unticked") << true;
}

// The manual opens over the main window at start until the user unticks its box; the
// choice holds for the next start.
void TstShell::helpAtStartAsChosen()
{
    QFETCH(bool, untick);
    // Removing the stored choice makes every row start as on a first run, with the box ticked.
    QSettings().remove(QStringLiteral("help"));
    {
        TCCompiler first;
        first.show();
        TCHelpDialog *help = first.helpDialog();
        QVERIFY(help && help->isVisible());
        QVERIFY(help->showAtStartBox()->isVisible());
        QCOMPARE(help->showAtStartBox()->text(), QStringLiteral("Show at start"));
        QVERIFY(help->showAtStartBox()->isChecked());
        if (untick)
            QTest::mouseClick(help->showAtStartBox(), Qt::LeftButton, {}, QPoint(4, help->showAtStartBox()->height() / 2));
        QCOMPARE(help->showAtStartBox()->isChecked(), !untick);
        // Closing the first window ends the session whose choice the next window must read back.
        first.close();
    }
    TCCompiler next;
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    // Waits for the start-up page switch, so any start-up manual would have appeared by now.
    QTRY_COMPARE(next.rightWidget()->pageWidget()->currentIndex(), int(TCPage::Javascript));
    // The manual appears at start only if the box was left ticked.
    QCOMPARE(next.helpDialog() && next.helpDialog()->isVisible(), !untick);
    // Opened by hand, the manual shows the box as it was left.
    next.toolBarHelp();
    QVERIFY(next.helpDialog()->isVisible());
    QCOMPARE(next.helpDialog()->showAtStartBox()->isChecked(), !untick);
    // Cleared again so the stored choice does not leak into other tests or rows.
    QSettings().remove(QStringLiteral("help"));
}

int main(int argc, char *argv[])
{
    // The choices the tests make stay out of the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    // Constructed before the tests so the application name, version, library path and icon checked
    // above are already set.
    TCApplication app(argc, argv);
    TstShell test;
    // argc and argv go to qExec too, so test selection and output options on the command line
    // work.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shell.moc"
#include "moc_tcurlsink.cpp"
