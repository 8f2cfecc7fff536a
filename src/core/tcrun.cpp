#include "core/tcrun.h"

#include "core/tcinlineerrors.h"
#include "core/tcbatch.h"
#include "core/tcmergedwriter.h"
#include "core/tcoutputcheck.h"
#include "core/tcprocess.h"
#include "core/tctoolchecks.h"
#include "core/tctoolmessages.h"
#include "core/tctooloutput.h"
#include "core/tcuserfolder.h"
#include "core/tcjavastart.h"
#include "core/tclivefolder.h"
#include "core/tctools.h"
#include "core/tcuptodate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#endif

// One file of the run, from its tool's start until its outcome is recorded.
struct TCRun::Job {
    int number = 0; // the file's place in the run, from 1
    QString file;
    QString output;     // where the output ends up
    QString toolOutput; // where the tool writes it
    // The tool's own folder: it writes there, and only a tool that succeeded has its
    // output and side files moved into place, so an earlier output stays until then.
    std::unique_ptr<TCLiveFolder> folder;
    std::unique_ptr<TCProcess> process;
    TCToolOutput log;
    bool ended = false;
    bool succeeded = false;
    bool checking = false; // its output is being read by the check
    qint64 outputSize = -1;
    QStringList sideFiles; // put beside the output with it
};

// One start of a tool for several files, with the files' jobs in batch order.
struct TCRun::Batch {
    std::unique_ptr<TCBatch> tool;
    std::vector<Job *> jobs;
};

namespace {
// A batch big enough that starting its tool costs little beside its work, small enough that
// several run at once and outputs arrive while the rest compile.
constexpr int MostBatchFiles = 256;
// The entries' characters on the tool's command line, well below the shortest system limit
// (32767 on Windows).
constexpr int MostBatchCharacters = 24000;
// The names of a run's working folders: beside the outputs, and for a merged run's pieces.
constexpr const char *kToolFolderPrefix = ".tc-";
constexpr const char *kPiecesPrefix = "run-";

// Replaces target by source, even when target is a link: it is never written through.
bool replaceFile(const QString &source, const QString &target)
{
#ifdef Q_OS_WIN
    QFile::remove(target);
    return QFile::rename(source, target);
#else
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

// The folder's device and node: a folder deleted and made again is another folder.
QByteArray folderIdentity(const QString &path)
{
#ifdef Q_OS_WIN
    return QFileInfo(path).isDir() ? QByteArrayLiteral("dir") : QByteArray();
#else
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QByteArray();
    return QByteArray::number(qulonglong(info.st_dev)) + ':' + QByteArray::number(qulonglong(info.st_ino));
#endif
}

// Where the HTML page's older tool could not read an inline script.
QString minifyPointer()
{
    return TCRun::tr("minify on the same page reads current scripts (class fields, modules, top-level await and "
                     "the rest of today's JavaScript) and style sheets.");
}

// A merged run's piece of the file at number (from 1), in the pieces' folder.
QString pieceName(int number, const QString &file)
{
    return QStringLiteral("piece-%1.%2").arg(number).arg(QFileInfo(file).suffix());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tool names the source as it was given, and its way of renaming paths in the map cannot
// express every name (it splits at "|"): the map's sources are written here, relative to the
// map, as a browser resolves them.
QString writeMapSources(const QString &file, const QString &map, const QString &output)
{
    QFile content(map);
    if (!content.open(QIODevice::ReadWrite))
        return QString();
    QJsonParseError error;
    QJsonObject json = QJsonDocument::fromJson(content.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return TCRun::tr("The source map \"%1\" could not be read (%2).").arg(map, error.errorString());
    const QFileInfo target(output);
    json.insert(QStringLiteral("sources"),
                QJsonArray{QDir(target.absolutePath()).relativeFilePath(QFileInfo(file).absoluteFilePath())});
    json.insert(QStringLiteral("file"), target.fileName());
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
    content.resize(0);
    content.seek(0);
    if (content.write(bytes) != bytes.size())
        return TCRun::tr("The source map \"%1\" could not be written (%2).").arg(map, content.errorString());
    return QString();
}
}

TCRun::TCRun(const TCRunRequest &request, QObject *parent)
    : QObject(parent), m_request(request), m_rules(request.root, request.destination, request.files)
{
    m_toolLimit = std::max(1, QThread::idealThreadCount());
    m_completionText = tr("Completed!");
    if (request.files.isEmpty()) {
        m_result.setError(tr("No File Supplied!"));
        return;
    }
    m_result.setRoot(request.root);
    m_result.setPending(request.files);
    m_result.setError(tr("Process was Interupted!"));
}

TCRun::~TCRun()
{
    stopTools();
}

void TCRun::setToolLimit(int limit)
{
    m_toolLimit = std::max(1, limit);
}

bool TCRun::checkDestination()
{
    if (m_request.files.isEmpty())
        return true;
    const QString destination = m_request.destination;
    const bool merged = m_request.merged;
    const QString folder = merged ? QFileInfo(destination).absolutePath() : destination;
    const QFileInfo info(folder);
    // Every file would fail alone with the tool's stack trace: say it once and start nothing.
    if (destination.isEmpty() || !QDir().mkpath(folder) || !info.isDir() || !info.isWritable()
        || (merged && QFileInfo(destination).isDir())) {
        const QString text = merged ? tr("The output file \"%1\" cannot be created or written. "
                                         "Nothing was compiled.")
                                    : tr("The output folder \"%1\" cannot be created or written. "
                                         "Nothing was compiled.");
        m_result.setError(text.arg(merged ? destination : folder));
        return false;
    }
    // Said once, before any tool starts, instead of failing every file on its own.
    if (merged && m_rules.isSource(destination)) {
        m_result.setError(tr("The output file \"%1\" is one of the source files, which are left "
                             "untouched. Nothing was compiled.")
                              .arg(destination));
        return false;
    }
    QString source;
    if (!merged && !m_rules.sourceOutput(&source).isEmpty()) {
        m_result.setError(tr("The output folder \"%1\" cannot be used: the output of \"%2\" would be "
                             "written over a source file, and sources are left untouched. Choose "
                             "another output folder. Nothing was compiled.")
                              .arg(destination, source));
        return false;
    }
    return true;
}

QString TCRun::currentFile() const
{
    for (const auto &job : m_jobs) {
        if (!job->ended)
            return job->file;
    }
    return m_next < m_request.files.size() ? m_request.files.at(m_next) : QString();
}

QString TCRun::outputPath(const QString &file) const
{
    return m_request.merged ? m_request.destination : m_rules.outputPath(file);
}

QStringList TCRun::toolArguments(const QString &input, const QString &output) const
{
    TCToolJob job;
    job.language = m_request.language;
    job.input = input;
    job.output = output;
    job.merged = m_request.merged;
    job.renamingMap = m_request.renamingMap;
    job.sourceMap = m_request.sourceMap;
    return m_request.toolArguments + TCTools::entry(m_request.tool).jobArguments(job);
}

std::unique_ptr<TCProcess> TCRun::newToolProcess() const
{
    return std::make_unique<TCProcess>(m_request.tool);
}

QList<TCProcess *> TCRun::toolProcesses() const
{
    QList<TCProcess *> list;
    for (const auto &process : m_endedTools)
        list << process.get();
    for (const auto &job : m_jobs) {
        if (job->process)
            list << job->process.get();
    }
    for (const auto &batch : m_batches) {
        if (batch->tool->process())
            list << batch->tool->process();
    }
    return list;
}

void TCRun::release()
{
    m_held = false;
    schedule();
}

void TCRun::start()
{
    if (m_ended || m_running)
        return;
    m_running = true;
    m_clock.start();
    if (m_request.files.isEmpty()) {
        end();
        return;
    }
    // Each Java tool's share of the memory depends on how many run at once.
    TCJavaStart::setToolsAtOnce(m_toolLimit);
    const QString destination = m_request.destination;
    m_outputFolder = QDir::cleanPath(m_request.merged ? QFileInfo(destination).absolutePath() : destination);
    m_outputFolderId = folderIdentity(m_outputFolder);
    if (m_request.merged) {
        m_mergedWriter = std::make_unique<TCMergedWriter>(destination);
        QString why;
        const QString temp = tcUserFolder(QStandardPaths::DataLocation, QStringLiteral("temp"), &why);
        if (temp.isEmpty()) {
            m_piecesError = why;
        } else {
            TCLiveFolder::removeDead(temp, QLatin1String(kPiecesPrefix));
            m_pieces = std::make_unique<TCLiveFolder>(temp + QLatin1Char('/') + QLatin1String(kPiecesPrefix)
                                                      + QStringLiteral("XXXXXX"));
        }
        if (m_pieces && !m_pieces->isValid())
            m_piecesError = tr("\"%1\": %2").arg(m_pieces->path(), m_pieces->errorString());
        if (m_request.sourceMap)
            emit note(tr("A merged output has no source map: %1 makes one map per file, so none is written.")
                          .arg(QLatin1String(TCTools::entry(m_request.tool).name)));
    }
    step();
}

void TCRun::schedule()
{
    if (m_scheduled || !m_running)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        step();
    });
}

void TCRun::step()
{
    if (!m_running || m_held)
        return;
    while (m_runningTools < m_toolLimit && !m_waitingBatches.empty()) {
        const std::vector<Job *> jobs = std::move(m_waitingBatches.front());
        m_waitingBatches.pop_front();
        launchBatch(jobs);
    }
    while (m_runningTools < m_toolLimit && m_next < m_request.files.size()) {
        if (!startBatch())
            startJob(m_next++);
    }
    commitEnded();
    if (m_jobs.empty() && m_next >= m_request.files.size())
        finish();
}

TCRun::Job *TCRun::addJob(int index)
{
    auto job = std::make_unique<Job>();
    Job *raw = job.get();
    job->number = index + 1;
    job->file = m_request.files.at(index);
    job->output = outputPath(job->file);
    m_jobs.push_back(std::move(job));
    emit fileStarted(raw->file);

    const QString refused = prepareJob(raw);
    if (!refused.isEmpty()) {
        refuse(raw, refused);
        return nullptr;
    }
    return raw;
}

void TCRun::refuse(Job *job, const QString &why)
{
    job->log.appendLine(why);
    job->ended = true;
    job->folder.reset();
    ++m_finished;
}

void TCRun::startJob(int index)
{
    Job *raw = addJob(index);
    if (!raw)
        return;

    const TCToolSpec &tool = TCTools::entry(m_request.tool);
    raw->process = newToolProcess();
    TCProcess *process = raw->process.get();
    // Whatever a tool writes beside its output stays in its own folder.
    process->setWorkingDirectory(raw->folder ? raw->folder->path() : m_pieces->path());
    QString outputArgument = QFileInfo(raw->toolOutput).fileName();
    if (tool.needsPlainOutputName && outputArgument.contains(QLatin1Char(':'))) {
        outputArgument = QStringLiteral("output-%1.part").arg(raw->number);
        raw->toolOutput = QFileInfo(raw->toolOutput).absolutePath() + QLatin1Char('/') + outputArgument;
    }
    QString input = toolInput(raw, QFileInfo(raw->toolOutput).absolutePath());
    if (input.isEmpty())
        return;
    // Java tools read an argument that starts with "@" as a file of more arguments.
    for (QString *name : {&input, &outputArgument}) {
        if (name->startsWith(QLatin1Char('@')))
            name->prepend(QStringLiteral("./"));
    }
    connect(process, &TCProcess::standardOutput, this, [this, raw](const QByteArray &data) {
        raw->log.append(data, TCToolOutput::StandardOutput);
        emit toolOutput(raw->file, data, false);
    });
    connect(process, &TCProcess::standardError, this, [this, raw](const QByteArray &data) {
        raw->log.append(data, TCToolOutput::StandardError);
        emit toolOutput(raw->file, data, true);
    });
    connect(process, &TCProcess::note, this, [raw](const QString &text) { raw->log.appendLine(text); });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, raw](int exitCode, QProcess::ExitStatus status) { toolEnded(raw, exitCode, status); });
    connect(process, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError error) {
        // A tool that never started sends no finished(): its file ends here.
        if (error != QProcess::FailedToStart || raw->ended)
            return;
        raw->log.appendLine(notStartedText(*raw->process));
        toolEnded(raw, -1, QProcess::CrashExit);
    });
    process->setInputSize(QFileInfo(raw->file).size());
    takeInputDigest(raw->file);
    ++m_runningTools;
    process->startTool(toolArguments(input, outputArgument));
}

void TCRun::takeInputDigest(const QString &file)
{
    m_result.setInputDigest(file, TCUpToDate::digestOf(file));
}

QString TCRun::toolInput(Job *job, const QString &folder)
{
    const TCToolSpec &tool = TCTools::entry(m_request.tool);
    QString input = job->file;
    // A path the tool would read as something else reaches it through a link of a plain name.
    const QRegularExpression misread(tool.misreadInput ? QLatin1String(tool.misreadInput) : QLatin1String());
    if (tool.misreadInput && input.contains(misread)) {
        // Named relative to the tool's working folder: the output folder's own path may
        // hold the same characters.
        const QString linkFolder = QStringLiteral("source-%1").arg(job->number);
        const QString links = folder + QLatin1Char('/') + linkFolder;
        QString name = QFileInfo(input).fileName();
        name.replace(misread, QStringLiteral("_"));
        input = linkFolder + QLatin1Char('/') + name;
        if (!QDir().mkpath(links) || !QFile::link(QFileInfo(job->file).absoluteFilePath(), links + QLatin1Char('/') + name)) {
            refuse(job, tr("Not compiled: the tool would misread this file's name, and no link of "
                           "another name could be made for it in \"%1\".")
                            .arg(links));
            return QString();
        }
    }
    return input;
}

QString TCRun::notStartedText(const TCProcess &process) const
{
    const TCToolSpec &tool = TCTools::entry(m_request.tool);
    if (tool.systemPackage && !QFileInfo(process.archivePath()).isAbsolute())
        return tr("The tool could not be started: %1. %2 is not installed (it was looked for on the PATH): "
                  "install the Debian package \"%3\", with \"sudo apt-get install %3\".")
            .arg(process.errorString(), QLatin1String(tool.name), QLatin1String(tool.systemPackage));
    if (tool.start == TCToolSpec::Start::Native)
        return tr("The tool could not be started: %1. %2 looked for at \"%3\".")
            .arg(process.errorString(), QLatin1String(tool.name), process.archivePath());
    return tr("The tool could not be started: %1. Java launcher looked for at \"%2\", tool archive at \"%3\".")
        .arg(process.errorString(), TCTools::javaPath(), process.archivePath());
}

// The file's group for a batch of the run's tool; empty when the file runs alone.
QString TCRun::batchGroup(int index) const
{
    const TCToolSpec &tool = TCTools::entry(m_request.tool);
    if (!m_batching || !tool.batchGroup)
        return QString();
    TCToolJob job;
    job.language = m_request.language;
    job.input = m_request.files.at(index);
    job.merged = m_request.merged;
    job.sourceMap = m_request.sourceMap;
    // The tool's own folder adds a plain name to the output's path.
    job.output = m_request.merged ? pieceName(index + 1, job.input)
                                  : QDir(m_outputFolder).relativeFilePath(outputPath(job.input));
    return tool.batchGroup(job);
}

// Starts the next files together when the tool takes many and two or more of them fit in one
// start; false leaves them to a start each.
bool TCRun::startBatch()
{
    const int files = m_request.files.size();
    // Spread over the tools that may start, so that they all work.
    const int free = std::max(1, m_toolLimit - m_runningTools);
    const int wanted = std::min(MostBatchFiles, (files - m_next + free - 1) / free);
    const QString group = wanted > 1 ? batchGroup(m_next) : QString();
    if (group.isEmpty())
        return false;
    int count = 1;
    int characters = 2 * m_request.files.at(m_next).size();
    while (count < wanted && m_next + count < files && characters < MostBatchCharacters
           && batchGroup(m_next + count) == group) {
        characters += 2 * m_request.files.at(m_next + count).size();
        ++count;
    }
    if (count < 2)
        return false;
    std::vector<Job *> jobs;
    for (int i = 0; i < count; ++i) {
        if (Job *job = addJob(m_next++))
            jobs.push_back(job);
    }
    launchBatch(jobs);
    return true;
}

void TCRun::launchBatch(const std::vector<Job *> &jobs)
{
    if (jobs.empty()) {
        schedule();
        return;
    }
    TCToolBatch batchJob;
    batchJob.language = m_request.language;
    batchJob.merged = m_request.merged;
    batchJob.sourceMap = m_request.sourceMap;
    // The tool starts in a folder of its own: its output folder is absolute.
    batchJob.folder = QDir(m_request.merged ? m_pieces->path() : m_outputFolder).absolutePath();
    // Hidden beside the outputs like a single file's tool folder; it holds the links of names
    // the tool would misread.
    if (!m_request.merged)
        removeDeadFolders(batchJob.folder);
    const QString working = batchJob.folder + QLatin1Char('/')
                          + QLatin1String(m_request.merged ? "batch-" : kToolFolderPrefix) + QStringLiteral("XXXXXX");
    auto batch = std::make_unique<Batch>();
    batch->tool = std::make_unique<TCBatch>(m_request.tool, m_request.toolArguments, batchJob, working);
    TCBatch *tool = batch->tool.get();
    const QString folder = tool->workingFolder();
    for (Job *job : jobs) {
        if (folder.isEmpty()) {
            refuse(job, tr("Not compiled: no folder for the tool could be made in \"%1\" (%2).")
                            .arg(batchJob.folder, tool->workingFolderError()));
            continue;
        }
        const QString input = toolInput(job, folder);
        if (input.isEmpty())
            continue;
        takeInputDigest(job->file);
        tool->add(job->file, input, QDir(batchJob.folder).relativeFilePath(job->toolOutput));
        batch->jobs.push_back(job);
    }
    if (batch->jobs.empty()) {
        schedule();
        return;
    }
    Batch *raw = batch.get();
    m_batches.push_back(std::move(batch));
    connect(tool, &TCBatch::ended, this, [this, raw] { batchEnded(raw); });
    ++m_runningTools;
    tool->start();
}

// Outcomes as starts of their own would have had them. An error makes the tool write nothing:
// the files its errors name fail, and the others start again together; when no error names a
// file, halves start again until a file runs alone.
void TCRun::batchEnded(Batch *batch)
{
    --m_runningTools;
    const std::vector<Job *> jobs = std::move(batch->jobs);
    batch->jobs.clear();
    const TCBatch &tool = *batch->tool;
    // Every outcome is final unless the tool reported errors and the batch can be narrowed.
    const bool settled = jobs.size() == 1 || tool.succeeded() || tool.failedToStart()
                         || tool.exitStatus() != QProcess::NormalExit;
    std::vector<Job *> again;
    for (int i = 0; i < int(jobs.size()); ++i) {
        Job *job = jobs.at(i);
        if (!settled && !tool.hasError(i)) {
            again.push_back(job);
            continue;
        }
        if (tool.failedToStart())
            job->log.appendLine(notStartedText(*tool.process()));
        const QByteArray printed = tool.output(i);
        if (!printed.isEmpty()) {
            job->log.append(printed, TCToolOutput::StandardError);
            emit toolOutput(job->file, printed, true);
        }
        toolEnded(job, tool.exitCode(), tool.exitStatus());
    }
    if (again.size() == jobs.size()) {
        const auto half = again.begin() + again.size() / 2;
        m_waitingBatches.emplace_back(again.begin(), half);
        m_waitingBatches.emplace_back(half, again.end());
    } else if (!again.empty()) {
        m_waitingBatches.push_back(again);
    }
    schedule();
}

QString TCRun::prepareJob(Job *job)
{
    const bool merged = m_request.merged;
    const QString shared = merged ? QString() : m_rules.sharedOutput(job->file);
    if (!shared.isEmpty())
        return tr("Not compiled: its output \"%1\" would be the same as that of \"%2\", which is compiled.")
            .arg(job->output, shared);
    if (outputFolderGone())
        return m_outputFolderGone;
    const TCToolSpec &tool = TCTools::entry(m_request.tool);
    const QByteArray source = tool.replacesInvalidText || tool.dropsServerCode ? contentOf(job->file) : QByteArray();
    if (tool.replacesInvalidText) {
        if (const int line = TCToolChecks::firstInvalidUtf8Line(source))
            return tr("Not compiled: line %1 holds bytes that are not UTF-8, which the tool would "
                      "replace for good. Save the file as UTF-8 and run it again.")
                .arg(line);
    }
    if (tool.dropsServerCode) {
        if (const int line = TCToolChecks::firstServerCodeLine(source))
            return tr("Not compiled: line %1 opens server code (<?php ... ?>), which %2 would drop. HTML "
                      "Compressor on the same page keeps it (\"Preserve <?php ... ?> tags\").")
                .arg(line)
                .arg(QLatin1String(tool.name));
    }
    if (merged) {
        if (!m_pieces || !m_pieces->isValid())
            return tr("Not compiled: no temporary folder could be made (%1).").arg(m_piecesError);
        job->toolOutput = m_pieces->filePath(pieceName(job->number, job->file));
        return QString();
    }
    const QFileInfo output(job->output);
    QDir().mkpath(output.path());
    if (m_rules.isSource(job->output))
        return tr("Not compiled: the output path \"%1\" is a source file, which is left untouched.").arg(job->output);
    removeDeadFolders(output.path());
    // A hidden folder beside the output: putting the output in place is then one rename.
    job->folder = std::make_unique<TCLiveFolder>(output.path() + QLatin1Char('/') + QLatin1String(kToolFolderPrefix)
                                                 + QStringLiteral("XXXXXX"));
    if (!job->folder->isValid())
        return tr("Not compiled: no folder for the tool's output could be made in \"%1\" (%2).")
            .arg(output.path(), job->folder->errorString());
    job->toolOutput = job->folder->filePath(output.fileName());
    return QString();
}

void TCRun::removeDeadFolders(const QString &folder)
{
    // What a killed run left in the folder goes before this run adds its own.
    if (!m_cleanedFolders.contains(folder)) {
        m_cleanedFolders.insert(folder);
        TCLiveFolder::removeDead(folder, QLatin1String(kToolFolderPrefix));
    }
}

void TCRun::toolEnded(Job *job, int exitCode, QProcess::ExitStatus status)
{
    if (job->ended)
        return;
    job->ended = true;
    // A batch's files have no process of their own: its tool counts once, when it ends.
    if (job->process)
        --m_runningTools;
    ++m_finished;
    // Taken once for the checks below, which look for the tool's own words only.
    const QString printed = job->log.text();
    const QFileInfo written(job->toolOutput);
    // What a tool leaves after an error may be cut off: it never counts, whatever it wrote.
    if (!m_request.merged && outputFolderGone()) {
        job->log.appendLine(m_outputFolderGone);
    } else if (status != QProcess::NormalExit) {
        if (exitCode >= 0)
            job->log.appendLine(tr("The tool crashed; whatever it wrote is not used."));
    } else if (exitCode != 0) {
        if (TCTools::entry(m_request.tool).misplacesInlineErrors) {
            for (const QString &line : TCInlineErrors::corrections(printed, contentOf(job->file)))
                job->log.appendLine(line);
        }
        job->log.appendLine(tr("The tool ended with exit code %1; whatever it wrote is not used.").arg(exitCode));
        // Said last, where the eye lands after the tool's own message.
        if (m_request.language == TCLanguageId::Javascript
            && TCToolChecks::reportsUnreadSyntax(m_request.tool, printed))
            job->log.appendLine(tr("esbuild on the same page reads current JavaScript (class fields, modules "
                                   "that import others, and the rest of today's syntax)."));
        else if (m_request.language == TCLanguageId::Html
                 && TCToolChecks::reportsInlineScriptErrors(m_request.tool, printed))
            job->log.appendLine(minifyPointer());
        if (const QString option = TCToolChecks::unrecognizedHint(m_request.tool, printed); !option.isEmpty())
            job->log.appendLine(option);
    } else if (const QString said = TCToolChecks::reportedFailure(m_request.tool, printed); !said.isEmpty()) {
        job->log.appendLine(tr("Not compiled: the tool said \"%1\" and ended as if it had succeeded; whatever it "
                               "wrote is not used.")
                                .arg(said));
    } else if (!written.isFile()) {
        job->log.appendLine(tr("The tool wrote no output."));
    } else if (const QString why = finishOutput(*job); !why.isEmpty()) {
        job->log.appendLine(why);
    } else {
        // Put in place when the file is recorded: a run stopped before that leaves the
        // earlier output as it was.
        job->outputSize = written.size();
        job->succeeded = true;
        // A script the tool could not read is left as it was, with the file called compiled.
        if (m_request.language == TCLanguageId::Html
            && TCToolChecks::reportsInlineScriptErrors(m_request.tool, printed))
            job->log.appendLine(minifyPointer());
        checkOutput(job);
    }
    if (!job->succeeded)
        job->folder.reset();
    schedule();
}

QString TCRun::finishOutput(const Job &job) const
{
    const TCToolSpec &tool = TCTools::entry(m_request.tool);
    if (tool.writesSourceMaps && m_request.sourceMap && !m_request.merged)
        return writeMapSources(job.file, job.toolOutput + QStringLiteral(".map"), job.output);
    return QString();
}

void TCRun::checkOutput(Job *job)
{
    if (!m_request.checkOutput || !TCOutputCheck::covers(m_request.tool, m_request.language))
        return;
    if (!m_outputCheck) {
        m_outputCheck = std::make_unique<TCOutputCheck>();
        connect(m_outputCheck.get(), &TCOutputCheck::checked, this, [this](int id, const QStringList &lines) {
            Job *checked = m_checks.take(id);
            if (!checked)
                return;
            checked->checking = false;
            // A failed check fails the file: its output is never put in place.
            if (!lines.isEmpty()) {
                checked->succeeded = false;
                checked->folder.reset();
                checked->log.prependLines(lines);
            }
            schedule();
        });
    }
    job->checking = true;
    m_checks.insert(m_outputCheck->add({m_request.language, m_request.tool, job->file, job->toolOutput}), job);
}

QString TCRun::installOutput(Job *job)
{
    if (outputFolderGone())
        return m_outputFolderGone;
    // The output and what the tool named after it (source maps, renaming maps) replace the
    // earlier ones together.
    const QFileInfo written(job->toolOutput);
    const QFileInfo target(job->output);
    const QString name = written.fileName();
    const QDir folder = written.dir();
    // Compared by hand: the name may hold the characters of a name filter's pattern.
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (entry != name && !entry.startsWith(name + QLatin1Char('.')))
            continue;
        const QString destination = target.path() + QLatin1Char('/') + target.fileName() + entry.mid(name.size());
        if (m_rules.isSource(destination))
            continue;
        if (!replaceFile(folder.filePath(entry), destination))
            return tr("Not compiled: \"%1\" could not be put in place (%2).")
                .arg(destination, QString::fromLocal8Bit(strerror(errno)));
        if (entry != name)
            job->sideFiles << destination;
    }
    return QString();
}

bool TCRun::outputFolderGone()
{
    if (!m_outputFolderGone.isEmpty())
        return true;
    if (m_outputFolderId.isEmpty() || folderIdentity(m_outputFolder) == m_outputFolderId)
        return false;
    m_outputFolderGone = tr("Not compiled: the output folder \"%1\" is gone (deleted or replaced "
                            "during the run).")
                             .arg(m_outputFolder);
    emit note(tr("The output folder \"%1\" is gone (deleted or replaced during the run): the files "
                 "not compiled yet fail.")
                  .arg(m_outputFolder));
    return true;
}

void TCRun::commitEnded()
{
    while (!m_jobs.empty() && m_jobs.front()->ended && !m_jobs.front()->checking) {
        std::unique_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        commit(*job);
        if (job->process)
            m_endedTools.push_back(std::move(job->process));
    }
}

void TCRun::commit(Job &job)
{
    if (job.succeeded && !m_request.merged) {
        const QString refused = installOutput(&job);
        job.folder.reset();
        if (!refused.isEmpty()) {
            job.succeeded = false;
            job.log.appendLine(refused);
        }
    }
    if (!job.log.isEmpty()) {
        const QString log = job.log.text();
        m_result.appendLog(job.file, TCToolMessages::arranged(m_request.tool, log, !job.succeeded));
        if (job.succeeded)
            m_result.setErrorCount(job.file, CompileResult::countErrors(log));
    }
    if (!m_request.merged) {
        if (job.succeeded) {
            m_result.markSuccessful(job.file, job.output, job.outputSize);
            m_result.setSideFiles(job.file, job.sideFiles);
        }
        else
            m_result.markFailed(job.file);
    } else if (!job.succeeded) {
        m_result.markFailed(job.file);
    } else {
        QFile piece(job.toolOutput);
        QByteArray data;
        bool written = piece.open(QIODevice::ReadOnly);
        QString why = tr("Not compiled into the merged output: the tool's output could not be read.");
        if (written) {
            data = piece.readAll();
            piece.close();
            written = m_mergedWriter->append(job.number, data, &why);
        }
        // The piece goes with whatever the tool wrote beside it (a source map covers one piece only).
        const QFileInfo info(job.toolOutput);
        for (const QString &name : info.dir().entryList({info.fileName() + QLatin1Char('*')}, QDir::Files))
            info.dir().remove(name);
        if (written) {
            m_result.markSuccessful(job.file, m_mergedWriter->destination(), data.size());
            m_mergedFiles << job.file;
        } else {
            m_result.appendLog(job.file, why);
            m_result.markFailed(job.file);
        }
    }
    m_result.setMessage(QString());
    ++m_committed;
    emit fileRecorded(job.file);
}

void TCRun::finish()
{
    if (m_committed > 0)
        m_result.setMessage(m_completionText);
    if (m_mergedWriter) {
        QString why;
        if (m_mergedWriter->pieceCount() == 0 && m_mergedWriter->writeError().isEmpty()) {
            emit note(tr("No output written: every file failed. \"%1\" was left as it was.")
                          .arg(m_mergedWriter->destination()));
        } else if (m_request.mergedOnlyWhole && !m_result.failed().isEmpty()) {
            why = tr("Not written: not every file compiled, so the merged output \"%1\" was left as it was.")
                      .arg(m_mergedWriter->destination());
            m_mergedWriter->discard();
            revertMerged(false, why);
            emit note(why);
        } else if (m_mergedWriter->commit(&why)) {
            m_mergedWritten = true;
        } else {
            revertMerged(false, why);
            emit note(why);
            m_result.setError(why);
        }
    }
    end();
}

void TCRun::revertMerged(bool stopped, const QString &why)
{
    // Stopped, they go back before the files that did not run, in file order.
    for (int i = 0; i < m_mergedFiles.size(); ++i) {
        const QString &file = m_mergedFiles.at(stopped ? m_mergedFiles.size() - 1 - i : i);
        m_result.markPending(file);
        m_result.appendLog(file, why);
        if (!stopped)
            m_result.markFailed(file);
    }
    m_mergedFiles.clear();
}

void TCRun::stop()
{
    if (m_ended)
        return;
    // Nothing may go on writing into the output folder once the run has ended.
    stopTools();
    end();
}

void TCRun::end()
{
    if (m_ended)
        return;
    m_running = false;
    m_ended = true;
    // A run that did not finish keeps the earlier merged file as it was.
    if (m_mergedWriter) {
        m_mergedWriter->discard();
        if (!m_mergedWritten)
            revertMerged(true, tr("Not written: the run was stopped before the merged output \"%1\" was "
                                  "written, which was left as it was.")
                                   .arg(m_request.destination));
    }
    m_pieces.reset();
    m_result.setElapsedMs(m_clock.isValid() ? m_clock.elapsed() : 0);
    if (m_request.merged)
        m_result.setMergedFile(m_request.destination);
    emit ended();
}

void TCRun::stopTools()
{
    for (const auto &batch : m_batches) {
        disconnect(batch->tool.get(), nullptr, this, nullptr);
        batch->tool->stop();
    }
    m_waitingBatches.clear();
    for (const auto &job : m_jobs) {
        if (job->process) {
            disconnect(job->process.get(), nullptr, this, nullptr);
            if (job->process->state() != QProcess::NotRunning) {
                job->process->kill();
                job->process->waitForFinished();
            }
        }
        job->folder.reset();
    }
    m_runningTools = 0;
    if (m_outputCheck)
        m_outputCheck->stop();
}
