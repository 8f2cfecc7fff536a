/*
 * Keeps a versioned JSON record for each project in the user's cache folder, named after a digest
 * of the project's absolute path plus a suffix. read drops a record whose version differs and
 * strips the version key, and write adds it back before saving.
 */
#include "core/tcrecordfile.h"

#include "core/tcuserfolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
const QString kVersion = QStringLiteral("version");
// Enough of the path's digest to tell projects apart.
constexpr int kKeyLength = 24;
}

TCRecordFile::TCRecordFile(const QString &projectPath, const QString &suffix, int version) : m_version(version)
{
    const QString folder = tcUserFolder(QStandardPaths::CacheLocation, QStringLiteral("records"));
    // Hashing the absolute path lets relative and absolute spellings of one project share a
    // record; the 24 hex characters kept are 12 of SHA-1's 20 bytes.
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(projectPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    if (!folder.isEmpty())
        m_path = folder + QLatin1Char('/') + QString::fromLatin1(key.toHex().left(kKeyLength)) + suffix;
}

QJsonObject TCRecordFile::read() const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    // A record with no version key reads as version 0.
    if (saved.value(kVersion).toInt() != m_version)
        return QJsonObject();
    saved.remove(kVersion);
    return saved;
}

bool TCRecordFile::write(QJsonObject content) const
{
    if (m_path.isEmpty())
        return false;
    content.insert(kVersion, m_version);
    QSaveFile file(m_path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(content).toJson(QJsonDocument::Compact)) >= 0
        && file.commit();
}

QJsonObject TCRecordFile::fileState(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QJsonObject();
    // Stored as doubles, JSON's number type, which hold integers exactly up to 2^53.
    return {{QStringLiteral("size"), double(info.size())},
            {QStringLiteral("time"), double(info.lastModified().toMSecsSinceEpoch())}};
}
