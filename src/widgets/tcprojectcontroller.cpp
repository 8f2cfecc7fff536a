/*
 * Keeps a project file in step with the window. windowProject reads each language's option page
 * and file tree into a TCProject, and apply writes a project back into them. m_saved holds the
 * JSON of the state last opened or saved, and isModified compares that text with the window's.
 * Project commands arrive as posted events through eventFilter. A file watcher on the project file
 * leads, after a short delay, to checkDisk, which either reloads the file or asks before
 * overwriting it; m_disk holds the file's bytes as last read or written.
 */
#include "widgets/tcprojectcontroller.h"

#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "app/tcprojectactions.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "core/tcrun.h"
#include "core/tcsitebuild.h"
#include "core/tcoutputrules.h"
#include "files/tctreesection.h"
#include "pages/tcfilepicker.h"
#include "pages/tcjspage.h"
#include "pages/tcoptionpage.h"
#include "widgets/tccompiler.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"
#include "widgets/tcwatchcontroller.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace {
// Settings key for the absolute paths of recent projects, newest first, at most RecentCount of
// them.
const QString kRecentKey = QStringLiteral("recentProjects");
// An editor or a git checkout writes the file in more than one step: read it once they are done.
constexpr int kDiskSettleMs = 200;
// Delay after the last change to an output field before the file tree is told the output changed.
constexpr int kOutputSettleMs = 500;

// A form of a path for comparing. It is absolute and cleaned, so "a/../p" seen from "/w" becomes
// "/w/p"; symbolic links are not resolved.
QString samePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString projectFilter()
{
    return TCProjectController::tr("TC Compiler Projects (*.%1)").arg(QLatin1String(TCProject::Suffix));
}

// The destination field in use: the output file of a merged page, else the output folder.
// The options' own pickers choose files, never a folder or a name to save as.
TCFilePicker *outputPicker(TCOptionPage *page, bool merged)
{
    // The first picker of the wanted mode wins; a page with none gives null.
    const TCFilePicker::Mode mode = merged ? TCFilePicker::SaveAs : TCFilePicker::SelectFolder;
    for (TCFilePicker *picker : page->findChildren<TCFilePicker *>()) {
        if (picker->mode() == mode)
            return picker;
    }
    return nullptr;
}
}

TCProjectController::TCProjectController(TCCompiler *window, QMenu *recentMenu)
    : QObject(window), m_window(window), m_recentMenu(recentMenu)
{
    // Subscribing routes the posted project and file events to eventFilter.
    tcSubscribe(this);
    if (m_recentMenu)
        connect(m_recentMenu, &QMenu::aboutToShow, this, &TCProjectController::fillRecentMenu);
    // The menu is filled now and again each time it is about to open.
    fillRecentMenu();
    // The connections are made once, to the widgets the pages hold at this moment.
    watchChanges();
    m_fileWatcher = new QFileSystemWatcher(this);
    connect(m_fileWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        // A burst of change signals leads to one check, kDiskSettleMs after the first.
        if (m_diskCheckScheduled)
            return;
        m_diskCheckScheduled = true;
        QTimer::singleShot(kDiskSettleMs, this, &TCProjectController::checkDisk);
    });
}

TCOptionPage *TCProjectController::page(TCLanguageId language) const
{
    const TCLanguage *info = TCLanguage::forLanguage(language);
    // Null when the language is unknown or its page is not an option page.
    return info ? qobject_cast<TCOptionPage *>(m_window->rightWidget()->pageWidget()->languagePage(int(info->page)))
                : nullptr;
}

TCTreeSection *TCProjectController::section(TCLanguageId language) const
{
    const TCLanguage *info = TCLanguage::forLanguage(language);
    return info ? m_window->rightWidget()->section(TCLanguage::indexOfPage(info->page)) : nullptr;
}

TCProject TCProjectController::windowProject() const
{
    // The copy starts from m_project, so fields no widget shows, such as the path and the site,
    // are kept.
    TCProject project = m_project;
    for (const TCLanguageId language : TCProject::languages()) {
        TCOptionPage *optionPage = page(language);
        TCTreeSection *tree = section(language);
        if (!optionPage || !tree)
            continue;
        TCProject::Section state = project.section(language);
        state.files = tree->sourceFiles();
        state.folders = tree->sourceFolders();
        state.exclude = tree->sourceExcluded();
        const auto *jsPage = qobject_cast<TCJSPage *>(optionPage);
        state.merged = jsPage && jsPage->isMerged();
        state.output = optionPage->outputPath();
        state.checkOutput = optionPage->checksOutput();
        state.tool = optionPage->tool();
        // Only option groups already in the section are refreshed from the page; groups the
        // section lacks are not added.
        for (auto it = state.options.begin(); it != state.options.end(); ++it)
            it.value() = optionPage->values(it.key());
        // A language the project lacks gains a section only when its widgets differ from the fresh
        // defaults, so a page that was never touched does not make the project look modified.
        if (project.hasSection(language) || !state.isFresh())
            project.setSection(state);
    }
    return project;
}

void TCProjectController::apply(const TCProject &project)
{
    for (const TCLanguageId language : TCProject::languages()) {
        TCOptionPage *optionPage = page(language);
        TCTreeSection *tree = section(language);
        if (!optionPage || !tree)
            continue;
        const TCProject::Section state = project.section(language);
        optionPage->setTool(state.tool);
        for (auto it = state.options.begin(); it != state.options.end(); ++it)
            optionPage->setValues(it.key(), it.value());
        if (auto *jsPage = qobject_cast<TCJSPage *>(optionPage))
            jsPage->setMerged(state.merged);
        optionPage->setChecksOutput(state.checkOutput);
        // Both pickers are set. The picker for the section's mode gets the output and the other is
        // emptied, so an earlier project's value does not linger there.
        for (const bool merged : {false, true}) {
            if (TCFilePicker *picker = outputPicker(optionPage, merged))
                picker->setValue(merged == state.merged ? state.output : QString());
        }
        // After the pages: a scan leaves the output out.
        tree->setSources(state.files, state.folders, state.exclude);
    }
}

bool TCProjectController::isModified() const
{
    // With no active project nothing counts as modified. The test compares JSON text, so an edit
    // that is undone no longer counts.
    return m_active && windowProject().toJson() != m_saved;
}

bool TCProjectController::openProject(const QString &path)
{
    TCProject project;
    QString error;
    if (!project.load(path, &error)) {
        QMessageBox::critical(m_window, tr("Open Project"), error, QMessageBox::Ok);
        // A project that is gone leaves Open Recent; one that cannot be read stays to be fixed.
        if (!QFileInfo::exists(path)) {
            QStringList recent = recentProjects();
            // The absolute form is removed, as that is how remember stores entries.
            recent.removeAll(QFileInfo(path).absoluteFilePath());
            QSettings().setValue(kRecentKey, recent);
        }
        return false;
    }
    adopt(project);
    return true;
}

void TCProjectController::adopt(const TCProject &project)
{
    m_project = project;
    TCLogWidget *log = m_window->rightWidget()->logWidget();
    // The earlier project's lines would read as this one's.
    log->clearAll();
    apply(project);
    for (const QString &warning : project.warnings())
        log->append(warning);
    m_active = true;
    // The baseline comes from the widgets after apply rather than from the loaded project, so
    // whatever the widgets change while taking the values does not show as an edit at once.
    m_saved = windowProject().toJson();
    rememberDisk();
    remember(project.path());
    updateTitle();
    emit projectChanged(true);
}

void TCProjectController::newProject()
{
    // A new project starts on the tools that compile today's scripts and style sheets.
    TCProject project;
    // Only languages whose site tool differs from the fresh default get a section; the others stay
    // absent.
    for (const TCLanguageId language : TCProject::languages()) {
        TCProject::Section section = TCProject::Section::fresh(language);
        section.tool = TCProject::siteTool(language);
        if (section.tool != TCProject::Section::fresh(language).tool)
            project.setSection(section);
    }
    // A new project has no path, so rememberDisk clears m_disk and watches nothing, and the
    // project does not enter the recent list until it is saved.
    m_project = project;
    apply(project);
    m_active = true;
    m_saved = windowProject().toJson();
    rememberDisk();
    updateTitle();
    emit projectChanged(true);
}

bool TCProjectController::save()
{
    if (m_project.path().isEmpty()) {
        // Cancelling the dialog leaves the path empty, and the result is false. It is true only
        // when a path was chosen and the write left nothing modified.
        promptSaveAs();
        return !m_project.path().isEmpty() && !isModified();
    }
    return saveAs(m_project.path());
}

bool TCProjectController::saveAs(const QString &path)
{
    // The refusal is checked on every save, before anything is written.
    if (const QString why = refusal(path); !why.isEmpty()) {
        QMessageBox::critical(m_window, tr("Save Project"), why, QMessageBox::Ok);
        return false;
    }
    return write(path);
}

bool TCProjectController::write(const QString &path)
{
    // The disk is compared only when writing over the project's own file. confirmOverwrite may
    // reload instead, and then nothing is written.
    const bool ownFile = !m_project.path().isEmpty() && samePath(path) == samePath(m_project.path());
    if (ownFile && changedOnDisk() && !confirmOverwrite())
        return false;
    TCProject project = windowProject();
    QString error;
    if (!project.save(path, &error)) {
        QMessageBox::critical(m_window, tr("Save Project"), error, QMessageBox::Ok);
        return false;
    }
    // The written project, with its possibly new path, becomes the current one, and its JSON
    // becomes the baseline.
    m_project = project;
    m_active = true;
    m_saved = project.toJson();
    rememberDisk();
    remember(path);
    updateTitle();
    emit projectChanged(false);
    return true;
}

QString TCProjectController::refusal(const QString &path) const
{
    const QString target = samePath(path);
    const QString shown = QDir::toNativeSeparators(path);
    const TCProject project = windowProject();
    for (const TCLanguageId language : TCProject::languages()) {
        const TCLanguage *info = TCLanguage::forLanguage(language);
        TCTreeSection *tree = section(language);
        // Only languages the project holds are checked.
        if (!project.hasSection(language) || !info || !tree)
            continue;
        const TCProject::Section state = project.section(language);
        const TCFileSet files = tree->fileSet();
        // Each source of the section's file set is compared with the target.
        for (const QString &file : files.files()) {
            if (samePath(file) == target)
                return tr("\"%1\" is one of the project's %2 sources: a project is never saved over a source.")
                    .arg(shown, info->logTitle());
        }
        if (state.output.isEmpty())
            continue;
        const TCRunRequest request = TCProject::runRequest(state, files);
        // A merged section has a single output file: the request's destination.
        if (state.merged && samePath(request.destination) == target)
            return tr("\"%1\" is the project's merged %2 output: a project is never saved over an output.")
                .arg(shown, info->logTitle());
        if (state.merged)
            continue;
        // The outputs as a run places them: a listed file outside the root moves every one.
        const TCOutputRules rules(request.root, request.destination, request.files);
        for (const QString &file : request.files) {
            // Each listed source is mapped to its output path, and that path is compared with the
            // target.
            if (samePath(rules.outputPath(file)) == target)
                return tr("\"%1\" is one of the project's %2 outputs: a project is never saved over an output.")
                    .arg(shown, info->logTitle());
        }
    }
    return QString();
}

bool TCProjectController::readDisk(QByteArray *bytes) const
{
    QFile file(m_project.path());
    // An empty path or an unreadable file gives false and leaves the bytes untouched.
    if (m_project.path().isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

void TCProjectController::rememberDisk()
{
    // With no readable file m_disk is emptied; a file that appears later then differs from it and
    // counts as changed.
    if (!readDisk(&m_disk))
        m_disk.clear();
    // The earlier path is dropped, so only the current project file is watched.
    if (!m_fileWatcher->files().isEmpty())
        m_fileWatcher->removePaths(m_fileWatcher->files());
    // Only an existing file is added to the watcher.
    if (!m_project.path().isEmpty() && QFileInfo::exists(m_project.path()))
        m_fileWatcher->addPath(m_project.path());
}

bool TCProjectController::changedOnDisk() const
{
    // A file that is gone holds no one's edits: saving makes it again.
    QByteArray bytes;
    return readDisk(&bytes) && bytes != m_disk;
}

bool TCProjectController::confirmOverwrite()
{
    // While the box runs its own event loop the watcher may fire; the flag keeps checkDisk from
    // asking a second time.
    m_askingDisk = true;
    QMessageBox box(QMessageBox::Warning, tr("Project Changed"),
                    tr("The project file \"%1\" was changed outside the window. Reload it (the window's changes "
                       "are lost), overwrite it with the window's project (the other changes are lost), or cancel?")
                        .arg(QDir::toNativeSeparators(m_project.path())),
                    QMessageBox::NoButton, m_window);
    QPushButton *reload = box.addButton(tr("Reload"), QMessageBox::DestructiveRole);
    QPushButton *overwrite = box.addButton(tr("Overwrite"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    m_askingDisk = false;
    if (box.clickedButton() == reload) {
        // After a reload there is nothing of the window left to write, so the caller is told not
        // to write.
        reloadFromDisk();
        return false;
    }
    // Cancel, or closing the box, gives false.
    if (box.clickedButton() != overwrite)
        return false;
    // The edits seen now are the ones the user chose to write over.
    readDisk(&m_disk);
    return true;
}

void TCProjectController::checkDisk()
{
    // The flag is cleared first, so a change made during this check schedules a new one.
    m_diskCheckScheduled = false;
    const QString path = m_project.path();
    if (!m_active || path.isEmpty())
        return;
    // A file replaced by renaming is no longer the one watched.
    if (!m_fileWatcher->files().contains(path) && QFileInfo::exists(path))
        m_fileWatcher->addPath(path);
    if (m_askingDisk || !changedOnDisk())
        return;
    // The window's edits would be lost by a reload, so the user chooses. Reload is handled inside
    // confirmOverwrite.
    if (isModified()) {
        if (confirmOverwrite())
            saveAs(path);
        return;
    }
    // Nothing in the window would be lost: the file as it is now takes its place.
    TCProject project;
    QString error;
    TCLogWidget *log = m_window->rightWidget()->logWidget();
    // An unreadable file leaves the window as it is. m_disk is not updated, so the file still
    // counts as changed at the next check.
    if (!project.load(path, &error)) {
        log->append(tr("The project file was changed outside the window and cannot be read now: %1").arg(error));
        return;
    }
    reloadFromDisk(&project);
    log->append(tr("The project file was changed outside the window and was read again."));
}

void TCProjectController::reloadFromDisk(const TCProject *read)
{
    // The same project, read again: a watch goes on with what the file says now.
    const bool watching = m_window->watch()->isWatching();
    if (read)
        adopt(*read);
    else if (!openProject(m_project.path()))
        return;
    if (watching)
        m_window->watch()->start();
}

void TCProjectController::addSiteFolder(const QString &folder)
{
    // A cancelled folder dialog gives an empty path.
    if (folder.isEmpty())
        return;
    // Added to what each section holds: its earlier files and folders stay.
    for (const TCLanguageId language : TCProject::languages()) {
        TCTreeSection *tree = section(language);
        if (!tree)
            continue;
        // A section the site starts gets the site's tool; one already in use keeps its own.
        TCOptionPage *optionPage = page(language);
        if (optionPage && tree->sourceFiles().isEmpty() && tree->sourceFolders().isEmpty())
            optionPage->setTool(TCProject::siteTool(language));
        QStringList folders = tree->sourceFolders();
        bool listed = false;
        for (const QString &held : folders)
            listed = listed || samePath(held) == samePath(folder);
        if (!listed)
            folders << folder;
        // The tree keeps its files and exclusions and gets the longer folder list.
        tree->setSources(tree->sourceFiles(), folders, tree->sourceExcluded());
    }
}

bool TCProjectController::buildSite()
{
    const TCProject project = windowProject();
    if (!project.hasSite()) {
        QMessageBox::information(m_window, tr("Build Site"),
                                 tr("This project has no \"site\". Add one to the project file, for example "
                                    "\"site\": {\"output\": \"dist\"}, to build the whole site into one folder."),
                                 QMessageBox::Ok);
        return false;
    }
    TCLogWidget *log = m_window->rightWidget()->logWidget();
    log->clear();
    log->append(tr("Building the site into \"%1\".").arg(QDir::toNativeSeparators(project.site().output)));
    TCSiteBuild build(project);
    // A range of 0 to 0 shows a busy indicator, and a minimum duration of 0 shows the dialog at
    // once.
    QProgressDialog progress(tr("Building the site..."), tr("Stop"), 0, 0, m_window);
    progress.setWindowTitle(tr("Build Site"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Stop asks the build to stop; wasStopped later picks the summary's wording.
    connect(&progress, &QProgressDialog::canceled, &build, &TCSiteBuild::stop);
    int compiled = 0;
    int failed = 0;
    int upToDate = 0;
    int copied = 0;
    int removed = 0;
    // Each section's run, whose files the results window lists once the build is over.
    QList<QPointer<TCRun>> runs;
    QElapsedTimer clock;
    clock.start();
    // These lambdas capture the function's locals by reference, and rely on the nested event loop
    // keeping this frame alive until the build ends. The connections from build go away when build
    // is destroyed at return.
    connect(&build, &TCSiteBuild::runStarting, this, [&](TCRun *run) {
        runs << run;
        connect(run, &TCRun::fileStarted, &progress, [&progress, &project](const QString &file) {
            progress.setLabelText(tr("Compiling %1").arg(project.storedPath(file)));
        });
        connect(run, &TCRun::fileRecorded, this, [&, run](const QString &file) {
            // A recorded file counts as compiled only when the run's result lists it as
            // successful; otherwise it counts as failed and its report is logged.
            if (run->result().successful().contains(file)) {
                ++compiled;
                return;
            }
            ++failed;
            log->append(run->result().fileReport(file));
        });
    });
    connect(&build, &TCSiteBuild::upToDate, this, [&upToDate] { ++upToDate; });
    connect(&build, &TCSiteBuild::copied, this, [&copied] { ++copied; });
    connect(&build, &TCSiteBuild::removed, this, [&removed] { ++removed; });
    connect(&build, &TCSiteBuild::missing, this, [&](TCLanguageId, const QString &file) {
        ++failed;
        log->append(tr("%1: missing").arg(project.storedPath(file)));
    });
    connect(&build, &TCSiteBuild::copyFailed, this, [&](const QString &source, const QString &why) {
        ++failed;
        log->append(tr("%1: not copied: %2").arg(project.storedPath(source), why));
    });
    connect(&build, &TCSiteBuild::note, log, &TCLogWidget::append);
    QEventLoop loop;
    connect(&build, &TCSiteBuild::ended, &loop, &QEventLoop::quit);
    build.start();
    // start may end the build before it returns. Entering the loop then would wait for an ended
    // signal that has already gone out.
    if (!build.hasEnded())
        loop.exec();
    // reset closes the progress dialog.
    progress.reset();
    // After an error there is no summary and no results window.
    if (!build.error().isEmpty()) {
        QMessageBox::critical(m_window, tr("Build Site"), build.error(), QMessageBox::Ok);
        return false;
    }
    qint64 gzipBytes = 0;
    qint64 brotliBytes = 0;
    for (const TCSiteBuild::Compressed &sizes : build.compressedCopies()) {
        // Negative sizes count as zero in the totals.
        gzipBytes += qMax<qint64>(sizes.gzipBytes, 0);
        brotliBytes += qMax<qint64>(sizes.brotliBytes, 0);
    }
    // For example: "Built the site: 3 compiled, 0 failed, 5 up to date, 2 copied, 0 removed."
    QString summary = tr("%1 the site: %2 compiled, %3 failed, %4 up to date, %5 copied, %6 removed.")
                          .arg(build.wasStopped() ? tr("Stopped building") : tr("Built"))
                          .arg(compiled)
                          .arg(failed)
                          .arg(upToDate)
                          .arg(copied)
                          .arg(removed);
    if (project.site().gzip)
        summary += tr(" gzip: %1.").arg(CompileResult::bytesText(gzipBytes));
    if (project.site().brotli)
        summary += tr(" brotli: %1.").arg(CompileResult::bytesText(brotliBytes));
    log->append(summary);

    CompileResult result;
    // The results are given the project's folder as their root.
    result.setRoot(QDir::cleanPath(QFileInfo(project.path()).absolutePath()));
    for (const QPointer<TCRun> &run : qAsConst(runs)) {
        if (run)
            result.append(run->result());
    }
    for (const QString &file : result.successful()) {
        // Compressed sizes are looked up by each file's output path.
        const TCSiteBuild::Compressed sizes = build.compressed(result.outputPath(file));
        result.setCompressedSizes(file, sizes.gzipBytes, sizes.brotliBytes);
    }
    result.setElapsedMs(clock.elapsed());
    result.setMessage(summary);
    // Nothing compiled (all up to date, or only copies): the summary says it all.
    if (result.allFiles().isEmpty())
        return true;
    // Queueing files again means nothing to a build: the next build takes what changed.
    if (CompileResultViewer::showResult(m_window, result, false) == CompileResultViewer::OpenDestination
        && !QDesktopServices::openUrl(QUrl::fromLocalFile(project.site().output)))
        log->append(tr("The output folder \"%1\" could not be opened: the desktop has no program for it.")
                        .arg(project.site().output));
    return true;
}

bool TCProjectController::confirmDiscard()
{
    // With nothing to lose the caller goes on without a question.
    if (!isModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        m_window, tr("Save Project"),
        tr("The project \"%1\" has changes that are not saved. Save them?").arg(m_project.name()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // The save's result is passed on, so a failed or cancelled save stops the caller too.
    if (answer == QMessageBox::Save)
        return save();
    // Cancel, or closing the box, gives false.
    return answer == QMessageBox::Discard;
}

bool TCProjectController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCAppEvent::EventType) {
        switch (static_cast<TCAppEvent *>(event)->action()) {
        // A new project replaces the window's state, so unsaved changes are offered for saving
        // first.
        case TCProjectAction::New:
            if (confirmDiscard())
                newProject();
            break;
        // promptOpen asks about unsaved changes itself.
        case TCProjectAction::Open: promptOpen(); break;
        case TCProjectAction::Save: save(); break;
        case TCProjectAction::SaveAs: promptSaveAs(); break;
        case TCProjectAction::AddSiteFolder: promptSiteFolder(); break;
        case TCProjectAction::BuildSite: buildSite(); break;
        default: break;
        }
    } else if (event->type() == TCFileEvent::EventType) {
        auto *file = static_cast<TCFileEvent *>(event);
        // Recent entries post this event, so they pass the same unsaved-changes question before
        // opening.
        if (file->kind() == TCProjectAction::OpenRecent && confirmDiscard())
            openProject(file->path());
    }
    // The event is passed on, not consumed.
    return QObject::eventFilter(watched, event);
}

void TCProjectController::promptOpen()
{
    if (!confirmDiscard())
        return;
    // The dialog starts in the current project's folder, or in its default place when there is no
    // project file.
    const QString start = m_project.path().isEmpty() ? QString() : QFileInfo(m_project.path()).path();
    const QString path = QFileDialog::getOpenFileName(m_window, tr("Open Project"), start, projectFilter());
    if (!path.isEmpty())
        openProject(path);
}

void TCProjectController::promptSaveAs()
{
    // A project with no file is offered its name in the user's documents folder.
    QString start = m_project.path();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                + m_project.name() + QLatin1Char('.') + QLatin1String(TCProject::Suffix);
    // The dialog would check the name as typed, before the suffix is added: the question is asked here.
    QString path = QFileDialog::getSaveFileName(m_window, tr("Save Project As"), start, projectFilter(), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    // The suffix is added only when the name has none: "site" gains it, while "site.json" is kept
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(TCProject::Suffix);
    // The refusal is checked on the final name, after any suffix is added.
    if (const QString why = refusal(path); !why.isEmpty()) {
        QMessageBox::critical(m_window, tr("Save Project As"), why, QMessageBox::Ok);
        return;
    }
    if (QFileInfo::exists(path)
        && QMessageBox::question(m_window, tr("Save Project As"),
                                 tr("\"%1\" already exists. Replace it?").arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // write rather than saveAs, since the refusal has just been checked.
    write(path);
}

void TCProjectController::promptSiteFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(m_window, tr("Add Site Folder"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    addSiteFolder(folder);
}

QStringList TCProjectController::recentProjects()
{
    return QSettings().value(kRecentKey).toStringList();
}

void TCProjectController::remember(const QString &path)
{
    // The path is stored in absolute form, moved to the front if already listed, and the list is
    // cut to RecentCount entries.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = recentProjects();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    QSettings().setValue(kRecentKey, QStringList(recent.mid(0, RecentCount)));
}

void TCProjectController::fillRecentMenu()
{
    if (!m_recentMenu)
        return;
    // The menu is rebuilt each time from settings, so paths added or removed since the last time
    // show up.
    m_recentMenu->clear();
    const QStringList recent = recentProjects();
    for (const QString &path : recent) {
        QAction *action = m_recentMenu->addAction(QDir::toNativeSeparators(path));
        // The path is captured by value. Posting an event, rather than opening directly, sends the
        // choice through eventFilter and its unsaved-changes question.
        connect(action, &QAction::triggered, this, [this, path] {
            tcPostEvent(this, new TCFileEvent(TCProjectAction::OpenRecent, path, false));
        });
    }
    if (recent.isEmpty())
        m_recentMenu->addAction(tr("No Recent Projects"))->setEnabled(false);
}

void TCProjectController::watchChanges()
{
    // Every widget a project keeps says when it changes; the check compares bytes, so
    // undoing a change clears the mark again.
    for (const TCLanguageId language : TCProject::languages()) {
        TCTreeSection *tree = section(language);
        if (tree)
            connect(tree, &TCTreeSection::sourcesChanged, this, &TCProjectController::scheduleCheck);
        TCOptionPage *optionPage = page(language);
        if (!optionPage)
            continue;
        if (tree) {
            // A scanned folder's files inside the chosen output are outputs, not sources; read
            // once the typing is done, not at every key.
            auto *settle = new QTimer(this);
            settle->setSingleShot(true);
            settle->setInterval(kOutputSettleMs);
            connect(settle, &QTimer::timeout, tree, &TCTreeSection::outputChanged);
            for (const bool merged : {false, true}) {
                if (TCFilePicker *picker = outputPicker(optionPage, merged))
                    connect(picker, &TCFilePicker::textChanged, settle, QOverload<>::of(&QTimer::start));
            }
        }
        // Every button, line edit, text edit and combo box on the page marks a possible change.
        for (QAbstractButton *button : optionPage->findChildren<QAbstractButton *>())
            connect(button, &QAbstractButton::toggled, this, &TCProjectController::scheduleCheck);
        for (QLineEdit *edit : optionPage->findChildren<QLineEdit *>())
            connect(edit, &QLineEdit::textChanged, this, &TCProjectController::scheduleCheck);
        for (QTextEdit *edit : optionPage->findChildren<QTextEdit *>())
            connect(edit, &QTextEdit::textChanged, this, &TCProjectController::scheduleCheck);
        for (QComboBox *combo : optionPage->findChildren<QComboBox *>())
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &TCProjectController::scheduleCheck);
    }
}

void TCProjectController::scheduleCheck()
{
    // Nothing is checked while no project is active, and signals that come while a check is
    // pending add no second one.
    if (!m_active || m_checkScheduled)
        return;
    m_checkScheduled = true;
    // A zero delay runs the check after the current events, so the many signals from one apply
    // lead to one isModified.
    QTimer::singleShot(0, this, [this] {
        m_checkScheduled = false;
        updateTitle();
    });
}

void TCProjectController::updateTitle()
{
    if (!m_active)
        return;
    m_modified = isModified();
    // Two projects of one name (every site's "site") differ by their folder.
    QString name = m_project.name();
    if (!m_project.path().isEmpty()) {
        QString folder = QFileInfo(m_project.path()).absolutePath();
        const QString home = QDir::homePath();
        // The home folder becomes "~": with home "/home/u", "/home/u/web" shows as "~/web". The
        // added "/" keeps "/home/u2" from matching.
        if (folder == home || folder.startsWith(home + QLatin1Char('/')))
            folder = QLatin1Char('~') + folder.mid(home.size());
        name = tr("%1 (%2)").arg(name, QDir::toNativeSeparators(folder));
    }
    // Qt shows "[*]" as the modified mark only while windowModified is true.
    m_window->setWindowTitle(tr("%1[*] — %2").arg(name, QCoreApplication::applicationName()));
    m_window->setWindowModified(m_modified);
}
