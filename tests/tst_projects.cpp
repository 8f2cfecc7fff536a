// Projects in the window: what opening fills, what saving writes, the unsaved mark and its
// question, and a window run against the command line's.
#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "app/tcprojectactions.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "files/tctreesection.h"
#include "pages/tcjspage.h"
#include "pages/tcoptionpage.h"
#include "widgets/tccompiler.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcoutsideconsent.h"
#include "widgets/tcprojectcontroller.h"
#include "widgets/tcrightwidget.h"
#include "tcfixtures.h"
#include "tcmodal.h"
#include "tcpagedriver.h"
#include "tcurlsink.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using TCFixtures::ViewerHandler;

class TstProjects : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyOptionThroughTheWindow_data();
    void everyOptionThroughTheWindow();
    void everyOptionWidgetHasAKey();
    void openFillsSectionsAndPages();
    void unsavedMarkAndQuestion_data();
    void unsavedMarkAndQuestion();
    void recentProjects();
    void siteFolderFillsEverySection();
    void windowRunEqualsCommandLine_data();
    void windowRunEqualsCommandLine();
    void outsideAskedOncePerProject_data();
    void outsideAskedOncePerProject();

private:
    QTemporaryDir m_dir;
    OpenUrlSink m_urls;
};

namespace {

const TCLanguage *languageOf(TCLanguageId id)
{
    for (const TCLanguage &language : TCLanguage::all()) {
        if (language.id == id)
            return &language;
    }
    return nullptr;
}

TCOptionPage *pageOf(TCCompiler *window, TCLanguageId language)
{
    return qobject_cast<TCOptionPage *>(
        window->rightWidget()->pageWidget()->languagePage(int(languageOf(language)->page)));
}

TCTreeSection *sectionOf(TCCompiler *window, TCLanguageId language)
{
    return window->rightWidget()->section(TCLanguage::indexOfPage(languageOf(language)->page));
}

int toolCount(TCLanguageId language)
{
    int count = 0;
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools())
        count += entry.language == language ? 1 : 0;
    return count;
}

// Chooses the tool as the user does, on a page that offers a choice.
QString chooseTool(TCOptionPage *page, TCLanguageId language, TCToolId tool)
{
    if (toolCount(language) < 2)
        return QString();
    return TCPageDriver::apply(page, "click|" + TCOptionTable::tr(TCOptionTable::tool(language, tool)->text));
}

void go(TCCompiler *window, unsigned int page)
{
    tcPostEvent(window, new TCPageEvent(page));
    QCoreApplication::sendPostedEvents(nullptr, TCPageEvent::EventType);
}

QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), TCFixtures::readFile(path));
    }
    return files;
}

} // namespace

void TstProjects::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TC Compiler Tests"));
    QSettings().clear();
    QVERIFY(m_dir.isValid());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TstProjects::everyOptionThroughTheWindow_data()
{
    QTest::addColumn<int>("index");
    const QVector<TCOptionTable::Option> &options = TCOptionTable::options();
    for (int i = 0; i < options.size(); ++i) {
        const TCOptionTable::Option &option = options.at(i);
        const QString tag = QStringLiteral("%1 %2 %3%4")
                                .arg(TCProject::sectionKey(option.language),
                                     QLatin1String(TCOptionTable::tool(option.language, option.tool)->name),
                                     *option.section ? QLatin1String(option.section) + QLatin1Char('.') : QString(),
                                     QLatin1String(option.key));
        QTest::newRow(qPrintable(tag)) << i;
    }
}

void TstProjects::everyOptionThroughTheWindow()
{
    QFETCH(int, index);
    const TCOptionTable::Option &option = TCOptionTable::options().at(index);
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler first;
    TCOptionPage *page = pageOf(&first, option.language);
    QVERIFY(page);
    QCOMPARE(chooseTool(page, option.language, option.tool), QString());
    const QVariantMap fresh = page->values(option.tool);
    if (option.refusal) {
        // The bundled tool refuses it and the page keeps it out of reach; a project still keeps it.
        QVariantMap values = fresh;
        TCOptionTable::setValue(values, option,
                                TCOptionTable::normalized(option, TCPageDriver::otherValue(option)));
        page->setValues(option.tool, values);
    } else {
        QStringList actions = TCPageDriver::actionsToReach(option);
        actions << TCPageDriver::actionFor(option, TCPageDriver::otherValue(option));
        const QString why = TCPageDriver::applyAll(page, actions);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    QVERIFY(TCOptionTable::value(page->values(option.tool), option) != TCOptionTable::value(fresh, option));

    const QString folder = m_dir.filePath(QStringLiteral("options/%1").arg(index));
    QDir().mkpath(folder);
    QVERIFY(first.projects()->saveAs(folder + "/site.tcproj"));

    TCCompiler second;
    QVERIFY(second.projects()->openProject(folder + "/site.tcproj"));
    TCOptionPage *opened = pageOf(&second, option.language);
    QCOMPARE(opened->tool(), page->tool());
    QCOMPARE(opened->values(option.tool), page->values(option.tool));
    QCOMPARE(opened->toolArguments(), page->toolArguments());
    TCRunRequest written;
    TCRunRequest read;
    page->describeRun(written);
    opened->describeRun(read);
    QCOMPARE(read.toolArguments, written.toolArguments);
    QCOMPARE(read.sourceMap, written.sourceMap);
    QCOMPARE(read.renamingMap, written.renamingMap);
    QVERIFY(!second.projects()->isModified());
    // Open, save without a change: the same bytes.
    QVERIFY(second.projects()->saveAs(folder + "/again.tcproj"));
    QCOMPARE(TCFixtures::readFile(folder + "/again.tcproj"), TCFixtures::readFile(folder + "/site.tcproj"));
    QCOMPARE(answerer.count(), 0);
}

void TstProjects::everyOptionWidgetHasAKey()
{
    // Every key reaches one widget on its page, and every option widget of a page is one
    // that a key reaches: nothing the user sets is lost on saving.
    for (const TCLanguageId language : TCProject::languages()) {
        TCCompiler window;
        TCOptionPage *page = pageOf(&window, language);
        QSet<QWidget *> keyed;
        for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
            if (entry.language != language)
                continue;
            for (const TCOptionTable::Option *option : TCOptionTable::options(language, entry.tool)) {
                // From a fresh page each time: reaching an option may tick a box that another's reach would untick.
                page->setValues(entry.tool, TCOptionTable::defaults(language, entry.tool));
                QCOMPARE(chooseTool(page, language, entry.tool), QString());
                const QString reach = TCPageDriver::applyAll(page, TCPageDriver::actionsToReach(*option));
                QVERIFY2(reach.isEmpty(), qPrintable(reach));
                QString why;
                if (option->kind == TCOptionTable::Kind::Switch) {
                    for (const TCOptionTable::Choice &choice : option->choices) {
                        QWidget *button = TCPageDriver::option(page, TCOptionTable::tr(choice.text), &why);
                        QVERIFY2(button, qPrintable(QString(option->key) + ": " + why));
                        keyed.insert(button);
                    }
                    continue;
                }
                QWidget *widget = TCPageDriver::option(page, TCPageDriver::nameOf(*option), &why);
                QVERIFY2(widget, qPrintable(QString(option->key) + ": " + why));
                keyed.insert(widget);
            }
        }
        QStringList unkeyed;
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            // A picker's own line edit and buttons belong to the picker.
            if (qobject_cast<TCFilePicker *>(widget->parentWidget()))
                continue;
            const auto *picker = qobject_cast<TCFilePicker *>(widget);
            // The destination is the section's "output" or "mergeInto", the tool its "compiler".
            if (picker && (picker->mode() == TCFilePicker::SelectFolder || picker->mode() == TCFilePicker::SaveAs))
                continue;
            auto *radio = qobject_cast<QRadioButton *>(widget);
            if (radio && toolCount(language) > 1 && radio->property("compiler").isValid()
                && radio->parentWidget() == page->findChild<QWidget *>(QStringLiteral("form")))
                continue;
            if (widget->objectName() == QLatin1String("qt_scrollarea_viewport"))
                continue;
            const bool input = picker || radio || qobject_cast<QCheckBox *>(widget) || qobject_cast<QComboBox *>(widget)
                               || qobject_cast<QTextEdit *>(widget)
                               || (qobject_cast<QLineEdit *>(widget) && !qobject_cast<QComboBox *>(widget->parentWidget()));
            if (input && !keyed.contains(widget))
                unkeyed << QString::fromLatin1(widget->metaObject()->className()) + ": "
                               + TCPageDriver::visibleName(widget);
        }
        // The JavaScript page's "Compile into one file" is the choice between output and mergeInto.
        if (language == TCLanguageId::Javascript)
            unkeyed.removeAll(QStringLiteral("QCheckBox: ") + TCJSPage::tr("Compile into one file"));
        QVERIFY2(unkeyed.isEmpty(), qPrintable(TCProject::sectionKey(language) + ": " + unkeyed.join(", ")));
    }
}

void TstProjects::openFillsSectionsAndPages()
{
    const QString folder = m_dir.filePath("open");
    const QStringList files = TCFixtures::writeSources(
        folder, {"js/app.js", "js/vendor/b.js", "js/vendor/a.js", "css/site.css", "index.html", "dist/old.js"});
    TCFixtures::writeFile(folder + "/site.tcproj", R"({
  "tcProject": 1,
  "javascript": {"files": ["js/app.js", "gone.js"], "folders": ["js/vendor"], "mergeInto": "dist/all.js",
                 "compiler": "closure", "options": {"closure": {"compilationLevel": "ADVANCED_OPTIMIZATIONS"}}},
  "css": {"folders": ["css", "nothere"], "output": "dist/css", "compiler": "stylesheets"},
  "html": {"files": ["index.html"], "output": "dist", "options": {"html": {"documentType": "xml"}}}
}
)");
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    QCOMPARE(answerer.count(), 0);

    TCTreeSection *js = sectionOf(&window, TCLanguageId::Javascript);
    QCOMPARE(js->fileSet().files(), (QStringList{folder + "/js/app.js", folder + "/gone.js",
                                                 folder + "/js/vendor/a.js", folder + "/js/vendor/b.js"}));
    QCOMPARE(js->sourceFolders(), QStringList{folder + "/js/vendor"});
    auto *jsPage = qobject_cast<TCJSPage *>(pageOf(&window, TCLanguageId::Javascript));
    QVERIFY(jsPage->isMerged());
    QCOMPARE(jsPage->outputPath(), folder + "/dist/all.js");
    QCOMPARE(jsPage->tool(), TCToolId::Closure);
    QVERIFY(jsPage->toolArguments().contains("--compilation_level=ADVANCED_OPTIMIZATIONS"));
    QCOMPARE(sectionOf(&window, TCLanguageId::Css)->fileSet().files(), QStringList{folder + "/css/site.css"});
    QCOMPARE(pageOf(&window, TCLanguageId::Css)->outputPath(), folder + "/dist/css");
    TCOptionPage *html = pageOf(&window, TCLanguageId::Html);
    QCOMPARE(html->values(TCToolId::HtmlCompressor).value("documentType").toString(), QStringLiteral("xml"));
    // What is missing is named in the log; the files stay listed, so a run fails them.
    go(&window, TCPage::Javascript);
    const QString log = window.rightWidget()->logWidget()->currentPage()->toPlainText();
    QVERIFY2(log.contains("gone.js"), qPrintable(log));
    QCOMPARE(window.windowTitle(), QStringLiteral("site[*] — ") + QCoreApplication::applicationName());
    QVERIFY(!window.isWindowModified());

    // Saved as it was opened, the missing folder and file included.
    QVERIFY(window.projects()->saveAs(folder + "/copy.tcproj"));
    TCProject copy;
    QString error;
    QVERIFY2(copy.load(folder + "/copy.tcproj", &error), qPrintable(error));
    QCOMPARE(copy.section(TCLanguageId::Css).folders, (QStringList{folder + "/css", folder + "/nothere"}));
    QCOMPARE(copy.section(TCLanguageId::Javascript).files, (QStringList{folder + "/js/app.js", folder + "/gone.js"}));
}

void TstProjects::unsavedMarkAndQuestion_data()
{
    QTest::addColumn<bool>("close"); // else open another project
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<bool>("saved");
    for (const bool close : {true, false}) {
        const QString how = close ? QStringLiteral("closing, ") : QStringLiteral("opening another, ");
        QTest::newRow(qPrintable(how + "cancel")) << close << int(QMessageBox::Cancel) << false << false;
        QTest::newRow(qPrintable(how + "discard")) << close << int(QMessageBox::Discard) << true << false;
        QTest::newRow(qPrintable(how + "save")) << close << int(QMessageBox::Save) << true << true;
    }
}

void TstProjects::unsavedMarkAndQuestion()
{
    QFETCH(bool, close);
    QFETCH(int, answer);
    QFETCH(bool, proceeds);
    QFETCH(bool, saved);
    const QString folder = m_dir.filePath(QString("unsaved/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"js/app.js"});
    const QString path = TCFixtures::writeFile(
        folder + "/site.tcproj", R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "output": "dist"}})");
    const QString other = TCFixtures::writeFile(folder + "/other.tcproj", "{\"tcProject\": 1}");
    auto *window = new TCCompiler;
    QPointer<TCCompiler> alive(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(window->projects()->openProject(path));
    const QByteArray before = TCFixtures::readFile(path);
    TCOptionPage *page = pageOf(window, TCLanguageId::Javascript);
    const QString option = TCPageDriver::nameOf(*TCOptionTable::option(TCLanguageId::Javascript, TCToolId::Yui, "", "noMunge"));
    QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
    QTRY_VERIFY(window->isWindowModified());
    // Undone, the window is the file again.
    QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
    QTRY_VERIFY(!window->isWindowModified());
    QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
    QTRY_VERIFY(window->isWindowModified());

    ModalAnswerer answerer{QMessageBox::StandardButton(answer)};
    if (close)
        window->close();
    else
        tcPostEvent(window, new TCFileEvent(TCProjectAction::OpenRecent, other, false));
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.titles(), QStringList{"Save Project"});
    QVERIFY2(answerer.texts().first().contains("\"site\""), qPrintable(answerer.texts().first()));
    if (close)
        QTRY_COMPARE(alive.isNull(), proceeds);
    else
        QTRY_COMPARE(window->projects()->path(), proceeds ? other : path);
    QCOMPARE(TCFixtures::readFile(path) != before, saved);
    if (saved)
        QVERIFY(TCFixtures::readFile(path).contains("\"noMunge\": true"));
    if (alive && !close && proceeds)
        QVERIFY(!window->isWindowModified());
    delete alive;
}

void TstProjects::recentProjects()
{
    QSettings().remove("recentProjects");
    TCCompiler window;
    QStringList paths;
    for (int i = 0; i < TCProjectController::RecentCount + 2; ++i) {
        paths.prepend(TCFixtures::writeFile(m_dir.filePath(QStringLiteral("recent/p%1.tcproj").arg(i)),
                                            "{\"tcProject\": 1}"));
        QVERIFY(window.projects()->openProject(paths.first()));
    }
    // Opening one again moves it to the front; only the newest eight are kept.
    QVERIFY(window.projects()->openProject(paths.at(3)));
    paths.move(3, 0);
    QCOMPARE(TCProjectController::recentProjects(), paths.mid(0, TCProjectController::RecentCount));
    QMenu *menu = nullptr;
    for (QAction *action : window.menuBar()->actions()) {
        for (QAction *entry : action->menu()->actions()) {
            if (entry->text() == "Open Recent")
                menu = entry->menu();
        }
    }
    QVERIFY(menu);
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), TCProjectController::RecentCount);
    menu->actions().at(2)->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.projects()->path(), paths.at(2));
}

void TstProjects::siteFolderFillsEverySection()
{
    const QString folder = m_dir.filePath("site");
    TCFixtures::writeSources(folder, {"js/app.js", "css/site.css", "index.html", "about.htm"});
    TCCompiler window;
    // A fresh window is a project without sections; a scanned folder makes one of each.
    QCOMPARE(window.projects()->windowProject().toJson(), QByteArray("{\n  \"tcProject\": 1\n}\n"));
    window.projects()->addSiteFolder(folder);
    QCOMPARE(sectionOf(&window, TCLanguageId::Javascript)->fileSet().files(), QStringList{folder + "/js/app.js"});
    QCOMPARE(sectionOf(&window, TCLanguageId::Css)->fileSet().files(), QStringList{folder + "/css/site.css"});
    QCOMPARE(sectionOf(&window, TCLanguageId::Html)->fileSet().files(),
             (QStringList{folder + "/about.htm", folder + "/index.html"}));
    const TCProject project = window.projects()->windowProject();
    for (const TCLanguageId language : TCProject::languages()) {
        QCOMPARE(sectionOf(&window, language)->sourceFolders(), QStringList{folder});
        QVERIFY(project.hasSection(language));
        QCOMPARE(project.section(language).folders, QStringList{folder});
    }
}

void TstProjects::windowRunEqualsCommandLine_data()
{
    QTest::addColumn<QByteArray>("project");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Java tools, merged and mapped") << QByteArray(R"({
  "tcProject": 1,
  "javascript": {"folders": ["js"], "mergeInto": "%OUT%/all.min.js", "compiler": "closure",
                 "options": {"closure": {"compilationLevel": "SIMPLE_OPTIMIZATIONS", "createSourceMap": true}}},
  "css": {"folders": ["css"], "output": "%OUT%/css", "compiler": "stylesheets",
          "options": {"stylesheets": {"renamingMap": true, "rename": "CLOSURE", "prettyPrint": true}}},
  "html": {"files": ["index.html", "pages/about.html"], "output": "%OUT%",
           "options": {"html": {"html": {"removeQuotes": true, "compressCss": true}}}}
}
)") << QStringList{"all.min.js", "css/site.css", "pages/about.html"};
    QTest::newRow("esbuild with source maps") << QByteArray(R"({
  "tcProject": 1,
  "javascript": {"folders": ["js"], "output": "%OUT%/js", "compiler": "esbuild",
                 "options": {"esbuild": {"target": "es2015", "sourceMap": true}}},
  "css": {"folders": ["css"], "output": "%OUT%/css", "compiler": "esbuild",
          "options": {"esbuild": {"browsers": "chrome100, safari15", "sourceMap": true}}}
}
)") << QStringList{"js/app.js", "js/app.js.map", "js/lib/util.js.map", "css/print.css.map"};
}

void TstProjects::windowRunEqualsCommandLine()
{
    QFETCH(QByteArray, project);
    QFETCH(QStringList, expected);
    const QString folder = m_dir.filePath(QString("same/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"js/app.js", "js/lib/util.js", "css/site.css", "css/print.css", "index.html",
                                      "pages/about.html"});
    TCFixtures::writeFile(folder + "/cli.tcproj", QByteArray(project).replace("%OUT%", "out-cli"));
    TCFixtures::writeFile(folder + "/window.tcproj", QByteArray(project).replace("%OUT%", "out-window"));
    const TCFixtures::ProgramRun cli = TCFixtures::runProgram({"--run", "cli.tcproj"}, folder);
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.describe()));

    TCCompiler window;
    QVERIFY(window.projects()->openProject(folder + "/window.tcproj"));
    const TCProject opened = window.projects()->windowProject();
    for (const TCLanguageId language : TCProject::languages()) {
        if (!opened.hasSection(language))
            continue;
        go(&window, languageOf(language)->page);
        ViewerHandler viewer([](CompileResultViewer *results) { results->close(); });
        tcPostEvent(&window, new TCCompileEvent(TCCompileState::Start));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.done(), 300000);
        QCoreApplication::sendPostedEvents();
    }
    const QMap<QString, QByteArray> fromCommandLine = filesUnder(folder + "/out-cli");
    const QMap<QString, QByteArray> fromWindow = filesUnder(folder + "/out-window");
    QCOMPARE(fromWindow.keys(), fromCommandLine.keys());
    for (const QString &file : expected)
        QVERIFY2(fromWindow.contains(file), qPrintable(file));
    for (auto it = fromWindow.begin(); it != fromWindow.end(); ++it)
        QVERIFY2(it.value() == fromCommandLine.value(it.key()), qPrintable(it.key()));
}

void TstProjects::outsideAskedOncePerProject_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions"); // after two runs
    QTest::newRow("allowed") << int(QMessageBox::Yes) << 1;
    // Refused, nothing is remembered: the next run asks again.
    QTest::newRow("refused") << int(QMessageBox::No) << 2;
}

void TstProjects::outsideAskedOncePerProject()
{
    QFETCH(int, answer);
    QFETCH(int, questions);
    QSettings().remove("outsideAllowedProjects");
    const QString folder = m_dir.filePath(QString("outside/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder + "/site", {"index.html"});
    const QString home = TCFixtures::writeFile(folder + "/home/index.html", "HOME FILE");
    const QByteArray text = R"({"tcProject": 1, "html": {"files": ["index.html"], "output": "../home"}})";
    const QString project = TCFixtures::writeFile(folder + "/site/site.tcproj", text);

    TCCompiler window;
    QVERIFY(window.projects()->openProject(project));
    go(&window, TCPage::Html);
    ModalAnswerer answerer{QMessageBox::StandardButton(answer)};
    for (int run = 1; run <= 2; ++run) {
        if (answer == QMessageBox::Yes) {
            ViewerHandler viewer([](CompileResultViewer *results) { results->close(); });
            tcPostEvent(&window, new TCCompileEvent(TCCompileState::Start));
            QTRY_VERIFY_WITH_TIMEOUT(viewer.done(), 300000);
        } else {
            window.rightWidget()->logWidget()->clear();
            tcPostEvent(&window, new TCCompileEvent(TCCompileState::Start));
            QTRY_VERIFY_WITH_TIMEOUT(window.rightWidget()->logWidget()->currentPage()->toPlainText().contains(
                                         "Nothing was compiled: the output"),
                                     60000);
        }
        QCoreApplication::sendPostedEvents();
    }
    QCOMPARE(answerer.count(), questions);
    QVERIFY2(answerer.texts().first().contains(folder + "/home") && answerer.texts().first().contains("outside"),
             qPrintable(answerer.texts().first()));
    QCOMPARE(TCFixtures::readFile(home) != "HOME FILE", answer == QMessageBox::Yes);
    // The answer is the user's, kept in the settings; the project file is as it was.
    QCOMPARE(TCOutsideConsent::allowedProjects().size(), answer == QMessageBox::Yes ? 1 : 0);
    QCOMPARE(TCFixtures::readFile(project), text);
}

QTEST_MAIN(TstProjects)
#include "tst_projects.moc"
#include "moc_tcurlsink.cpp"
