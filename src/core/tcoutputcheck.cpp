/*
 * Checks a tool's output against its source by having esbuild read both and comparing what it
 * reports. add queues items, and schedule waits one event-loop turn so that items added together
 * form one batch. startBatch links or writes each source and output (or each inline block of a
 * page) into a temporary folder. startPass runs esbuild over those entries, passEnded sorts its
 * warnings and errors into the pairs, and readMetafile adds module formats, exports and sizes.
 * finishBatch turns each item's problems into log lines and emits checked. A failed pass may lead
 * to a second pass for the scripts that had no error, or to a new run of each item on its own.
 */
#include "core/tcoutputcheck.h"

#include "core/tcinlineblocks.h"
#include "core/tctoolchecks.h"
#include "core/tctools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {
// Source and Output index the two-element arrays of Pair and are the side half of each m_entries
// value.
constexpr int Source = 0;
constexpr int Output = 1;
// esbuild takes its entries on the command line, which has a length limit on some systems.
constexpr int kEntriesPerProcess = 400;
// Problems named after the first, each on a line of its own.
constexpr int kMoreProblems = 5;
// Outputs longer than this are not blank: no need to read them for that.
constexpr qint64 kBlankProbeBytes = 4096;
// The name is relative to the batch folder, which is esbuild's working directory.
constexpr const char *kMetafile = "meta.json";

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so it counts as blank.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isBlankFile(const QString &path)
{
    const QFileInfo info(path);
    // The size is checked first, so a file over 4096 bytes counts as not blank without being read,
    // even if it holds only whitespace.
    return info.size() <= kBlankProbeBytes && contentOf(path).trimmed().isEmpty();
}

// The suffix esbuild reads the file by: one that decides a script's kind is kept.
QString scriptSuffix(const QString &source)
{
    // For example, "app.MJS" gives "mjs", and "app.ts" or a file with no suffix gives "js".
    const QString suffix = QFileInfo(source).suffix().toLower();
    for (const char *kept : {"mjs", "cjs", "jsx"}) {
        if (suffix == QLatin1String(kept))
            return suffix;
    }
    return QStringLiteral("js");
}

// The line (from 1) and column (from 0) of a byte offset.
int lineOf(const QByteArray &text, int offset, int *column)
{
    const QByteArray before = text.left(offset);
    *column = offset - (before.lastIndexOf('\n') + 1);
    return before.count('\n') + 1;
}
}

TCOutputCheck::TCOutputCheck(QObject *parent) : QObject(parent) {}

TCOutputCheck::~TCOutputCheck()
{
    // Destruction kills a running esbuild and removes the batch folder, and nothing more is
    // reported.
    stop();
}

bool TCOutputCheck::covers(TCToolId tool, TCLanguageId language)
{
    return tool != TCToolId::Esbuild
        && (language == TCLanguageId::Javascript || language == TCLanguageId::Css || language == TCLanguageId::Html);
}

int TCOutputCheck::add(const Item &item)
{
    Pending pending;
    // Ids start at 1 and only grow, so an id is never handed out twice by one check.
    pending.id = m_nextId++;
    pending.item = item;
    m_queue << pending;
    schedule();
    return pending.id;
}

bool TCOutputCheck::isIdle() const
{
    return m_queue.isEmpty() && m_batch.isEmpty();
}

void TCOutputCheck::stop()
{
    m_queue.clear();
    m_batch.clear();
    m_pairs.clear();
    m_entries.clear();
    if (m_process) {
        // Disconnecting first keeps the kill's finished signal from reaching passEnded after the
        // batch state is cleared.
        disconnect(m_process.get(), nullptr, this, nullptr);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            // This blocks until the killed process has ended, so the QProcess is not destroyed
            // while its process still runs.
            m_process->waitForFinished();
        }
        m_process.reset();
    }
    m_folder.reset();
}

void TCOutputCheck::schedule()
{
    // Outputs that arrive in the same turn of the event loop share a process.
    if (m_scheduled || !m_batch.isEmpty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        // This is tested again because stop or another batch may have changed the state before the
        // timer fired.
        if (m_batch.isEmpty() && !m_queue.isEmpty())
            startBatch();
    });
}

void TCOutputCheck::startBatch()
{
    // Each batch gets a fresh folder, so entry names from an earlier batch cannot clash.
    m_folder = std::make_unique<QTemporaryDir>();
    // Where the entries go; one that cannot be written there fails on its own.
    if (m_folder->isValid())
        QDir(m_folder->path()).mkpath(QStringLiteral("in"));
    m_passes = 0;
    int entries = 0;
    // The first queued item is always taken. More are added only while fewer than 400 entries are
    // counted and neither the batch's first item nor the next queued item is alone, so an alone
    // item always runs by itself. The limit is tested before each item, so one page with many
    // blocks can take the count past it.
    while (!m_queue.isEmpty() && (m_batch.isEmpty() || (entries < kEntriesPerProcess && !m_batch.first().alone
                                                         && !m_queue.first().alone))) {
        m_batch << m_queue.takeFirst();
        const int before = m_pairs.size();
        addPairs(m_batch.size() - 1);
        // Each pair adds two entries, its source and its output.
        entries += 2 * (m_pairs.size() - before);
    }
    QVector<int> all;
    for (int i = 0; i < m_pairs.size(); ++i) {
        // A pair whose output entry was cleared could not be written and is left out of the pass,
        // though it stays in m_pairs.
        if (!m_pairs.at(i).entries[Output].isEmpty())
            all << i;
    }
    // With nothing for esbuild to read, the problems found so far are reported at once.
    if (all.isEmpty()) {
        finishBatch();
        return;
    }
    startPass(all);
}

void TCOutputCheck::addPairs(int index)
{
    Pending &pending = m_batch[index];
    const Item &item = pending.item;
    if (!m_folder->isValid()) {
        pending.problems << Problem{tr("the output could not be checked: no temporary folder could be made (%1)")
                                        .arg(m_folder->errorString()),
                                    Reader::Unchecked};
        return;
    }
    if (!QFileInfo(item.output).isFile()) {
        pending.problems << Problem{tr("the output could not be checked: \"%1\" is not there").arg(item.output),
                                    Reader::Unchecked};
        return;
    }
    // A script or style sheet becomes one pair for the whole file; only a page is split into
    // blocks.
    if (item.language != TCLanguageId::Html) {
        Pair pair;
        pair.pending = index;
        pair.script = item.language == TCLanguageId::Javascript;
        pair.subject = tr("the output");
        for (const int side : {Source, Output}) {
            const QString path = side == Source ? item.source : item.output;
            // Only style sheets keep their text, for the calc() scan; a script is judged blank
            // through the size probe.
            if (!pair.script)
                pair.texts[side] = contentOf(path);
            pair.blank[side] = pair.script ? isBlankFile(path) : pair.texts[side].trimmed().isEmpty();
        }
        m_pairs << pair;
        // The reference is taken after the append because writeEntry names the entry after the
        // last index of m_pairs.
        Pair &added = m_pairs.last();
        if (!writeEntry(added, Source, item.source, nullptr) || !writeEntry(added, Output, item.output, nullptr)) {
            added.entries[Output].clear();
            pending.problems << Problem{tr("the output could not be checked: its files could not be handed to "
                                           "esbuild in \"%1\"")
                                            .arg(m_folder->path()),
                                        Reader::Unchecked};
        }
        return;
    }
    const QByteArray sourcePage = contentOf(item.source);
    const QByteArray outputPage = contentOf(item.output);
    // An empty page output whose source has content is reported without running esbuild.
    if (outputPage.trimmed().isEmpty() && !sourcePage.trimmed().isEmpty()) {
        pending.problems << Problem{tr("the output is empty while its source is not"), Reader::None};
        return;
    }
    const QVector<TCInlineBlocks::Block> sources = TCInlineBlocks::of(sourcePage);
    const QVector<TCInlineBlocks::Block> outputs = TCInlineBlocks::of(outputPage);
    // Blocks are matched by position, so differing counts make any pairing meaningless and end
    // this item's check.
    if (sources.size() != outputs.size()) {
        pending.problems << Problem{tr("the output holds %1 inline scripts and style sheets where its source holds %2")
                                        .arg(outputs.size())
                                        .arg(sources.size()),
                                    Reader::None};
        return;
    }
    for (int k = 0; k < sources.size(); ++k) {
        const TCInlineBlocks::Block &source = sources.at(k);
        const TCInlineBlocks::Block &output = outputs.at(k);
        if (source.kind != output.kind) {
            pending.problems << Problem{tr("the inline block at line %1 of the output is of another kind than the "
                                           "same block of the source")
                                            .arg(output.line),
                                        Reader::None};
            return;
        }
        // A block blank on both sides has nothing to compare and gets no pair.
        if (source.text.trimmed().isEmpty() && output.text.trimmed().isEmpty())
            continue;
        Pair pair;
        pair.pending = index;
        // Both Script and Module blocks count as scripts.
        pair.script = output.kind != TCInlineBlocks::Kind::Style;
        pair.line = output.line;
        pair.column = output.column;
        switch (output.kind) {
        case TCInlineBlocks::Kind::Script:
            pair.subject = tr("the inline script at line %1 of the output").arg(output.line);
            break;
        case TCInlineBlocks::Kind::Module:
            pair.subject = tr("the inline module script at line %1 of the output").arg(output.line);
            break;
        case TCInlineBlocks::Kind::Style:
            pair.subject = tr("the inline style sheet at line %1 of the output").arg(output.line);
            break;
        }
        // Problems in a block name HTML Compressor's option as the way out, instead of esbuild.
        pair.pageReader = pair.script ? Reader::PageScripts : Reader::PageStyles;
        // A module block gets the .mjs suffix so esbuild reads it by that suffix, as it reads a
        // file's own.
        const QString suffix = output.kind == TCInlineBlocks::Kind::Module ? QStringLiteral("mjs")
                             : pair.script                                 ? QStringLiteral("js")
                                                                           : QStringLiteral("css");
        for (const int side : {Source, Output}) {
            const QByteArray &text = side == Source ? source.text : output.text;
            if (!pair.script)
                pair.texts[side] = text;
            pair.blank[side] = text.trimmed().isEmpty();
        }
        m_pairs << pair;
        Pair &added = m_pairs.last();
        for (const int side : {Source, Output}) {
            const QByteArray &text = side == Source ? source.text : output.text;
            // Entries are named in/<pair index>-<side>.<suffix>, so the output side of pair 3 as a
            // style sheet becomes in/3-1.css.
            if (!writeEntry(added, side, QStringLiteral("in/%1-%2.%3").arg(m_pairs.size() - 1).arg(side).arg(suffix),
                            &text)) {
                pending.problems << Problem{tr("the output could not be checked: its inline blocks could not be "
                                               "written in \"%1\"")
                                                .arg(m_folder->path()),
                                            Reader::Unchecked};
                // Only this block's output entry is cleared, so pairs already made for the page's
                // earlier blocks still run.
                added.entries[Output].clear();
                return;
            }
        }
    }
}

bool TCOutputCheck::writeEntry(Pair &pair, int side, const QString &path, const QByteArray *text)
{
    const QDir folder(m_folder->path());
    QString entry = path;
    if (!text) {
        // Under a name of the check's own: the tool's file may carry a name esbuild reads as
        // something else, or another suffix than its source.
        const QString suffix = pair.script ? scriptSuffix(m_batch.at(pair.pending).item.source) : QStringLiteral("css");
        // The same naming as for blocks, with the suffix taken from the item's source.
        entry = QStringLiteral("in/%1-%2.%3").arg(m_pairs.size() - 1).arg(side).arg(suffix);
    }
    const QString target = folder.filePath(entry);
    bool written = false;
    if (text) {
        QFile file(target);
        // A write that stores fewer bytes than the text counts as failed.
        written = file.open(QIODevice::WriteOnly) && file.write(*text) == text->size();
    } else {
#ifdef Q_OS_WIN
        written = QFile::copy(path, target);
#else
        // A link costs nothing; esbuild is told to name the link, not where it leads.
        written = QFile::link(QFileInfo(path).absoluteFilePath(), target);
#endif
    }
    // The entry is recorded even when writing failed; the caller then clears the output entry.
    pair.entries[side] = entry;
    // m_entries maps the relative path esbuild prints back to the pair and side it belongs to.
    m_entries.insert(entry, qMakePair(m_pairs.size() - 1, side));
    return written;
}

void TCOutputCheck::startPass(const QVector<int> &pairs)
{
    // The count lets passEnded allow a second pass only after the first.
    ++m_passes;
    m_passPairs = pairs;
    QStringList arguments;
    for (const int index : pairs) {
        for (const int side : {Source, Output})
            arguments << m_pairs.at(index).entries[side];
    }
    // The warning log level makes esbuild report warnings as well as errors. A zero log limit
    // keeps it from cutting the list short, and turning colour off keeps the lines plain for the
    // patterns in passEnded. Preserving symlinks makes it name the links, which are the keys of
    // m_entries.
    arguments << QStringLiteral("--outdir=out") << QStringLiteral("--metafile=%1").arg(QLatin1String(kMetafile))
              << QStringLiteral("--log-level=warning") << QStringLiteral("--log-limit=0")
              << QStringLiteral("--color=false") << QStringLiteral("--preserve-symlinks")
              << QStringLiteral("--tsconfig-raw={}");
    // Removing the metafile first means that a failed pass cannot leave an earlier batch's file to
    // be read.
    QFile::remove(QDir(m_folder->path()).filePath(QLatin1String(kMetafile)));
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(m_folder->path());
    connect(m_process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus status) {
                // An empty failure means esbuild exited normally with code 0.
                QString failure;
                if (status != QProcess::NormalExit)
                    failure = tr("esbuild crashed");
                else if (exitCode != 0)
                    failure = tr("esbuild ended with exit code %1").arg(exitCode);
                passEnded(failure);
            });
    // Only a failure to start is handled here, because finished is not emitted when the process
    // never started.
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            passEnded(tr("esbuild could not be started (%1; looked for at \"%2\")")
                          .arg(m_process->errorString(), TCTools::programPath(TCToolId::Esbuild)));
    });
    m_process->start(TCTools::programPath(TCToolId::Esbuild), arguments);
    // Closing stdin means esbuild gets end-of-input at once if it reads it.
    m_process->closeWriteChannel();
}

void TCOutputCheck::passEnded(const QString &failure)
{
    // The log is read before the process is released for deletion.
    const QString log = QString::fromUtf8(m_process->readAllStandardError());
    const bool started = m_process->error() != QProcess::FailedToStart;
    // Not destroyed inside its own signal.
    m_process.release()->deleteLater();

    // A header line carries ERROR or WARNING in brackets, the message text, and optionally a
    // lowercase id in brackets at its end.
    static const QRegularExpression header(QStringLiteral("^\\S*\\s*\\[(ERROR|WARNING)\\] (.*?)(?: \\[([a-z0-9-]+)\\])?$"));
    // The location comes on an indented line of the form path:line:column:.
    static const QRegularExpression location(QStringLiteral("^\\s+(.+):(\\d+):(\\d+):$"));
    bool explained = false;
    const QStringList lines = log.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch head = header.match(lines.at(i));
        if (!head.hasMatch())
            continue;
        Message message;
        message.error = head.captured(1) == QLatin1String("ERROR");
        message.text = head.captured(2);
        message.id = head.captured(3);
        int k = i + 1;
        // Blank lines between a header and its location are skipped.
        while (k < lines.size() && lines.at(k).trimmed().isEmpty())
            ++k;
        const QRegularExpressionMatch where = k < lines.size() ? location.match(lines.at(k)) : QRegularExpressionMatch();
        // A message without a location, or about a file not in m_entries, is dropped.
        if (!where.hasMatch())
            continue;
        // Separators are turned into forward slashes to match the keys, which are written with /.
        const auto entry = m_entries.constFind(QDir::fromNativeSeparators(where.captured(1)));
        if (entry == m_entries.constEnd())
            continue;
        message.line = where.captured(2).toInt();
        message.column = where.captured(3).toInt();
        m_pairs[entry->first].messages[entry->second] << message;
        // explained becomes true only for an error tied to one of the entries; warnings alone
        // never explain a failure.
        explained = explained || message.error;
    }
    // On success, the metafile adds formats and exports before the verdicts are made.
    if (failure.isEmpty()) {
        readMetafile();
        finishBatch();
        return;
    }
    // A second pass happens only once per batch, only if esbuild started, and only when an entry's
    // error explains the failure.
    if (started && explained && m_passes == 1) {
        // One file's error keeps esbuild from writing the metafile for the others: the
        // scripts without one go again, for their kinds and exports.
        QVector<int> again;
        for (const int index : m_passPairs) {
            const Pair &pair = m_pairs.at(index);
            const auto hasError = [](const QVector<Message> &messages) {
                return std::any_of(messages.begin(), messages.end(), [](const Message &m) { return m.error; });
            };
            // Only scripts with no error on either side are read again; style sheets get no
            // metafile facts, so they are not.
            if (pair.script && !hasError(pair.messages[Source]) && !hasError(pair.messages[Output]))
                again << index;
        }
        if (!again.isEmpty()) {
            // Said again by the second pass.
            for (const int index : again) {
                // The messages are cleared because the second pass reports them again and would
                // otherwise double them.
                m_pairs[index].messages[Source].clear();
                m_pairs[index].messages[Output].clear();
            }
            startPass(again);
            return;
        }
    }
    // A failure no file explains, in a batch of several items, cannot be blamed on one item, so
    // each is queued again at the front, in its order, to run alone.
    if (!explained && started && m_batch.size() > 1) {
        // Each output again on its own, to find the one at fault.
        QVector<Pending> again;
        for (Pending pending : m_batch) {
            // Problems are cleared because addPairs finds them again when the item is checked
            // anew.
            pending.problems.clear();
            pending.alone = true;
            again << pending;
        }
        m_queue = again + m_queue;
        m_batch.clear();
        m_pairs.clear();
        m_entries.clear();
        m_passPairs.clear();
        m_folder.reset();
        schedule();
        return;
    }
    // Here esbuild either did not start, or ran on a single item, with nothing explaining the
    // failure, so each item of this pass is marked unchecked once.
    if (!explained) {
        QSet<int> told;
        for (const int index : m_passPairs) {
            const int pending = m_pairs.at(index).pending;
            if (told.contains(pending))
                continue;
            told.insert(pending);
            // Only the first non-blank line of the log is added to the failure.
            const QString first = log.trimmed().section(QLatin1Char('\n'), 0, 0);
            m_batch[pending].problems << Problem{
                first.isEmpty() ? tr("the output could not be checked: %1").arg(failure)
                                : tr("the output could not be checked: %1: %2").arg(failure, first),
                Reader::Unchecked};
        }
    }
    finishBatch();
}

void TCOutputCheck::readMetafile()
{
    // Without a metafile, described stays false and the export and module checks are skipped.
    QFile file(QDir(m_folder->path()).filePath(QLatin1String(kMetafile)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject meta = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject inputs = meta.value(QStringLiteral("inputs")).toObject();
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        const auto entry = m_entries.constFind(it.key());
        if (entry == m_entries.constEnd())
            continue;
        Pair &pair = m_pairs[entry->first];
        pair.described = true;
        // A format of "esm" marks that side as a module; any other format, or none, leaves it
        // false.
        pair.module[entry->second] = it.value().toObject().value(QStringLiteral("format")).toString()
                                  == QLatin1String("esm");
    }
    const QJsonObject outputs = meta.value(QStringLiteral("outputs")).toObject();
    for (auto it = outputs.begin(); it != outputs.end(); ++it) {
        const QJsonObject output = it.value().toObject();
        // Outputs are tied to their pair through entryPoint, the same relative path used as a key
        // in m_entries.
        const auto entry = m_entries.constFind(output.value(QStringLiteral("entryPoint")).toString());
        if (entry == m_entries.constEnd())
            continue;
        Pair &pair = m_pairs[entry->first];
        QStringList names;
        for (const QJsonValue &name : output.value(QStringLiteral("exports")).toArray())
            names << name.toString();
        pair.exports[entry->second] = names;
        // A missing size becomes -1, which problemsOf treats as unknown.
        pair.written[entry->second] = qint64(output.value(QStringLiteral("bytes")).toDouble(-1));
    }
}

void TCOutputCheck::finishBatch()
{
    QVector<QPair<int, QStringList>> verdicts;
    for (int i = 0; i < m_batch.size(); ++i)
        verdicts << qMakePair(m_batch.at(i).id, verdict(i));
    // The state is cleared before anything is emitted, so a receiver can add items or call stop.
    m_batch.clear();
    m_pairs.clear();
    m_entries.clear();
    m_passPairs.clear();
    m_folder.reset();
    // The next batch is scheduled before the signals go out and starts only on a later turn of the
    // event loop.
    if (!m_queue.isEmpty())
        schedule();
    // A receiver may stop or delete the check.
    QPointer<TCOutputCheck> alive(this);
    for (const auto &verdict : verdicts) {
        if (!alive)
            return;
        emit checked(verdict.first, verdict.second);
    }
}

QString TCOutputCheck::located(const Pair &pair, int line, int column) const
{
    // A block's place is given in the page.
    const int pageLine = pair.line + line - 1;
    const int pageColumn = line == 1 ? pair.column + column : column;
    return tr("at line %1, column %2").arg(pageLine).arg(pageColumn + 1);
}

QVector<TCOutputCheck::Problem> TCOutputCheck::problemsOf(const Pair &pair) const
{
    QVector<Problem> problems;
    // File pairs name esbuild as the reader, and blocks name HTML Compressor's option.
    const Reader reader = pair.pageReader != Reader::None ? pair.pageReader : Reader::Esbuild;
    const bool sourceRead = std::none_of(pair.messages[Source].begin(), pair.messages[Source].end(),
                                         [](const Message &m) { return m.error; });
    // esbuild can be named as the reader only where it read the source without an error.
    const Reader fault = reader == Reader::Esbuild && !sourceRead ? Reader::None : reader;
    static const QRegularExpression calcOperator(QStringLiteral("The \"(.)\" operator"));

    // What esbuild says about the output and not about the source, in the order it says it.
    QHash<QString, int> known;
    for (const Message &message : pair.messages[Source]) {
        if (message.error || !pair.script)
            ++known[message.text];
    }
    bool calcSaid = false;
    for (const Message &message : pair.messages[Output]) {
        // For scripts, warnings about the output are ignored; only errors count.
        if (pair.script && !message.error)
            continue;
        if (known.value(message.text) > 0) {
            --known[message.text];
            continue;
        }
        const QString where = located(pair, message.line, message.column);
        // An invalid-calc message gives the operator from its text, and calcSaid stops the text
        // scan below from reporting it twice.
        if (message.id == QLatin1String("invalid-calc")) {
            calcSaid = true;
            problems << Problem{tr("calc() lost the blanks around %1 %2").arg(calcOperator.match(message.text).captured(1), where),
                                pair.pageReader != Reader::None ? pair.pageReader : Reader::CalcKeepers, true};
        } else if (pair.script) {
            problems << Problem{tr("%1 does not parse: %2 %3").arg(pair.subject, message.text, where), fault};
        } else {
            problems << Problem{tr("%1 is not valid CSS: %2 %3").arg(pair.subject, message.text, where), fault};
        }
    }
    // esbuild lets calc() pass where a var() leaves the operator's sides open.
    if (!pair.script && !calcSaid) {
        // The text scan reports only when the output has more operators without blanks than the
        // source, and it places the problem at the first one.
        const QVector<int> offsets = TCToolChecks::unspacedCalcOperatorOffsets(pair.texts[Output]);
        if (offsets.size() > TCToolChecks::unspacedCalcOperators(pair.texts[Source])) {
            const int offset = offsets.first();
            int column = 0;
            const int line = lineOf(pair.texts[Output], offset, &column);
            problems << Problem{tr("calc() lost the blanks around %1 %2")
                                    .arg(QString(QLatin1Char(pair.texts[Output].at(offset))), located(pair, line, column)),
                                pair.pageReader != Reader::None ? pair.pageReader : Reader::CalcKeepers, true};
        }
    }
    // Exports and formats are compared only when the metafile covered the pair.
    if (pair.script && pair.described) {
        QStringList lost;
        for (const QString &name : pair.exports[Source]) {
            if (!pair.exports[Output].contains(name))
                lost << name;
        }
        // Lost exports take precedence, and at most one of the three export and format problems is
        // reported.
        if (!lost.isEmpty())
            problems << Problem{tr("%1 no longer exports: %2").arg(pair.subject, lost.join(QStringLiteral(", "))), fault};
        else if (pair.module[Source] && !pair.module[Output])
            problems << Problem{tr("%1 is no longer an ES module (its imports and exports are gone)").arg(pair.subject),
                                fault};
        else if (!pair.module[Source] && pair.module[Output])
            problems << Problem{tr("%1 uses import or export, which its source, a classic script, does not")
                                    .arg(pair.subject),
                                fault};
    }
    // When esbuild's size for the source is known it decides the matter: a source that esbuild
    // wrote as 0 bytes counts as having no code, even if it is not blank.
    const bool sourceHasCode = pair.written[Source] >= 0 ? pair.written[Source] > 0 : !pair.blank[Source];
    if (pair.blank[Output] && sourceHasCode)
        problems << Problem{tr("%1 is empty while its source is not").arg(pair.subject), fault};
    return problems;
}

QStringList TCOutputCheck::verdict(int index) const
{
    const Pending &pending = m_batch.at(index);
    // Problems found before esbuild ran come first, so one of them becomes the first line when
    // there is one.
    QVector<Problem> problems = pending.problems;
    for (const Pair &pair : m_pairs) {
        if (pair.pending == index)
            problems += problemsOf(pair);
    }
    if (problems.isEmpty())
        return QStringList();
    const Problem &first = problems.first();
    const TCToolSpec &tool = TCTools::entry(pending.item.tool);
    QString line = tr("Not compiled: %1").arg(first.text);
    // The calc sentence is added only when the tool's entry says it breaks calc().
    if (first.calc && tool.breaksCalc)
        line += tr(", which browsers need (%1 breaks calc() expressions)").arg(QLatin1String(tool.name));
    line += QLatin1Char('.');
    // The page's older tool hands a page's scripts and styles to tools of its time.
    const bool pageTool = pending.item.tool == TCToolId::HtmlCompressor;
    switch (first.reader) {
    case Reader::Esbuild:
        line += tr(" esbuild on the same page reads this file correctly.");
        break;
    case Reader::CalcKeepers:
        line += tr(" esbuild on the same page keeps them, and reads the rest of current CSS too.");
        break;
    case Reader::PageScripts:
        if (pageTool)
            line += tr(" minify on the same page reads current scripts;");
        line += tr(" HTML Compressor leaves the inline scripts as they are with \"Compress Javascript\" off.");
        break;
    case Reader::PageStyles:
        if (pageTool)
            line += first.calc ? tr(" minify on the same page keeps them;") : tr(" minify on the same page reads current style sheets;");
        line += tr(" HTML Compressor leaves the inline style sheets as they are with \"Compress CSS\" off.");
        break;
    case Reader::Unchecked:
        line += tr(" Untick \"Check the output\" on the page to compile without the check.");
        break;
    case Reader::None:
        break;
    }
    QStringList lines{line};
    // At most 5 further problems get their own line, and the rest are counted. With 8 problems,
    // the first line is followed by 5 "also found" lines and "2 more problems".
    for (int i = 1; i < problems.size() && i <= kMoreProblems; ++i)
        lines << tr("The check also found: %1.").arg(problems.at(i).text);
    if (problems.size() > kMoreProblems + 1)
        lines << tr("The check found %1 more problems.").arg(problems.size() - kMoreProblems - 1);
    return lines;
}
