/*
 * Reports a command-line run: each file's outcome as text lines on standard output or, in JSON
 * mode, as entries gathered into one object that summary() prints at the end. The outcome methods
 * (compiled or failed, up to date, missing folder, left out, copied, copy failed, removed) update
 * the counters and then either write a line or append an entry. summary() must come last: it
 * writes the totals, or the whole JSON report. Warnings go to standard error through err(). A
 * progress line drawn on a terminal's standard error is erased before anything else is written.
 * out() keeps the first reason the report could not be written.
 */
#include "core/tccommandreport.h"

#include "core/tcrun.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTime>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Standard output was closed when the program started.
bool s_outputClosed = false;

// Under a compiled file its tool's warnings are shown up to here; --json holds them all.
constexpr int kShownLines = 20;

// Why a scan left an entry out, as the warning and the report say it.
QString leftOutReason(TCFileSet::LeftOut::Reason reason)
{
    switch (reason) {
    case TCFileSet::LeftOut::NameNotText:
        return TCCommandReport::tr("its name is not valid UTF-8 text, so it cannot be opened");
    case TCFileSet::LeftOut::Link:
        return TCCommandReport::tr("it is a link, and links are not followed");
    case TCFileSet::LeftOut::Unreadable:
        return TCCommandReport::tr("the folder cannot be read");
    }
    return QString();
}

QStringList logLines(const QString &log)
{
    QStringList lines;
    for (QString line : log.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

TCCommandReport::TCCommandReport()
{
    // Progress lines use terminal escape codes, so they are drawn only when standard error is a
    // terminal.
    m_terminal = ::isatty(STDERR_FILENO) == 1;
}

// A standard stream that was closed gets /dev/null in its place: the next file the program
// opens would otherwise take its number, and lines meant for the terminal would go into it.
void TCCommandReport::fillClosedStreams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // F_GETFD fails with EBADF only on a closed descriptor; an open stream, or any other
        // failure, is left as it is.
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // Kept so that out() calls the report lost even though writes to /dev/null succeed.
        if (stream == STDOUT_FILENO)
            s_outputClosed = true;
        // The lowest free number: this stream's, as the lower ones are open.
        ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

QString TCCommandReport::clockTime()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

QJsonObject TCCommandReport::entry(const QJsonValue &section, const QJsonValue &input, const QJsonValue &output,
                                   const QString &status, qint64 inputBytes, qint64 outputBytes,
                                   const QStringList &messages)
{
    // Negative counts mean unknown and become JSON null; JSON numbers are doubles.
    auto bytes = [](qint64 count) { return count >= 0 ? QJsonValue(double(count)) : QJsonValue(); };
    return QJsonObject{
        {QStringLiteral("section"), section},
        {QStringLiteral("input"), input},
        {QStringLiteral("output"), output},
        {QStringLiteral("status"), status},
        {QStringLiteral("inputBytes"), bytes(inputBytes)},
        {QStringLiteral("outputBytes"), bytes(outputBytes)},
        {QStringLiteral("messages"), QJsonArray::fromStringList(messages)},
    };
}

void TCCommandReport::fileEnded(const TCProject &project, const TCProject::Section &section, const QString &file,
                                const TCRun *run, const QString &why)
{
    const CompileResult *result = run ? &run->result() : nullptr;
    // The file counts as compiled only when it has a recorded output path and the caller gave no
    // reason for failure; without a run, it fails.
    const QString output = result && why.isEmpty() ? result->outputPath(file) : QString();
    const bool compiled = !output.isEmpty();
    const QStringList messages = why.isEmpty() && result ? logLines(result->logText(file)) : QStringList{why};
    const int errors = compiled ? result->errorCount(file) : 0;
    const QFileInfo input(file);
    // A failed file's size comes from disk, or -1 when no regular file is there.
    const qint64 inputBytes = compiled ? result->sourceSize(file) : (input.isFile() ? input.size() : -1);
    const qint64 outputBytes = compiled ? result->outputSize(file) : -1;
    const QString shown = project.storedPath(file);
    if (compiled) {
        ++m_compiled;
        // qMax keeps an unknown size of -1 from lowering the totals.
        m_bytesIn += qMax<qint64>(inputBytes, 0);
        m_bytesOut += qMax<qint64>(outputBytes, 0);
    } else {
        ++m_failed;
    }
    if (m_json) {
        QJsonObject json = entry(TCProject::sectionKey(section.language), shown,
                                 compiled ? QJsonValue(project.storedPath(output)) : QJsonValue(),
                                 compiled ? QStringLiteral("compiled") : QStringLiteral("failed"), inputBytes,
                                 outputBytes, messages);
        // The key appears only when the tool reported errors for a file it still compiled.
        if (errors > 0)
            json.insert(QStringLiteral("errors"), errors);
        m_files.append(json);
        return;
    }
    const QString outcome = errors > 0 ? tr("compiled with errors (%1)").arg(errors) : tr("compiled");
    // e.g. "src/a.js  compiled  1,200 → 400 bytes, 66.7% saved".
    QString text = compiled ? tr("%1  %2  %3").arg(shown, outcome, CompileResult::sizesText(inputBytes, outputBytes))
                            : tr("%1  failed").arg(shown);
    if (m_watching)
        text.prepend(QStringLiteral("[%1] ").arg(clockTime()));
    if (!compiled && inputBytes >= 0)
        text += QStringLiteral("  ") + CompileResult::bytesText(inputBytes);
    text += QLatin1Char('\n');
    // A failed file shows all its tool said; a compiled one what fits in a glance.
    const int shownLines = compiled ? qMin<int>(messages.size(), kShownLines) : messages.size();
    for (int i = 0; i < shownLines; ++i)
        text += QStringLiteral("    ") + messages.at(i) + QLatin1Char('\n');
    if (shownLines < messages.size())
        text += QStringLiteral("    ") + tr("… %1 more lines (see --json)").arg(messages.size() - shownLines)
              + QLatin1Char('\n');
    out(text);
}

void TCCommandReport::upToDate(const TCProject &project, const TCProject::Section &section, const QString &file,
                               const QString &output)
{
    // Counted in both modes, so countsLine() can mention the skipped files.
    ++m_upToDate;
    const QString shown = project.storedPath(file);
    if (m_json) {
        const QFileInfo written(output);
        m_files.append(entry(TCProject::sectionKey(section.language), shown,
                             written.isFile() ? QJsonValue(project.storedPath(output)) : QJsonValue(),
                             QStringLiteral("up-to-date"), QFileInfo(file).size(),
                             written.isFile() ? written.size() : -1, {}));
        return;
    }
    out((m_watching ? QStringLiteral("[%1] ").arg(clockTime()) : QString()) + tr("%1  up to date\n").arg(shown));
}

void TCCommandReport::missingFolder(const TCProject &project, const TCProject::Section &section,
                                    const QString &folder)
{
    const QString key = TCProject::sectionKey(section.language);
    err(tr("%1: the folder \"%2\" does not exist; the rest runs.").arg(key, project.storedPath(folder))
        + QLatin1Char('\n'));
    // Read through folderMissing(), which makes a run that otherwise compiled everything end with
    // a failure status.
    m_missingFolder = true;
    if (m_json)
        m_files.append(entry(key, project.storedPath(folder), QJsonValue(), QStringLiteral("missing"), -1, -1,
                             {tr("the folder does not exist")}));
}

void TCCommandReport::leftOut(const TCProject &project, const TCProject::Section &section,
                              const TCFileSet::LeftOut &left)
{
    const QString key = TCProject::sectionKey(section.language);
    // One warning per path; the JSON list records each path with the same reason text.
    for (const QString &path : left.paths) {
        const QString shown = project.storedPath(path);
        err(tr("Warning: %1: \"%2\" left out: %3.").arg(key, shown, leftOutReason(left.reason)) + QLatin1Char('\n'));
        m_leftOut.append(QJsonObject{{QStringLiteral("path"), shown},
                                     {QStringLiteral("reason"), leftOutReason(left.reason)}});
    }
}

void TCCommandReport::copied(const TCProject &project, const QString &source, const QString &output)
{
    // Copies go into the JSON list but do not change the compiled count.
    if (m_json)
        m_files.append(entry(QJsonValue(), project.storedPath(source), project.storedPath(output),
                             QStringLiteral("copied"), QFileInfo(source).isFile() ? QFileInfo(source).size() : -1,
                             QFileInfo(output).isFile() ? QFileInfo(output).size() : -1, {}));
    else
        out(tr("%1  copied\n").arg(project.storedPath(source)));
}

void TCCommandReport::copyFailed(const TCProject &project, const QString &source, const QString &why)
{
    // A failed copy counts with the failed files in the totals and in the exit status.
    ++m_failed;
    if (m_json)
        m_files.append(entry(QJsonValue(), project.storedPath(source), QJsonValue(), QStringLiteral("failed"),
                             QFileInfo(source).isFile() ? QFileInfo(source).size() : -1, -1, {why}));
    else
        out(tr("%1  failed\n    %2\n").arg(project.storedPath(source), why));
}

void TCCommandReport::removed(const TCProject &project, const QString &output)
{
    if (m_json)
        m_files.append(entry(QJsonValue(), QJsonValue(), project.storedPath(output), QStringLiteral("removed"), -1,
                             QFileInfo(output).isFile() ? QFileInfo(output).size() : -1, {}));
    else
        out(tr("%1  removed\n").arg(project.storedPath(output)));
}

void TCCommandReport::fileStarted(int done, int total, const QString &key, const QString &file)
{
    // e.g. "[3/10] css: site.css"; only the file's name is shown, to keep the line short.
    progress(tr("[%1/%2] %3: %4").arg(done).arg(total).arg(key, QFileInfo(file).fileName()));
}

QString TCCommandReport::countsLine(const QString &more) const
{
    const QString skipped = m_upToDate > 0 ? tr(", %1 up to date (skipped)").arg(m_upToDate) : QString();
    // Each chained arg() fills the lowest remaining placeholder: %1 and %2 with the counts, then
    // %3 to %5 in one call, e.g. "5 compiled, 1 failed, 2 up to date (skipped) · 1,200 → 400
    // bytes, 66.7% saved".
    return tr("%1 compiled, %2 failed%3%4 · %5")
        .arg(m_compiled)
        .arg(m_failed)
        .arg(skipped, more, CompileResult::sizesText(m_bytesIn, m_bytesOut));
}

QJsonObject TCCommandReport::jsonReport() const
{
    return QJsonObject{{QStringLiteral("files"), m_files},
                       {QStringLiteral("compiled"), m_compiled},
                       {QStringLiteral("failed"), m_failed}};
}

void TCCommandReport::print(const QJsonObject &report)
{
    out(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented)));
}

void TCCommandReport::summary(qint64 elapsedMs)
{
    // Erases a progress line still on screen before the totals are written.
    progress(QString());
    if (m_json) {
        QJsonObject report = jsonReport();
        report.insert(QStringLiteral("leftOut"), m_leftOut);
        print(report);
    } else {
        out(countsLine() + tr(" · %1\n").arg(CompileResult::durationText(elapsedMs)));
    }
}

void TCCommandReport::progress(const QString &text)
{
    if (!m_terminal)
        return;
    // An erase request with nothing drawn writes nothing, so no stray escape codes appear.
    if (text.isEmpty() && !m_progressShown)
        return;
    // Redrawn in place: a carriage return and an erase to the end of the line.
    const QByteArray line = "\r\x1b[K" + text.toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    m_progressShown = !text.isEmpty();
}

void TCCommandReport::out(const QString &text)
{
    // Standard output and standard error may share a terminal: the progress line goes first so
    // report lines do not get appended to it.
    progress(QString());
    const QByteArray bytes = text.toUtf8();
    // Cleared so that a failure is not put down to an errno left over from an earlier call.
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
                         && std::fflush(stdout) == 0;
    // A reader that stopped reading (a pager closed, "| head") wanted no more of it.
    if (m_reportLost.isEmpty() && s_outputClosed)
        m_reportLost = tr("it is closed");
    else if (m_reportLost.isEmpty() && !written && errno != EPIPE)
        m_reportLost = QString::fromLocal8Bit(std::strerror(errno));
}

void TCCommandReport::err(const QString &text)
{
    progress(QString());
    const QByteArray bytes = text.toUtf8();
    // Failures writing to standard error are not recorded; only standard output can make the
    // report lost.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
