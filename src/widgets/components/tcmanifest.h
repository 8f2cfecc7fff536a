#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

// The update server's answer: a payload (JSON object as text) and the maker's Ed25519
// signature of its exact bytes. Only a manifest that verifies and names a newer version
// is valid; the setup program it names is started only when its SHA-256 matches.
class TCManifest {
public:
    enum Status { Valid, NotJson, BadSignature, MissingField, BadVersion, NotNewer, BadAddress,
                  BadFileName, BadDigest };

    // Reads the reply bytes and checks them against the public key (32 raw bytes).
    static TCManifest fromReply(const QByteArray &reply, const QByteArray &publicKey,
                                const QString &installedVersion, bool allowLoopbackHttp = false);

    // Negative, zero or positive as `a` is older than, equal to or newer than `b`
    // ("1.10" is newer than "1.9"; missing parts count as zero).
    static int compareVersions(const QString &a, const QString &b);
    static bool isVersion(const QString &text);
    // HTTPS, or plain HTTP on 127.0.0.1 when allowed.
    static bool isAllowedAddress(const QUrl &url, bool allowLoopbackHttp);
    // The address's last segment when it is usable as a plain file name, else empty.
    static QString setupFileName(const QUrl &url);
    // Lower-case hex SHA-256 of the file; empty when it cannot be read.
    static QString fileDigest(const QString &path);

    Status status() const { return m_status; }
    bool isValid() const { return m_status == Valid; }
    QString version() const { return m_version; }
    QUrl url() const { return m_url; }
    QString sha256() const { return m_sha256; }
    QString notes() const { return m_notes; }
    bool allowsLoopbackHttp() const { return m_allowLoopbackHttp; }

private:
    static bool verifySignature(const QByteArray &payload, const QByteArray &signature,
                                const QByteArray &publicKey);

    Status m_status = NotJson;
    QString m_version;
    QUrl m_url;
    QString m_sha256;
    QString m_notes;
    bool m_allowLoopbackHttp = false;
};
