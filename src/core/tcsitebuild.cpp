/*
 * Builds a site into its output folder in stages, each started by the one before: plan splits the
 * site's files into compiled sections and plain copies, copyStage copies, compileStage runs one
 * TCRun per section with files to compile, removeStage deletes outputs an earlier build made that
 * this one no longer makes, and compressStage writes gzip and brotli copies beside text outputs.
 * Copies and compressions run as Jobs on the thread pool through runJobs, which moves on to the
 * next stage on the build's thread once the stage's last job is done. The site record and the
 * up-to-date store, both opened in start, decide what is skipped; m_made, filled by plan, holds
 * every output this build owns. stop sets m_stopping, which runJobs and compileNext check before
 * going on, and finish emits ended at most once.
 */
#include "core/tcsitebuild.h"

#include "core/tcfolderwalk.h"
#include "core/tclanguageinfo.h"
#include "core/tcoutputrules.h"
#include "core/tcprecompress.h"
#include "core/tcrun.h"
#include "core/tcsiterecord.h"
#include "core/tcuptodate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <functional>

// One piece of work for the pool: work runs on a worker thread, done on the build's thread
// once every job of its stage ran, in the stage's order.
struct TCSiteBuild::Job {
    // Runs on a worker thread, so it writes only into state it captured, never into the build's
    // members.
    std::function<void()> work;
    // Runs on the build's thread after the whole stage, so it may use m_record, m_failed and
    // signals.
    std::function<void()> done;
    // Stays false when the build was stopping before the job's turn; such a job's done is never
    // called.
    bool ran = false;
};

namespace {
// Matched case-insensitively by isMinified, so "lib.MIN.JS" counts as minified too.
const QStringList kMinifiedSuffixes{QStringLiteral(".min.js"), QStringLiteral(".min.css")};
// Appended to an output: "out/app.js" has its source map at "out/app.js.map".
const QString kMapSuffix = QStringLiteral(".map");

}

// One entry per compressed format, so plan and compressStage handle gzip and brotli with the same
// loop.
struct TCSiteBuild::CompressedFormat {
    const char *suffix;
    QByteArray (*compress)(const QByteArray &);
    // Pointer to member: m_compressed[target].*(format->size) writes gzipBytes or brotliBytes,
    // whichever the format names.
    qint64 TCSiteBuild::Compressed::*size;
};

namespace {
using CompressedFormat = TCSiteBuild::CompressedFormat;
const CompressedFormat kGzip{".gz", &TCPrecompress::gzip, &TCSiteBuild::Compressed::gzipBytes};
const CompressedFormat kBrotli{".br", &TCPrecompress::brotli, &TCSiteBuild::Compressed::brotliBytes};

bool isUnder(const QString &path, const QString &folder)
{
    // The slash keeps "/s/output" from counting as under "/s/out"; both paths must be cleaned,
    // with no trailing slash, which the constructor and siteFiles ensure.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool isMinified(const QString &path)
{
    for (const QString &suffix : kMinifiedSuffixes) {
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Reads the whole file and writes it under a temporary name that is renamed over the output
// at the end: an output is the earlier one or the whole new one, never half of either.
QString copyFile(const QString &source, const QString &output)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return TCSiteBuild::tr("\"%1\" could not be read (%2).").arg(source, in.errorString());
    // Makes every missing parent folder of the output.
    if (!QDir().mkpath(QFileInfo(output).path()))
        return TCSiteBuild::tr("The folder \"%1\" could not be made.").arg(QFileInfo(output).path());
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly))
        return TCSiteBuild::tr("\"%1\" could not be written (%2).").arg(output, out.errorString());
    // Reads in 1 MiB pieces, so a large file is never held whole in memory.
    constexpr qint64 kChunk = 1024 * 1024;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty read with no error is the end of the file; only an empty read with an error
        // fails.
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            return TCSiteBuild::tr("\"%1\" could not be read (%2).").arg(source, in.errorString());
        if (out.write(chunk) != chunk.size())
            return TCSiteBuild::tr("\"%1\" could not be written (%2).").arg(output, out.errorString());
    }
    // Until commit the data is in a temporary file; on any earlier return QSaveFile discards it
    // and the previous output stays.
    if (!out.commit())
        return TCSiteBuild::tr("\"%1\" could not be written (%2).").arg(output, out.errorString());
    // An empty string means success; callers test isEmpty.
    return QString();
}
}

TCSiteBuild::TCSiteBuild(const TCProject &project, QObject *parent)
    : QObject(parent), m_project(project), m_site(project.site())
{
    // The site's root is the folder holding the project file; cleaning every path here lets
    // isUnder compare by prefix.
    m_root = QDir::cleanPath(QFileInfo(project.path()).absolutePath());
    m_site.output = QDir::cleanPath(m_site.output);
    for (QString &path : m_site.exclude)
        path = QDir::cleanPath(path);
    setToolLimit(QThread::idealThreadCount());
}

TCSiteBuild::~TCSiteBuild()
{
    m_stopping = true;
    // Blocks until running workers return, since their lambdas use this; m_stopping makes those
    // not yet begun skip their work.
    m_pool.waitForDone();
}

void TCSiteBuild::setToolLimit(int limit)
{
    // A limit of zero or less becomes one thread; compileNext passes the same count to each TCRun.
    m_pool.setMaxThreadCount(std::max(1, limit));
}

QString TCSiteBuild::outputOf(const QString &source) const
{
    // Empty for a file that plan did not give an output.
    return m_outputs.value(source);
}

bool TCSiteBuild::isLeftOut(const QString &path) const
{
    // The output folder and the project file are never sources, so a build never reads what it
    // wrote.
    if (isUnder(path, m_site.output) || path == QFileInfo(m_project.path()).absoluteFilePath())
        return true;
    for (const QString &excluded : m_site.exclude) {
        if (isUnder(path, excluded))
            return true;
    }
    // Any part of the path below the root starting with a dot hides it: "css/.cache/a.css" is left
    // out.
    const QString relative = TCOutputRules::relativePath(m_root, path);
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        if (part.startsWith(QLatin1Char('.')))
            return true;
    }
    return false;
}

// Walks depth first: a folder's files come first, then each subfolder's whole tree in name order,
// so root files x.js, then a/..., then b/.... Symbolic links are not followed, and a left-out
// folder is never entered.
QStringList TCSiteBuild::siteFiles() const
{
    QStringList files;
    QStringList folders{m_root};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeFirst();
        QStringList inner;
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString path = QDir::cleanPath(entry.absoluteFilePath());
            if (isLeftOut(path))
                continue;
            if (entry.isDir())
                inner << path;
            else
                files << path;
        }
        folders = inner + folders;
    }
    return files;
}

// Each site file is compiled by at most one section, the first in languages() order that takes it,
// or else copied; every output goes into m_outputs and m_made.
void TCSiteBuild::plan()
{
    const QStringList site = siteFiles();
    QSet<QString> compiled;
    for (const TCLanguageId language : TCProject::languages()) {
        if (!m_project.hasSection(language))
            continue;
        const TCProject::Section section = m_project.section(language);
        QStringList missingFolders;
        TCFileSet set(TCFileType::AnyFile);
        // A section that names nothing compiles the language's files of the whole site.
        if (section.files.isEmpty() && section.folders.isEmpty()) {
            const TCLanguageInfo *info = TCLanguageInfo::forLanguage(language);
            for (const QString &file : site) {
                if (info && QDir::match(info->nameFilters, QFileInfo(file).fileName()))
                    set.addFile(file);
            }
        } else {
            set = TCProject::sources(section, &TCFolderWalk::scan, &missingFolders);
        }
        for (const QString &folder : missingFolders) {
            emit note(tr("%1: the folder \"%2\" does not exist; the rest is built.")
                          .arg(TCProject::sectionKey(language), m_project.storedPath(folder)));
            // A missing folder counts one failure; the section's other files still build.
            ++m_failed;
        }
        PlannedSection planned;
        QStringList taken;
        for (const QString &listed : set.files()) {
            const QString file = QDir::cleanPath(listed);
            // Looks up the path as the set listed it, before cleaning, since that is how
            // section.files names it.
            const bool named = section.files.contains(listed);
            if (!QFileInfo(file).isFile()) {
                planned.missing << file;
                continue;
            }
            if (compiled.contains(file))
                continue;
            // An empty relative path is taken as a file outside the root, which has no place in
            // the output folder.
            if (TCOutputRules::relativePath(m_root, file).isEmpty()) {
                emit note(tr("\"%1\" lies outside the site's folder: it is not built.").arg(file));
                continue;
            }
            // An already minified file is copied, unless a section names it.
            if (!named && (isLeftOut(file) || isMinified(file)))
                continue;
            taken << file;
            compiled.insert(file);
        }
        // The request then holds only the files this section keeps.
        set.setFiles(taken);
        planned.request = TCProject::runRequest(section, set);
        planned.request.root = m_root;
        // A merged section keeps its own destination, the merged file, which every file of the
        // section maps to.
        if (!section.merged)
            planned.request.destination = m_site.output;
        const TCOutputRules rules(m_root, planned.request.destination, taken);
        for (const QString &file : qAsConst(taken)) {
            const QString output = section.merged ? section.output : rules.outputPath(file);
            m_outputs.insert(file, output);
            m_made.insert(output);
            // The source map goes into m_made too, so removeStage does not delete it.
            if (planned.request.sourceMap)
                m_made.insert(output + kMapSuffix);
        }
        if (!m_force && !taken.isEmpty()) {
            // Unless forced, only changed files are compiled; the rest are reported up to date in
            // compileNext. When none changed, the section's run is skipped.
            const QStringList changed = m_upToDate->changed(planned.request);
            const QSet<QString> compiling(changed.begin(), changed.end());
            for (const QString &file : qAsConst(taken)) {
                if (!compiling.contains(file))
                    planned.upToDate << file;
            }
            planned.request.files = changed;
        }
        m_sections << planned;
    }
    for (const QString &file : site) {
        if (compiled.contains(file))
            continue;
        // Mirrors the file's place under the root: root "/s", file "/s/img/a.png", output "/s/out"
        // gives "/s/out/img/a.png".
        const QString output = m_site.output + QLatin1Char('/') + TCOutputRules::relativePath(m_root, file);
        if (m_made.contains(output)) {
            emit note(tr("\"%1\" is not copied: a compiled output takes its place.").arg(file));
            continue;
        }
        m_outputs.insert(file, output);
        m_made.insert(output);
        // A copy the record says the output already holds from this file is skipped unless forced.
        if (m_force || !m_record->holds(output, file))
            m_copies << Copy{file, output};
    }
    // Compressed copies stand beside the text files; one the site itself has is copied instead.
    const QSet<QString> outputs = m_made;
    for (const QString &output : outputs) {
        if (!TCPrecompress::isText(output))
            continue;
        for (const auto &[wanted, format] : {std::make_pair(m_site.gzip, &kGzip), std::make_pair(m_site.brotli, &kBrotli)}) {
            const QString copy = output + QLatin1String(format->suffix);
            // When the site ships "app.js.gz" itself, it was copied as an output and no gzip copy
            // of app.js is made.
            if (wanted && !outputs.contains(copy)) {
                m_made.insert(copy);
                m_compressions << Compression{output, format};
            }
        }
    }
    // QSet order is unspecified; sorting by target keeps the compression order the same from build
    // to build.
    std::sort(m_compressions.begin(), m_compressions.end(),
              [](const Compression &a, const Compression &b) { return a.target < b.target; });
}

void TCSiteBuild::start()
{
    // A build starts once; a stopped or ended one stays ended.
    if (m_running || m_ended)
        return;
    m_running = true;
    m_record = std::make_unique<TCSiteRecord>(m_project.path());
    m_upToDate = std::make_unique<TCUpToDate>(m_project.path());
    if (!QDir().mkpath(m_site.output) || !QFileInfo(m_site.output).isWritable()) {
        m_error = tr("The site's output folder \"%1\" cannot be created or written. Nothing was built.")
                      .arg(m_site.output);
        // A bad output folder ends the build before plan with one failure.
        ++m_failed;
        finish();
        return;
    }
    plan();
    for (const PlannedSection &section : qAsConst(m_sections)) {
        for (const QString &file : section.missing)
            emit missing(section.request.language, file);
        // Every missing file counts as a failure.
        m_failed += section.missing.size();
    }
    copyStage();
}

// Hands the stage's jobs to the pool; the shared vector lives until the last lambda holding it
// goes. The build-thread lambda counts m_pendingJobs down, and only the last one calls done for
// each job that ran, in stage order, then next or finish. With no jobs, next runs at once.
void TCSiteBuild::runJobs(std::vector<std::unique_ptr<Job>> jobs, void (TCSiteBuild::*next)())
{
    if (jobs.empty()) {
        (this->*next)();
        return;
    }
    auto shared = std::make_shared<std::vector<std::unique_ptr<Job>>>(std::move(jobs));
    m_pendingJobs = int(shared->size());
    for (auto &job : *shared) {
        Job *raw = job.get();
        m_pool.start([this, raw, shared, next] {
            // A skipped job still posts its completion, so the count reaches zero and the stage
            // ends.
            if (!m_stopping) {
                raw->work();
                raw->ran = true;
            }
            QMetaObject::invokeMethod(this, [this, shared, next] {
                if (--m_pendingJobs > 0 || m_ended)
                    return;
                for (const auto &each : *shared) {
                    if (each->ran)
                        each->done();
                }
                if (m_stopping)
                    finish();
                else
                    (this->*next)();
            }, Qt::QueuedConnection);
        });
    }
}

void TCSiteBuild::copyStage()
{
    std::vector<std::unique_ptr<Job>> jobs;
    for (const Copy &copy : qAsConst(m_copies)) {
        auto job = std::make_unique<Job>();
        auto why = std::make_shared<QString>();
        // why is written by the worker and read by done only after every job of the stage ended,
        // so the two never overlap.
        job->work = [copy, why] { *why = copyFile(copy.source, copy.output); };
        job->done = [this, copy, why] {
            if (why->isEmpty()) {
                // Only a copy that is in place is recorded as written.
                m_record->recordWritten(copy.output, copy.source);
                emit copied(copy.source, copy.output);
            } else {
                ++m_failed;
                emit copyFailed(copy.source, *why);
            }
        };
        jobs.push_back(std::move(job));
    }
    runJobs(std::move(jobs), &TCSiteBuild::compileStage);
}

void TCSiteBuild::compileStage()
{
    // Sections run one at a time, in plan order.
    m_nextSection = 0;
    compileNext();
}

// Starts the next section that has files to compile and returns; the run's ended handler calls
// this again, so runs follow one another.
void TCSiteBuild::compileNext()
{
    while (m_nextSection < m_sections.size() && !m_stopping) {
        const PlannedSection &section = m_sections.at(m_nextSection++);
        for (const QString &file : section.upToDate)
            emit upToDate(section.request.language, file);
        if (section.request.files.isEmpty())
            continue;
        // Parented to the build, so it is deleted with it.
        m_run = new TCRun(section.request, this);
        m_run->setToolLimit(m_pool.maxThreadCount());
        // Sent before the destination check, so a refused run is shown with its message as well.
        emit runStarting(m_run);
        if (!m_run->checkDestination()) {
            // A refused destination fails every file the section was to compile.
            m_failed += section.request.files.size();
            emit note(m_run->result().message());
            m_run = nullptr;
            continue;
        }
        connect(m_run, &TCRun::note, this, &TCSiteBuild::note);
        connect(m_run, &TCRun::ended, this, [this, request = section.request] {
            TCRun *run = m_run;
            m_run = nullptr;
            // Only what is in place is recorded: a stopped run records what it finished.
            m_upToDate->recordRun(request, run->result());
            m_upToDate->save();
            // Each successful file's output is recorded, and its source map only if the tool wrote
            // one.
            for (const QString &file : run->result().successful()) {
                const QString output = run->result().outputPath(file);
                m_record->recordWritten(output, file);
                if (request.sourceMap && QFileInfo(output + kMapSuffix).isFile())
                    m_record->recordWritten(output + kMapSuffix, file);
            }
            m_failed += run->result().failed().size();
            // A run's own error counts one more failure, except when the build stopped it.
            if (run->result().isError() && !m_stopping) {
                ++m_failed;
                emit note(run->result().message());
            }
            if (m_stopping)
                finish();
            else
                compileNext();
        });
        m_run->start();
        return;
    }
    if (m_stopping)
        finish();
    else
        removeStage();
}

// Outputs a previous build recorded but this one does not make are deleted, unless changed since
// written; the record forgets them either way, so a changed file is left alone from then on.
void TCSiteBuild::removeStage()
{
    for (const QString &output : m_record->outputs()) {
        if (m_made.contains(output))
            continue;
        // A file someone changed since is no longer the build's to remove.
        if (m_record->isUnchanged(output) && QFile::remove(output)) {
            emit removed(output);
            QDir folder = QFileInfo(output).dir();
            // Removes emptied folders upward, stopping at the output folder: removing
            // "out/a/b/x.css" removes b, then a if empty.
            while (isUnder(folder.absolutePath(), m_site.output) && folder.absolutePath() != m_site.output
                   && folder.isEmpty() && folder.rmdir(folder.absolutePath()))
                folder.cdUp();
        }
        m_record->forget(output);
    }
    compressStage();
}

void TCSiteBuild::compressStage()
{
    std::vector<std::unique_ptr<Job>> jobs;
    for (const Compression &compression : qAsConst(m_compressions)) {
        const QString target = compression.target;
        const CompressedFormat *format = compression.format;
        const QString copy = target + QLatin1String(format->suffix);
        // A file that failed its first compile has no output to compress.
        if (!QFileInfo(target).isFile())
            continue;
        // A copy already recorded from this target is kept; its size is -1 when an earlier build
        // found compression not worth it and removed it, yet still recorded it.
        if (!m_force && m_record->holds(copy, target)) {
            const QFileInfo info(copy);
            m_compressed[target].*(format->size) = info.isFile() ? info.size() : -1;
            continue;
        }
        // The copy is the build's when absent or unchanged since the build wrote it.
        const bool ours = !QFileInfo(copy).exists() || m_record->isUnchanged(copy);
        auto job = std::make_unique<Job>();
        auto written = std::make_shared<qint64>(-1);
        auto why = std::make_shared<QString>();
        job->work = [target, copy, format = format, written, why] {
            QFile in(target);
            if (!in.open(QIODevice::ReadOnly)) {
                *why = tr("\"%1\" could not be read (%2).").arg(target, in.errorString());
                return;
            }
            const QByteArray data = in.readAll();
            // Too small a file gets no copy, and written stays -1.
            if (data.size() < TCPrecompress::MinimumBytes)
                return;
            const QByteArray packed = format->compress(data);
            // A copy that is not smaller than the file, or a failed compression, is not written.
            if (packed.isEmpty() || packed.size() >= data.size())
                return;
            QSaveFile out(copy);
            if (!out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() || !out.commit()) {
                *why = tr("\"%1\" could not be written (%2).").arg(copy, out.errorString());
                return;
            }
            *written = packed.size();
        };
        job->done = [this, target, copy, format = format, written, why, ours] {
            if (!why->isEmpty()) {
                ++m_failed;
                emit note(*why);
                return;
            }
            // -1 here means no compressed copy stands beside the target.
            m_compressed[target].*(format->size) = *written;
            // Not smaller: an earlier copy of the build's would no longer match the file; a
            // file someone else put there stays theirs.
            if (*written < 0 && !ours)
                return;
            if (*written < 0)
                QFile::remove(copy);
            // Recorded even when removed, so the next build's holds check skips this target
            // without compressing again.
            m_record->recordWritten(copy, target);
        };
        jobs.push_back(std::move(job));
    }
    // Compression is the last stage; its end calls finish.
    runJobs(std::move(jobs), &TCSiteBuild::finish);
}

void TCSiteBuild::stop()
{
    if (m_ended)
        return;
    m_stopping = true;
    m_stopped = true;
    // A running TCRun ends through its ended handler, which calls finish; pending jobs end the
    // stage through runJobs, which does the same.
    if (m_run)
        m_run->stop();
    else if (m_pendingJobs == 0 && !m_running)
        finish();
}

void TCSiteBuild::finish()
{
    if (m_ended)
        return;
    // Saves the record only if start opened it; a build stopped before start has none.
    if (m_record)
        m_record->save();
    m_running = false;
    m_ended = true;
    emit ended();
}
