#include "core/tcsiterecord.h"

#include "core/tcuserfolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
constexpr int kRecordVersion = 1;
const QString kSource = QStringLiteral("source");
const QString kSourceState = QStringLiteral("sourceState");
const QString kState = QStringLiteral("state");

// A file's size and time, which any write moves; empty when there is no file.
QJsonObject stateOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QJsonObject();
    return {{QStringLiteral("size"), double(info.size())},
            {QStringLiteral("time"), double(info.lastModified().toMSecsSinceEpoch())}};
}
}

TCSiteRecord::TCSiteRecord(const QString &projectPath)
{
    const QString folder = tcUserFolder(QStandardPaths::CacheLocation, QStringLiteral("records"));
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(projectPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    if (!folder.isEmpty())
        m_path = folder + QLatin1Char('/') + QString::fromLatin1(key.toHex().left(24)) + QStringLiteral("-site.json");
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    if (saved.value(QStringLiteral("version")).toInt() == kRecordVersion)
        m_files = saved.value(QStringLiteral("files")).toObject();
}

bool TCSiteRecord::holds(const QString &output, const QString &source) const
{
    const QJsonObject record = m_files.value(output).toObject();
    if (record.isEmpty() || record.value(kSource).toString() != source)
        return false;
    const QJsonObject sourceState = stateOf(source);
    return !sourceState.isEmpty() && record.value(kSourceState).toObject() == sourceState
        && record.value(kState).toObject() == stateOf(output);
}

void TCSiteRecord::recordWritten(const QString &output, const QString &source)
{
    m_files.insert(output, QJsonObject{{kSource, source}, {kSourceState, stateOf(source)}, {kState, stateOf(output)}});
}

bool TCSiteRecord::isUnchanged(const QString &output) const
{
    const QJsonObject state = m_files.value(output).toObject().value(kState).toObject();
    return !state.isEmpty() && state == stateOf(output);
}

bool TCSiteRecord::save()
{
    if (m_path.isEmpty())
        return false;
    QSaveFile file(m_path);
    const QJsonObject saved{{QStringLiteral("version"), kRecordVersion}, {QStringLiteral("files"), m_files}};
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(saved).toJson(QJsonDocument::Compact)) >= 0
        && file.commit();
}
