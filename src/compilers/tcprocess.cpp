#include "compilers/tcprocess.h"

#include "app/tcevents.h"
#include "compilers/tcjavastart.h"
#include "compilers/tcpaths.h"

QString toolText(const QByteArray &data)
{
    const int nul = data.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? data : data.left(nul));
}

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
}

TCProcess::TCProcess(QObject *parent) : QProcess(parent)
{
    connect(this, &QProcess::readyReadStandardOutput, this, &TCProcess::__stdOutput);
    connect(this, &QProcess::readyReadStandardError, this, &TCProcess::__stdError);
    connect(this, &QProcess::stateChanged, this, &TCProcess::__stateChanged);
    connect(this, &TCProcess::standardOutput, this, [this](const QByteArray &data) { scan(m_outputTail, data); });
    connect(this, &TCProcess::standardError, this, [this](const QByteArray &data) { scan(m_errorTail, data); });
}

QStringList TCProcess::commandArguments(const QStringList &arguments) const
{
    return TCJavaStart::command(javaPath(), archivePath(), m_inputSize) + arguments;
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
    launch(TCJavaStart::startCommand(this, javaPath(), archivePath(), m_inputSize));
}

void TCProcess::launch(const QStringList &command)
{
    m_heapMb = TCJavaStart::heapLimitMb();
    m_outOfMemory = false;
    m_outputTail.clear();
    m_errorTail.clear();
    start(javaPath(), command + m_arguments, QIODevice::ReadWrite);
    // Nothing is ever written to a tool: one that reads its input sees the end at once.
    closeWriteChannel();
}

void TCProcess::__stdOutput()
{
    const QByteArray data = readAllStandardOutput();
    tcPostEvent(this, new TCCompileEvent(TCCompileState::Output, toolText(data)));
    emit standardOutput(data);
}

void TCProcess::__stdError()
{
    const QByteArray data = readAllStandardError();
    tcPostEvent(this, new TCCompileEvent(TCCompileState::ErrorOutput, toolText(data)));
    emit standardError(data);
}

void TCProcess::__stateChanged(QProcess::ProcessState state)
{
    if (state == QProcess::NotRunning && m_outOfMemory)
        emit note(tr("The tool ran out of memory: each tool may take up to %1 MB while it runs. Fewer tools at "
                     "once, or a smaller file, may help.")
                      .arg(m_heapMb));
}

void TCProcess::scan(QByteArray &tail, const QByteArray &data)
{
    if (m_outOfMemory)
        return;
    const QByteArray text = tail + data;
    m_outOfMemory = text.contains(OutOfMemory);
    tail = text.right(OutOfMemory.size() - 1);
}
