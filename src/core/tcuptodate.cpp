#include "core/tcuptodate.h"

#include "core/tcoutputcheck.h"
#include "core/tcoutputrules.h"
#include "core/tctools.h"
#include "core/tcuserfolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

namespace {
// Records of another version are not read: what they hold may mean something else.
constexpr int kRecordsVersion = 2;

QString textDigest(const QStringList &parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &part : parts) {
        hash.addData(part.toUtf8());
        hash.addData("\0", 1);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// A file as it lies now: its size and time, which a change by hand moves.
QJsonObject fileState(const QString &output)
{
    const QFileInfo info(output);
    if (!info.isFile())
        return QJsonObject();
    return {{QStringLiteral("size"), double(info.size())},
            {QStringLiteral("time"), double(info.lastModified().toMSecsSinceEpoch())}};
}
}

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
        for (const QString &candidate : {argument, argument.section(QLatin1Char('='), 1)}) {
            if (!candidate.isEmpty() && QDir::isAbsolutePath(candidate) && QFileInfo(candidate).isFile()
                && !files.contains(candidate))
                files << candidate;
        }
    }
    return files;
}

TCUpToDate::TCUpToDate(const QString &projectPath)
{
    const QString folder = tcUserFolder(QStandardPaths::CacheLocation, QStringLiteral("records"));
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(projectPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    if (!folder.isEmpty())
        m_path = folder + QLatin1Char('/') + QString::fromLatin1(key.toHex().left(24)) + QStringLiteral(".json");
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    if (saved.value(QStringLiteral("version")).toInt() != kRecordsVersion)
        return;
    m_files = saved.value(QStringLiteral("files")).toObject();
    m_tools = saved.value(QStringLiteral("tools")).toObject();
}

QString TCUpToDate::toolDigest(TCToolId tool) const
{
    QStringList digests;
    for (const QString &program : TCTools::loadedPrograms(tool))
        digests << programDigest(program);
    return textDigest(digests);
}

QString TCUpToDate::programDigest(const QString &program) const
{
    const QJsonObject state = fileState(program);
    const QJsonObject known = m_tools.value(program).toObject();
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
    settings.arguments =
        textDigest(QStringList{QString::number(int(request.language)), QString::number(request.merged),
                               QString::number(request.renamingMap), QString::number(request.sourceMap),
                               QString::number(request.checkOutput && TCOutputCheck::covers(request.tool, request.language))}
                   + request.toolArguments);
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
                       const QString &output) const
{
    if (record.isEmpty() || record.value(QStringLiteral("tool")).toString() != settings.tool
        || record.value(QStringLiteral("toolDigest")).toString() != settings.toolDigest
        || record.value(QStringLiteral("arguments")).toString() != settings.arguments
        || record.value(QStringLiteral("named")).toObject() != settings.named)
        return false;
    const QJsonObject made = record.value(QStringLiteral("output")).toObject();
    if (made.isEmpty() || made != fileState(output))
        return false;
    const QJsonObject side = record.value(QStringLiteral("side")).toObject();
    for (auto it = side.constBegin(); it != side.constEnd(); ++it) {
        if (it.value().toObject() != fileState(it.key()))
            return false;
    }
    return record.value(QStringLiteral("input")).toString() == digestOf(file);
}

QJsonObject TCUpToDate::recordOf(const Settings &settings, const QString &file, const QString &output,
                                 const CompileResult &result) const
{
    QJsonObject side;
    for (const QString &path : result.sideFiles(file))
        side.insert(path, fileState(path));
    return {{QStringLiteral("input"), result.inputDigest(file)},
            {QStringLiteral("side"), side},
            {QStringLiteral("tool"), settings.tool},
            {QStringLiteral("toolDigest"), settings.toolDigest},
            {QStringLiteral("arguments"), settings.arguments},
            {QStringLiteral("named"), settings.named},
            {QStringLiteral("output"), fileState(output)}};
}

QStringList TCUpToDate::changed(const TCRunRequest &request) const
{
    if (request.files.isEmpty())
        return QStringList();
    const Settings settings = settingsOf(request);
    if (request.merged) {
        // A piece added, removed or moved changes the merged output.
        if (m_files.value(mergedKey(request.destination)).toObject().value(QStringLiteral("pieces"))
            != QJsonArray::fromStringList(request.files))
            return request.files;
        for (const QString &file : request.files) {
            if (!holds(m_files.value(keyOf(file, request.destination)).toObject(), settings, file,
                       request.destination))
                return request.files;
        }
        return QStringList();
    }
    const TCOutputRules rules(request.root, request.destination, request.files);
    QStringList files;
    for (const QString &file : request.files) {
        const QString output = rules.outputPath(file);
        if (!holds(m_files.value(keyOf(file, output)).toObject(), settings, file, output))
            files << file;
    }
    return files;
}

void TCUpToDate::recordRun(const TCRunRequest &request, const CompileResult &result)
{
    const Settings settings = settingsOf(request);
    if (request.merged) {
        // The merged output is written once, from every piece: recorded only when all went in.
        bool whole = result.successful().size() == request.files.size() && !result.isError()
                  && QFileInfo(request.destination).isFile();
        for (const QString &file : request.files)
            whole = whole && !result.inputDigest(file).isEmpty();
        for (const QString &file : request.files) {
            if (whole)
                m_files.insert(keyOf(file, request.destination),
                               recordOf(settings, file, request.destination, result));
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
    const QSet<QString> compiled(successful.begin(), successful.end());
    for (const QString &file : request.files) {
        const QString output = rules.outputPath(file);
        if (compiled.contains(file) && !result.inputDigest(file).isEmpty())
            m_files.insert(keyOf(file, output), recordOf(settings, file, output, result));
        else
            m_files.remove(keyOf(file, output));
    }
}

bool TCUpToDate::save()
{
    if (m_path.isEmpty())
        return false;
    QSaveFile file(m_path);
    const QJsonObject saved{{QStringLiteral("version"), kRecordsVersion},
                            {QStringLiteral("files"), m_files},
                            {QStringLiteral("tools"), m_tools}};
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(saved).toJson(QJsonDocument::Compact)) >= 0
        && file.commit();
}
