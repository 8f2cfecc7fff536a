#include "app/tcapplication.h"
#include "app/tcevents.h"
#include "compilers/tclogwidget.h"
#include "files/tcfileinfo.h"
#include "files/tcfiletree.h"
#include "files/tcoverlay.h"
#include "files/tctreesection.h"
#include "pages/tccsspage.h"
#include "pages/tchtmlpage.h"
#include "pages/tcjspage.h"
#include "app/tclabelelited.h"
#include "app/tcscrollarea.h"
#include "widgets/tccompiler.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"

#include "tcfixtures.h"
#include "tcpagedriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <memory>

using TCFixtures::writeFile;

// Dropping files on the sections, and options that say when they apply.
class TstChoosing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dropKeepsTheSectionsLanguage();
    void droppedFolderIsScanned();
    void fileInfoMakesRoomForTheControls();
    void fileInfoLeavesScrollBarsFree_data();
    void fileInfoLeavesScrollBarsFree();
    void fileInfoWatchesOnlyThePagesForms();
    void formattingFollowsDebugging();
    void columnFieldsTakeDigitsOnly_data();
    void columnFieldsTakeDigitsOnly();

private:
    TCRightWidget *workspace() const { return m_window->rightWidget(); }
    QString logText() const { return workspace()->logWidget()->currentPage()->toPlainText(); }
    QWidget *page(unsigned int number) const { return workspace()->pageWidget()->widget(int(number)); }
    // The panel's rows below its header; hidden while the panel is folded.
    QWidget *fileInfoContent() const
    {
        return workspace()->fileInfo()->findChild<TCLabelElited *>(QStringLiteral("label"))->parentWidget();
    }
    // Drags the paths over the widget and drops them there, through the window as the
    // desktop does, so the drop lands where Qt routes it; true when both were accepted.
    bool drop(QWidget *target, const QStringList &paths);

    QTemporaryDir m_dir;
    TCCompiler *m_window = nullptr;
};

void TstChoosing::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TstChoosing::init()
{
    m_window = new TCCompiler;
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    tcPostEvent(m_window, new TCPageEvent(TCPage::Javascript));
    QTRY_COMPARE(workspace()->pageWidget()->currentPage(), int(TCPage::Javascript));
}

void TstChoosing::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

bool TstChoosing::drop(QWidget *target, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = target->mapTo(m_window, target->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window->windowHandle(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window->windowHandle(), &dropped);
    return dropped.isAccepted();
}

void TstChoosing::dropKeepsTheSectionsLanguage()
{
    const QString folder = m_dir.filePath("drop");
    const QStringList files{writeFile(folder + "/b.js", "var b;"), writeFile(folder + "/style.css", "a{}"),
                            writeFile(folder + "/a.js", "var a;")};
    TCTreeSection *section = workspace()->currentSection();
    auto *overlay = section->findChild<TCTreeOverlay *>();
    QVERIFY(overlay && overlay->isVisible());
    QVERIFY(drop(overlay, files));
    // The same path as "Open Files": the section takes the chosen files and their folder.
    QTRY_COMPARE(section->fileSet().files(), (QStringList{folder + "/b.js", folder + "/a.js"}));
    QCOMPARE(section->fileSet().root(), folder);
    QCOMPARE(section->fileSet().fromFolder(), false);
    QCOMPARE(logText(), QStringLiteral("1 of 3 dropped items left out: this section takes *.js files, or one folder."));

    // Dropping on the filled tree replaces the list; nothing left out, nothing logged.
    QVERIFY(!overlay->isVisible());
    QVERIFY(drop(section->tree()->viewport(), {files.at(0)}));
    QTRY_COMPARE(section->fileSet().files(), QStringList{folder + "/b.js"});
    QCOMPARE(logText().count(QLatin1Char('\n')), 0);

    // A drop of nothing the section takes changes nothing.
    QVERIFY(drop(section->tree()->viewport(), {files.at(1)}));
    QTRY_VERIFY(logText().endsWith(QLatin1String("1 of 1 dropped items left out: this section takes *.js files, "
                                                 "or one folder.")));
    QCOMPARE(section->fileSet().files(), QStringList{folder + "/b.js"});
}

void TstChoosing::droppedFolderIsScanned()
{
    const QString folder = m_dir.filePath("site");
    writeFile(folder + "/js/app.js", "var app;");
    writeFile(folder + "/js/lib/util.js", "var util;");
    writeFile(folder + "/css/site.css", "a{}");
    // The CSS section, reached the way the user does.
    tcPostEvent(m_window, new TCPageEvent(TCPage::Css));
    QTRY_COMPARE(workspace()->pageWidget()->currentPage(), int(TCPage::Css));
    TCTreeSection *section = workspace()->currentSection();
    QVERIFY(drop(section->findChild<TCTreeOverlay *>(), {folder}));
    QTRY_COMPARE(section->fileSet().files(), QStringList{folder + "/css/site.css"});
    QCOMPARE(section->fileSet().root(), folder);
    QCOMPARE(section->fileSet().fromFolder(), true);
    QTRY_COMPARE(section->tree()->topLevelItemCount(), 1);
    QCOMPARE(section->tree()->topLevelItem(0)->text(0), QStringLiteral("site"));
    QVERIFY(logText().isEmpty());
}

void TstChoosing::fileInfoMakesRoomForTheControls()
{
    TCFileInfo *panel = workspace()->fileInfo();
    QTRY_VERIFY(panel->isVisible());
    auto *toggle = panel->findChild<QPushButton *>(QStringLiteral("close"));
    QVERIFY(toggle);
    const int open = panel->height();
    QVERIFY(open > 150);

    // Too narrow for both: the panel folds to its header by itself, and opens again with room.
    m_window->resize(760, 900);
    QTRY_VERIFY(panel->height() < open / 2);
    m_window->resize(1400, 900);
    QTRY_COMPARE(panel->height(), open);

    // A panel the user closed stays closed when the room comes back.
    toggle->click();
    QTRY_VERIFY(panel->height() < open / 2);
    m_window->resize(760, 900);
    const int narrow = workspace()->pageWidget()->width();
    m_window->resize(1400, 900);
    QTRY_VERIFY(workspace()->pageWidget()->width() > narrow);
    QVERIFY(panel->height() < open / 2);
}

void TstChoosing::fileInfoLeavesScrollBarsFree_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<bool>("scrolls");
    // The Closure Compiler options are taller than the YUI ones: the bar comes with them.
    QTest::newRow("room for the YUI options") << QSize(1400, 900) << "YUI" << false;
    QTest::newRow("Closure options scroll") << QSize(1400, 900) << "Closure Compiler" << true;
    QTest::newRow("short window") << QSize(1400, 560) << "YUI" << true;
    QTest::newRow("smallest window") << QSize(850, 550) << "Closure Compiler" << true;
}

void TstChoosing::fileInfoLeavesScrollBarsFree()
{
    QFETCH(QSize, window);
    QFETCH(QString, compiler);
    QFETCH(bool, scrolls);

    TCFileInfo *panel = workspace()->fileInfo();
    QWidget *pages = workspace()->pageWidget();
    auto *area = page(TCPage::Javascript)->findChild<TCScrollArea *>();
    QVERIFY(area);
    QScrollBar *bar = area->verticalScrollBar();
    QScrollBar *across = area->horizontalScrollBar();
    m_window->resize(window);
    QCOMPARE(TCPageDriver::apply(page(TCPage::Javascript), "click|" + compiler), QString());
    QTRY_VERIFY(panel->isVisible());
    if (!scrolls) {
        QTRY_VERIFY(!bar->isVisible());
        QTRY_COMPARE(panel->geometry().right(), pages->width() - 6 - 1);
        return;
    }
    // Settled once the bar has something to scroll.
    QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);
    const auto barArea = [pages](QScrollBar *scrollBar) {
        return QRect(scrollBar->mapTo(pages, QPoint(0, 0)), scrollBar->size());
    };
    // Beside the bar, and on the bottom edge or on the bar across when that shows too.
    QTRY_VERIFY2(!panel->geometry().intersects(barArea(bar))
                     && panel->geometry().bottom() + 1 == (across->isVisible() ? barArea(across).top() : pages->height()),
                 qPrintable(QStringLiteral("panel at %1,%2, bar at %3,%4")
                                .arg(panel->x()).arg(panel->y()).arg(barArea(bar).x()).arg(barArea(bar).y())));

    // A click on the bar's lower arrow, delivered where the pointer is, scrolls the page.
    const QRect track = barArea(bar);
    const QPoint arrow(track.center().x(), track.bottom() - track.width() / 2);
    QCOMPARE(bar->value(), 0);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, pages->mapTo(m_window, arrow));
    QTRY_VERIFY(bar->value() > 0);
}

void TstChoosing::fileInfoWatchesOnlyThePagesForms()
{
    TCFileInfo *panel = workspace()->fileInfo();
    QTRY_VERIFY(panel->isVisible());
    auto *toggle = panel->findChild<QPushButton *>(QStringLiteral("close"));
    QVERIFY(toggle);
    // Too narrow for both: the panel folds by itself; the user opens it anyway.
    m_window->resize(850, 900);
    QTRY_VERIFY(fileInfoContent()->isHidden());
    toggle->click();
    QVERIFY(!fileInfoContent()->isHidden());

    // Another window's widget of the same name changing size is none of the panel's business.
    QWidget elsewhere;
    auto *otherForm = new QWidget(&elsewhere);
    otherForm->setObjectName(QStringLiteral("form"));
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    otherForm->resize(otherForm->width() + 40, otherForm->height() + 40);
    QVERIFY(!fileInfoContent()->isHidden());

    // The page's own form growing still makes the panel fold out of its way.
    QCOMPARE(TCPageDriver::apply(page(TCPage::Javascript), "click|Closure Compiler"), QString());
    QTRY_VERIFY(fileInfoContent()->isHidden());
}

void TstChoosing::formattingFollowsDebugging()
{
    TCJSPage page;
    QComboBox *formatting = nullptr;
    for (QComboBox *combo : page.findChildren<QComboBox *>()) {
        if (combo->findData(QStringLiteral("PRETTY_PRINT")) >= 0)
            formatting = combo;
    }
    QCheckBox *debug = nullptr;
    for (QCheckBox *box : page.findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("Enable Debugging Options."))
            debug = box;
    }
    QVERIFY(formatting && debug);
    for (QRadioButton *radio : page.findChildren<QRadioButton *>()) {
        if (radio->text() == QLatin1String("Closure Compiler"))
            radio->click();
    }
    QCOMPARE(page.compilerId(), int(TCCompilerId::Closure));
    // Enabled exactly while it is sent.
    QVERIFY(!debug->isChecked());
    QVERIFY(!formatting->isEnabled());
    QVERIFY(!page.arguments().join(' ').contains(QLatin1String("--formatting=")));
    debug->click();
    QVERIFY(formatting->isEnabled());
    QVERIFY(page.arguments().contains(QStringLiteral("--formatting=PRETTY_PRINT")));
    debug->click();
    QVERIFY(!formatting->isEnabled());
}

void TstChoosing::columnFieldsTakeDigitsOnly_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("field");
    QTest::newRow("javascript, YUI") << int(TCPage::Javascript) << 0;
    QTest::newRow("css, YUI") << int(TCPage::Css) << 0;
    QTest::newRow("html, scripts") << int(TCPage::Html) << 0;
    QTest::newRow("html, styles") << int(TCPage::Html) << 1;
}

void TstChoosing::columnFieldsTakeDigitsOnly()
{
    QFETCH(int, page);
    QFETCH(int, field);
    std::unique_ptr<QWidget> widget;
    if (page == TCPage::Javascript)
        widget.reset(new TCJSPage);
    else if (page == TCPage::Css)
        widget.reset(new TCCSSPage);
    else
        widget.reset(new TCHTMLPage);
    QList<QLineEdit *> columns;
    for (QLineEdit *edit : widget->findChildren<QLineEdit *>()) {
        if (edit->placeholderText() == QLatin1String("Column Number"))
            columns << edit;
    }
    QVERIFY(field < columns.size());
    QLineEdit *column = columns.at(field);
    // The HTML page's fields are off while the bundled tool refuses them; the rule
    // must still hold the day they are switched on again.
    column->setEnabled(true);
    QTest::keyClicks(column, QStringLiteral("8a0b c-"));
    QCOMPARE(column->text(), QStringLiteral("80"));
    column->clear();
    QTest::keyClicks(column, QStringLiteral("abc"));
    QVERIFY(column->text().isEmpty());
}

int main(int argc, char *argv[])
{
    TCApplication app(argc, argv);
    TstChoosing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_choosing.moc"
