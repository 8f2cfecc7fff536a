/*
 * Holds the outcome of a run file by file. A pending file moves to the successful or failed list
 * through markSuccessful or markFailed, and markPending moves a finished file back. Side tables
 * keyed by file hold logs, error counts, output paths and sizes, and compressed sizes. The text
 * methods read these tables to build one file's report and the run's summary, with its totals,
 * saving and duration.
 */
#include "core/compileresult.h"
#include "core/tcoutputrules.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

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

void CompileResult::markSuccessful(const QString &file, const QString &output, qint64 outputSize)
{
    // Only a pending file can be marked, so a second mark for the same file, or a file never
    // added, is ignored.
    if (!m_pending.contains(file))
        return;
    m_successful.append(file);
    m_failed.removeOne(file);
    m_pending.removeOne(file);
    if (output.isEmpty())
        return;
    // Taken now: a merged run deletes each file's output once it is appended.
    const QFileInfo source(file);
    const QFileInfo written(output);
    // A size of -1 means unknown. An outputSize passed by the caller wins over the size read from
    // disk.
    m_outputs.insert(file, Output{output, source.exists() ? source.size() : -1,
                                  outputSize >= 0 ? outputSize : (written.exists() ? written.size() : -1)});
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
    QString &log = m_logs[file];
    // Each piece starts with its own line break, so the log begins with an empty line, which
    // fileReport skips.
    log += QLatin1Char('\n');
    log += text;
}

void CompileResult::setErrorCount(const QString &file, int count)
{
    // A count of zero or less removes the entry, so only files with errors have one.
    if (count > 0)
        m_errorCounts.insert(file, count);
    else
        m_errorCounts.remove(file);
}

int CompileResult::countErrors(const QString &log)
{
    // Closure Compiler's "file:line: ERROR - ...", also as a logged "SEVERE:" line, and
    // YUI Compressor's "[ERROR] ...": one line per error.
    static const QRegularExpression error(QStringLiteral("^\\s*(SEVERE:|\\[ERROR\\])|\\bERROR - "),
                                          QRegularExpression::MultilineOption);
    // A logged error says both ("SEVERE: source.js:1: ERROR - ..."): one line, one error.
    int count = 0;
    // For example, "SEVERE: a.js:1: ERROR - x" matches at "SEVERE:" and again at "ERROR - ". The
    // second match starts before that line's newline, so it is skipped and the count stays 1.
    int counted = -1; // where the line of the last error counted ends
    for (auto matches = error.globalMatch(log); matches.hasNext();) {
        const int at = matches.next().capturedStart();
        if (at <= counted)
            continue;
        ++count;
        // With no line break left, the match is on the last line, and no later match can lie on
        // another line.
        counted = log.indexOf(QLatin1Char('\n'), at);
        if (counted < 0)
            break;
    }
    return count;
}

void CompileResult::markPending(const QString &file)
{
    // Only a finished file goes back. A pending or unknown file is left as it is. A finished file
    // goes to the front of the pending list and loses its output and error count, but keeps its
    // log.
    if (!m_successful.removeOne(file) && !m_failed.removeOne(file))
        return;
    m_outputs.remove(file);
    m_errorCounts.remove(file);
    m_pending.prepend(file);
}

void CompileResult::setCompressedSizes(const QString &file, qint64 gzipBytes, qint64 brotliBytes)
{
    // When both sizes are negative nothing is known, so the entry goes; otherwise one of them may
    // still be -1 for unknown.
    if (gzipBytes < 0 && brotliBytes < 0)
        m_compressed.remove(file);
    else
        m_compressed.insert(file, {gzipBytes, brotliBytes});
}

void CompileResult::append(const CompileResult &other)
{
    // The lists are concatenated. Where both results have an entry for the same file, the tables
    // keep the other result's entry.
    m_successful += other.m_successful;
    m_failed += other.m_failed;
    m_pending += other.m_pending;
    m_logs.insert(other.m_logs);
    m_errorCounts.insert(other.m_errorCounts);
    m_outputs.insert(other.m_outputs);
    m_inputDigests.insert(other.m_inputDigests);
    m_sideFiles.insert(other.m_sideFiles);
    m_compressed.insert(other.m_compressed);
}

QString CompileResult::logText(const QString &file) const
{
    return m_logs.value(file);
}

QString CompileResult::outputPath(const QString &file) const
{
    return m_outputs.value(file).path;
}

qint64 CompileResult::sourceSize(const QString &file) const
{
    return m_outputs.value(file).sourceSize;
}

qint64 CompileResult::outputSize(const QString &file) const
{
    return m_outputs.value(file).size;
}

QString CompileResult::bytesText(qint64 bytes)
{
    return tr("%L1 bytes").arg(bytes);
}

QString CompileResult::savingText(qint64 source, qint64 output)
{
    // A zero source would divide by zero, and a negative output size means unknown.
    if (source <= 0 || output < 0)
        return tr("n/a");
    // For example, a source of 1000 bytes and an output of 750 give 25.0, so "25.0% saved"; an
    // output of 1200 gives -20, so "20.0% larger".
    const double percent = double(source - output) * 100.0 / double(source);
    const QString figure = QLocale().toString(qAbs(percent), 'f', 1);
    return output <= source ? tr("%1% saved").arg(figure) : tr("%1% larger").arg(figure);
}

QString CompileResult::durationText(qint64 ms)
{
    // For example, 83500 ms gives 83 s, which shows as "1 min 23 s", and 61000 ms shows as "1 min
    // 01 s".
    if (ms < 60000)
        return tr("%1 s").arg(QLocale().toString(double(ms) / 1000.0, 'f', 1));
    const qint64 seconds = ms / 1000;
    return tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CompileResult::shownPath(const QString &file) const
{
    const QString relative = TCOutputRules::relativePath(m_root, file);
    // A file outside the root, or any file when no root is set, shows its full path.
    return relative.isEmpty() ? file : relative;
}

QString CompileResult::sizeReport(const QString &file) const
{
    const Output output = m_outputs.value(file);
    // There is no size line when either size is unknown.
    if (output.sourceSize < 0 || output.size < 0)
        return QString();
    QString text = sizesText(output.sourceSize, output.size);
    // Negative compressed sizes mean unknown, so that part is left out.
    if (const qint64 gzip = gzipSize(file); gzip >= 0)
        text += tr(", gzip %1").arg(bytesText(gzip));
    if (const qint64 brotli = brotliSize(file); brotli >= 0)
        text += tr(", brotli %1").arg(bytesText(brotli));
    return text;
}

QString CompileResult::sizesText(qint64 source, qint64 output)
{
    // For example, 1000 and 750 give "1,000 → 750 bytes, 25.0% saved" in an English locale.
    return tr("%L1 → %2, %3").arg(source).arg(bytesText(output), savingText(source, output));
}

QString CompileResult::fileReport(const QString &file) const
{
    QString report;
    if (m_successful.contains(file)) {
        const int errors = errorCount(file);
        report = errors > 0 ? tr("OK, compiled with errors (%1): %2").arg(errors).arg(shownPath(file))
                            : tr("OK: %1").arg(shownPath(file));
        const QString sizes = sizeReport(file);
        if (!sizes.isEmpty())
            report += QStringLiteral(" — ") + sizes;
    } else if (m_failed.contains(file)) {
        report = tr("FAILED: %1").arg(shownPath(file));
    } else {
        report = tr("NOT RUN: %1").arg(shownPath(file));
    }
    // The tool's own words, indented under the file they belong to. The log joins its
    // pieces with line breaks of its own, so blank lines carry nothing.
    int shown = 0;
    int more = 0;
    for (QString line : logText(file).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        // The activity log keeps a few thousand lines: a tool's flood must not push the
        // outcome line out of it. The results window has the whole log.
        if (shown == ReportLines) {
            ++more;
            continue;
        }
        report += QStringLiteral("\n    ") + line;
        ++shown;
    }
    if (more > 0)
        report += QStringLiteral("\n    ") + tr("[… %L1 more lines: see the results window …]").arg(more);
    return report;
}

QString CompileResult::summary() const
{
    const int total = allFiles().size();
    const int done = m_successful.size();
    QString text = m_mergedFile.isEmpty()
                       ? tr("%1 of %2 files compiled").arg(done).arg(total)
                       : tr("%1: %2 of %3 files")
                             .arg(QFileInfo(m_mergedFile).fileName(), QString::number(done), QString::number(total));
    QStringList missing;
    int withErrors = 0;
    int errors = 0;
    for (const QString &file : m_successful) {
        // Only successful files add to the error figures; failed files are counted as failed
        // instead.
        if (const int count = errorCount(file)) {
            ++withErrors;
            errors += count;
        }
    }
    if (withErrors > 0)
        missing << tr("%1 compiled with errors (%2)").arg(withErrors).arg(errors);
    if (!m_failed.isEmpty())
        missing << tr("%1 failed").arg(m_failed.size());
    if (!m_pending.isEmpty())
        missing << tr("%1 not run").arg(m_pending.size());
    if (!missing.isEmpty())
        text += QStringLiteral(" — ") + missing.join(QStringLiteral(", "));

    qint64 bytesIn = 0;
    qint64 bytesOut = 0;
    bool known = false;
    for (const QString &file : m_successful) {
        const Output output = m_outputs.value(file);
        // A file with either size unknown is left out of both totals, so the saving compares like
        // with like.
        if (output.sourceSize < 0 || output.size < 0)
            continue;
        known = true;
        bytesIn += output.sourceSize;
        bytesOut += output.size;
    }
    // What the user gets from a merged run is the merged file, headers included.
    const QFileInfo merged(m_mergedFile);
    // The merged file's size replaces the sum of the outputs, but only when the file exists and at
    // least one file succeeded. bytesIn stays the sum of the sources.
    if (!m_mergedFile.isEmpty() && done > 0 && merged.isFile())
        bytesOut = merged.size();
    // There is no size figure at all when no successful file had both of its sizes known.
    if (known) {
        text += QStringLiteral(" · ") + sizesText(bytesIn, bytesOut);
    }
    return text + QStringLiteral(" · ") + durationText(m_elapsedMs);
}
