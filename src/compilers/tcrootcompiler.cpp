#include "compilers/tcrootcompiler.h"

#include "app/tcevents.h"
#include "compilers/tcmergedwriter.h"
#include "compilers/tcpaths.h"
#include "compilers/tcprocess.h"
#include "compilers/tctoolchecks.h"
#include "compilers/tctooloutput.h"
#include "compilers/tcuserfolder.h"
#include "pages/tclabelelited.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#endif

// One file of the run, from its tool's start until its outcome is recorded.
struct TCRootCompiler::Job {
    int number = 0; // the file's place in the run, from 1
    QString file;
    QString output;     // where the output ends up
    QString toolOutput; // where the tool writes it
    // The tool's own folder: it writes there, and only a tool that succeeded has its
    // output and side files moved into place, so an earlier output stays until then.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TCProcess> process;
    TCToolOutput log;
    bool ended = false;
    bool succeeded = false;
    qint64 outputSize = -1;
};

namespace {
// Closure Compiler reads a "--js" value with "*" as a pattern of files to compile; the
// other characters of patterns are kept away from it as well.
const QRegularExpression &patternCharacters()
{
    static const QRegularExpression pattern(QStringLiteral("[*?\\[\\]{}!]"));
    return pattern;
}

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
}

TCRootCompiler::TCRootCompiler(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Compiler"));
    setModal(true);

    m_layout = new QVBoxLayout(this);

    m_compilerMovie = new QMovie(QStringLiteral(":/images/compiler2"), QByteArray(), this);
    m_compilerMovie->setScaledSize(QSize(100, 100));
    // The animations loop for the whole run: decode and scale each frame once, so that
    // they take as little as possible from the tools.
    m_compilerMovie->setCacheMode(QMovie::CacheAll);
    m_compilerImage = new QLabel(this);
    m_compilerImage->setMovie(m_compilerMovie);
    m_compilerImage->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_compilerImage);
    m_layout->addSpacing(10);

    m_caption = new QLabel(tr("Processing:"), this);
    m_layout->addWidget(m_caption);

    m_fileLabel = new TCLabelElited(this);
    m_fileLabel->setFixedWidth(500);
    m_fileLabel->setElideMode(Qt::ElideLeft);
    m_layout->addWidget(m_fileLabel);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setFixedHeight(30);
    m_progressBar->setTextVisible(true);
    m_progressBar->setMinimum(0);
    m_layout->addWidget(m_progressBar);

    m_loaderMovie = new QMovie(QStringLiteral(":/images/loader.scan"), QByteArray(), this);
    m_loaderMovie->setScaledSize(QSize(120, 15));
    m_loaderMovie->setCacheMode(QMovie::CacheAll);
    m_loaderImage = new QLabel(this);
    m_loaderImage->setMovie(m_loaderMovie);
    m_loaderImage->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_loaderImage);

    m_toolLimit = std::max(1, QThread::idealThreadCount());
    connect(this, &TCRootCompiler::started, this, &TCRootCompiler::process);
}

TCRootCompiler::~TCRootCompiler()
{
    stopTools();
}

void TCRootCompiler::setArguments(const QStringList &arguments)
{
    m_arguments = arguments;
    applyMarkers();
}

void TCRootCompiler::applyMarkers()
{
    static const QRegularExpression marker(QStringLiteral("^__[A-Za-z0-9_-]+__$"));
    QStringList markers;
    for (const QString &argument : qAsConst(m_arguments)) {
        if (marker.match(argument).hasMatch())
            markers.append(argument);
    }
    for (const QString &token : qAsConst(markers)) {
        m_arguments.removeAll(token);
        if (token == QLatin1String("__merged__"))
            m_merged = true;
    }
}

void TCRootCompiler::setFileSet(const TCFileSet &files)
{
    m_fileSet = files;
    m_files = files.files();
    m_rules = TCOutputRules(files.root(), files.destination(), m_files);
    if (m_files.isEmpty()) {
        m_result.setError(tr("No File Supplied!"));
        return;
    }
    m_progressBar->setMaximum(m_files.size());
    m_result.setType(m_fileSet.type());
    m_result.setRoot(m_fileSet.root());
    m_result.setPending(m_files);
    m_result.setError(tr("Process was Interupted!"));
}

void TCRootCompiler::setToolLimit(int limit)
{
    m_toolLimit = std::max(1, limit);
}

bool TCRootCompiler::checkDestination()
{
    if (m_files.isEmpty())
        return true;
    const QString destination = m_fileSet.destination();
    const QString folder = m_merged ? QFileInfo(destination).absolutePath() : destination;
    const QFileInfo info(folder);
    // Every file would fail alone with the tool's stack trace: say it once and start nothing.
    if (destination.isEmpty() || !QDir().mkpath(folder) || !info.isDir() || !info.isWritable()
        || (m_merged && QFileInfo(destination).isDir())) {
        const QString text = m_merged ? tr("The output file \"%1\" cannot be created or written. "
                                           "Nothing was compiled.")
                                        : tr("The output folder \"%1\" cannot be created or written. "
                                           "Nothing was compiled.");
        m_result.setError(text.arg(m_merged ? destination : folder));
        return false;
    }
    // Said once, before any tool starts, instead of failing every file on its own.
    if (m_merged && m_rules.isSource(destination)) {
        m_result.setError(tr("The output file \"%1\" is one of the source files, which are left "
                             "untouched. Nothing was compiled.")
                              .arg(destination));
        return false;
    }
    QString source;
    if (!m_merged && !m_rules.sourceOutput(&source).isEmpty()) {
        m_result.setError(tr("The output folder \"%1\" cannot be used: the output of \"%2\" would be "
                             "written over a source file, and sources are left untouched. Choose "
                             "another output folder. Nothing was compiled.")
                              .arg(destination, source));
        return false;
    }
    return true;
}

QString TCRootCompiler::currentFile() const
{
    for (const auto &job : m_jobs) {
        if (!job->ended)
            return job->file;
    }
    return m_next < m_files.size() ? m_files.at(m_next) : QString();
}

QString TCRootCompiler::outputPath(const QString &file) const
{
    return m_merged ? m_fileSet.destination() : m_rules.outputPath(file);
}

std::unique_ptr<TCProcess> TCRootCompiler::newToolProcess() const
{
    std::unique_ptr<TCProcess> process(createProcess());
    process->setCompilerId(compilerId());
    return process;
}

QList<TCProcess *> TCRootCompiler::toolProcesses() const
{
    QList<TCProcess *> list;
    for (const auto &process : m_endedTools)
        list << process.get();
    for (const auto &job : m_jobs) {
        if (job->process)
            list << job->process.get();
    }
    return list;
}

QStringList TCRootCompiler::toolArguments(const QString &file, const QString &output) const
{
    return m_arguments + jobArguments(file, output);
}

QString TCRootCompiler::finishOutput(const QString &, const QString &, const QString &) const
{
    return QString();
}

bool TCRootCompiler::replacesInvalidText() const
{
    // Closure Compiler refuses such a file itself.
    return compilerId() != TCCompilerId::Closure;
}

void TCRootCompiler::setProgressValue(int value)
{
    m_progressBar->setValue(value);
}

void TCRootCompiler::setFileText(const QString &text)
{
    m_fileLabel->setText(text);
}

void TCRootCompiler::showEvent(QShowEvent *event)
{
    TCDialog::showEvent(event);
    m_compilerMovie->start();
    m_loaderMovie->start();
    if (!m_startScheduled) {
        m_startScheduled = true;
        QTimer::singleShot(100, this, &TCRootCompiler::start);
    }
}

void TCRootCompiler::start()
{
    if (m_ended)
        return;
    m_running = true;
    m_clock.start();
    const QString destination = m_fileSet.destination();
    m_outputFolder = QDir::cleanPath(m_merged ? QFileInfo(destination).absolutePath() : destination);
    m_outputFolderId = folderIdentity(m_outputFolder);
    if (m_merged) {
        m_mergedWriter = std::make_unique<TCMergedWriter>(destination);
        QString why;
        const QString temp = tcUserFolder(QStandardPaths::DataLocation, QStringLiteral("temp"), &why);
        if (temp.isEmpty())
            m_piecesError = why;
        else
            m_pieces = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/run-XXXXXX"));
        if (m_pieces && !m_pieces->isValid())
            m_piecesError = tr("\"%1\": %2").arg(m_pieces->path(), m_pieces->errorString());
    }
    for (const QString &note : runNotes())
        postNote(note);
    emit started();
}

void TCRootCompiler::scheduleProcess()
{
    if (m_processScheduled)
        return;
    m_processScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_processScheduled = false;
        process();
    });
}

void TCRootCompiler::process()
{
    // While the terminate question is open nothing new starts; its answer resumes the run.
    if (!m_running || m_closeRequested)
        return;
    while (m_runningTools < m_toolLimit && m_next < m_files.size())
        startJob(m_next++);
    commitEnded();
    setProgressValue(m_finished);
    setFileText(currentFile());
    if (m_jobs.empty() && m_next >= m_files.size())
        finishRun();
}

void TCRootCompiler::startJob(int index)
{
    auto job = std::make_unique<Job>();
    Job *raw = job.get();
    job->number = index + 1;
    job->file = m_files.at(index);
    job->output = outputPath(job->file);
    m_jobs.push_back(std::move(job));

    const QString refused = prepareJob(raw);
    if (!refused.isEmpty()) {
        raw->log.appendLine(refused);
        raw->ended = true;
        raw->folder.reset();
        ++m_finished;
        return;
    }

    raw->process = newToolProcess();
    TCProcess *process = raw->process.get();
    // Whatever a tool writes beside its output stays in its own folder.
    process->setWorkingDirectory(raw->folder ? raw->folder->path() : m_pieces->path());
    QString outputArgument = QFileInfo(raw->toolOutput).fileName();
    // YUI Compressor reads an output name holding ":" as a renaming pattern and, when the
    // pattern does not match, writes over the source: it gets a plain name, and the output
    // its real name when it is put in place.
    if (process->archivePath() == yuiCompressorPath() && outputArgument.contains(QLatin1Char(':'))) {
        outputArgument = QStringLiteral("output-%1.part").arg(raw->number);
        raw->toolOutput = QFileInfo(raw->toolOutput).absolutePath() + QLatin1Char('/') + outputArgument;
    }
    QString input = raw->file;
    // A path the tool would read as a pattern reaches it through a link of a plain name.
    if (compilerId() == TCCompilerId::Closure && input.contains(patternCharacters())) {
        const QString links = QFileInfo(raw->toolOutput).absolutePath() + QStringLiteral("/source-%1").arg(raw->number);
        QString name = QFileInfo(input).fileName();
        name.replace(patternCharacters(), QStringLiteral("_"));
        QDir().mkpath(links);
        input = links + QLatin1Char('/') + name;
        QFile::link(QFileInfo(raw->file).absoluteFilePath(), input);
    }
    connect(process, &TCProcess::standardOutput, this,
            [raw](const QByteArray &data) { raw->log.append(data, TCToolOutput::StandardOutput); });
    connect(process, &TCProcess::standardError, this,
            [raw](const QByteArray &data) { raw->log.append(data, TCToolOutput::StandardError); });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, raw](int exitCode, QProcess::ExitStatus status) { toolEnded(raw, exitCode, status); });
    connect(process, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError error) {
        // A tool that never started sends no finished(): its file ends here.
        if (error != QProcess::FailedToStart || raw->ended)
            return;
        raw->log.appendLine(tr("The tool could not be started: %1. Java launcher looked for at \"%2\", "
                               "tool archive at \"%3\".")
                                .arg(raw->process->errorString(), javaPath(), raw->process->archivePath()));
        toolEnded(raw, -1, QProcess::CrashExit);
    });
    process->setInputSize(QFileInfo(raw->file).size());
    ++m_runningTools;
    process->startTool(toolArguments(input, outputArgument));
}

QString TCRootCompiler::prepareJob(Job *job)
{
    const QString shared = m_merged ? QString() : m_rules.sharedOutput(job->file);
    if (!shared.isEmpty())
        return tr("Not compiled: its output \"%1\" would be the same as that of \"%2\", which is compiled.")
            .arg(job->output, shared);
    if (outputFolderGone())
        return m_outputFolderGone;
    if (replacesInvalidText()) {
        QFile source(job->file);
        if (source.open(QIODevice::ReadOnly)) {
            if (const int line = TCToolChecks::firstInvalidUtf8Line(source.readAll()))
                return tr("Not compiled: line %1 holds bytes that are not UTF-8, which the tool would "
                          "replace for good. Save the file as UTF-8 and run it again.")
                    .arg(line);
        }
    }
    if (m_merged) {
        if (!m_pieces || !m_pieces->isValid())
            return tr("Not compiled: no temporary folder could be made (%1).").arg(m_piecesError);
        job->toolOutput = m_pieces->filePath(QStringLiteral("piece-%1.%2")
                                                 .arg(job->number)
                                                 .arg(QFileInfo(job->file).suffix()));
        return QString();
    }
    const QFileInfo output(job->output);
    QDir().mkpath(output.path());
    if (m_rules.isSource(job->output))
        return tr("Not compiled: the output path \"%1\" is a source file, which is left untouched.").arg(job->output);
    // A hidden folder beside the output: putting the output in place is then one rename.
    job->folder = std::make_unique<QTemporaryDir>(output.path() + QStringLiteral("/.tc-XXXXXX"));
    if (!job->folder->isValid())
        return tr("Not compiled: no folder for the tool's output could be made in \"%1\" (%2).")
            .arg(output.path(), job->folder->errorString());
    job->toolOutput = job->folder->filePath(output.fileName());
    return QString();
}

void TCRootCompiler::toolEnded(Job *job, int exitCode, QProcess::ExitStatus status)
{
    if (job->ended)
        return;
    job->ended = true;
    --m_runningTools;
    ++m_finished;
    // What a tool leaves after an error may be cut off: it never counts, whatever it wrote.
    if (!m_merged && outputFolderGone()) {
        job->log.appendLine(m_outputFolderGone);
    } else if (status != QProcess::NormalExit) {
        if (exitCode >= 0)
            job->log.appendLine(tr("The tool crashed; whatever it wrote is not used."));
    } else if (exitCode != 0) {
        job->log.appendLine(tr("The tool ended with exit code %1; whatever it wrote is not used.").arg(exitCode));
    } else if (!QFileInfo(job->toolOutput).isFile()) {
        job->log.appendLine(tr("The tool wrote no output."));
    } else if (const QString why = finishOutput(job->file, job->toolOutput, job->output); !why.isEmpty()) {
        job->log.appendLine(why);
    } else {
        job->outputSize = QFileInfo(job->toolOutput).size();
        const QString refused = m_merged ? QString() : installOutput(job);
        job->succeeded = refused.isEmpty();
        if (!job->succeeded)
            job->log.appendLine(refused);
    }
    job->folder.reset();
    scheduleProcess();
}

QString TCRootCompiler::installOutput(Job *job)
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
    }
    return QString();
}

bool TCRootCompiler::outputFolderGone()
{
    if (!m_outputFolderGone.isEmpty())
        return true;
    if (m_outputFolderId.isEmpty() || folderIdentity(m_outputFolder) == m_outputFolderId)
        return false;
    m_outputFolderGone = tr("Not compiled: the output folder \"%1\" is gone (deleted or replaced "
                            "during the run).")
                             .arg(m_outputFolder);
    postNote(tr("The output folder \"%1\" is gone (deleted or replaced during the run): the files "
                "not compiled yet fail.")
                 .arg(m_outputFolder));
    return true;
}

void TCRootCompiler::commitEnded()
{
    while (!m_jobs.empty() && m_jobs.front()->ended) {
        std::unique_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        commit(*job);
        if (job->process)
            m_endedTools.push_back(std::move(job->process));
    }
}

void TCRootCompiler::commit(Job &job)
{
    if (!job.log.isEmpty()) {
        const QString log = job.log.text();
        m_result.appendLog(job.file, log);
        if (job.succeeded)
            m_result.setErrorCount(job.file, CompileResult::countErrors(log));
    }
    if (!m_merged) {
        if (job.succeeded)
            m_result.markSuccessful(job.file, job.output, job.outputSize);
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
    tcPostEvent(this, new TCCompileEvent(TCCompileState::FileDone, m_result.fileReport(job.file)));
}

void TCRootCompiler::finishRun()
{
    if (m_committed > 0)
        m_result.setMessage(completionText());
    if (m_mergedWriter) {
        QString why;
        if (m_mergedWriter->pieceCount() == 0 && m_mergedWriter->writeError().isEmpty()) {
            postNote(tr("No output written: every file failed. \"%1\" was left as it was.")
                         .arg(m_mergedWriter->destination()));
        } else if (m_mergedWriter->commit(&why)) {
            m_mergedWritten = true;
        } else {
            revertMerged(false, why);
            postNote(why);
            m_result.setError(why);
        }
    }
    forceClose();
}

void TCRootCompiler::revertMerged(bool stopped, const QString &why)
{
    // A piece counts only once the merged file holding it is written.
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

void TCRootCompiler::postNote(const QString &text)
{
    tcPostEvent(this, new TCCompileEvent(TCCompileState::FileDone, text));
}

void TCRootCompiler::end()
{
    m_running = false;
    m_ended = true;
    // A run that did not finish keeps the earlier merged file as it was.
    if (m_mergedWriter) {
        m_mergedWriter->discard();
        if (!m_mergedWritten)
            revertMerged(true, tr("Not written: the run was stopped before the merged output \"%1\" was "
                                  "written, which was left as it was.")
                                   .arg(m_fileSet.destination()));
    }
    m_pieces.reset();
    m_result.setElapsedMs(m_clock.isValid() ? m_clock.elapsed() : 0);
    if (m_merged)
        m_result.setMergedFile(m_fileSet.destination());
    emit ended();
    tcPostEvent(this, new TCCompileEvent(TCCompileState::End, tr("Process Ended!")));
}

void TCRootCompiler::forceClose()
{
    end();
    emit closing();
    m_askBeforeClose = false;
    close();
}

void TCRootCompiler::closeEvent(QCloseEvent *event)
{
    if (!m_askBeforeClose) {
        TCDialog::closeEvent(event);
        return;
    }
    m_closeRequested = true;
    const QMessageBox::StandardButton answer =
        QMessageBox::critical(this, tr("Compiler"),
                              tr("Do you really want to terminate this process?"),
                              QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        // Nothing may go on writing into the output folder once the run has ended.
        stopTools();
        forceClose();
        return;
    }
    event->ignore();
    m_closeRequested = false;
    scheduleProcess();
}

void TCRootCompiler::stopTools()
{
    for (const auto &job : m_jobs) {
        if (!job->process)
            continue;
        disconnect(job->process.get(), nullptr, this, nullptr);
        if (job->process->state() != QProcess::NotRunning) {
            job->process->kill();
            job->process->waitForFinished();
        }
        job->folder.reset();
    }
    m_runningTools = 0;
}

void TCRootCompiler::deliverPostedEvents()
{
    for (TCProcess *process : toolProcesses())
        QCoreApplication::sendPostedEvents(process, TCCompileEvent::EventType);
    QCoreApplication::sendPostedEvents(this, TCCompileEvent::EventType);
}
