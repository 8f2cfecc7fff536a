/*
 * Runs watch mode for the window's open, saved project. start() asks consent for each section's
 * output, builds a TCWatcher over the sections' files, folders and outputs, and queues a first
 * look at everything out of date. Changes from the watcher gather in m_pending. next() turns them
 * into jobs through collect() only when no run is under way and no job is left, then starts one
 * TCRun at a time. Each run's handlers log its files, keep recent failures for their marked lines,
 * save up-to-date records and call next() again.
 */
#include "widgets/tcwatchcontroller.h"

#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "app/tcprojectactions.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "compilers/tcwatchstatus.h"
#include "core/tcfolderwalk.h"
#include "core/tcproject.h"
#include "core/tcrun.h"
#include "core/tcuptodate.h"
#include "core/tcwatcher.h"
#include "widgets/tccompiler.h"
#include "widgets/tcprojectcontroller.h"
#include "widgets/tcoutsideconsent.h"
#include "widgets/tcrightwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace {
QString clockText()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}
}

TCWatchController::TCWatchController(TCCompiler *window) : QObject(window), m_window(window)
{
    // Subscribing routes application events to eventFilter, which starts or stops watching on the
    // StartWatching and StopWatching project actions.
    tcSubscribe(this);
    connect(m_window->rightWidget()->watchStatus(), &TCWatchStatus::failureClicked, this,
            &TCWatchController::showFailure);
    connect(m_window->rightWidget()->logWidget(), &TCLogWidget::markedLineClicked, this,
            &TCWatchController::showMarked);
}

TCWatchController::~TCWatchController()
{
    // The window around it is mostly gone: a run stopped now reports to no one.
    if (m_run)
        disconnect(m_run.get(), nullptr, this, nullptr);
}

// Empty when not watching.
QStringList TCWatchController::watchedFiles() const
{
    return m_watcher ? m_watcher->files() : QStringList();
}

// Acts on the event but never consumes it; the result is always left to the base class.
bool TCWatchController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCAppEvent::EventType) {
        const unsigned int action = static_cast<TCAppEvent *>(event)->action();
        if (action == TCProjectAction::StartWatching)
            start();
        else if (action == TCProjectAction::StopWatching)
            stop();
    }
    return QObject::eventFilter(watched, event);
}

// Returns false and changes nothing when already watching, when no project is open, or when it has
// no saved path. Consent is asked per language in order; the first refusal returns before any
// state is touched. A language without a section is asked with an empty output.
bool TCWatchController::start()
{
    TCProjectController *projects = m_window->projects();
    if (isWatching() || !projects->hasProject() || projects->path().isEmpty())
        return false;
    const TCProject project = projects->windowProject();
    for (const TCLanguageId language : TCProject::languages()) {
        const QString output = project.hasSection(language) ? project.section(language).output : QString();
        if (!TCOutsideConsent::allowed(m_window, projects->path(), output))
            return false;
    }
    // Set before the watcher so that collect() and shownPath() use this path for the whole watch,
    // even if the window's project changes.
    m_project = projects->path();
    m_watcher = std::make_unique<TCWatcher>();
    QStringList files;
    QStringList folders;
    QStringList outputs;
    for (const TCLanguageId language : TCProject::languages()) {
        if (!project.hasSection(language))
            continue;
        const TCProject::Section section = project.section(language);
        files << section.files;
        // A file the options name (externs, flag files) is an input of every file of the section.
        files << TCUpToDate::namedFiles(TCProject::runRequest(section, TCFileSet()).toolArguments);
        folders << section.folders;
        if (!section.output.isEmpty())
            outputs << section.output;
    }
    m_watcher->watch(files, folders, outputs);
    connect(m_watcher.get(), &TCWatcher::changed, this, &TCWatchController::changed);
    connect(m_watcher.get(), &TCWatcher::note, m_window->rightWidget()->logWidget(), &TCLogWidget::append);
    connect(m_watcher.get(), &TCWatcher::said, m_window->rightWidget()->logWidget(), &TCLogWidget::append);
    m_window->rightWidget()->watchStatus()->showStatus(tr("Watching %1").arg(project.name()), false);
    emit watchingChanged(true);
    beginCompile();
    // The first look passes no changes, so collect() keeps every file the records call out of date
    // instead of only the changed ones.
    m_jobs = collect(nullptr);
    next();
    return true;
}

void TCWatchController::stop()
{
    // Resetting m_watcher makes isWatching() false, so a next() reached later from a leftover
    // signal returns at once.
    if (!isWatching())
        return;
    m_watcher.reset();
    m_jobs.clear();
    m_pending.clear();
    m_known.clear();
    m_withoutOutput.clear();
    if (m_run) {
        // Ended here: its outputs so far stay, without records, so the next look compiles them.
        disconnect(m_run.get(), nullptr, this, nullptr);
        m_run->stop();
        // The unique_ptr is emptied so next() may start a new run, and destruction is deferred to
        // the event loop rather than done during a possible signal.
        m_run.release()->deleteLater();
    }
    m_window->rightWidget()->watchStatus()->hide();
    emit watchingChanged(false);
}

// With no changes, a job holds every out-of-date file of each section. With changes, a section
// with separate outputs keeps only out-of-date files that also changed. A merged section, or one
// whose named file changed, keeps its whole out-of-date list if any piece changed or went missing,
// and nothing otherwise.
QList<TCWatchController::Job> TCWatchController::collect(const QSet<QString> *changes)
{
    QList<Job> jobs;
    const TCProject project = m_window->projects()->windowProject();
    const TCUpToDate records(m_project);
    TCLogWidget *log = m_window->rightWidget()->logWidget();
    for (const TCLanguageId language : TCProject::languages()) {
        const TCProject::Section section = project.section(language);
        const TCLanguage *info = TCLanguage::forLanguage(language);
        // Sections that are absent, or whose language is unknown or not offered, produce no job.
        if (!project.hasSection(language) || !info || !info->isOffered())
            continue;
        const int page = TCLanguage::indexOfPage(info->page);
        if (section.output.isEmpty()) {
            // The window saves such a section; a run of it refuses, so it is left out.
            if (!m_withoutOutput.contains(page) && !TCProject::sources(section, &TCFolderWalk::scan).isEmpty())
                log->appendTo(page, tr("%1  The %2 section has no output destination: its files are not watched.")
                                        .arg(clockText(), info->logTitle()));
            // Marked whether or not the line was written, so the warning appears at most once per
            // watch.
            m_withoutOutput.insert(page);
            continue;
        }
        TCRunRequest request = TCProject::runRequest(section, TCProject::sources(section, &TCFolderWalk::scan));
        // A merged file keeps its last good content until every piece compiles again.
        request.mergedOnlyWhole = true;
        // A listed file that is gone fails every time; its line says so once.
        QStringList present;
        for (const QString &file : qAsConst(request.files)) {
            if (QFileInfo(file).isFile())
                present << file;
        }
        bool pieceGone = false;
        if (changes) {
            // Only a file the previous look knew is reported as deleted. For example, if a.js was
            // known and now appears in the changes but no longer exists, one line is logged and
            // the merged output is rebuilt.
            for (const QString &file : m_known.value(page)) {
                if (changes->contains(file) && !present.contains(file)) {
                    log->appendTo(page, tr("%1  %2  deleted: its output stays").arg(clockText(), shownPath(file)));
                    pieceGone = true;
                }
            }
        }
        // Refreshed on every look, including the first one with no changes, so the next look has a
        // baseline.
        m_known.insert(page, present);
        request.files = present;
        // A changed file the options name changes every output of the section.
        bool namedChanged = false;
        if (changes) {
            for (const QString &named : TCUpToDate::namedFiles(request.toolArguments))
                namedChanged = namedChanged || changes->contains(QDir::cleanPath(named));
        }
        QStringList files = records.changed(request);
        // Example: the records list a.js and b.js as out of date, and the changes hold only a.js;
        // the job then compiles only a.js.
        if (changes && !request.merged && !namedChanged) {
            QStringList touched;
            for (const QString &file : qAsConst(files)) {
                if (changes->contains(file))
                    touched << file;
            }
            files = touched;
        } else if (changes) {
            // A merged output is made of every piece: a changed piece makes all of it again.
            bool touched = pieceGone || namedChanged;
            for (const QString &file : qAsConst(present))
                touched = touched || changes->contains(file);
            // Example: a merged section whose pieces are all out of date, but none of which
            // changed or went missing, is skipped for this look.
            if (!touched)
                files.clear();
        }
        if (files.isEmpty())
            continue;
        request.files = files;
        jobs << Job{page, request};
    }
    return jobs;
}

// Changes that arrive during a run only accumulate here; next() returns at once while m_run is
// set, and ended() calls it again to pick them up.
void TCWatchController::changed(const QStringList &files)
{
    for (const QString &file : files)
        m_pending.insert(file);
    next();
}

void TCWatchController::next()
{
    if (m_run || !isWatching())
        return;
    // Pending changes start a new look only after every job of the current look has run, so each
    // status outcome covers exactly one look's jobs.
    if (m_jobs.isEmpty() && !m_pending.isEmpty()) {
        // The set is copied and then cleared, so changes arriving during the look wait for the
        // following one.
        const QSet<QString> changes = m_pending;
        m_pending.clear();
        beginCompile();
        m_jobs = collect(&changes);
    }
    if (m_jobs.isEmpty())
        return;
    const Job job = m_jobs.takeFirst();
    m_run = std::make_unique<TCRun>(job.request);
    m_run->result().setType(TCLanguage::all().at(job.page).fileType);
    // Each lambda captures the job by value, so every handler reports to its own section's page.
    connect(m_run.get(), &TCRun::fileRecorded, this, [this, job](const QString &file) { recorded(job, file); });
    connect(m_run.get(), &TCRun::note, this, [this, job](const QString &text) {
        m_window->rightWidget()->logWidget()->appendTo(job.page, text);
    });
    connect(m_run.get(), &TCRun::ended, this, [this, job] { ended(job); });
    // When the destination check fails, the tool never starts. ended() is called directly so the
    // status, the records and the next job follow as after a normal end.
    if (!m_run->checkDestination()) {
        m_window->rightWidget()->logWidget()->appendTo(
            job.page, tr("%1  %2").arg(clockText(), m_run->result().message()));
        ended(job);
        return;
    }
    m_run->start();
}

void TCWatchController::recorded(const Job &job, const QString &file)
{
    const CompileResult &result = m_run->result();
    // A recorded file not listed as successful is treated as failed, with or without the tool's
    // words.
    const bool compiled = result.successful().contains(file);
    const QString shown = shownPath(file);
    QString line = compiled ? tr("%1  %2  compiled  %3").arg(clockText(), shown, result.sizeReport(file))
                            : tr("%1  %2  failed").arg(clockText(), shown);
    // The tool's own words follow the line, as the run's report of the file has them.
    const QStringList report = result.fileReport(file).split(QLatin1Char('\n'));
    // The first line of the report is dropped and only the lines after it are appended.
    if (report.size() > 1)
        line += QLatin1Char('\n') + report.mid(1).join(QLatin1Char('\n'));
    // A merged output is counted once, by its destination, in ended() rather than once for each
    // piece.
    if (compiled && !job.request.merged)
        m_compileMade << shown;
    if (compiled) {
        m_window->rightWidget()->logWidget()->appendTo(job.page, line);
    } else {
        m_compileFailed << shown;
        // Keys count up from failure-1. Inserting key n removes n−FailuresKept, so only the last
        // 50 results stay; at the 51st failure, failure-1 is dropped and its marked line no longer
        // opens anything.
        const QString key = QStringLiteral("failure-%1").arg(++m_failureCount);
        m_failures.insert(key, result);
        m_failures.remove(QStringLiteral("failure-%1").arg(m_failureCount - FailuresKept));
        m_window->rightWidget()->logWidget()->appendMarked(job.page, line, key);
    }
    emit fileCompiled(file, compiled);
}

void TCWatchController::beginCompile()
{
    // m_lastFailure is not reset here, so the status's failure link survives a look that succeeds.
    m_compileFailed.clear();
    m_compileMade.clear();
    m_compileError.clear();
}

void TCWatchController::showOutcome()
{
    QString status;
    const bool failed = !m_compileError.isEmpty() || !m_compileFailed.isEmpty();
    // Precedence: failed files, then a run error, then made files. For example, three failures,
    // a.js first, read "a.js and 2 more FAILED".
    if (!m_compileFailed.isEmpty() && m_compileFailed.size() == 1)
        status = tr("Last compile: %1 FAILED at %2").arg(m_compileFailed.first(), clockText());
    else if (!m_compileFailed.isEmpty())
        status = tr("Last compile: %1 and %2 more FAILED at %3")
                     .arg(m_compileFailed.first(), QString::number(m_compileFailed.size() - 1), clockText());
    else if (failed)
        status = tr("Last compile FAILED at %1: %2").arg(clockText(), m_compileError);
    else if (m_compileMade.size() == 1)
        status = tr("Last compile: %1 compiled at %2").arg(m_compileMade.first(), clockText());
    else if (!m_compileMade.isEmpty())
        status = tr("Last compile: %1 files compiled at %2").arg(QString::number(m_compileMade.size()), clockText());
    else
        return; // nothing was compiled: the earlier status still holds
    m_window->rightWidget()->watchStatus()->showStatus(status, failed);
}

void TCWatchController::ended(const Job &job)
{
    if (!m_run)
        return;
    const CompileResult &result = m_run->result();
    if (result.isError())
        m_compileError = result.message();
    // Only a run with an error or failed files replaces m_lastFailure.
    if (result.isError() || !result.failed().isEmpty())
        m_lastFailure = result;
    else if (job.request.merged)
        m_compileMade << shownPath(job.request.destination);
    // The compile is the sections' runs of one look: its outcome shows once the last has ended.
    if (m_jobs.isEmpty())
        showOutcome();
    // The records are saved after every run, not once per look, so stopping mid-look keeps what
    // already finished.
    TCUpToDate records(m_project);
    records.recordRun(job.request, m_run->result());
    records.save();
    // Disconnecting before releasing means no later signal from this run reaches handlers that
    // read m_run.
    disconnect(m_run.get(), nullptr, this, nullptr);
    // Gone once its signal has returned.
    m_run.release()->deleteLater();
    next();
}

QString TCWatchController::shownPath(const QString &file) const
{
    // Relative to the folder containing m_project: with /w/site.tcp and /w/js/a.js, the log shows
    // js/a.js.
    return QDir(QFileInfo(m_project).path()).relativeFilePath(file);
}

void TCWatchController::showFailure()
{
    CompileResultViewer::showResult(m_window, m_lastFailure, false);
}

void TCWatchController::showMarked(const QString &key)
{
    // A key evicted after FailuresKept newer failures is ignored.
    if (m_failures.contains(key))
        CompileResultViewer::showResult(m_window, m_failures.value(key), false);
}
