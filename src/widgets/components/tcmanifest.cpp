/*
 * Turns the update server's reply into a manifest with a status. The outer JSON object must carry
 * a payload string and a Base64 signature, and the signature must verify as Ed25519 over the
 * payload's UTF-8 bytes under the given 32-byte key. Only then is the payload parsed for version,
 * address, digest and optional notes. Checks run in a fixed order and the first one that fails
 * sets the status; a manifest that returns earlier keeps the default NotJson. The static helpers
 * for versions, addresses, file names and digests are also called on their own by the updater.
 */
#include "widgets/components/tcmanifest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVector>

#include <openssl/evp.h>

#include <memory>

namespace {
using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Each dot-separated part is read as a number; a part that is not digits reads as zero, so "1.x"
// gives 1 and 0.
QVector<qulonglong> versionParts(const QString &text)
{
    QVector<qulonglong> parts;
    for (const QString &part : text.split(QLatin1Char('.')))
        parts << part.toULongLong();
    return parts;
}
}

TCManifest TCManifest::fromReply(const QByteArray &reply, const QByteArray &publicKey,
                                 const QString &installedVersion, bool allowLoopbackHttp)
{
    TCManifest manifest;
    // Kept in the manifest so that the later download applies the same address rule that accepted
    // it.
    manifest.m_allowLoopbackHttp = allowLoopbackHttp;
    const QJsonDocument outer = QJsonDocument::fromJson(reply);
    const QJsonValue payloadValue = outer.object().value(QStringLiteral("payload"));
    const QJsonValue signatureValue = outer.object().value(QStringLiteral("signature"));
    // A reply that is not an object, or lacks either of the two strings, returns with the default
    // status NotJson.
    if (!outer.isObject() || !payloadValue.isString() || !signatureValue.isString())
        return manifest;

    // The signature covers the payload's exact bytes, so it is checked before the
    // payload is read at all.
    const QByteArray payload = payloadValue.toString().toUtf8();
    // With AbortOnBase64DecodingErrors, bad Base64 gives an empty array, which then fails the
    // 64-byte length check in verifySignature.
    const QByteArray signature = QByteArray::fromBase64(signatureValue.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!verifySignature(payload, signature, publicKey)) {
        manifest.m_status = BadSignature;
        return manifest;
    }

    const QJsonDocument inner = QJsonDocument::fromJson(payload);
    // A signed payload that is not a JSON object also leaves NotJson.
    if (!inner.isObject())
        return manifest;
    const QJsonObject fields = inner.object();
    const QJsonValue version = fields.value(QStringLiteral("version"));
    const QJsonValue url = fields.value(QStringLiteral("url"));
    const QJsonValue sha256 = fields.value(QStringLiteral("sha256"));
    const QJsonValue notes = fields.value(QStringLiteral("notes"));
    // The notes may be absent but may not have another type; version, url and sha256 must all be
    // strings.
    if (!version.isString() || !url.isString() || !sha256.isString()
        || !(notes.isUndefined() || notes.isString())) {
        manifest.m_status = MissingField;
        return manifest;
    }
    manifest.m_version = version.toString();
    manifest.m_url = QUrl(url.toString(), QUrl::StrictMode);
    // Lowered so that an upper-case digest still matches the lower-case pattern below and the
    // lower-case hex from fileDigest.
    manifest.m_sha256 = sha256.toString().toLower();
    manifest.m_notes = notes.toString();

    static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{64}$"));
    // The first failing check names the status. For example, version "2.0" against installed "2.0"
    // stops at NotNewer before the address is looked at.
    if (!isVersion(manifest.m_version))
        manifest.m_status = BadVersion;
    else if (compareVersions(manifest.m_version, installedVersion) <= 0)
        manifest.m_status = NotNewer;
    else if (!isAllowedAddress(manifest.m_url, allowLoopbackHttp))
        manifest.m_status = BadAddress;
    else if (setupFileName(manifest.m_url).isEmpty())
        manifest.m_status = BadFileName;
    else if (!hexDigest.match(manifest.m_sha256).hasMatch())
        manifest.m_status = BadDigest;
    else
        manifest.m_status = Valid;
    return manifest;
}

bool TCManifest::isVersion(const QString &text)
{
    // Each part has one to nine digits, well within qulonglong. "1.2.3" passes, while "1..2", ".1"
    // and "1.2-beta" do not.
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    return dotted.match(text).hasMatch();
}

int TCManifest::compareVersions(const QString &a, const QString &b)
{
    QVector<qulonglong> first = versionParts(a);
    QVector<qulonglong> second = versionParts(b);
    // The shorter list is padded with zeros, so "1.2" equals "1.2.0". Comparing "1.10" with "1.9"
    // reaches 10 against 9 and returns 1.
    const int length = qMax(first.size(), second.size());
    first.resize(length);
    second.resize(length);
    for (int i = 0; i < length; ++i) {
        if (first.at(i) != second.at(i))
            return first.at(i) < second.at(i) ? -1 : 1;
    }
    return 0;
}

bool TCManifest::isAllowedAddress(const QUrl &url, bool allowLoopbackHttp)
{
    // A URL without a host is refused, even under https.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return allowLoopbackHttp && url.scheme() == QLatin1String("http")
        && url.host() == QLatin1String("127.0.0.1");
}

QString TCManifest::setupFileName(const QUrl &url)
{
    // Fully decoded, so an encoded slash or NUL shows up as that character and is refused below. A
    // leading dot refuses ".", ".." and hidden names.
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    return name;
}

QString TCManifest::fileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Empty when the file cannot be opened or a read fails part way, so it cannot equal a valid
    // manifest's 64-digit digest.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file) || file.error() != QFileDevice::NoError)
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool TCManifest::verifySignature(const QByteArray &payload, const QByteArray &signature,
                                 const QByteArray &publicKey)
{
    // Ed25519 public keys are 32 raw bytes and signatures 64; any other length fails before
    // OpenSSL is called.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    PKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                         size_t(publicKey.size())),
             &EVP_PKEY_free);
    MdContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The null digest arguments are what Ed25519 takes, since it hashes the message itself in the
    // one-shot EVP_DigestVerify.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means the signature verifies; 0 and negative error codes both count as failure.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(payload.constData()),
                            size_t(payload.size())) == 1;
}
