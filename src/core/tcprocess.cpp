#include "core/tcprocess.h"

#include "core/tcjavastart.h"
#include "core/tctools.h"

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

TCProcess::TCProcess(TCToolId tool, QObject *parent) : QProcess(parent), m_tool(tool)
{
    connect(this, &QProcess::readyReadStandardOutput, this, &TCProcess::__stdOutput);
    connect(this, &QProcess::readyReadStandardError, this, &TCProcess::__stdError);
}

QString TCProcess::archivePath() const
{
    return TCTools::programPath(m_tool);
}

QStringList TCProcess::commandArguments(const QStringList &arguments) const
{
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
    const QString java = TCTools::javaPath();
    const QString archive = archivePath();
    start(java, TCJavaStart::startCommand(this, java, archive, m_inputSize) + arguments, QIODevice::ReadWrite);
    // Nothing is ever written to a tool: one that reads its input sees the end at once.
    closeWriteChannel();
}

void TCProcess::__stdOutput()
{
    emit standardOutput(readAllStandardOutput());
}

void TCProcess::__stdError()
{
    emit standardError(readAllStandardError());
}
