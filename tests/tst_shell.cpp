#include "app/tcapplication.h"
#include "app/tcconstants.h"
#include "app/tcevents.h"
#include "pages/tcjspage.h"
#include "widgets/tcabout.h"
#include "widgets/tccompiler.h"
#include "widgets/tcdialog.h"
#include "widgets/tchelpdialog.h"
#include "widgets/tcleftbutton.h"
#include "widgets/tcleftwidget.h"
#include "widgets/tcmenubar.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"
#include "widgets/tcsharedialog.h"
#include "widgets/tcsizegrip.h"
#include "widgets/tctoolbar.h"
#include "widgets/tctoolbutton.h"

#include "tcurlsink.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebView>
#include <QtTest>

// Records every application event that reaches the application object's filters.
class EventRecorder : public QObject {
public:
    EventRecorder() { tcSubscribe(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (int(event->type())) {
        case TCAppEvent::EventType:
            seen << QStringLiteral("app %1").arg(static_cast<TCAppEvent *>(event)->action());
            break;
        case TCCompileEvent::EventType:
            seen << QStringLiteral("compile %1").arg(static_cast<TCCompileEvent *>(event)->state());
            break;
        case TCPageEvent::EventType:
            seen << QStringLiteral("page %1").arg(static_cast<TCPageEvent *>(event)->page());
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Receives events posted to it, to show that no filter swallows them.
class Receiver : public QObject {
public:
    QList<int> received;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() >= QEvent::User)
            received << int(event->type());
        return QObject::event(event);
    }
};

class RefusingDialog : public TCDialog {
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

class TstShell : public QObject {
    Q_OBJECT
private slots:
    void applicationIdentity();
    void compileEventDefaults_data();
    void compileEventDefaults();
    void fileEventConstructors();
    void unknownEventsPassThrough();
    void pageEventMovesEverything_data();
    void pageEventMovesEverything();
    void samePageTwiceKeepsOneActive();
    void menuTable_data();
    void menuTable();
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
    void aboutBox();
    void shareLinks();
    void missingStyleSheetStillWorks();

private:
    void settle() { QTest::qWait(30); }
};

void TstShell::applicationIdentity()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Halvane"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("TC Compiler"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0"));
    QVERIFY(QCoreApplication::libraryPaths().contains(QCoreApplication::applicationDirPath() + QStringLiteral("/lib")));
    // The window icon is the desktop entry's picture, loaded from the resources.
    QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
}

void TstShell::compileEventDefaults_data()
{
    QTest::addColumn<uint>("state");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start default") << 0u << QString() << "Process Started!";
    QTest::newRow("end default") << 1u << QString() << "Process Ended!";
    QTest::newRow("stdout stays empty") << 2u << QString() << QString();
    QTest::newRow("stderr stays empty") << 3u << QString() << QString();
    QTest::newRow("start kept") << 0u << "Go" << "Go";
    QTest::newRow("end kept") << 1u << "Done" << "Done";
    QTest::newRow("piece kept") << 3u << "oops" << "oops";
}

void TstShell::compileEventDefaults()
{
    QFETCH(uint, state);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    const TCCompileEvent event(state, message);
    QCOMPARE(int(event.type()), 1020);
    QCOMPARE(event.state(), state);
    QCOMPARE(event.message(), expected);
}

void TstShell::fileEventConstructors()
{
    const TCFileEvent folder(1, QStringLiteral("/a/b"), true);
    QCOMPARE(int(folder.type()), 1040);
    QCOMPARE(folder.path(), QStringLiteral("/a/b"));
    QVERIFY(folder.files().isEmpty());
    QVERIFY(folder.flag());
    const TCFileEvent files(0, QStringList{"/a/x.js", "/a/y.js"}, false);
    QCOMPARE(files.files(), (QStringList{"/a/x.js", "/a/y.js"}));
    QVERIFY(files.path().isEmpty());
    QVERIFY(!files.flag());
    QCOMPARE(int(TCAppEvent(9).type()), 1010);
    QCOMPARE(int(TCPageEvent(2).type()), 1030);
}

void TstShell::unknownEventsPassThrough()
{
    TCCompiler window;
    TCPageWidget *pages = window.rightWidget()->pageWidget();
    tcPostEvent(&window, new TCPageEvent(2));
    settle();
    QCOMPARE(pages->currentPage(), 2);

    Receiver receiver;
    tcPostEvent(&receiver, new QEvent(QEvent::Type(1099)));
    tcPostEvent(&receiver, new TCAppEvent(5));
    tcPostEvent(&receiver, new TCAppEvent(11));
    tcPostEvent(&receiver, new TCPageEvent(7));
    settle();
    QCOMPARE(receiver.received, (QList<int>{1099, 1010, 1010, 1030}));
    QCOMPARE(pages->currentPage(), 7); // stored, but no page of that number is shown
    QCOMPARE(pages->currentIndex(), 2);
    QVERIFY(!window.helpDialog() && !window.aboutDialog() && !window.shareDialog());
}

void TstShell::pageEventMovesEverything_data()
{
    QTest::addColumn<uint>("page");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("toolsEnabled");
    QTest::newRow("home") << 0u << QString() << false;
    QTest::newRow("javascript") << 1u << "Javascript" << true;
    QTest::newRow("css") << 2u << "CSS" << true;
    QTest::newRow("html") << 3u << "HTML/XML" << true;
    QTest::newRow("php") << 4u << "PHP" << true;
}

void TstShell::pageEventMovesEverything()
{
    QFETCH(uint, page);
    QFETCH(QString, active);
    QFETCH(bool, toolsEnabled);
    TCCompiler window;
    // Start from another page so every component has to move.
    tcPostEvent(&window, new TCPageEvent(page == 2 ? 3 : 2));
    settle();
    tcPostEvent(&window, new TCPageEvent(page));
    settle();

    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), int(page));
    QStringList activeButtons;
    for (TCLeftButton *button : window.leftWidget()->languageButtons()) {
        if (button->objectName() == QLatin1String("active"))
            activeButtons << button->text();
    }
    QCOMPARE(activeButtons, active.isEmpty() ? QStringList() : QStringList{active});
    QCOMPARE(window.leftWidget()->runButton()->isEnabled(), toolsEnabled);
    const QList<TCToolButton *> tools = window.rightWidget()->toolBar()->buttons();
    QCOMPARE(tools.size(), 5);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(tools.at(i)->isEnabled(), toolsEnabled);
    QVERIFY(tools.at(3)->isEnabled());
    QVERIFY(tools.at(4)->isEnabled());
}

void TstShell::samePageTwiceKeepsOneActive()
{
    TCCompiler window;
    EventRecorder recorder;
    window.leftWidget()->callCSS();
    window.leftWidget()->callCSS();
    settle();
    QCOMPARE(recorder.seen, (QStringList{"page 2", "page 2"}));
    int active = 0;
    for (TCLeftButton *button : window.leftWidget()->languageButtons())
        active += button->objectName() == QLatin1String("active");
    QCOMPARE(active, 1);
    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), 2);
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
    QTest::newRow("open files") << "&File" << "Open Files" << "Ctrl+O" << true << true << "app 9";
    QTest::newRow("open folder") << "&File" << "Open Folder" << "Ctrl+Shift+O" << true << true << "app 10";
    QTest::newRow("home") << "&File" << "&Home" << "Alt+Home" << false << false << "page 0";
    QTest::newRow("close") << "&File" << "Close" << "Alt+F4" << true << true << "app 0";
    QTest::newRow("javascript") << "&Compile" << "&Javascript" << "" << true << true << "page 1";
    QTest::newRow("css") << "&Compile" << "&CSS" << "" << true << true << "page 2";
    QTest::newRow("html") << "&Compile" << "&HTML/XML" << "" << true << true << "page 3";
    // Qt takes a hidden action out of service, so the PHP entry reads disabled too.
    QTest::newRow("php") << "&Compile" << "&PHP" << "" << false << false << "page 4";
    QTest::newRow("run") << "&Compile" << "&Run" << "Ctrl+R" << true << true << "compile 0";
    QTest::newRow("help") << "&Help" << "TC Compiler Help" << "F1" << true << true << "app 6";
    QTest::newRow("about") << "&Help" << "About TC Compiler" << "" << true << true << "app 4";
    QTest::newRow("check for updates") << "&Help" << "Check for Updates..." << "" << true << true << "app 3";
    QTest::newRow("contact") << "&Help" << "Contact" << "" << true << true << "app 7";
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
    QVERIFY2(found, qPrintable(text));
    QCOMPARE(found->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(found->isVisible(), visible);
    QCOMPARE(found->isEnabled(), enabled);

    EventRecorder recorder;
    // A disabled action does not trigger; its slot is still wired to the event.
    found->setEnabled(true);
    found->trigger();
    QCOMPARE(recorder.seen, QStringList()); // posted, not sent
    QTest::qWait(20);
    QCOMPARE(recorder.seen, QStringList{posts});
}

void TstShell::languageBarAndToolBarPost()
{
    TCLeftWidget bar;
    TCToolBar tools;
    EventRecorder recorder;
    const QList<TCLeftButton *> languages = bar.languageButtons();
    QVERIFY(languages.at(3)->isHidden()); // PHP
    for (TCLeftButton *button : languages)
        emit button->clicked();
    emit bar.runButton()->clicked();
    for (TCToolButton *button : tools.buttons())
        button->click();
    QTest::qWait(20);
    QCOMPARE(recorder.seen, (QStringList{"page 1", "page 2", "page 3", "page 4", "compile 0",
                                         "app 9", "app 10", "compile 0", "app 6", "app 8"}));
    QStringList texts;
    for (TCToolButton *button : tools.buttons())
        texts << button->text();
    QCOMPARE(texts, (QStringList{"Open Files", "Open Folder", "Run", "Help", "Share"}));

    // A disabled language button says nothing.
    QSignalSpy clicked(languages.at(0), &TCLeftButton::clicked);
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
    QFETCH(bool, closeOnEscape);
    TCDialog dialog;
    QVERIFY(dialog.closeOnEscape());
    dialog.setCloseOnEscape(closeOnEscape);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.isVisible(), !closeOnEscape);
    // close() of a plain dialog rejects it; without close-on-Escape nothing happens at all.
    QCOMPARE(rejected.count(), closeOnEscape ? 1 : 0);
}

void TstShell::escapeGoesThroughCloseEvent()
{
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
    const QPoint press(50, 200);
    // Target starts at 300x120; its current size is 310x125.
    QTest::newRow("top edge up 20") << 0 << press << QPoint(50, 180) << QSize(300, 140);
    QTest::newRow("top edge down 30") << 0 << press << QPoint(90, 230) << QSize(300, 90);
    QTest::newRow("right edge right 15") << 3 << press << QPoint(65, 10) << QSize(315, 125);
    QTest::newRow("right edge left 40") << 3 << press << QPoint(10, 200) << QSize(260, 125);
    QTest::newRow("bottom grip resizes nothing") << 1 << press << QPoint(0, 0) << QSize(310, 125);
    QTest::newRow("left grip resizes nothing") << 2 << press << QPoint(0, 0) << QSize(310, 125);
}

void TstShell::sizeGripArithmetic()
{
    QFETCH(int, position);
    QFETCH(QPoint, press);
    QFETCH(QPoint, now);
    QFETCH(QSize, expected);
    QCOMPARE(TCSizeGrip::draggedSize(TCSizeGrip::Edge(position), QRect(0, 0, 300, 120), QSize(310, 125), press, now),
             expected);
}

void TstShell::sizeGripLookAndDrag()
{
    QWidget target;
    TCSizeGrip top(&target, TCSizeGrip::Top);
    TCSizeGrip right(&target, TCSizeGrip::Right);
    QCOMPARE(top.objectName(), QStringLiteral("horizontal"));
    QCOMPARE(top.maximumHeight(), 3);
    QCOMPARE(top.cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(right.objectName(), QStringLiteral("vertical"));
    QCOMPARE(right.maximumWidth(), 3);
    QCOMPARE(right.cursor().shape(), Qt::SizeHorCursor);

    // A real drag upwards by 20 pixels asks for a target 20 pixels taller.
    QWidget holder;
    auto *layout = new QVBoxLayout(&holder);
    auto *grip = new TCSizeGrip(&target, TCSizeGrip::Top);
    layout->addWidget(grip);
    holder.resize(200, 100);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    target.resize(200, 120);
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 1));
    const QPoint to(5, -19);
    QMouseEvent move(QEvent::MouseMove, to, grip->mapTo(&holder, to), grip->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5, -19));
    QCOMPARE(target.size(), QSize(200, 140));
}

void TstShell::singleInstanceWindows()
{
    TCCompiler window;
    window.toolBarShare();
    window.aboutUs();
    TCShareDialog *share = window.shareDialog();
    TCAbout *about = window.aboutDialog();
    QVERIFY(share && share->isVisible() && share->parentWidget() == &window);
    QVERIFY(about && about->isVisible());
    window.toolBarShare();
    window.aboutUs();
    QCOMPARE(window.shareDialog(), share);
    QCOMPARE(window.aboutDialog(), about);

    // A closed window is rebuilt on the next request.
    QPointer<TCShareDialog> closed = share;
    share->close();
    window.toolBarShare();
    QVERIFY(closed.isNull());
    QVERIFY(window.shareDialog() && window.shareDialog()->isVisible());

    // The same through the event bus.
    QPointer<TCAbout> oldAbout = about;
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!about->isVisible());
    tcPostEvent(&window, new TCAppEvent(4));
    QTest::qWait(20);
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
    QTRY_VERIFY(help->isMinimized());
    tcPostEvent(&window, new TCAppEvent(6));
    QTRY_VERIFY(!help->isMinimized());
    QCOMPARE(window.helpDialog(), help);
    QVERIFY(help->isVisible());

    help->close();
    window.toolBarHelp();
    QVERIFY(window.helpDialog() != nullptr && window.helpDialog()->isVisible());
}

void TstShell::startUpShowsJavascriptAndHelp()
{
    TCCompiler window;
    QCOMPARE(window.windowTitle(), QStringLiteral("TC Compiler"));
    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), 0);
    window.show();
    QVERIFY(window.helpDialog() && window.helpDialog()->isVisible());
    QTRY_COMPARE(window.rightWidget()->pageWidget()->currentIndex(), 1);
    QCOMPARE(window.leftWidget()->languageButtons().at(0)->objectName(), QStringLiteral("active"));
    QVERIFY(!window.styleSheet().isEmpty());
    QVERIFY(window.minimumSize() == QSize(850, 550));

    // Close (action 0) ends the window.
    tcPostEvent(&window, new TCAppEvent(0));
    QTRY_VERIFY(!window.isVisible());
}

void TstShell::manualOpensCentredOnScreen()
{
    TCCompiler window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TCHelpDialog *help = window.helpDialog();
    QVERIFY(help);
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
    QFETCH(bool, minimize);
    EventRecorder recorder;
    TCCompiler window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.rightWidget()->pageWidget()->currentIndex(), 1);
    QPointer<TCHelpDialog> help = window.helpDialog();
    QVERIFY(help && help->isVisible());
    help->close();
    tcPostEvent(&window, new TCPageEvent(TCPage::Css));
    QTRY_COMPARE(window.rightWidget()->pageWidget()->currentIndex(), 2);

    recorder.seen.clear();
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
    QTRY_VERIFY(recorder.seen.contains(QStringLiteral("app 5")));
    QCOMPARE(recorder.seen, QStringList{"app 5"});
    QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), 2);
    QVERIFY(help);
    QCOMPARE(window.helpDialog(), help.data());
    QVERIFY(!help->isVisible());
}

void TstShell::helpWindowLoadsManualAndDelegatesLinks()
{
    const QUrl manual = TCHelpDialog::manualUrl();
    QVERIFY(manual.isLocalFile());
    QCOMPARE(manual.toLocalFile(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/doc/TC Compiler User Manual.html"));
    QVERIFY2(QFileInfo::exists(manual.toLocalFile()), "the build lays out the manual");

    OpenUrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    TCHelpDialog help;
    QCOMPARE(help.windowTitle(), QStringLiteral("TC Compiler User Manual"));
    QCOMPARE(help.view()->url(), manual);
    QSignalSpy loaded(help.view(), &QWebView::loadFinished);
    QVERIFY(loaded.wait(10000) || loaded.count() > 0);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(help.view()->title(), QStringLiteral("TC Compiler User Manual"));

    const QUrl external(QStringLiteral("https://example.org/page"));
    emit help.view()->linkClicked(external);
    QCOMPARE(sink.urls, QList<QUrl>{external});
    QCOMPARE(help.view()->url(), manual);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TstShell::aboutBox()
{
    TCAbout about;
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(about.size(), QSize(400, 400));
    const QString text = about.textEdit()->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("TC Compiler is a tool to configure and run Google's Closure Compiler/Stylesheet")));
    QVERIFY(text.endsWith(QStringLiteral("It also enables you to select and compile/compress multiple files in a directory.")));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QPushButton *ok = about.findChild<QPushButton *>();
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    ok->click();
    QVERIFY(!about.isVisible());
}

void TstShell::shareLinks()
{
    OpenUrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &sink, "open");
    TCShareDialog share;
    QCOMPARE(share.windowTitle(), QStringLiteral("Social Media"));
    QStringList texts;
    for (QPushButton *button : share.linkButtons()) {
        texts << button->text();
        button->click();
    }
    // Live share pages, each given the address to share.
    QCOMPARE(texts, (QStringList{"X (Twitter)", "Facebook", "LinkedIn", "Reddit", "E-mail"}));
    const QStringList pages{"https://twitter.com/intent/tweet", "https://www.facebook.com/sharer/sharer.php",
                            "https://www.linkedin.com/sharing/share-offsite/", "https://www.reddit.com/submit",
                            "mailto:"};
    const QStringList keys{"url", "u", "url", "url", "body"};
    QCOMPARE(sink.urls.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(sink.urls.at(i).toString(QUrl::RemoveQuery), pages.at(i));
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
    Q_CLEANUP_RESOURCE(resources);
    {
        TCCompiler window;
        QVERIFY(window.styleSheet().isEmpty());
        tcPostEvent(&window, new TCPageEvent(3));
        settle();
        QCOMPARE(window.rightWidget()->pageWidget()->currentIndex(), 3);
        QCOMPARE(window.leftWidget()->languageButtons().at(2)->objectName(), QStringLiteral("active"));
    }
    Q_INIT_RESOURCE(resources);
}

int main(int argc, char *argv[])
{
    TCApplication app(argc, argv);
    TstShell test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shell.moc"
#include "moc_tcurlsink.cpp"
