#include "compilers/tcrootcompiler.h"

#include "app/tcevents.h"
#include "compilers/tcmergedwriter.h"
#include "compilers/tcpaths.h"
#include "compilers/tcprocess.h"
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

// One file of the run, from its tool's start until its outcome is recorded.
struct TCRootCompiler::Job {
    int number = 0; // the file's place in the run, from 1
    QString file;
    QString output;     // where the output ends up
    QString toolOutput; // where the tool writes it
    std::unique_ptr<TCProcess> process;
    QStringList log;
    bool ended = false;
};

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
    if (m_merged) {
        m_mergedWriter = std::make_unique<TCMergedWriter>(m_fileSet.destination());
        const QString temp = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/temp");
        QDir().mkpath(temp);
        m_pieces = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/run-XXXXXX"));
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

    auto refuse = [this, raw](const QString &why) {
        raw->log << why;
        raw->ended = true;
        ++m_finished;
    };
    if (m_merged) {
        if (m_rules.isSource(raw->output))
            return refuse(tr("Not compiled: the merged output file \"%1\" is one of the source "
                             "files, so nothing is written to it.")
                              .arg(raw->output));
        if (!m_pieces->isValid())
            return refuse(tr("Not compiled: no temporary folder could be made in \"%1\" (%2).")
                              .arg(QFileInfo(m_pieces->path()).path(), m_pieces->errorString()));
        raw->toolOutput = m_pieces->filePath(QStringLiteral("piece-%1.%2")
                                                 .arg(raw->number)
                                                 .arg(QFileInfo(raw->file).suffix()));
    } else {
        raw->toolOutput = raw->output;
        QDir().mkpath(QFileInfo(raw->output).path());
        if (m_rules.isSource(raw->output))
            return refuse(tr("Not compiled: the output path \"%1\" is a source file, which is "
                             "left untouched.")
                              .arg(raw->output));
        // Only this run may create the output: a failing tool must not leave an old one to count.
        if (QFile::exists(raw->output) && !QFile::remove(raw->output))
            return refuse(tr("Not compiled: the earlier output \"%1\" could not be deleted.").arg(raw->output));
    }

    raw->process = newToolProcess();
    TCProcess *process = raw->process.get();
    QString outputArgument = raw->toolOutput;
    // YUI Compressor reads an output name holding ":" as a renaming pattern and, when the
    // pattern does not match, writes over the source. It runs in the output's folder and
    // gets a plain relative name; a name with ":" is given its real name afterwards.
    if (process->archivePath() == yuiCompressorPath()) {
        const QFileInfo target(raw->toolOutput);
        process->setWorkingDirectory(target.absolutePath());
        outputArgument = target.fileName();
        if (outputArgument.contains(QLatin1Char(':'))) {
            outputArgument = QStringLiteral(".tc-%1-%2.part")
                                 .arg(raw->number)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            raw->toolOutput = target.absolutePath() + QLatin1Char('/') + outputArgument;
        }
    }
    connect(process, &TCProcess::standardOutput, this, [raw](const QByteArray &data) { raw->log << toolText(data); });
    connect(process, &TCProcess::standardError, this, [raw](const QByteArray &data) { raw->log << toolText(data); });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, raw] { toolEnded(raw); });
    connect(process, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError error) {
        // A tool that never started sends no finished(): its file ends here.
        if (error != QProcess::FailedToStart || raw->ended)
            return;
        raw->log << tr("The tool could not be started: %1. Java launcher looked for at \"%2\", "
                       "tool archive at \"%3\".")
                        .arg(raw->process->errorString(), javaPath(), raw->process->archivePath());
        toolEnded(raw);
    });
    process->setInputSize(QFileInfo(raw->file).size());
    ++m_runningTools;
    process->startTool(toolArguments(raw->file, outputArgument));
}

void TCRootCompiler::toolEnded(Job *job)
{
    if (job->ended)
        return;
    job->ended = true;
    --m_runningTools;
    ++m_finished;
    if (job->toolOutput != job->output && !m_merged && QFile::exists(job->toolOutput))
        QFile::rename(job->toolOutput, job->output);
    scheduleProcess();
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
    for (const QString &text : qAsConst(job.log))
        m_result.appendLog(job.file, text);
    if (!m_merged) {
        if (!job.process || !QFile::exists(job.output))
            m_result.markFailed(job.file);
        else
            m_result.markSuccessful(job.file, job.output);
    } else if (!job.process || !QFile::exists(job.toolOutput)) {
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
        if (m_mergedWriter->pieceCount() == 0)
            postNote(tr("No output written: every file failed. \"%1\" was left as it was.")
                         .arg(m_mergedWriter->destination()));
        else if (!m_mergedWriter->commit(&why))
            m_result.setError(why);
    }
    forceClose();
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
    if (m_mergedWriter)
        m_mergedWriter->discard();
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
    }
    m_runningTools = 0;
}

void TCRootCompiler::deliverPostedEvents()
{
    for (TCProcess *process : toolProcesses())
        QCoreApplication::sendPostedEvents(process, TCCompileEvent::EventType);
    QCoreApplication::sendPostedEvents(this, TCCompileEvent::EventType);
}
