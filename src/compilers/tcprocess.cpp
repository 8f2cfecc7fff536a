#include "compilers/tcprocess.h"

#include "app/tcevents.h"
#include "compilers/tcjavastart.h"
#include "compilers/tcpaths.h"

QString toolText(const QByteArray &data)
{
    QString text = QString::fromUtf8(data.constData(), data.size());
    // A NUL would end the text in most of what shows it: it shows as the symbol for NUL.
    text.replace(QChar(0), QChar(0x2400));
    return text;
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
}

TCProcess::TCProcess(QObject *parent) : QProcess(parent)
{
    connect(this, &QProcess::readyReadStandardOutput, this, &TCProcess::__stdOutput);
    connect(this, &QProcess::readyReadStandardError, this, &TCProcess::__stdError);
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
    const QString java = javaPath();
    const QString archive = archivePath();
    start(java, TCJavaStart::startCommand(this, java, archive, m_inputSize) + arguments, QIODevice::ReadWrite);
    // Nothing is ever written to a tool: one that reads its input sees the end at once.
    closeWriteChannel();
}

void TCProcess::postOutput(unsigned int state, const QByteArray &data)
{
    // The live output is for watching a tool at work; a tool that prints megabytes would
    // keep the window busy drawing it. The file's report holds what was kept of it.
    if (m_postedBytes >= LiveOutputBytes)
        return;
    m_postedBytes += data.size();
    QString text = toolText(data);
    if (m_postedBytes >= LiveOutputBytes)
        text += QLatin1Char('\n') + tr("[… more output: see the file's report …]");
    tcPostEvent(this, new TCCompileEvent(state, text));
}

void TCProcess::__stdOutput()
{
    const QByteArray data = readAllStandardOutput();
    postOutput(TCCompileState::Output, data);
    emit standardOutput(data);
}

void TCProcess::__stdError()
{
    const QByteArray data = readAllStandardError();
    postOutput(TCCompileState::ErrorOutput, data);
    emit standardError(data);
}
