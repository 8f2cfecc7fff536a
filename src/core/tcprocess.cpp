#include "core/tcprocess.h"

#include "core/tcjavastart.h"
#include "core/tctools.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {
// Java decodes its arguments in the encoding of its locale: under a non-UTF-8 one a
// path with non-ASCII letters reaches the tool mangled and the file cannot be read.
bool hasUtf8Locale(const QProcessEnvironment &environment)
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = environment.value(QLatin1String(name)).toLower();
        if (!value.isEmpty())
            return value.contains(QLatin1String("utf-8")) || value.contains(QLatin1String("utf8"));
    }
    return false;
}

// Whatever a tool does with it, Java names the error class in what it prints.
const QByteArray OutOfMemory("java.lang.OutOfMemoryError");
// What Java prints on standard output when it ends on a fault of its own; on some systems
// it then exits with an ordinary exit code.
const QByteArray FatalError("A fatal error has been detected by the Java Runtime Environment");
}

TCProcess::TCProcess(TCToolId tool, QObject *parent)
    : QProcess(parent), m_tool(tool), m_parent(QCoreApplication::applicationPid())
{
    connect(this, &QProcess::readyReadStandardOutput, this, &TCProcess::__outputReady);
    connect(this, &QProcess::readyReadStandardError, this, &TCProcess::__errorReady);
    // Before any other receiver's: the end of a start that is run again must reach nobody.
    connect(this, &QProcess::stateChanged, this, &TCProcess::__stateChanged);
    connect(this, &TCProcess::standardOutput, this, [this](const QByteArray &data) { scan(m_outputTail, data); });
    connect(this, &TCProcess::standardError, this, [this](const QByteArray &data) { scan(m_errorTail, data); });
}

QString TCProcess::archivePath() const
{
    return TCTools::programPath(m_tool);
}

bool TCProcess::isNative() const
{
    return TCTools::entry(m_tool).start == TCToolSpec::Start::Native;
}

QStringList TCProcess::commandArguments(const QStringList &arguments) const
{
    if (isNative())
        return arguments;
    return TCJavaStart::command(TCTools::javaPath(), archivePath(), m_inputSize) + arguments;
}

void TCProcess::startTool(const QStringList &arguments)
{
#ifndef Q_OS_WIN
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!hasUtf8Locale(environment)) {
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        setProcessEnvironment(environment);
    }
#endif
    m_arguments = arguments;
    if (isNative()) {
        // No Java, no class archive, nothing held back: the tool itself, as it is.
        start(archivePath(), m_arguments, QIODevice::ReadWrite);
        closeWriteChannel();
        return;
    }
    launch(TCJavaStart::startCommand(this, TCTools::javaPath(), archivePath(), m_inputSize, &m_sharing));
}

void TCProcess::launch(const QStringList &command)
{
    m_ran = false;
    m_heapMb = TCJavaStart::heapLimitMb();
    m_outOfMemory = false;
    m_outputTail.clear();
    m_errorTail.clear();
    start(TCTools::javaPath(), command + m_arguments, QIODevice::ReadWrite);
    // Nothing is ever written to a tool: one that reads its input sees the end at once.
    closeWriteChannel();
}

void TCProcess::setupChildProcess()
{
#ifdef Q_OS_LINUX
    // Killed, or its terminal closed, the program can end no tool itself: the system does.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program ended before the line above took effect.
    if (qint64(::getppid()) != m_parent)
        ::_exit(EXIT_FAILURE);
#endif
}

void TCProcess::__stdOutput()
{
    emit standardOutput(readAllStandardOutput());
}

void TCProcess::__stdError()
{
    emit standardError(readAllStandardError());
}

void TCProcess::__outputReady()
{
    if (m_sharing.isEmpty())
        __stdOutput();
}

void TCProcess::__errorReady()
{
    if (m_sharing.isEmpty())
        __stdError();
}

void TCProcess::__stateChanged(QProcess::ProcessState state)
{
    if (state == QProcess::Running)
        m_ran = true;
    if (state != QProcess::NotRunning)
        return;
    const QString sharing = m_sharing;
    m_sharing.clear();
    if (!sharing.isEmpty() && m_ran && crashed()) {
        readAllStandardOutput();
        readAllStandardError();
        TCJavaStart::discardArchive(sharing);
        // finished() comes next, in this same turn of the event loop.
        blockSignals(true);
        QTimer::singleShot(0, this, &TCProcess::startAgain);
        return;
    }
    // What a start with an archive printed, now that it is known to belong to the file.
    if (!held(StandardOutput).isEmpty())
        __stdOutput();
    if (!held(StandardError).isEmpty())
        __stdError();
    if (m_outOfMemory)
        emit note(tr("The tool ran out of memory: each tool may take up to %1 MB while it runs. Fewer tools at "
                     "once, or a smaller file, may help.")
                      .arg(m_heapMb));
}

bool TCProcess::crashed()
{
#ifdef Q_OS_WIN
    const bool fault = exitStatus() == CrashExit;
#else
    // Only the signals of a fault: a kill on purpose, by the user or a system short of
    // memory, is no sign of a damaged archive.
    const int signal = exitCode();
    const bool fault = exitStatus() == CrashExit
              && (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGABRT);
#endif
    return fault || held(StandardOutput).contains(FatalError);
}

QByteArray TCProcess::held(ProcessChannel channel)
{
    const ProcessChannel current = readChannel();
    setReadChannel(channel);
    const QByteArray data = peek(bytesAvailable());
    setReadChannel(current);
    return data;
}

void TCProcess::startAgain()
{
    blockSignals(false);
    // A caller that let go of this process, stopping its run, waits for no other start.
    if (receivers(SIGNAL(finished(int, QProcess::ExitStatus))) + receivers(SIGNAL(finished(int))) == 0)
        return;
    launch(TCJavaStart::plainCommand(TCTools::javaPath(), archivePath(), m_inputSize));
}

void TCProcess::scan(QByteArray &tail, const QByteArray &data)
{
    if (m_outOfMemory)
        return;
    const QByteArray text = tail + data;
    m_outOfMemory = text.contains(OutOfMemory);
    tail = text.right(OutOfMemory.size() - 1);
}
