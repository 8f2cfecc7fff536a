/*
 * Runs one tool process for several files and splits what it printed into messages, each tied to a
 * file of the batch where it names one. add() appends each file's input and output to the batch
 * settings and maps every path under which the tool may print the file to its index. start()
 * launches the process in the working folder and gathers both output streams into one buffer.
 * toolEnded() runs once: it removes the working folder, splits the buffer and emits ended(), so
 * output() and hasError() hold anything only after that. stop() disconnects before killing, so a
 * stopped tool never reaches toolEnded().
 */
#include "core/tcbatch.h"

#include "core/tclivefolder.h"
#include "core/tcprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

TCBatch::TCBatch(TCToolId tool, const QStringList &pageArguments, const TCToolBatch &batch,
                 const QString &workingTemplate, QObject *parent)
    : QObject(parent), m_tool(tool), m_pageArguments(pageArguments), m_batch(batch)
{
    // Made here, before any add(), because add() resolves each relative input against this
    // folder's path.
    m_working = std::make_unique<TCLiveFolder>(workingTemplate);
}

TCBatch::~TCBatch()
{
    stop();
}

QString TCBatch::workingFolder() const
{
    return m_working && m_working->isValid() ? m_working->path() : QString();
}

QString TCBatch::workingFolderError() const
{
    return m_working ? m_working->errorString() : QString();
}

void TCBatch::add(const QString &file, const QString &input, const QString &output)
{
    // The file's place before it is appended; it stays equal to its position in m_batch.inputs and
    // m_batch.outputs.
    const int index = m_files.size();
    m_files << file;
    m_batch.inputs << input;
    m_batch.outputs << output;
    // The tool names a file by its absolute path with links resolved; the others cost nothing.
    const QFileInfo source(file);
    m_inputSize += source.size();
    // The canonical path is empty for a file that does not exist, and empty names are skipped;
    // when two files share a name, the one added first keeps it.
    for (const QString &name : {source.absoluteFilePath(), source.canonicalFilePath(),
                                QDir::cleanPath(QDir(workingFolder()).absoluteFilePath(input))}) {
        if (!name.isEmpty() && !m_names.contains(name))
            m_names.insert(name, index);
    }
}

QStringList TCBatch::arguments() const
{
    return m_pageArguments + TCTools::entry(m_tool).batchArguments(m_batch);
}

void TCBatch::start()
{
    // A fresh process per start; assigning it destroys any earlier one.
    m_process = std::make_unique<TCProcess>(m_tool);
    TCProcess *process = m_process.get();
    process->setWorkingDirectory(workingFolder());
    process->setInputSize(m_inputSize);
    // Both streams go into one buffer in the order they arrive, so split() sees the messages as
    // the tool interleaved them.
    connect(process, &TCProcess::standardOutput, this, [this](const QByteArray &data) { m_printed += data; });
    connect(process, &TCProcess::standardError, this, [this](const QByteArray &data) { m_printed += data; });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &TCBatch::toolEnded);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A tool that never started sends no finished().
        if (error != QProcess::FailedToStart || m_ended)
            return;
        // Reported as a crash with exit code -1, so succeeded() is false.
        m_failedToStart = true;
        toolEnded(-1, QProcess::CrashExit);
    });
    process->startTool(arguments());
}

void TCBatch::stop()
{
    if (m_process) {
        // Disconnected first: the finished() that kill() causes must not run toolEnded() and emit
        // ended().
        disconnect(m_process.get(), nullptr, this, nullptr);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            // Blocks until the process is gone, up to QProcess's default 30-second wait.
            m_process->waitForFinished();
        }
    }
    m_working.reset();
}

void TCBatch::toolEnded(int exitCode, QProcess::ExitStatus status)
{
    // Both finished() and errorOccurred() can arrive for one end; only the first one counts.
    if (m_ended)
        return;
    m_ended = true;
    m_exitCode = exitCode;
    m_exitStatus = status;
    m_working.reset();
    split();
    emit ended();
}

// Each message starts on a line of its own at the line's start ("✘ [ERROR] ...",
// "▲ [WARNING] ..."); what follows, indented, belongs to it. Its first location line
// ("    path:line:column:") names its file; its notes come later.
void TCBatch::split()
{
    // Four spaces, a path, line and column, and a closing colon; the greedy capture keeps colons
    // inside the path, e.g. "    src/a.js:3:7:" captures "src/a.js".
    static const QRegularExpression location(QStringLiteral("^    (.+):\\d+:\\d+:$"));
    const QByteArray &data = m_printed;
    int start = 0;
    int at = 0;
    // Turns the bytes from start up to end into one message and moves start past them; an empty
    // range adds nothing.
    const auto close = [&](int end) {
        if (end <= start)
            return;
        Message message;
        message.text = data.mid(start, end - start);
        const int lineEnd = message.text.indexOf('\n');
        const QByteArray header = message.text.left(lineEnd < 0 ? message.text.size() : lineEnd);
        message.error = header.contains("[ERROR]");
        // The first location line decides the file; later ones belong to notes.
        for (const QByteArray &line : message.text.split('\n')) {
            const QRegularExpressionMatch match = location.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                message.entry = entryNamed(match.captured(1));
                break;
            }
        }
        // A file it cannot read it names in quotes, with no location.
        const QString title = QString::fromUtf8(header);
        for (auto name = m_names.cbegin(); message.entry < 0 && name != m_names.cend(); ++name) {
            if (title.contains(QLatin1Char('"') + name.key() + QLatin1Char('"')))
                message.entry = name.value();
        }
        m_messages << message;
        start = end;
    };
    // Each line that begins with anything but a space or a line break starts a new message and
    // closes the one before it; e.g. "✘ [ERROR] x\n\n    a.js:1:2:\n▲ [WARNING] y\n" gives two
    // messages, split at "▲".
    while (at < data.size()) {
        const int next = data.indexOf('\n', at);
        const int end = next < 0 ? data.size() : next + 1;
        const char first = data.at(at);
        if (at > start && first != ' ' && first != '\n' && first != '\r')
            close(at);
        at = end;
    }
    // The text after the last message start has no later line to close it.
    close(data.size());
    // Freed after the split, since the messages hold their own copies of the text.
    m_printed.clear();
}

int TCBatch::entryNamed(const QString &path) const
{
    // Normalised before the lookup, e.g. "dir/./x.js" becomes "dir/x.js", to match the cleaned
    // names add() stored.
    const QString name = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const auto named = m_names.constFind(name);
    // Resolving links asks the file system: only for a name not known as it is.
    return named != m_names.constEnd() ? *named : m_names.value(QFileInfo(name).canonicalFilePath(), -1);
}

QByteArray TCBatch::output(int index) const
{
    // A failed batch's messages that name no file may be any file's: those start again.
    const bool general = succeeded() || size() == 1;
    QByteArray text;
    for (const Message &message : m_messages) {
        if (message.entry == index || (general && message.entry < 0))
            text += message.text;
    }
    return text;
}

bool TCBatch::hasError(int index) const
{
    for (const Message &message : m_messages) {
        // A message naming no file makes no file an error here, even on a failed batch.
        if (message.error && message.entry == index)
            return true;
    }
    return false;
}
