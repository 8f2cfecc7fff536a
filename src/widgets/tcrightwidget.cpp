/*
 * Builds the workspace: one tree section per language in a tree group, then a column of tool bar,
 * option pages, watch status and activity log, with the file panel floating over the pages. Events
 * reaching eventFilter drive it: page events switch the current section, compile events start runs
 * or feed the log, app events open file dialogs or a changed-only run, and file events add files
 * to the current section. A run request sets m_compiling and defers compile by a timer, and
 * compile clears the flag on every return, so requests made during a run or while watching are
 * dropped. compile checks files, output, refusal and consent in turn, runs the tools, records the
 * run for a saved project, then acts on the results viewer's choice.
 */
#include "widgets/tcrightwidget.h"
#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "app/tcprojectactions.h"
#include "app/tcwidget.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "compilers/tcrundialogs.h"
#include "compilers/tcwatchstatus.h"
#include "core/compileresult.h"
#include "core/tcuptodate.h"
#include "files/tcfileinfo.h"
#include "files/tcfiletree.h"
#include "files/tcsectiondrop.h"
#include "files/tctreegroup.h"
#include "files/tctreesection.h"
#include "pages/tclanguagepage.h"
#include "widgets/tcoutsideconsent.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tctoolbar.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TCRightWidget::TCRightWidget(QWidget *parent) : QWidget(parent)
{
    tcSubscribe(this);
    m_rootLayout = new QHBoxLayout;
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);

    m_group = new TCTreeGroup;
    m_rootLayout->addWidget(m_group);
    // One section per language in TCLanguage::all() order, so index i of m_sections is language i;
    // section(), missingKey and pageChanged all rely on that match.
    for (const TCLanguage &language : TCLanguage::all()) {
        auto *section = new TCTreeSection(language.fileType);
        section->setTitle(language.filesTitle());
        m_sections.append(section);
        m_group->addWidget(section);
    }

    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new TCToolBar;
    m_column->addWidget(m_toolBar);
    m_pageRow = new QHBoxLayout;
    m_pageRow->setContentsMargins(0, 0, 0, 0);
    m_pageRow->setSpacing(0);
    m_pages = new TCPageWidget;
    m_pageRow->addWidget(m_pages);
    // The pages take the spare height; the log keeps the height its grip asks for.
    m_column->addLayout(m_pageRow, 1);
    m_watchStatus = new TCWatchStatus;
    m_watchStatus->hide();
    m_column->addWidget(m_watchStatus);
    m_log = new TCLogWidget;
    m_column->addWidget(m_log);
    // A child of the pages, outside any layout, so it floats over them.
    m_fileInfo = new TCFileInfo(m_pages);
    m_rootLayout->addLayout(m_column);
    setLayout(m_rootLayout);

    // Per section, the tree's current item feeds the file panel, files left out by a drop or a
    // listing go to the log, and missing-file messages become marked lines keyed by the section's
    // index.
    for (int i = 0; i < m_sections.size(); ++i) {
        TCTreeSection *section = m_sections.at(i);
        connect(section->tree(), &QTreeWidget::currentItemChanged, this, &TCRightWidget::__treeItemChanged);
        connect(new TCSectionDrop(section), &TCSectionDrop::leftOut, m_log, &TCLogWidget::append);
        connect(section, &TCTreeSection::leftOut, m_log, &TCLogWidget::append);
        connect(section, &TCTreeSection::missingListed, m_log,
                [this, i](const QString &message) { m_log->appendMarked(i, message, missingKey(i)); });
        // The output path is read from the language's page each time the section asks, not copied
        // now, so later edits on the page are seen.
        const TCLanguagePage *page = m_pages->languagePage(int(TCLanguage::all().at(i).page));
        section->setOutputPathSource([page] { return page->outputPath(); });
    }
    // A click on a marked line finds the section whose key matches: for example "missing-2" shows
    // the missing files of the third section.
    connect(m_log, &TCLogWidget::markedLineClicked, this, [this](const QString &key) {
        for (int i = 0; i < m_sections.size(); ++i) {
            if (key == missingKey(i))
                m_sections.at(i)->showMissing();
        }
    });
    m_fileInfo->show();
}

QString TCRightWidget::missingKey(int section)
{
    // For section 1 this gives "missing-1"; the same text is the key given to appendMarked and the
    // one compared when a marked line is clicked.
    return QStringLiteral("missing-%1").arg(section);
}

TCTreeSection *TCRightWidget::currentSection() const
{
    // On the Home page the group is only disabled, so this still returns the last language's
    // section.
    return m_group->currentWidget();
}

void TCRightWidget::setCurrentDirectory(const QString &folder)
{
    // Goes to whichever section is current, which is the last language page shown.
    currentSection()->addFolder(folder, false);
}

void TCRightWidget::__treeItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // The item's tooltip holds the path the panel shows; a null current item leaves the panel as
    // it was.
    if (current)
        m_fileInfo->setFilePath(current->data(0, Qt::ToolTipRole).toString());
}

void TCRightWidget::pageChanged(unsigned int page)
{
    // Home disables the group but keeps its current section; a language page selects its own
    // section; a page that is neither (index below zero) changes neither.
    if (page == TCPage::Home) {
        m_group->setEnabled(false);
    } else if (const int index = TCLanguage::indexOfPage(page); index >= 0) {
        m_group->setEnabled(true);
        m_group->setCurrentWidget(m_sections.at(index));
    }
    // The panel is refreshed from whichever section is now current: its selected item's path, or
    // cleared when nothing is selected.
    if (QTreeWidgetItem *item = currentSection()->tree()->currentItem())
        m_fileInfo->setFilePath(item->data(0, Qt::ToolTipRole).toString());
    else
        m_fileInfo->clearAll();
    // Raised again so the floating panel stays above the pages after the switch.
    m_fileInfo->raise();
}

bool TCRightWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (int(event->type())) {
    case TCPageEvent::EventType:
        pageChanged(static_cast<TCPageEvent *>(event)->page());
        break;
    case TCCompileEvent::EventType: {
        auto *compile = static_cast<TCCompileEvent *>(event);
        // Start asks for a full run with the event's message; ErrorOutput streams into the log
        // live; FileDone adds a per-file report; other states are ignored.
        if (compile->state() == TCCompileState::Start) {
            requestCompilation(false, compile->message());
        } else if (compile->state() == TCCompileState::ErrorOutput) {
            m_log->appendLive(compile->message());
        } else if (compile->state() == TCCompileState::FileDone) {
            m_log->appendFileReport(compile->message());
        }
        break;
    }
    case TCAppEvent::EventType: {
        const unsigned int action = static_cast<TCAppEvent *>(event)->action();
        if (action == TCAction::OpenFiles)
            chooseFiles();
        else if (action == TCAction::OpenFolder)
            chooseFolder();
        else if (action == TCProjectAction::RunChanged)
            requestCompilation(true, TCCompileEvent(TCCompileState::Start).message());
        break;
    }
    case TCFileEvent::EventType: {
        auto *file = static_cast<TCFileEvent *>(event);
        if (file->kind() == TCFileKind::Files)
            currentSection()->addFiles(file->files(), file->flag());
        else if (file->kind() == TCFileKind::Folder)
            currentSection()->addFolder(file->path(), file->flag());
        break;
    }
    default:
        break;
    }
    // Nothing is consumed here: the base filter's answer is returned, so other handlers still see
    // these events.
    return QWidget::eventFilter(watched, event);
}

void TCRightWidget::chooseFolder()
{
    const TCFileSet files = currentSection()->fileSet();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Choose Folder"), files.root(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        tcPostEvent(this, new TCFileEvent(TCFileKind::Folder, folder, false));
}

void TCRightWidget::chooseFiles()
{
    const TCFileSet files = currentSection()->fileSet();
    const QStringList chosen = QFileDialog::getOpenFileNames(this, tr("Choose Files"), files.root(),
                                                             files.openFilter());
    if (!chosen.isEmpty())
        tcPostEvent(this, new TCFileEvent(TCFileKind::Files, chosen, true));
}

void TCRightWidget::requestCompilation(bool changedOnly, const QString &message)
{
    // A second request (a double click, Ctrl+R twice) before the first run and its results
    // are done would start another run over the same files; while watching, the watch compiles.
    if (m_compiling || m_watching)
        return;
    // Set before the timer, so a second request within the 50 ms wait is already refused.
    m_compiling = true;
    m_startMessage = message;
    QTimer::singleShot(50, this, changedOnly ? &TCRightWidget::__startChangedCompilation
                                             : &TCRightWidget::__startCompilation);
}

void TCRightWidget::__startCompilation()
{
    compile(false);
}

void TCRightWidget::__startChangedCompilation()
{
    compile(true);
}

void TCRightWidget::compile(bool changedOnly)
{
    // Clears m_compiling on every return below, the early ones included, and only after the
    // results viewer has closed.
    const auto idle = qScopeGuard([this] { m_compiling = false; });
    const int page = m_pages->currentPage();
    if (page == TCPage::Home)
        return;
    // May be null for a page TCLanguage does not know; then no tool runs, but the checks, records
    // and viewer still go on with an empty result.
    const TCLanguage *language = TCLanguage::forPage(unsigned(page));
    // Without a project path source the run is treated as having no project: no records and no
    // changed-only runs.
    const QString project = m_projectPath ? m_projectPath() : QString();
    // Files added to a listed folder since it was scanned count as changed, as for --run.
    if (changedOnly && !project.isEmpty())
        currentSection()->rescan();
    TCFileSet files = currentSection()->fileSet();
    if (files.isEmpty())
        return;
    if (m_pages->outputPath().isEmpty()) {
        QMessageBox::critical(this, QString(), tr("Please choose an output destination folder."),
                              QMessageBox::Ok);
        return;
    }
    // Said before any tool starts: every file would fail with the same message.
    if (const QString why = m_pages->refusal(); !why.isEmpty()) {
        QMessageBox::critical(this, QString(), tr("%1 Nothing was compiled.").arg(why), QMessageBox::Ok);
        return;
    }
    // Destination and compiler mode must be set before runRequest builds the request from the file
    // set.
    files.setDestination(m_pages->outputPath());
    files.setMode(m_pages->compilerId());
    TCRunRequest request = m_pages->runRequest(files);
    // A refused consent leaves only a log line, with no message box.
    if (!TCOutsideConsent::allowed(this, project, request.destination)) {
        m_log->append(tr("Nothing was compiled: the output \"%1\" lies outside the project's folder.")
                          .arg(QDir::toNativeSeparators(request.destination)));
        return;
    }
    if (changedOnly) {
        // A changed-only run needs a saved project for its records; without one it stops silently.
        if (project.isEmpty())
            return;
        // The project's records keep only the files that changed since the run they recorded.
        request.files = TCUpToDate(project).changed(request);
        if (request.files.isEmpty()) {
            m_log->append(tr("Every %1 file is up to date: nothing to compile.")
                              .arg(language ? language->logTitle() : QString()));
            return;
        }
        // The last good merged file stays until every piece compiles.
        request.mergedOnlyWhole = true;
    }
    // The log is cleared only here, once a run will start, so a refused request leaves the earlier
    // log in place.
    m_log->clear();
    m_log->append(m_startMessage);

    CompileResult result;
    if (language)
        result = TCRunDialogs::compile(this, request);
    // The run is recorded even when its result is empty or an error, as long as there is a
    // project.
    if (!project.isEmpty()) {
        TCUpToDate records(project);
        records.recordRun(request, result);
        records.save();
    }
    // A run refused before its first file has nothing to sum up: its box says why.
    if (!result.successful().isEmpty() || !result.failed().isEmpty())
        m_log->append(result.summary());
    if (result.isError()) {
        QMessageBox::critical(this, QString(), result.message(), QMessageBox::Ok);
        return;
    }

    QStringList queue;
    switch (CompileResultViewer::showResult(this, result)) {
    case CompileResultViewer::OpenDestination: {
        // A merged run's destination is the output file itself: open the folder
        // that holds it rather than handing a script to the desktop to run, also
        // when the run wrote no file there.
        const QString merged = result.mergedFile();
        // For example a merged file "/out/site.js" opens "/out"; without a merged file the set's
        // destination folder opens.
        const QString folder = merged.isEmpty() ? files.destination() : QFileInfo(merged).absolutePath();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            m_log->append(tr("The output folder \"%1\" could not be opened: the desktop has no program for it.")
                              .arg(folder));
        return;
    }
    case CompileResultViewer::QueuePending: queue = result.pending(); break;
    case CompileResultViewer::QueueFailed: queue = result.failed(); break;
    case CompileResultViewer::QueuePendingAndFailed: queue = result.pending() + result.failed(); break;
    default: break;
    }
    // Posted even when the queue is empty; eventFilter passes it to addFiles of the current
    // section with the flag false.
    tcPostEvent(this, new TCFileEvent(TCFileKind::Files, queue, false));
}

void TCRightWidget::paintEvent(QPaintEvent *)
{
    tcPaintStyled(this);
}
