#include "compilers/tcrootcompiler.h"

#include "app/tcevents.h"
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
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QString();
}
}

TCRootCompiler::TCRootCompiler(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Compiler"));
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

    m_caption = new QLabel(QStringLiteral("Processing:"), this);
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

    connect(this, &TCRootCompiler::started, this, &TCRootCompiler::process);
}

TCRootCompiler::~TCRootCompiler()
{
    stopTool();
}

void TCRootCompiler::setToolProcess(TCProcess *process)
{
    m_process.reset(process);
    connect(process, &TCProcess::standardOutput, this, &TCRootCompiler::__standardOutputHandler);
    connect(process, &TCProcess::standardError, this, &TCRootCompiler::__standardErrorHandler);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
            this, &TCRootCompiler::__finished);
    connect(process, &QProcess::errorOccurred, this, &TCRootCompiler::__processErrorHandler);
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
    m_sources.clear();
    for (const QString &file : files.files()) {
        const QString canonical = canonicalPath(file);
        if (!canonical.isEmpty())
            m_sources.insert(canonical);
    }
    if (m_fileSet.files().isEmpty()) {
        m_result.setError(QStringLiteral("No File Supplied!"));
        return;
    }
    m_progressBar->setMaximum(m_fileSet.files().size());
    m_result.setType(m_fileSet.type());
    m_result.setRoot(m_fileSet.root());
    m_result.setPending(m_fileSet.files());
    m_result.setError(QStringLiteral("Process was Interupted!"));
}

QString TCRootCompiler::currentFile() const
{
    const QStringList files = m_fileSet.files();
    return files.isEmpty() ? QString() : files.first();
}

QString TCRootCompiler::currentOutputPath() const
{
    if (m_merged) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation)
                             + QStringLiteral("/temp");
        QDir().mkpath(folder);
        return folder + QStringLiteral("/TC-Temporary-File.tctmp");
    }
    QString path = currentFile();
    // An empty root would be inserted between every letter; the path then stays the
    // source's own and is refused as such.
    if (!m_fileSet.root().isEmpty())
        path.replace(m_fileSet.root(), m_fileSet.destination());
    const QFileInfo info(path);
    QDir().mkpath(info.path());
    return info.filePath();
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
    emit started();
}

void TCRootCompiler::process()
{
    if (m_mergedFile.fileName().isEmpty())
        m_mergedFile.setFileName(m_fileSet.destination());
    if (!m_running)
        return;
    if (m_closeRequested) {
        QTimer::singleShot(5, this, &TCRootCompiler::process);
        return;
    }
    if (m_fileSet.files().isEmpty()) {
        if (m_processedCount > 0)
            m_result.setMessage(completionText());
        forceClose();
        return;
    }

    const QString file = currentFile();
    setFileText(file);
    ++m_processedCount;
    setProgressValue(m_processedCount);

    if (m_merged && isSourceFile(m_fileSet.destination())) {
        failCurrentFile(QStringLiteral("Not compiled: the merged output file \"%1\" is one of the source "
                                       "files, so nothing is written to it.")
                            .arg(m_fileSet.destination()));
        return;
    }
    if (!m_mergedFileError.isEmpty()) {
        failCurrentFile(m_mergedFileError);
        return;
    }
    const QString output = currentOutputPath();
    if (isSourceFile(output)) {
        failCurrentFile(QStringLiteral("Not compiled: the output path \"%1\" is a source file, which is "
                                       "left untouched.")
                            .arg(output));
        return;
    }
    // Only this run may create the output: a failing tool must not leave an old one to count.
    if (QFile::exists(output) && !QFile::remove(output)) {
        failCurrentFile(QStringLiteral("Not compiled: the earlier output \"%1\" could not be deleted.")
                            .arg(output));
        return;
    }
    m_toolBusy = true;
    m_toolOutput = output;
    m_process->startTool(toolArguments(file, output));
}

void TCRootCompiler::__finished()
{
    if (!m_toolBusy)
        return;
    m_toolBusy = false;
    const QString file = currentFile();
    const QString output = m_toolOutput;
    if (!QFile::exists(output)) {
        m_result.markFailed(file);
    } else if (!m_merged) {
        m_result.markSuccessful(file, output);
    } else {
        QFile piece(output);
        QString why;
        bool written = true;
        QByteArray data;
        if (piece.open(QIODevice::ReadOnly)) {
            data = piece.readAll();
            piece.close();
            written = appendMergedPiece(data, &why);
        }
        piece.remove();
        if (written) {
            m_result.markSuccessful(file, m_mergedFile.fileName(), data.size());
        } else {
            m_result.appendLog(file, why);
            m_result.markFailed(file);
        }
    }
    nextFile();
}

bool TCRootCompiler::appendMergedPiece(const QByteArray &data, QString *why)
{
    // Emptied first: a longer earlier merged file would otherwise keep its tail.
    if (!m_mergedFile.isOpen() && !m_mergedFile.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        m_mergedFileError = QStringLiteral("Not compiled into the merged output: \"%1\" could not be opened "
                                           "for writing (%2).")
                                .arg(m_mergedFile.fileName(), m_mergedFile.errorString());
        *why = m_mergedFileError;
        return false;
    }
    const QByteArray block = QByteArrayLiteral("// Data ") + QByteArray::number(m_processedCount)
                           + '\n' + data + QByteArrayLiteral("\n\n");
    if (m_mergedFile.write(block) != block.size()) {
        *why = QStringLiteral("Not compiled into the merged output: writing to \"%1\" failed (%2).")
                   .arg(m_mergedFile.fileName(), m_mergedFile.errorString());
        return false;
    }
    return true;
}

void TCRootCompiler::__processErrorHandler(QProcess::ProcessError error)
{
    // A tool that never started sends no finished(): its file ends here.
    if (error != QProcess::FailedToStart || !m_toolBusy)
        return;
    m_toolBusy = false;
    failCurrentFile(QStringLiteral("The tool could not be started: %1. Java launcher looked for at \"%2\", "
                                   "tool archive at \"%3\".")
                        .arg(m_process->errorString(), javaPath(), m_process->archivePath()));
}

void TCRootCompiler::failCurrentFile(const QString &why)
{
    const QString file = currentFile();
    m_result.appendLog(file, why);
    m_result.markFailed(file);
    nextFile();
}

void TCRootCompiler::nextFile()
{
    tcPostEvent(this, new TCCompileEvent(TCCompileState::FileDone, m_result.fileReport(currentFile())));
    m_fileSet.files().removeFirst();
    m_result.setMessage(QString());
    if (m_fileSet.files().isEmpty())
        m_mergedFile.close();
    QTimer::singleShot(5, this, &TCRootCompiler::process);
}

bool TCRootCompiler::isSourceFile(const QString &path) const
{
    const QString canonical = canonicalPath(path);
    return !canonical.isEmpty() && m_sources.contains(canonical);
}

void TCRootCompiler::__standardOutputHandler(const QByteArray &data)
{
    const int nul = data.indexOf('\0');
    m_result.appendLog(currentFile(), QString::fromLatin1(nul < 0 ? data : data.left(nul)));
}

void TCRootCompiler::__standardErrorHandler(const QByteArray &data)
{
    const int nul = data.indexOf('\0');
    m_result.appendLog(currentFile(), QString::fromLatin1(nul < 0 ? data : data.left(nul)));
}

void TCRootCompiler::end()
{
    m_running = false;
    m_ended = true;
    m_mergedFile.close();
    m_result.setElapsedMs(m_clock.isValid() ? m_clock.elapsed() : 0);
    if (m_merged)
        m_result.setMergedFile(m_fileSet.destination());
    emit ended();
    tcPostEvent(this, new TCCompileEvent(1, QStringLiteral("Process Ended!")));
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
        QMessageBox::critical(this, QStringLiteral("Compiler"),
                              QStringLiteral("Do you really want to terminate this process?"),
                              QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        // Nothing may go on writing into the output folder once the run has ended.
        stopTool();
        forceClose();
        return;
    }
    event->ignore();
    m_closeRequested = false;
}

void TCRootCompiler::stopTool()
{
    m_toolBusy = false;
    if (!m_process)
        return;
    disconnect(m_process.get(), nullptr, this, nullptr);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

void TCRootCompiler::deliverPostedEvents()
{
    if (m_process)
        QCoreApplication::sendPostedEvents(m_process.get(), TCCompileEvent::EventType);
    QCoreApplication::sendPostedEvents(this, TCCompileEvent::EventType);
}
