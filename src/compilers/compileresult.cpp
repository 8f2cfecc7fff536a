/*
 * Records a run's outcome: messages set or clear the error flag, and files move from pending to
 * successful or failed, each keeping its tool's text.
 */
#include "compilers/compileresult.h"

void CompileResult::setError(const QString &message)
{
    m_error = true;
    m_message = message;
}

void CompileResult::setMessage(const QString &message)
{
    m_error = false;
    m_message = message;
}

QStringList CompileResult::allFiles() const
{
    return m_pending + m_successful + m_failed;
}

void CompileResult::markSuccessful(const QString &file)
{
    // Only a pending entry moves; a file already marked and no longer pending is ignored.
    if (!m_pending.contains(file))
        return;
    m_successful.append(file);
    m_failed.removeOne(file);
    m_pending.removeOne(file);
}

void CompileResult::markFailed(const QString &file)
{
    if (!m_pending.contains(file))
        return;
    m_failed.append(file);
    m_successful.removeOne(file);
    m_pending.removeOne(file);
}

void CompileResult::appendLog(const QString &file, const QString &text)
{
    // Each entry starts with a newline, so a file's log begins with one.
    m_logs[file] = m_logs.value(file) + QStringLiteral("\n") + text;
}

QString CompileResult::logText(const QString &file) const
{
    return m_logs.value(file);
}
