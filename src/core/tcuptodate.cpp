/*
 * Decides which of a run's source files need compiling, and records after a run what each output
 * was made from. The constructor loads two JSON maps through a TCRecordFile: "files", one record
 * per source and output, and "tools", program digests cached with the size and time they were
 * taken at. changed() compares each stored record with settings taken now, recordRun() rewrites or
 * removes records from a CompileResult, and save() writes both maps back. Changes stay in memory
 * until save() is called.
 */
#include "core/tcuptodate.h"

#include "core/tcoutputcheck.h"
#include "core/tcoutputrules.h"
#include "core/tctools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

namespace {
// Records of another version are not read: what they hold may mean something else.
constexpr int kRecordsVersion = 2;
const QString kFiles = QStringLiteral("files");
const QString kTools = QStringLiteral("tools");

// Each part is followed by a NUL byte, so the lists ["ab","c"] and ["a","bc"] give different
// digests.
QString textDigest(const QStringList &parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &part : parts) {
        hash.addData(part.toUtf8());
        hash.addData("\0", 1);
    }
    return QString::fromLatin1(hash.result().toHex());
}
}

// An unreadable file gives an empty string. recordRun() never stores an empty input digest, so an
// unreadable source never counts as up to date.
QString TCUpToDate::digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QStringList TCUpToDate::namedFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments) {
        // Both the whole argument and the text after its first "=" are tried. For
        // "--externs=/p/e.js" only "/p/e.js" is absolute; for "/p/e.js" itself the section is
        // empty and skipped. Each path is kept once, in the order first met.
        for (const QString &candidate : {argument, argument.section(QLatin1Char('='), 1)}) {
            if (!candidate.isEmpty() && QDir::isAbsolutePath(candidate) && QFileInfo(candidate).isFile()
                && !files.contains(candidate))
                files << candidate;
        }
    }
    return files;
}

TCUpToDate::TCUpToDate(const QString &projectPath)
    : m_record(projectPath, QStringLiteral(".json"), kRecordsVersion)
{
    const QJsonObject saved = m_record.read();
    // A missing key reads as an empty object, so a project without records starts with no records
    // and no cached digests.
    m_files = saved.value(kFiles).toObject();
    m_tools = saved.value(kTools).toObject();
}

QString TCUpToDate::toolDigest(TCToolId tool) const
{
    QStringList digests;
    // One digest per loaded program, in loadedPrograms() order, with the tool's own first. A
    // change to any of them, or to their order, changes the tool digest.
    for (const QString &program : TCTools::loadedPrograms(tool))
        digests << programDigest(program);
    return textDigest(digests);
}

QString TCUpToDate::programDigest(const QString &program) const
{
    const QJsonObject state = TCRecordFile::fileState(program);
    const QJsonObject known = m_tools.value(program).toObject();
    // The cached digest is reused only while the program's size and time match; otherwise the
    // program is read again. m_tools is mutable so that const changed() can update the cache,
    // which only lasts if save() follows.
    if (!state.isEmpty() && known.value(QStringLiteral("size")) == state.value(QStringLiteral("size"))
        && known.value(QStringLiteral("time")) == state.value(QStringLiteral("time")))
        return known.value(QStringLiteral("digest")).toString();
    QJsonObject taken = state;
    taken.insert(QStringLiteral("digest"), digestOf(program));
    m_tools.insert(program, taken);
    return taken.value(QStringLiteral("digest")).toString();
}

TCUpToDate::Settings TCUpToDate::settingsOf(const TCRunRequest &request) const
{
    Settings settings;
    settings.tool = QString::number(int(request.tool));
    settings.toolDigest = toolDigest(request.tool);
    // The language, the merged, renaming-map and source-map flags, and whether the output check
    // applies all go in before the tool's arguments, so switching any of them changes the digest.
    settings.arguments =
        textDigest(QStringList{QString::number(int(request.language)), QString::number(request.merged),
                               QString::number(request.renamingMap), QString::number(request.sourceMap),
                               QString::number(request.checkOutput && TCOutputCheck::covers(request.tool, request.language))}
                   + request.toolArguments);
    // Each named file's content is digested, so an edited externs file makes every record fail,
    // even though the arguments are the same.
    for (const QString &named : namedFiles(request.toolArguments))
        settings.named.insert(named, digestOf(named));
    return settings;
}

QString TCUpToDate::keyOf(const QString &file, const QString &output)
{
    return file + QLatin1Char('\n') + output;
}

// No source path starts with a line break.
QString TCUpToDate::mergedKey(const QString &output)
{
    return QLatin1Char('\n') + output;
}

bool TCUpToDate::holds(const QJsonObject &record, const Settings &settings, const QString &file,
                       const QJsonObject &outputState) const
{
    // Cheap comparisons come first; the source is read only at the end. Comparing "named" as a
    // whole also catches files that were added to or dropped from the arguments.
    if (record.isEmpty() || record.value(QStringLiteral("tool")).toString() != settings.tool
        || record.value(QStringLiteral("toolDigest")).toString() != settings.toolDigest
        || record.value(QStringLiteral("arguments")).toString() != settings.arguments
        || record.value(QStringLiteral("named")).toObject() != settings.named)
        return false;
    const QJsonObject made = record.value(QStringLiteral("output")).toObject();
    // An empty recorded output never holds, even when the output is missing now and its state is
    // empty as well.
    if (made.isEmpty() || made != outputState)
        return false;
    const QJsonObject side = record.value(QStringLiteral("side")).toObject();
    // Every file the run left beside the output must still have the state that was recorded for
    // it.
    for (auto it = side.constBegin(); it != side.constEnd(); ++it) {
        if (it.value().toObject() != TCRecordFile::fileState(it.key()))
            return false;
    }
    return record.value(QStringLiteral("input")).toString() == digestOf(file);
}

QJsonObject TCUpToDate::recordOf(const Settings &settings, const QString &file, const QJsonObject &outputState,
                                 const CompileResult &result) const
{
    QJsonObject side;
    for (const QString &path : result.sideFiles(file))
        side.insert(path, TCRecordFile::fileState(path));
    // The input digest is the one the run reports for the bytes the tool read, not a fresh read. A
    // source edited during the run therefore fails holds() next time.
    return {{QStringLiteral("input"), result.inputDigest(file)},
            {QStringLiteral("side"), side},
            {QStringLiteral("tool"), settings.tool},
            {QStringLiteral("toolDigest"), settings.toolDigest},
            {QStringLiteral("arguments"), settings.arguments},
            {QStringLiteral("named"), settings.named},
            {QStringLiteral("output"), outputState}};
}

QStringList TCUpToDate::changed(const TCRunRequest &request) const
{
    if (request.files.isEmpty())
        return QStringList();
    const Settings settings = settingsOf(request);
    // For a merged output it is all or nothing. The pieces are compared as an ordered array, so
    // [a,b] recorded against [b,a] now returns every file. The output's state is taken once and
    // shared by all pieces.
    if (request.merged) {
        // A piece added, removed or moved changes the merged output.
        if (m_files.value(mergedKey(request.destination)).toObject().value(QStringLiteral("pieces"))
            != QJsonArray::fromStringList(request.files))
            return request.files;
        const QJsonObject outputState = TCRecordFile::fileState(request.destination);
        for (const QString &file : request.files) {
            if (!holds(m_files.value(keyOf(file, request.destination)).toObject(), settings, file, outputState))
                return request.files;
        }
        return QStringList();
    }
    // Otherwise each file is checked against its own output path, and only those that fail are
    // returned, in request order.
    const TCOutputRules rules(request.root, request.destination, request.files);
    QStringList files;
    for (const QString &file : request.files) {
        const QString output = rules.outputPath(file);
        if (!holds(m_files.value(keyOf(file, output)).toObject(), settings, file, TCRecordFile::fileState(output)))
            files << file;
    }
    return files;
}

void TCUpToDate::recordRun(const TCRunRequest &request, const CompileResult &result)
{
    const Settings settings = settingsOf(request);
    if (request.merged) {
        // The merged output is written once, from every piece: recorded only when all went in.
        const QJsonObject outputState = TCRecordFile::fileState(request.destination);
        // Records are kept only if every file succeeded, the run had no error, the merged output
        // exists and every input digest is known. If not, all piece records and the pieces list
        // are removed, so the next changed() returns every file.
        bool whole =
            result.successful().size() == request.files.size() && !result.isError() && !outputState.isEmpty();
        for (const QString &file : request.files)
            whole = whole && !result.inputDigest(file).isEmpty();
        for (const QString &file : request.files) {
            if (whole)
                m_files.insert(keyOf(file, request.destination),
                               recordOf(settings, file, outputState, result));
            else
                m_files.remove(keyOf(file, request.destination));
        }
        if (whole)
            m_files.insert(mergedKey(request.destination),
                           QJsonObject{{QStringLiteral("pieces"), QJsonArray::fromStringList(request.files)}});
        else
            m_files.remove(mergedKey(request.destination));
        return;
    }
    const TCOutputRules rules(request.root, request.destination, request.files);
    const QStringList successful = result.successful();
    // Files that failed, or whose input digest is unknown, lose their record and compile again
    // next time.
    const QSet<QString> compiled(successful.begin(), successful.end());
    for (const QString &file : request.files) {
        const QString output = rules.outputPath(file);
        if (compiled.contains(file) && !result.inputDigest(file).isEmpty())
            m_files.insert(keyOf(file, output), recordOf(settings, file, TCRecordFile::fileState(output), result));
        else
            m_files.remove(keyOf(file, output));
    }
}

bool TCUpToDate::save()
{
    // The cached tool digests are written too, so unchanged programs are not read again on the
    // next run.
    return m_record.write({{kFiles, m_files}, {kTools, m_tools}});
}
