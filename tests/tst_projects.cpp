// Projects in the window: what opening fills, what saving writes, the unsaved mark and its
// question, and a window run against the command line's.
#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "app/tcprojectactions.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "files/tcfiletree.h"
#include "files/tctreesection.h"
#include "pages/tcjspage.h"
#include "app/tclabelelited.h"
#include "pages/tcfilepicker.h"
#include "pages/tcoptionpage.h"
#include "widgets/tccompiler.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcoutsideconsent.h"
#include "widgets/tcprojectcontroller.h"
#include "widgets/tcrightwidget.h"
#include "widgets/tctoolbar.h"
#include "widgets/tctoolbutton.h"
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
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using TCFixtures::ViewerHandler;

// Drives the compiler window through its project controller and checks what opening a project
// fills, what saving writes, the unsaved mark and its question, outside edits of the project file,
// and that a window run gives the same bytes as the command line's --run. Each slot writes sources
// and a .tcproj JSON file into its own subfolder of m_dir, opens it in a TCCompiler, acts as a
// user would (page-driver clicks, posted events, answered message boxes and file dialogs), then
// compares pages, tree sections, log text, the title and the files on disk. The
// anonymous-namespace helpers map a language id to its option page and tree section, pick a tool,
// switch pages, find tree items and snapshot a folder's bytes. initTestCase has to run first: it
// puts standard paths in test mode, clears the settings and sends file URL openings to m_urls.
// QSettings is shared between slots, so slots that count recent or allowed projects remove their
// key before they start.
class TstProjects : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once, before every other slot, so the settings scope and the URL handler
    // are in place for all of them.
    void initTestCase();
    // Each *_data slot fills the rows that the slot of the same name after it then runs once per
    // row.
    void everyOptionThroughTheWindow_data();
    void everyOptionThroughTheWindow();
    void everyOptionWidgetHasAKey();
    void openFillsSectionsAndPages();
    void unsavedMarkAndQuestion_data();
    void unsavedMarkAndQuestion();
    void recentProjects();
    void siteFolderFillsEverySection();
    void newProjectsStartOnEsbuild();
    void buildSiteFromTheWindow();
    void siteFolderAddsToEverySection();
    void saveAsAsksFirst_data();
    void saveAsAsksFirst();
    void outsideEdits_data();
    void outsideEdits();
    void openingAnotherProject();
    void removedFileIsExcluded_data();
    void removedFileIsExcluded();
    void outputInsideScannedFolder();
    void htmlTypeAfterOpening_data();
    void htmlTypeAfterOpening();
    void deletedProjectLeavesRecent();
    void manyMissingFiles();
    void windowRunEqualsCommandLine_data();
    void windowRunEqualsCommandLine();
    void outsideAskedOncePerProject_data();
    void outsideAskedOncePerProject();

private:
    // One temporary folder for the whole run; every slot works in its own subfolder, and
    // data-driven slots add the row's tag, so no row sees another row's files.
    QTemporaryDir m_dir;
    // Receives the file URLs that QDesktopServices is asked to open, once initTestCase has
    // registered it, so a test never opens a desktop application.
    OpenUrlSink m_urls;
};

namespace {

// Linear search of the language table. It yields nullptr for an id that has no entry, and the
// callers below dereference the result unchecked, so only ids that are in the table may be passed.
const TCLanguage *languageOf(TCLanguageId id)
{
    for (const TCLanguage &language : TCLanguage::all()) {
        if (language.id == id)
            return &language;
    }
    return nullptr;
}

// The page widget is indexed by the language's page number; qobject_cast yields null when that
// page is not a TCOptionPage, which everyOptionThroughTheWindow checks before it uses the page.
TCOptionPage *pageOf(TCCompiler *window, TCLanguageId language)
{
    return qobject_cast<TCOptionPage *>(
        window->rightWidget()->pageWidget()->languagePage(int(languageOf(language)->page)));
}

// Tree sections are indexed by TCLanguage::indexOfPage of the language's page, not by the page
// number that pageOf uses.
TCTreeSection *sectionOf(TCCompiler *window, TCLanguageId language)
{
    return window->rightWidget()->section(TCLanguage::indexOfPage(languageOf(language)->page));
}

// Counts the tool table's entries for the language: a language with a single entry gives 1, and
// chooseTool then leaves its page alone.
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
    // With fewer than two tools the page has nothing to choose between, so the empty string is
    // returned, the same result the callers expect from a successful click.
    if (toolCount(language) < 2)
        return QString();
    // Clicks the translated text of the tool's own entry; the driver's answer is passed through,
    // and the callers treat an empty string as success and anything else as the reason it failed.
    return TCPageDriver::apply(page, "click|" + TCOptionTable::tr(TCOptionTable::tool(language, tool)->text));
}

void go(TCCompiler *window, unsigned int page)
{
    // The page switch travels as a posted event, exactly as the window's own page changes do.
    tcPostEvent(window, new TCPageEvent(page));
    // Only events of the page type are delivered, so the switch is done when go returns while
    // other posted events stay queued for later.
    QCoreApplication::sendPostedEvents(nullptr, TCPageEvent::EventType);
}

// The tree's item of a file or folder, filling folders on the way as a user opening them does.
QTreeWidgetItem *itemFor(TCTreeSection *section, const QString &path)
{
    // Walks the tree breadth first, matching each item's tool-tip path to the wanted path; a null
    // result means no item on the way carried that path.
    QTreeWidget *tree = section->tree();
    QList<QTreeWidgetItem *> level;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        level << tree->topLevelItem(i);
    while (!level.isEmpty()) {
        QTreeWidgetItem *item = level.takeFirst();
        // Items keep their full path in the tool-tip role, so paths are compared whole rather than
        // by the shown text.
        const QString itemPath = item->data(0, Qt::ToolTipRole).toString();
        if (itemPath == path)
            return item;
        // Descends only into folders on the way to the path, or into items with an empty path. The
        // added '/' keeps a folder "/x/js" from matching "/x/jsx/a.js"; for "/x/js/lib/c.js" the
        // item "/x/js" is opened and "/x/css" is not.
        if (path.startsWith(itemPath + '/') || itemPath.isEmpty()) {
            // Expanding comes before reading childCount, so a folder that fills on expansion has
            // children to queue.
            item->setExpanded(true);
            for (int i = 0; i < item->childCount(); ++i)
                level << item->child(i);
        }
    }
    return nullptr;
}

// Snapshots a folder as relative path to bytes, hidden files included, through every subfolder.
// QMap keeps the keys sorted, so two snapshots compare equal, keys() included, whatever order the
// iterator found the files in; a missing folder gives an empty map.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the folder, so "out-cli/css/site.css" and "out-window/css/site.css"
        // both become "css/site.css" and the two outputs line up.
        files.insert(QDir(folder).relativeFilePath(path), TCFixtures::readFile(path));
    }
    return files;
}

} // namespace

void TstProjects::initTestCase()
{
    // Test mode sends QStandardPaths to test locations, so settings and caches written here stay
    // apart from a real user's.
    QStandardPaths::setTestModeEnabled(true);
    // The organization name sets the scope of every default-constructed QSettings used below.
    QCoreApplication::setOrganizationName(QStringLiteral("TC Compiler Tests"));
    // Starts from empty settings, so recent projects or answers from an earlier run cannot change
    // the counts checked below.
    QSettings().clear();
    QVERIFY(m_dir.isValid());
    // Every file URL handed to QDesktopServices now goes to m_urls's open slot instead of the
    // system's handler.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TstProjects::everyOptionThroughTheWindow_data()
{
    // Only the option's index travels with the row; the slot reads the option back from the table.
    QTest::addColumn<int>("index");
    const QVector<TCOptionTable::Option> &options = TCOptionTable::options();
    for (int i = 0; i < options.size(); ++i) {
        const TCOptionTable::Option &option = options.at(i);
        // The tag reads "<sectionKey> <tool name> <section.>key"; the third part is empty when the
        // option's section is an empty C string, which is what *option.section tests.
        const QString tag = QStringLiteral("%1 %2 %3%4")
                                .arg(TCProject::sectionKey(option.language),
                                     QLatin1String(TCOptionTable::tool(option.language, option.tool)->name),
                                     *option.section ? QLatin1String(option.section) + QLatin1Char('.') : QString(),
                                     QLatin1String(option.key));
        QTest::newRow(qPrintable(tag)) << i;
    }
}

// Round trip of one option: changed in a window, saved, opened in a second window, and compared
// there by values, tool arguments and run description; a second save must then give the same
// bytes.
void TstProjects::everyOptionThroughTheWindow()
{
    QFETCH(int, index);
    const TCOptionTable::Option &option = TCOptionTable::options().at(index);
    // Every message box shown is answered Ok and counted; the count is expected to stay at zero,
    // so any box is a failure.
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler first;
    TCOptionPage *page = pageOf(&first, option.language);
    QVERIFY(page);
    QCOMPARE(chooseTool(page, option.language, option.tool), QString());
    // The values before the change, so that the check below can prove the option really moved away
    // from its default.
    const QVariantMap fresh = page->values(option.tool);
    if (option.refusal) {
        // The bundled tool refuses it and the page keeps it out of reach; a project still keeps it.
        QVariantMap values = fresh;
        // The widget for a refused option cannot be reached, so the value is set in the page's
        // values map directly, normalized as the table stores it.
        TCOptionTable::setValue(values, option,
                                TCOptionTable::normalized(option, TCPageDriver::otherValue(option)));
        page->setValues(option.tool, values);
    } else {
        // Otherwise the option is changed the way a user would: the actions that make its widget
        // reachable, then one action that sets the other value.
        QStringList actions = TCPageDriver::actionsToReach(option);
        actions << TCPageDriver::actionFor(option, TCPageDriver::otherValue(option));
        const QString why = TCPageDriver::applyAll(page, actions);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    // Without a real change the round trip would prove nothing, since the default would come back
    // anyway.
    QVERIFY(TCOptionTable::value(page->values(option.tool), option) != TCOptionTable::value(fresh, option));

    // Each option gets its own folder, named by its index, so rows do not read each other's
    // project files.
    const QString folder = m_dir.filePath(QStringLiteral("options/%1").arg(index));
    QDir().mkpath(folder);
    QVERIFY(first.projects()->saveAs(folder + "/site.tcproj"));

    TCCompiler second;
    QVERIFY(second.projects()->openProject(folder + "/site.tcproj"));
    TCOptionPage *opened = pageOf(&second, option.language);
    // The opened page has to match the saved one by tool, values and arguments alike.
    QCOMPARE(opened->tool(), page->tool());
    QCOMPARE(opened->values(option.tool), page->values(option.tool));
    QCOMPARE(opened->toolArguments(), page->toolArguments());
    TCRunRequest written;
    TCRunRequest read;
    // describeRun fills a run request from the page; the source map and renaming map are compared
    // along with the arguments because these are run settings the arguments alone may not show.
    page->describeRun(written);
    opened->describeRun(read);
    QCOMPARE(read.toolArguments, written.toolArguments);
    QCOMPARE(read.sourceMap, written.sourceMap);
    QCOMPARE(read.renamingMap, written.renamingMap);
    // Opening a file is not a change, so the unsaved mark must be off.
    QVERIFY(!second.projects()->isModified());
    // Open, save without a change: the same bytes.
    QVERIFY(second.projects()->saveAs(folder + "/again.tcproj"));
    QCOMPARE(TCFixtures::readFile(folder + "/again.tcproj"), TCFixtures::readFile(folder + "/site.tcproj"));
    QCOMPARE(answerer.count(), 0);
}

// Per language, collects the widgets that the option table's keys reach, then lists every input
// widget on the page that no key reached, after skipping the few widgets that other project fields
// stand for.
void TstProjects::everyOptionWidgetHasAKey()
{
    // Every key reaches one widget on its page, and every option widget of a page is one
    // that a key reaches: nothing the user sets is lost on saving.
    for (const TCLanguageId language : TCProject::languages()) {
        // A new window for each language, so choices made on one page never carry over to the
        // next.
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
                // A switch has no widget of its own: each of its choices is a separate widget
                // found by the choice's text, and every one of them is marked as keyed.
                if (option->kind == TCOptionTable::Kind::Switch) {
                    for (const TCOptionTable::Choice &choice : option->choices) {
                        QWidget *button = TCPageDriver::option(page, TCOptionTable::tr(choice.text), &why);
                        QVERIFY2(button, qPrintable(QString(option->key) + ": " + why));
                        keyed.insert(button);
                    }
                    continue;
                }
                // Any other kind is found by the option's display name; a null widget fails with
                // the driver's reason.
                QWidget *widget = TCPageDriver::option(page, TCPageDriver::nameOf(*option), &why);
                QVERIFY2(widget, qPrintable(QString(option->key) + ": " + why));
                keyed.insert(widget);
            }
        }
        QStringList unkeyed;
        // findChildren returns every descendant, including the parts of composite widgets, hence
        // the skips that follow.
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            // A picker's own line edit and buttons belong to the picker.
            if (qobject_cast<TCFilePicker *>(widget->parentWidget()))
                continue;
            const auto *picker = qobject_cast<TCFilePicker *>(widget);
            // The destination is the section's "output" or "mergeInto", the tool its "compiler".
            if (picker && (picker->mode() == TCFilePicker::SelectFolder || picker->mode() == TCFilePicker::SaveAs))
                continue;
            auto *radio = qobject_cast<QRadioButton *>(widget);
            // A radio button carrying the "compiler" property, placed directly in the "form"
            // widget of a page with several tools, is the tool chooser, which the section's
            // "compiler" field covers.
            if (radio && toolCount(language) > 1 && radio->property("compiler").isValid()
                && radio->parentWidget() == page->findChild<QWidget *>(QStringLiteral("form")))
                continue;
            // The viewport of a scroll area is Qt's own widget, not an input.
            if (widget->objectName() == QLatin1String("qt_scrollarea_viewport"))
                continue;
            // Inputs are pickers, radio buttons, check boxes, combo boxes, text edits and line
            // edits; a line edit whose parent is a combo box is the combo's editor and counts with
            // the combo.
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
        // "Check the output" is the section's "checkOutput".
        unkeyed.removeAll(QStringLiteral("QCheckBox: ") + TCOptionPage::tr("Check the output"));
        // Fails with every unkeyed widget of the language at once, not just the first one found.
        QVERIFY2(unkeyed.isEmpty(), qPrintable(TCProject::sectionKey(language) + ": " + unkeyed.join(", ")));
    }
}

void TstProjects::openFillsSectionsAndPages()
{
    // The project below lists a file and a folder that are not on disk: gone.js and "nothere".
    const QString folder = m_dir.filePath("open");
    const QStringList files = TCFixtures::writeSources(
        folder, {"js/app.js", "js/vendor/b.js", "js/vendor/a.js", "css/site.css", "index.html", "dist/old.js"});
    TCFixtures::writeFile(folder + "/site.tcproj", R"({
  "tcProject": 1,
  "javascript": {"files": ["js/app.js", "gone.js"], "folders": ["js/vendor"], "mergeInto": "dist/all.js",
                 "compiler": "closure", "options": {"closure": {"compilationLevel": "ADVANCED_OPTIMIZATIONS"}}},
  "css": {"folders": ["css", "nothere"], "output": "dist/css", "compiler": "stylesheets", "checkOutput": false},
  "html": {"files": ["index.html"], "output": "dist", "options": {"html": {"documentType": "xml"}}}
}
)");
    ModalAnswerer answerer(QMessageBox::Ok);
    TCCompiler window;
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    QCOMPARE(answerer.count(), 0);

    TCTreeSection *js = sectionOf(&window, TCLanguageId::Javascript);
    // Listed files come first, in the project's order and including the missing gone.js; the
    // scanned folder's files follow sorted, so vendor/a.js comes before b.js although it was
    // written after it.
    QCOMPARE(js->fileSet().files(), (QStringList{folder + "/js/app.js", folder + "/gone.js",
                                                 folder + "/js/vendor/a.js", folder + "/js/vendor/b.js"}));
    QCOMPARE(js->sourceFolders(), QStringList{folder + "/js/vendor"});
    auto *jsPage = qobject_cast<TCJSPage *>(pageOf(&window, TCLanguageId::Javascript));
    // A "mergeInto" destination makes the page merged, with the merged file as its output path.
    QVERIFY(jsPage->isMerged());
    QCOMPARE(jsPage->outputPath(), folder + "/dist/all.js");
    QCOMPARE(jsPage->tool(), TCToolId::Closure);
    // The stored compilation level has to reach the tool's command-line arguments, not only the
    // page's values.
    QVERIFY(jsPage->toolArguments().contains("--compilation_level=ADVANCED_OPTIMIZATIONS"));
    // The missing "nothere" folder adds no files, so only css/site.css is listed.
    QCOMPARE(sectionOf(&window, TCLanguageId::Css)->fileSet().files(), QStringList{folder + "/css/site.css"});
    QCOMPARE(pageOf(&window, TCLanguageId::Css)->outputPath(), folder + "/dist/css");
    QVERIFY(!pageOf(&window, TCLanguageId::Css)->checksOutput());
    QVERIFY(jsPage->checksOutput());
    // The HTML section names no compiler, yet its options for the "html" key land in the
    // HtmlCompressor values.
    TCOptionPage *html = pageOf(&window, TCLanguageId::Html);
    QCOMPARE(html->values(TCToolId::HtmlCompressor).value("documentType").toString(), QStringLiteral("xml"));
    // What is missing is named in the log; the files stay listed, so a run fails them.
    go(&window, TCPage::Javascript);
    const QString log = window.rightWidget()->logWidget()->currentPage()->toPlainText();
    QVERIFY2(log.contains("gone.js"), qPrintable(log));
    // Title: project name, the folder in native separators, the [*] place of the unsaved mark,
    // then the application name.
    QCOMPARE(window.windowTitle(), QStringLiteral("site (%1)[*] — ").arg(QDir::toNativeSeparators(folder))
                                       + QCoreApplication::applicationName());
    QVERIFY(!window.isWindowModified());

    // Saved as it was opened, the missing folder and file included.
    QVERIFY(window.projects()->saveAs(folder + "/copy.tcproj"));
    // The copy is read back with TCProject itself, which gives absolute paths, hence the folder
    // prefixes on the expected lists.
    TCProject copy;
    QString error;
    QVERIFY2(copy.load(folder + "/copy.tcproj", &error), qPrintable(error));
    QCOMPARE(copy.section(TCLanguageId::Css).folders, (QStringList{folder + "/css", folder + "/nothere"}));
    QVERIFY(!copy.section(TCLanguageId::Css).checkOutput);
    QVERIFY(copy.section(TCLanguageId::Javascript).checkOutput);
    QCOMPARE(copy.section(TCLanguageId::Javascript).files, (QStringList{folder + "/js/app.js", folder + "/gone.js"}));
}

void TstProjects::unsavedMarkAndQuestion_data()
{
    // Each row either closes the window (close true) or posts an open of other.tcproj, so both
    // paths run into the same question.
    QTest::addColumn<bool>("close"); // else open another project
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<bool>("saved");
    // Six rows: cancel keeps the project and writes nothing, discard proceeds without writing,
    // save writes and proceeds.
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
    // The data tag makes the folder, so each row has its own site.tcproj to compare against its
    // bytes before the question.
    const QString folder = m_dir.filePath(QString("unsaved/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"js/app.js"});
    const QString path = TCFixtures::writeFile(
        folder + "/site.tcproj", R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "output": "dist"}})");
    const QString other = TCFixtures::writeFile(folder + "/other.tcproj", "{\"tcProject\": 1}");
    // Created on the heap with WA_DeleteOnClose, so a close that goes ahead deletes the window;
    // the QPointer turns null when that happens.
    auto *window = new TCCompiler;
    QPointer<TCCompiler> alive(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(window->projects()->openProject(path));
    // The file's bytes before any change, to learn below whether the question's answer wrote it.
    const QByteArray before = TCFixtures::readFile(path);
    TCOptionPage *page = pageOf(window, TCLanguageId::Javascript);
    // The display name of Yui's "noMunge" option in the unnamed section; clicking it flips the
    // option.
    const QString option = TCPageDriver::nameOf(*TCOptionTable::option(TCLanguageId::Javascript, TCToolId::Yui, "", "noMunge"));
    // The mark arrives through a change notification, hence QTRY_VERIFY rather than an immediate
    // check.
    QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
    QTRY_VERIFY(window->isWindowModified());
    // Undone, the window is the file again.
    QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
    QTRY_VERIFY(!window->isWindowModified());
    // A third click leaves the window modified for the question that follows.
    QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
    QTRY_VERIFY(window->isWindowModified());

    ModalAnswerer answerer{QMessageBox::StandardButton(answer)};
    if (close)
        window->close();
    else
        tcPostEvent(window, new TCFileEvent(TCProjectAction::OpenRecent, other, false));
    // Exactly one question, whichever way the project is left.
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.titles(), QStringList{"Save Project"});
    // The question names the project by its quoted file name, without the suffix.
    QVERIFY2(answerer.texts().first().contains("\"site\""), qPrintable(answerer.texts().first()));
    if (close)
        QTRY_COMPARE(alive.isNull(), proceeds);
    else
        QTRY_COMPARE(window->projects()->path(), proceeds ? other : path);
    // The file changes only on Save; discard and cancel leave its bytes as they were.
    QCOMPARE(TCFixtures::readFile(path) != before, saved);
    if (saved)
        QVERIFY(TCFixtures::readFile(path).contains("\"noMunge\": true"));
    // After a save or discard that opened other.tcproj, the new project starts with no unsaved
    // mark.
    if (alive && !close && proceeds)
        QVERIFY(!window->isWindowModified());
    // Deletes a window that is still there; if the close already deleted it the pointer is null
    // and delete does nothing.
    delete alive;
}

void TstProjects::recentProjects()
{
    // Earlier slots opened projects too; removing the key makes the list hold only this slot's
    // files.
    QSettings().remove("recentProjects");
    TCCompiler window;
    QStringList paths;
    // RecentCount + 2 projects, so at least two fall off the end. Each path is prepended, so paths
    // runs newest first, in the order the list is expected to use.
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
    // Searches every menu of the menu bar for the "Open Recent" entry and keeps its submenu.
    for (QAction *action : window.menuBar()->actions()) {
        for (QAction *entry : action->menu()->actions()) {
            if (entry->text() == "Open Recent")
                menu = entry->menu();
        }
    }
    QVERIFY(menu);
    // The submenu is filled when it is about to show, so the signal is emitted by hand before its
    // actions are counted.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), TCProjectController::RecentCount);
    // Triggering posts the open, so posted events are sent before the path is compared.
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
    // .htm files are HTML sources as well as .html, listed sorted by path.
    QCOMPARE(sectionOf(&window, TCLanguageId::Html)->fileSet().files(),
             (QStringList{folder + "/about.htm", folder + "/index.html"}));
    const TCProject project = window.projects()->windowProject();
    // Every language gets the scanned folder as its one source folder, both in its tree and in the
    // window's project.
    for (const TCLanguageId language : TCProject::languages()) {
        QCOMPARE(sectionOf(&window, language)->sourceFolders(), QStringList{folder});
        QVERIFY(project.hasSection(language));
        QCOMPARE(project.section(language).folders, QStringList{folder});
    }
}

void TstProjects::newProjectsStartOnEsbuild()
{
    // A window without a project keeps the pages' own first tools.
    TCCompiler window;
    // Before newProject, each page shows the tool that a fresh section of its language has.
    for (const TCLanguageId language : TCProject::languages())
        QCOMPARE(pageOf(&window, language)->tool(), TCProject::Section::fresh(language).tool);
    // A new project switches each page to the language's site tool, without setting the unsaved
    // mark.
    window.projects()->newProject();
    for (const TCLanguageId language : TCProject::languages())
        QCOMPARE(pageOf(&window, language)->tool(), TCProject::siteTool(language));
    QCOMPARE(pageOf(&window, TCLanguageId::Javascript)->tool(), TCToolId::Esbuild);
    QCOMPARE(pageOf(&window, TCLanguageId::Css)->tool(), TCToolId::Esbuild);
    QCOMPARE(pageOf(&window, TCLanguageId::Html)->tool(), TCToolId::Minify);
    QVERIFY(!window.projects()->isModified());

    // A site folder added to sections with no files switches them; a section in use keeps its tool.
    TCCompiler other;
    const QString folder = m_dir.filePath("esbuild-site");
    TCFixtures::writeSources(folder, {"js/app.js", "css/site.css", "index.html"});
    // The CSS section gets a file and the Stylesheets tool before the folder is added, so it
    // counts as in use.
    sectionOf(&other, TCLanguageId::Css)->addFiles({folder + "/css/site.css"}, true);
    QVERIFY(pageOf(&other, TCLanguageId::Css)->setTool(TCToolId::Stylesheets));
    // Only the sections that had no files, JavaScript here, take the site tool; CSS keeps
    // Stylesheets.
    other.projects()->addSiteFolder(folder);
    QCOMPARE(pageOf(&other, TCLanguageId::Javascript)->tool(), TCToolId::Esbuild);
    QCOMPARE(pageOf(&other, TCLanguageId::Css)->tool(), TCToolId::Stylesheets);
}

void TstProjects::buildSiteFromTheWindow()
{
    const QString folder = m_dir.filePath("build-site");
    // bad.js is the source this slot expects to fail, and to be named in the log.
    TCFixtures::writeSources(folder, {"js/app.js", "css/site.css", "js/bad.js"});
    TCFixtures::writeFile(folder + "/img/logo.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, '\1'));
    // Still over the compressed copies' least size once minified, and compressing well.
    QByteArray big;
    for (int i = 0; i < 100; ++i)
        big += "window.entry" + QByteArray::number(i) + " = \"the same words over and over again\";\n";
    TCFixtures::writeFile(folder + "/js/big.js", big);
    // The "site" block sets the output folder and the two compressed copies; the empty JavaScript
    // and CSS sections only switch those languages on.
    TCFixtures::writeFile(folder + "/site.tcproj", R"({"tcProject": 1,
                                                       "site": {"output": "dist", "precompress": ["gzip", "brotli"]},
                                                       "javascript": {}, "css": {}})");
    TCCompiler window;
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    QAction *entry = nullptr;
    // Searches every menu of the menu bar for the "Build Site" action.
    for (QAction *menu : window.menuBar()->actions()) {
        for (QAction *action : menu->menu()->actions()) {
            if (action->text() == "Build Site")
                entry = action;
        }
    }
    QVERIFY(entry && entry->isEnabled());
    QVERIFY(window.rightWidget()->toolBar()->buildSiteButton()->isEnabled());
    // The size column of each compiled file, with the tool tip that gives the bytes.
    QMap<QString, QPair<QString, QString>> sizes;
    // Called when the results viewer is shown: reads the first tab's tree, keyed by the path
    // relative to the site, keeps the size column's text and tool tip, then closes the viewer so
    // the build can return.
    TCFixtures::ViewerHandler viewer([&](CompileResultViewer *shown) {
        auto *page = qobject_cast<CompileResultWidget *>(shown->tabs()->widget(0));
        for (QTreeWidgetItemIterator it(page->tree()); *it; ++it) {
            const QString path = (*it)->data(0, Qt::ToolTipRole).toString();
            sizes.insert(QDir(folder).relativeFilePath(path),
                         {(*it)->text(CompileResultWidget::OutputColumn),
                          (*it)->toolTip(CompileResultWidget::OutputColumn)});
        }
        shown->close();
    });
    // The build reports success although one file failed; the failure shows in the viewer's tabs
    // and in the log.
    QVERIFY(window.projects()->buildSite());
    QVERIFY(viewer.done());
    // Three compiled files and one failure, counted in the tabs' titles.
    QCOMPARE(viewer.tabs(), QStringList({"Successful (3)", "Failed (1)"}));
    const qint64 output = QFileInfo(folder + "/dist/js/big.js").size();
    const qint64 gzip = QFileInfo(folder + "/dist/js/big.js.gz").size();
    const qint64 brotli = QFileInfo(folder + "/dist/js/big.js.br").size();
    // Each compressed copy exists, is not empty and is smaller than the minified file.
    QVERIFY(gzip > 0 && gzip < output && brotli > 0 && brotli < output);
    // The size column gives the output size, then gz and br, joined by " · ".
    QCOMPARE(sizes.value("js/big.js").first, QString("%1 · gz %2 · br %3")
                                                 .arg(CompileResultWidget::sizeText(output),
                                                      CompileResultWidget::sizeText(gzip),
                                                      CompileResultWidget::sizeText(brotli)));
    const QString bytes = sizes.value("js/big.js").second;
    // The tool tip spells out the bytes of each compressed copy.
    QVERIFY2(bytes.contains("gzip " + CompileResult::bytesText(gzip)) && bytes.contains("brotli " + CompileResult::bytesText(brotli)),
             qPrintable(bytes));
    // Below the least size: no compressed copy, and none named.
    QVERIFY(!QFileInfo::exists(folder + "/dist/js/app.js.gz"));
    // A file under the least size shows only its own size, with no gz or br part.
    QCOMPARE(sizes.value("js/app.js").first, CompileResultWidget::sizeText(QFileInfo(folder + "/dist/js/app.js").size()));
    QCOMPARE(TCFixtures::readFile(folder + "/dist/img/logo.png"), TCFixtures::readFile(folder + "/img/logo.png"));
    QVERIFY(QFileInfo(folder + "/dist/js/app.js").size() < QFileInfo(folder + "/js/app.js").size());
    QVERIFY(QFileInfo::exists(folder + "/dist/css/site.css"));
    // A failed source leaves no output file.
    QVERIFY(!QFileInfo::exists(folder + "/dist/js/bad.js"));
    const QString log = window.rightWidget()->logWidget()->currentPage()->toPlainText();
    // The summary counts compiled, failed, up to date, copied and removed files in one line.
    QVERIFY2(log.contains("Built the site: 3 compiled, 1 failed, 0 up to date, 1 copied, 0 removed."), qPrintable(log));
    QVERIFY2(log.contains("bad.js"), qPrintable(log));
}

void TstProjects::siteFolderAddsToEverySection()
{
    const QString folder = m_dir.filePath("siteadd");
    TCFixtures::writeSources(folder, {"lib/first.js", "styles/a.css", "pages/one.html", "site/js/app.js"});
    // JavaScript lists a file, CSS scans a folder, and HTML lists a file, so the site folder is
    // added to each of these shapes.
    TCFixtures::writeFile(folder + "/site.tcproj", R"({
  "tcProject": 1,
  "javascript": {"files": ["lib/first.js"], "output": "dist"},
  "css": {"folders": ["styles"], "output": "dist/css"},
  "html": {"files": ["pages/one.html"], "output": "dist"}
}
)");
    TCCompiler window;
    QVERIFY(window.projects()->openProject(folder + "/site.tcproj"));
    // A folder with one script: every section keeps what it had and scans the folder too.
    window.projects()->addSiteFolder(folder + "/site");
    QCOMPARE(sectionOf(&window, TCLanguageId::Javascript)->fileSet().files(),
             (QStringList{folder + "/lib/first.js", folder + "/site/js/app.js"}));
    QCOMPARE(sectionOf(&window, TCLanguageId::Css)->fileSet().files(), QStringList{folder + "/styles/a.css"});
    QCOMPARE(sectionOf(&window, TCLanguageId::Html)->fileSet().files(), QStringList{folder + "/pages/one.html"});
    // Saving writes the folder into every section; listed files stay listed and are not expanded
    // into folders.
    QVERIFY(window.projects()->save());
    TCProject saved;
    QString error;
    QVERIFY2(saved.load(folder + "/site.tcproj", &error), qPrintable(error));
    QCOMPARE(saved.section(TCLanguageId::Javascript).files, QStringList{folder + "/lib/first.js"});
    QCOMPARE(saved.section(TCLanguageId::Javascript).folders, QStringList{folder + "/site"});
    // The added folder comes after the folders the section already had.
    QCOMPARE(saved.section(TCLanguageId::Css).folders, (QStringList{folder + "/styles", folder + "/site"}));
    QCOMPARE(saved.section(TCLanguageId::Html).files, QStringList{folder + "/pages/one.html"});
    QCOMPARE(saved.section(TCLanguageId::Html).folders, QStringList{folder + "/site"});
    // The same folder again is not listed twice.
    window.projects()->addSiteFolder(folder + "/site");
    QCOMPARE(window.projects()->windowProject().section(TCLanguageId::Css).folders,
             (QStringList{folder + "/styles", folder + "/site"}));
}

void TstProjects::saveAsAsksFirst_data()
{
    QTest::addColumn<QString>("typed"); // from the project's folder
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("box");   // what the one box says; empty for none
    QTest::addColumn<QString>("saved"); // where the project went; empty for nowhere
    // Columns hold ints, so the answers are stored as ints and cast back in the slot.
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    // Rows name the answer to the box, the box's text and where the project should end up; "a new
    // name" shows no box, so its answer is never used.
    QTest::newRow("another project, no suffix, kept") << "other" << no << "other.tcproj\" already exists" << "";
    QTest::newRow("another project, no suffix, replaced") << "other" << yes << "other.tcproj\" already exists"
                                                          << "other.tcproj";
    QTest::newRow("another project, suffix, kept") << "other.tcproj" << no << "other.tcproj\" already exists" << "";
    QTest::newRow("a new name") << "third" << yes << "" << "third.tcproj";
    // A source, the merged output and an output are refused outright, whatever the answer, and no
    // file is written.
    QTest::newRow("a source") << "js/app.js" << yes << "is one of the project's Javascript sources" << "";
    QTest::newRow("the merged output") << "dist/all.js" << yes << "is the project's merged Javascript output" << "";
    QTest::newRow("an output") << "dist/css/site.css" << yes << "is one of the project's CSS outputs" << "";
}

void TstProjects::saveAsAsksFirst()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, box);
    QFETCH(QString, saved);
    // Each row writes its own copy of the site, keyed by the data tag.
    const QString folder = m_dir.filePath(QString("saveas/") + QTest::currentDataTag());
    // dist/all.js and dist/css/site.css exist, so the refusals test real files and not only names.
    TCFixtures::writeSources(folder, {"js/app.js", "css/site.css", "dist/all.js", "dist/css/site.css"});
    const QString path = TCFixtures::writeFile(folder + "/site.tcproj", R"({
  "tcProject": 1,
  "javascript": {"files": ["js/app.js"], "mergeInto": "dist/all.js"},
  "css": {"folders": ["css"], "output": "dist/css"}
}
)");
    TCFixtures::writeFile(folder + "/other.tcproj", "{\"tcProject\": 1}\n");
    TCCompiler window;
    QVERIFY(window.projects()->openProject(path));
    TCOptionPage *page = pageOf(&window, TCLanguageId::Javascript);
    const QString option = TCPageDriver::nameOf(*TCOptionTable::option(TCLanguageId::Javascript, TCToolId::Yui, "", "noMunge"));
    // A change before Save As, so a project that was written shows "noMunge": true.
    QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
    // The folder's bytes before Save As, to prove afterwards that nothing else changed.
    const QMap<QString, QByteArray> before = filesUnder(folder);

    ModalAnswerer answerer{QMessageBox::StandardButton(answer)};
    // Types the row's name into the save dialog, relative to the project's folder, and reports the
    // dialog handled.
    WindowWatcher<QFileDialog> dialogs([&](QFileDialog *dialog) {
        typeName(dialog, folder + '/' + typed);
        return true;
    });
    // Save As starts from a posted event, as a menu choice would.
    tcPostEvent(&window, new TCAppEvent(TCProjectAction::SaveAs));
    QTRY_COMPARE(dialogs.handled(), 1);
    // Without a destination the wait is for the box; otherwise for the controller's path to become
    // the saved file.
    if (saved.isEmpty())
        QTRY_COMPARE(answerer.count(), 1);
    else
        QTRY_COMPARE(window.projects()->path(), folder + '/' + saved);
    // Lets pending timers fire, so a second, late box would still be counted below.
    QVERIFY(TCFixtures::outlastTimers(200));
    // At most one box: the refusal, or the question about replacing.
    QCOMPARE(answerer.count(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty())
        QVERIFY2(answerer.texts().first().contains(box), qPrintable(answerer.texts().first()));
    QMap<QString, QByteArray> after = filesUnder(folder);
    if (saved.isEmpty()) {
        // Nothing was written, and the refused file is not offered as a project.
        QCOMPARE(window.projects()->path(), path);
        QCOMPARE(after, before);
        QVERIFY(!TCProjectController::recentProjects().contains(folder + '/' + typed));
    } else {
        // The saved file holds the window's change and becomes the newest recent project.
        QVERIFY(TCFixtures::readFile(folder + '/' + saved).contains("\"noMunge\": true"));
        QCOMPARE(TCProjectController::recentProjects().value(0), folder + '/' + saved);
        // Beside it, nothing else changed.
        after.remove(saved);
        QMap<QString, QByteArray> others = before;
        others.remove(saved);
        QCOMPARE(after, others);
    }
}

void TstProjects::outsideEdits_data()
{
    QTest::addColumn<bool>("edited");       // the window has unsaved changes
    QTest::addColumn<QStringList>("answers"); // to each question, in turn
    QTest::addColumn<bool>("save");         // Ctrl+S after the first question
    QTest::addColumn<bool>("outsideKept");  // the file holds the outside edit afterwards
    QTest::addColumn<bool>("windowShowsIt"); // the window shows the outside edit
    // Six rows: a quiet reload when nothing is unsaved, the two answers at once, and cancel
    // followed by the question that saving asks again.
    QTest::newRow("nothing unsaved: read again") << false << QStringList() << false << true << true;
    QTest::newRow("reload") << true << QStringList{"Reload"} << false << true << true;
    QTest::newRow("overwrite") << true << QStringList{"Overwrite"} << false << false << false;
    QTest::newRow("cancel, then reload on saving") << true << QStringList{"Cancel", "Reload"} << true << true << true;
    QTest::newRow("cancel, then overwrite on saving") << true << QStringList{"Cancel", "Overwrite"} << true << false
                                                      << false;
    // "cancel twice" keeps the outside edit in the file and the window's own change on screen, so
    // the window stays modified.
    QTest::newRow("cancel twice") << true << QStringList{"Cancel", "Cancel"} << true << true << false;
}

void TstProjects::outsideEdits()
{
    QFETCH(bool, edited);
    QFETCH(QStringList, answers);
    QFETCH(bool, save);
    QFETCH(bool, outsideKept);
    QFETCH(bool, windowShowsIt);
    const QString folder = m_dir.filePath(QString("outside/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"js/app.js"});
    // The project file's text; the outside edit is this text with "dist" replaced by "elsewhere".
    const QByteArray project = R"({"tcProject": 1, "javascript": {"files": ["js/app.js"], "output": "dist"}})";
    const QString path = TCFixtures::writeFile(folder + "/site.tcproj", project);
    TCCompiler window;
    QVERIFY(window.projects()->openProject(path));
    TCOptionPage *page = pageOf(&window, TCLanguageId::Javascript);
    // Only edited rows change the window first, which is what makes the outside edit a question.
    if (edited) {
        const QString option =
            TCPageDriver::nameOf(*TCOptionTable::option(TCLanguageId::Javascript, TCToolId::Yui, "", "noMunge"));
        QCOMPARE(TCPageDriver::apply(page, "click|" + option), QString());
        QTRY_VERIFY(window.isWindowModified());
    }

    // Every box is first answered Cancel; the onShown hook then picks the row's answer for this
    // question by its place.
    ModalAnswerer answerer(QMessageBox::Cancel);
    // count() already includes the box being shown, so count() - 1 indexes answers; past the list,
    // value() gives an empty text.
    answerer.onShown([&](QMessageBox *) { answerer.setButtonText(answers.value(answerer.count() - 1)); });
    // Another editor, or a git pull.
    TCFixtures::writeFile(path, QByteArray(project).replace("dist", "elsewhere"));
    // With nothing unsaved the window reads the file again without asking, so its output path
    // follows the edit.
    if (answers.isEmpty())
        QTRY_COMPARE(page->outputPath(), folder + "/elsewhere");
    else
        QTRY_COMPARE(answerer.count(), 1);
    if (save) {
        // Saving after a cancelled question asks again before it writes.
        tcPostEvent(&window, new TCAppEvent(TCProjectAction::Save));
        QTRY_COMPARE(answerer.count(), 2);
    }
    QVERIFY(TCFixtures::outlastTimers(500));
    // Exactly as many questions as the row answered, each titled "Project Changed".
    QCOMPARE(answerer.count(), answers.size());
    for (const QString &title : answerer.titles())
        QCOMPARE(title, QStringLiteral("Project Changed"));
    const QByteArray bytes = TCFixtures::readFile(path);
    // Reload keeps the outside edit; Overwrite replaces it with the window's text, which then
    // holds the "noMunge" change.
    QCOMPARE(bytes.contains("elsewhere"), outsideKept);
    QCOMPARE(bytes.contains("\"noMunge\": true"), edited && !outsideKept);
    QCOMPARE(page->outputPath(), folder + (windowShowsIt ? "/elsewhere" : "/dist"));
    // Only a question cancelled each time leaves the window's changes unsaved.
    QCOMPARE(window.isWindowModified(), outsideKept && !windowShowsIt);
    if (!edited)
        QVERIFY(window.rightWidget()->logWidget()->currentPage()->toPlainText().contains("read again"));
}

void TstProjects::openingAnotherProject()
{
    // Both projects are "site.tcproj", in different folders, so only the folders tell their titles
    // apart.
    const QString first = m_dir.filePath("another/a/site");
    const QString second = m_dir.filePath("another/b/site");
    TCFixtures::writeFile(first + "/site.tcproj",
                          R"({"tcProject": 1, "javascript": {"files": ["gone.js"], "output": "dist"}})");
    TCFixtures::writeSources(second, {"app.js"});
    TCFixtures::writeFile(second + "/site.tcproj",
                          R"({"tcProject": 1, "javascript": {"files": ["app.js"], "output": "dist"}})");
    TCCompiler window;
    // Shows the JavaScript page, whose log page holds that section's warnings.
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(first + "/site.tcproj"));
    const QString firstTitle = window.windowTitle();
    // The first project lists a missing gone.js, which puts a warning in the log.
    QVERIFY(window.rightWidget()->logWidget()->currentPage()->toPlainText().contains("gone.js"));
    QVERIFY(window.projects()->openProject(second + "/site.tcproj"));
    // The first project's warnings are not this one's; the two "site"s differ by their folders.
    QCOMPARE(window.rightWidget()->logWidget()->currentPage()->toPlainText(), QString());
    QVERIFY(window.windowTitle() != firstTitle);
    QVERIFY2(window.windowTitle().startsWith("site (") && window.windowTitle().contains(QDir::toNativeSeparators(second)),
             qPrintable(window.windowTitle()));
}

void TstProjects::removedFileIsExcluded_data()
{
    // Each row removes one tree item, a file or a folder, inside the scanned "js" folder.
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("exclude");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("a scanned file") << "js/b.js" << QStringList{"js/b.js"} << QStringList{"js/a.js", "js/lib/c.js"};
    QTest::newRow("a scanned folder") << "js/lib" << QStringList{"js/lib"} << QStringList{"js/a.js", "js/b.js"};
}

void TstProjects::removedFileIsExcluded()
{
    QFETCH(QString, removed);
    QFETCH(QStringList, exclude);
    QFETCH(QStringList, left);
    const QString folder = m_dir.filePath(QString("exclude/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"js/a.js", "js/b.js", "js/lib/c.js"});
    const QString path = TCFixtures::writeFile(
        folder + "/site.tcproj", R"({"tcProject": 1, "javascript": {"folders": ["js"], "output": "dist", "compiler": "esbuild"}})");
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(path));
    TCTreeSection *section = sectionOf(&window, TCLanguageId::Javascript);
    // The removal goes through the section's own handler, invoked by name; invokeMethod returns
    // false if no such method is found, which fails the test.
    QVERIFY(QMetaObject::invokeMethod(section, "removeItemHandler",
                                      Q_ARG(QTreeWidgetItem *, itemFor(section, folder + '/' + removed))));
    // Saving writes the exclusion to the file.
    QVERIFY(window.projects()->save());
    TCProject saved;
    QString error;
    QVERIFY2(saved.load(path, &error), qPrintable(error));
    const TCProject::Section javascript = saved.section(TCLanguageId::Javascript);
    // The folder stays; what was removed is excluded, as the file says it relative to the project.
    QCOMPARE(javascript.folders, QStringList{folder + "/js"});
    QStringList excluded;
    for (const QString &entry : exclude)
        excluded << folder + '/' + entry;
    QCOMPARE(javascript.exclude, excluded);
    // The key is written only when something is excluded, so finding it in the file shows the save
    // wrote it.
    QVERIFY(TCFixtures::readFile(path).contains("\"exclude\""));

    // A file added to the site later is found, by the window and by --run; the removed one is not.
    TCFixtures::writeSources(folder, {"js/later.js"});
    // later.js is found because the folder is scanned again, and the exclusion still keeps the
    // removed path out.
    left << "js/later.js";
    // A second window opened from the file, so the result comes from the saved project and not
    // from the first window's state.
    TCCompiler reopened;
    QVERIFY(reopened.projects()->openProject(path));
    QStringList found;
    for (const QString &file : sectionOf(&reopened, TCLanguageId::Javascript)->fileSet().files())
        found << QDir(folder).relativeFilePath(file);
    found.sort();
    left.sort();
    QCOMPARE(found, left);
    // The command-line run of the same project, started in the project's folder.
    const TCFixtures::ProgramRun cli = TCFixtures::runProgram({"--run", "site.tcproj"}, folder);
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.describe()));
    QStringList outputs = filesUnder(folder + "/dist").keys();
    QStringList expected;
    // Outputs sit under dist without the shared folder: "js/lib/c.js" becomes "lib/c.js".
    for (const QString &file : left)
        expected << QString(file).remove(0, 3); // "js/" is the sources' shared folder
    expected.sort();
    // QMap keys arrive sorted, as expected was sorted above, so the two lists line up entry by
    // entry.
    QCOMPARE(outputs, expected);
}

void TstProjects::outputInsideScannedFolder()
{
    const QString folder = m_dir.filePath("outputinside");
    TCFixtures::writeSources(folder, {"js/app.js", "build/app.js", "build/old.js"});
    TCCompiler window;
    go(&window, TCPage::Javascript);
    // A new project, so the scan that follows creates the JavaScript section.
    window.projects()->newProject();
    window.projects()->addSiteFolder(folder);
    TCTreeSection *section = sectionOf(&window, TCLanguageId::Javascript);
    // Before any output is set, build/app.js and build/old.js are scanned as sources along with
    // js/app.js.
    QCOMPARE(section->fileSet().files().size(), 3);
    // Chosen after the scan, the output's files are outputs, not sources, as a scan would have it.
    TCOptionPage *page = pageOf(&window, TCLanguageId::Javascript);
    // The folder picker is the section's output, so setting it to "build" turns that folder's
    // files into outputs.
    for (TCFilePicker *picker : page->findChildren<TCFilePicker *>()) {
        if (picker->mode() == TCFilePicker::SelectFolder)
            picker->setValue(folder + "/build");
    }
    QTRY_COMPARE(section->fileSet().files(), QStringList{folder + "/js/app.js"});
}

void TstProjects::htmlTypeAfterOpening_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");
    QTest::newRow("html") << "html" << "HTML";
    QTest::newRow("xml") << "xml" << "XML";
}

void TstProjects::htmlTypeAfterOpening()
{
    QFETCH(QString, type);
    QFETCH(QString, shown);
    const QString folder = m_dir.filePath(QString("htmltype/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"index.html"});
    // The row's document type is written into the HTML options, the way a saved project holds it.
    const QString path = TCFixtures::writeFile(
        folder + "/site.tcproj", QString(R"({"tcProject": 1, "html": {"files": ["index.html"], "output": "dist",
                                            "options": {"html": {"documentType": "%1"}}}})")
                                     .arg(type)
                                     .toUtf8());
    TCCompiler window;
    QVERIFY(window.projects()->openProject(path));
    TCOptionPage *page = pageOf(&window, TCLanguageId::Html);
    QList<QRadioButton *> types;
    // The two type choices carry a "type" property, which sets them apart from the page's other
    // radio buttons.
    for (QRadioButton *radio : page->findChildren<QRadioButton *>()) {
        if (radio->property("type").isValid())
            types << radio;
    }
    QCOMPARE(types.size(), 2);
    // Returns the texts of the type choices that are checked; exactly one is expected each time.
    auto ticked = [&types] {
        QStringList texts;
        for (QRadioButton *radio : types) {
            if (radio->isChecked())
                texts << radio->text();
        }
        return texts;
    };
    QCOMPARE(ticked().size(), 1);
    // The checked choice's text names the row's type, "HTML" or "XML".
    QVERIFY2(ticked().first().contains(shown), qPrintable(ticked().first()));
    // Clicked again, the chosen one stays chosen; every other radio choice of the page keeps its own.
    QMap<QRadioButton *, bool> others;
    for (QRadioButton *radio : page->findChildren<QRadioButton *>()) {
        if (!types.contains(radio))
            others.insert(radio, radio->isChecked());
    }
    for (QRadioButton *radio : types) {
        // Clicking an exclusive radio button that is already checked keeps it checked; the value
        // must not flip or clear.
        if (radio->isChecked())
            radio->click();
    }
    QCOMPARE(ticked().size(), 1);
    // The stored document type still matches the row after the click.
    QCOMPARE(page->values(TCToolId::HtmlCompressor).value("documentType").toString(), type);
    for (auto it = others.begin(); it != others.end(); ++it)
        QCOMPARE(it.key()->isChecked(), it.value());
}

void TstProjects::deletedProjectLeavesRecent()
{
    // Removes the recent list, so only this slot's three projects count.
    QSettings().remove("recentProjects");
    const QString kept = TCFixtures::writeFile(m_dir.filePath("recentgone/kept.tcproj"), "{\"tcProject\": 1}");
    const QString broken = TCFixtures::writeFile(m_dir.filePath("recentgone/broken.tcproj"), "{\"tcProject\": 1}");
    const QString gone = TCFixtures::writeFile(m_dir.filePath("recentgone/gone.tcproj"), "{\"tcProject\": 1}");
    TCCompiler window;
    // After these opens the list runs gone, broken, kept, newest first.
    for (const QString &path : {kept, broken, gone})
        QVERIFY(window.projects()->openProject(path));
    QVERIFY(QFile::remove(gone));
    // A file that exists but does not parse, unlike gone.tcproj, which no longer exists.
    TCFixtures::writeFile(broken, "{ not json");
    ModalAnswerer answerer(QMessageBox::Ok);
    // Both opens fail and each shows one box, answered Ok.
    QVERIFY(!window.projects()->openProject(gone));
    QVERIFY(!window.projects()->openProject(broken));
    QCOMPARE(answerer.count(), 2);
    // A project that is gone leaves the list; one that cannot be read stays, to be mended.
    QCOMPARE(TCProjectController::recentProjects(), (QStringList{broken, kept}));
}

void TstProjects::manyMissingFiles()
{
    // Twenty thousand missing files, so the log and the footer have to sum them up rather than
    // list them one by one.
    const int count = 20000;
    const QString folder = m_dir.filePath("manymissing");
    QStringList names;
    // Each entry is a quoted JSON string, so join() gives the body of the "files" array.
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("\"js/gone%1.js\"").arg(i);
    // One listed file is there: the tree shows it, and the footer counts it apart from the rest.
    TCFixtures::writeSources(folder, {"js/kept.js"});
    // The one file that exists is listed last.
    names << QStringLiteral("\"js/kept.js\"");
    const QString path = TCFixtures::writeFile(
        folder + "/site.tcproj",
        QString(R"({"tcProject": 1, "javascript": {"files": [%1], "output": "dist"}})").arg(names.join(", ")).toUtf8());
    TCCompiler window;
    go(&window, TCPage::Javascript);
    QVERIFY(window.projects()->openProject(path));
    // One line counts them and names the first few.
    const QStringList lines =
        window.rightWidget()->logWidget()->currentPage()->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    // The line starts with the count in the locale's number format and names exactly the first
    // MissingNamed files: gone0 through gone(MissingNamed - 1), never gone(MissingNamed).
    QVERIFY2(lines.first().startsWith(QLocale().toString(count) + " listed files do not exist") && lines.first().contains("gone0.js")
                 && lines.first().contains(QString("gone%1.js").arg(TCTreeSection::MissingNamed - 1))
                 && !lines.first().contains(QString("gone%1.js").arg(TCTreeSection::MissingNamed)),
             qPrintable(lines.first()));

    // The footer counts what the tree shows, and the missing files apart.
    TCTreeSection *section = sectionOf(&window, TCLanguageId::Javascript);
    // The footer is the section's elided label, found by its object name.
    auto *footer = section->findChild<TCLabelElited *>(QStringLiteral("footer"));
    QVERIFY(footer);
    // "1 file" counts what the tree shows; the missing files are counted apart.
    QCOMPARE(footer->text(), QString("1 file, %1 missing").arg(QLocale().toString(count)));
    QStringList shown;
    // Each item is expanded as it is visited, so folders have children to show; only file items
    // are collected.
    for (QTreeWidgetItemIterator it(section->tree()); *it; ++it) {
        section->tree()->expandItem(*it);
        if (!TCFileTree::isFolderItem(*it))
            shown << (*it)->text(0);
    }
    QCOMPARE(shown, QStringList{"kept.js"});

    // The line opens the whole list.
    QTextEdit *log = window.rightWidget()->logWidget()->currentPage();
    // The log line is found in the text document, and its character format has to be a link.
    const QTextCursor line = log->document()->find("listed files do not exist");
    QVERIFY(!line.isNull());
    QVERIFY(line.charFormat().isAnchor());
    ModalAnswerer answerer(QMessageBox::Ok);
    QString details;
    // Keeps the detailed text of the box the click opens, which holds the whole list.
    answerer.onShown([&details](QMessageBox *box) { details = box->detailedText(); });
    // The window is shown and exposed so that a mouse click can reach the log's viewport.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.rightWidget()->logWidget()->show();
    // Clicks the middle of the found line's cursor rectangle, on the link's text.
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, log->cursorRect(line).center());
    // The box is modal: the click returns once it was answered, each box it opened.
    QVERIFY2(answerer.count() == 1, qPrintable(answerer.boxes().join(" | ")));
    // One path per line: exactly count entries, in the project's order.
    const QStringList listed = details.split('\n');
    QCOMPARE(listed.size(), count);
    // Paths are shown in native separators, gone0 first and gone19999 last.
    QVERIFY2(listed.first().endsWith(QDir::toNativeSeparators("js/gone0.js")), qPrintable(listed.first()));
    QVERIFY2(listed.last().endsWith(QDir::toNativeSeparators(QString("js/gone%1.js").arg(count - 1))),
             qPrintable(listed.last()));
}

void TstProjects::windowRunEqualsCommandLine_data()
{
    // Each row holds a project text in which %OUT% stands for the output folder, plus files that
    // the run has to write.
    QTest::addColumn<QByteArray>("project");
    QTest::addColumn<QStringList>("expected");
    // Closure, Closure Stylesheets and the HTML compressor, with a merged script, a source map and
    // a renaming map.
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
    // esbuild for both JavaScript and CSS, with source maps next to the outputs.
    QTest::newRow("esbuild with source maps") << QByteArray(R"({
  "tcProject": 1,
  "javascript": {"folders": ["js"], "output": "%OUT%/js", "compiler": "esbuild",
                 "options": {"esbuild": {"target": "es2015", "sourceMap": true}}},
  "css": {"folders": ["css"], "output": "%OUT%/css", "compiler": "esbuild",
          "options": {"esbuild": {"browsers": "chrome100, safari15", "sourceMap": true}}}
}
)") << QStringList{"js/app.js", "js/app.js.map", "js/lib/util.js.map", "css/print.css.map"};
    // Only an HTML section, run through minify with its own options.
    QTest::newRow("minify") << QByteArray(R"({
  "tcProject": 1,
  "html": {"files": ["index.html", "pages/about.html"], "output": "%OUT%", "compiler": "minify",
           "options": {"minify": {"keepEndTags": true, "keepDocumentTags": true, "cssPrecision": "3"}}}
}
)") << QStringList{"index.html", "pages/about.html"};
}

void TstProjects::windowRunEqualsCommandLine()
{
    QFETCH(QByteArray, project);
    QFETCH(QStringList, expected);
    // Each row writes its own sources, so the outputs of two rows never mix.
    const QString folder = m_dir.filePath(QString("same/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder, {"js/app.js", "js/lib/util.js", "css/site.css", "css/print.css", "index.html",
                                      "pages/about.html"});
    // The two project files differ only in their output folder, so any other difference in the
    // outputs comes from how they were run.
    TCFixtures::writeFile(folder + "/cli.tcproj", QByteArray(project).replace("%OUT%", "out-cli"));
    TCFixtures::writeFile(folder + "/window.tcproj", QByteArray(project).replace("%OUT%", "out-window"));
    // The command-line run comes first and has to exit with 0; describe() reports what it printed
    // otherwise.
    const TCFixtures::ProgramRun cli = TCFixtures::runProgram({"--run", "cli.tcproj"}, folder);
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.describe()));

    TCCompiler window;
    QVERIFY(window.projects()->openProject(folder + "/window.tcproj"));
    const TCProject opened = window.projects()->windowProject();
    // Runs each section the project has, one page at a time, as a user would start a compile on
    // each page.
    for (const TCLanguageId language : TCProject::languages()) {
        if (!opened.hasSection(language))
            continue;
        go(&window, languageOf(language)->page);
        ViewerHandler viewer([](CompileResultViewer *results) { results->close(); });
        // Starting a compile shows the results viewer; the handler closes it, and the wait allows
        // up to 300000 ms for slow tools.
        tcPostEvent(&window, new TCCompileEvent(TCCompileState::Start));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.done(), 300000);
        // Delivers what the run posted before the next page is shown.
        QCoreApplication::sendPostedEvents();
    }
    const QMap<QString, QByteArray> fromCommandLine = filesUnder(folder + "/out-cli");
    const QMap<QString, QByteArray> fromWindow = filesUnder(folder + "/out-window");
    // The same relative files on both sides, then the same bytes for each; the expected names
    // guard against both sides writing nothing.
    QCOMPARE(fromWindow.keys(), fromCommandLine.keys());
    for (const QString &file : expected)
        QVERIFY2(fromWindow.contains(file), qPrintable(file));
    for (auto it = fromWindow.begin(); it != fromWindow.end(); ++it)
        QVERIFY2(it.value() == fromCommandLine.value(it.key()), qPrintable(it.key()));
}

void TstProjects::outsideAskedOncePerProject_data()
{
    QTest::addColumn<int>("answer");
    // How many questions two runs ask.
    QTest::addColumn<int>("questions"); // after two runs
    QTest::newRow("allowed") << int(QMessageBox::Yes) << 1;
    // Refused, nothing is remembered: the next run asks again.
    QTest::newRow("refused") << int(QMessageBox::No) << 2;
}

void TstProjects::outsideAskedOncePerProject()
{
    QFETCH(int, answer);
    QFETCH(int, questions);
    // The allowed list lives in the settings, so an earlier row's answer is removed before this
    // row starts.
    QSettings().remove("outsideAllowedProjects");
    const QString folder = m_dir.filePath(QString("outside/") + QTest::currentDataTag());
    TCFixtures::writeSources(folder + "/site", {"index.html"});
    // A file outside the project's folder, whose known text shows whether a run overwrote it.
    const QString home = TCFixtures::writeFile(folder + "/home/index.html", "HOME FILE");
    // "../home" resolves next to the site folder, outside the project, so a run has to ask first.
    const QByteArray text = R"({"tcProject": 1, "html": {"files": ["index.html"], "output": "../home"}})";
    const QString project = TCFixtures::writeFile(folder + "/site/site.tcproj", text);

    TCCompiler window;
    QVERIFY(window.projects()->openProject(project));
    go(&window, TCPage::Html);
    ModalAnswerer answerer{QMessageBox::StandardButton(answer)};
    for (int run = 1; run <= 2; ++run) {
        // Allowed runs compile and show the results viewer, which the handler closes.
        if (answer == QMessageBox::Yes) {
            ViewerHandler viewer([](CompileResultViewer *results) { results->close(); });
            tcPostEvent(&window, new TCCompileEvent(TCCompileState::Start));
            QTRY_VERIFY_WITH_TIMEOUT(viewer.done(), 300000);
        } else {
            // Refused runs compile nothing and say so in the log; the log is cleared first, so the
            // message found belongs to this run.
            window.rightWidget()->logWidget()->clear();
            tcPostEvent(&window, new TCCompileEvent(TCCompileState::Start));
            QTRY_VERIFY_WITH_TIMEOUT(window.rightWidget()->logWidget()->currentPage()->toPlainText().contains(
                                         "Nothing was compiled: the output"),
                                     60000);
        }
        QCoreApplication::sendPostedEvents();
    }
    // Allowed: one question, then remembered. Refused: asked on both runs.
    QCOMPARE(answerer.count(), questions);
    // The question names the output folder and says that it lies outside.
    QVERIFY2(answerer.texts().first().contains(folder + "/home") && answerer.texts().first().contains("outside"),
             qPrintable(answerer.texts().first()));
    // The outside file is overwritten only when the run was allowed.
    QCOMPARE(TCFixtures::readFile(home) != "HOME FILE", answer == QMessageBox::Yes);
    // The answer is the user's, kept in the settings; the project file is as it was.
    QCOMPARE(TCOutsideConsent::allowedProjects().size(), answer == QMessageBox::Yes ? 1 : 0);
    QCOMPARE(TCFixtures::readFile(project), text);
}

// Creates the application object and runs the private slots in declaration order, so initTestCase
// comes first.
QTEST_MAIN(TstProjects)
#include "tst_projects.moc"
#include "moc_tcurlsink.cpp"
