/*
 * Hosts one run in a modal dialog. setRequest replaces the run and its event forwarder. The first
 * show starts the run after a short delay, and the run's fileStarted and fileRecorded signals
 * refresh the progress bar and the file label at most once per event-loop turn. Closing holds the
 * run while it asks for confirmation. end stops the run once and posts the end event, and
 * forceClose ends the run and then closes without asking. Most queries forward to the current run,
 * so they follow whichever run setRequest installed last.
 */
#include "compilers/tcrootcompiler.h"

#include "app/tcevents.h"
#include "app/tclabelelited.h"
#include "compilers/tcrunevents.h"
#include "core/tcprocess.h"
#include "core/tcrun.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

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
    // A fixed width with the left end elided keeps the tail of a long path visible without
    // resizing the dialog.
    m_fileLabel->setFixedWidth(500);
    m_fileLabel->setElideMode(Qt::ElideLeft);
    m_layout->addWidget(m_fileLabel);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setFixedHeight(30);
    m_progressBar->setTextVisible(true);
    // The maximum depends on the request, so setRequest sets it.
    m_progressBar->setMinimum(0);
    m_layout->addWidget(m_progressBar);

    m_loaderMovie = new QMovie(QStringLiteral(":/images/loader.scan"), QByteArray(), this);
    m_loaderMovie->setScaledSize(QSize(120, 15));
    m_loaderMovie->setCacheMode(QMovie::CacheAll);
    m_loaderImage = new QLabel(this);
    m_loaderImage->setMovie(m_loaderMovie);
    m_loaderImage->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_loaderImage);

    // An empty run until the request comes: the language's texts are not known yet.
    m_run = std::make_unique<TCRun>(TCRunRequest());
    m_events = new TCRunEvents(m_run.get(), this);
}

TCRootCompiler::~TCRootCompiler() = default;

void TCRootCompiler::setRequest(const TCRunRequest &request)
{
    // The old forwarder is connected to the run about to be replaced, so it goes first; the new
    // forwarder is tied to the new run.
    delete m_events;
    m_run = std::make_unique<TCRun>(request);
    m_events = new TCRunEvents(m_run.get(), this);
    // A limit set before the request also reaches the new run. Zero means no limit was set, so the
    // run keeps its own default.
    if (m_toolLimit > 0)
        m_run->setToolLimit(m_toolLimit);
    m_run->setCompletionText(completionText());
    if (!request.files.isEmpty())
        m_run->result().setType(fileType());
    // An empty request still gets a maximum of 1, so the bar never has a range of 0 to 0.
    m_progressBar->setMaximum(std::max(1, int(request.files.size())));
    // Once per turn of the event loop, however many files started or ended in it: every
    // redraw takes from the tools.
    const auto show = [this] {
        // For example, three files that start or end in one turn queue only one call to process();
        // the flag clears when that call runs.
        if (m_showScheduled)
            return;
        m_showScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_showScheduled = false;
            process();
        });
    };
    connect(m_run.get(), &TCRun::fileStarted, this, show);
    connect(m_run.get(), &TCRun::fileRecorded, this, show);
    // A run that ends by itself closes the dialog; one stopped from here is closing it already.
    connect(m_run.get(), &TCRun::ended, this, [this] {
        if (!m_ended)
            forceClose();
    });
}

CompileResult &TCRootCompiler::result()
{
    return m_run->result();
}

bool TCRootCompiler::isMerged() const
{
    return m_run->request().merged;
}

bool TCRootCompiler::isRunning() const
{
    return m_run->isRunning();
}

int TCRootCompiler::toolLimit() const
{
    return m_run->toolLimit();
}

void TCRootCompiler::setToolLimit(int limit)
{
    m_toolLimit = limit;
    m_run->setToolLimit(limit);
}

QString TCRootCompiler::currentFile() const
{
    return m_run->currentFile();
}

QString TCRootCompiler::outputPath(const QString &file) const
{
    return m_run->outputPath(file);
}

QList<TCProcess *> TCRootCompiler::toolProcesses() const
{
    return m_run->toolProcesses();
}

bool TCRootCompiler::checkDestination()
{
    return m_run->checkDestination();
}

void TCRootCompiler::showEvent(QShowEvent *event)
{
    TCDialog::showEvent(event);
    m_compilerMovie->start();
    m_loaderMovie->start();
    // Only the first show schedules the start, so a dialog that is hidden and shown again does not
    // start the run a second time.
    if (!m_startScheduled) {
        m_startScheduled = true;
        // The start runs from the event loop 100 ms after the show, not inside showEvent itself.
        QTimer::singleShot(100, this, &TCRootCompiler::start);
    }
}

void TCRootCompiler::start()
{
    // A run that ended before its delayed start, for example because the dialog was closed at
    // once, is never started.
    if (m_ended)
        return;
    emit started();
    m_run->start();
}

void TCRootCompiler::process()
{
    m_progressBar->setValue(m_run->finishedCount());
    m_fileLabel->setText(m_run->currentFile());
}

void TCRootCompiler::end()
{
    // end is reached from forceClose and from runDialog; the guard makes sure the run stops and
    // the end event is posted only once.
    if (m_ended)
        return;
    m_ended = true;
    m_run->stop();
    emit ended();
    tcPostEvent(this, new TCCompileEvent(TCCompileState::End, tr("Process Ended!")));
}

void TCRootCompiler::forceClose()
{
    end();
    emit closing();
    // Cleared before close(), so closeEvent passes straight through instead of asking again.
    m_askBeforeClose = false;
    close();
}

void TCRootCompiler::closeEvent(QCloseEvent *event)
{
    if (!m_askBeforeClose) {
        TCDialog::closeEvent(event);
        return;
    }
    // Reported by isCloseRequested while the question is open.
    m_closeRequested = true;
    // Nothing new starts while the question is open; a tool may end meanwhile.
    m_run->hold();
    const QMessageBox::StandardButton answer =
        QMessageBox::critical(this, tr("Compiler"),
                              tr("Do you really want to terminate this process?"),
                              QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    m_closeRequested = false;
    if (answer == QMessageBox::Yes) {
        forceClose();
        return;
    }
    // Cancel keeps the dialog open and lets the held run go on starting tools.
    event->ignore();
    m_run->release();
}

void TCRootCompiler::deliverPostedEvents()
{
    // The forwarder's events go first, then those posted to the dialog itself, such as the end
    // event.
    m_events->deliver();
    QCoreApplication::sendPostedEvents(this, TCCompileEvent::EventType);
}
