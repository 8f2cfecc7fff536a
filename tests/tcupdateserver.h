#pragma once
// A stand-in for the maker's update server: a key pair that signs manifests, and a tiny
// HTTP server on the loopback address that serves them and a setup program.
#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/evp.h>

#include <memory>

// An Ed25519 key pair made on the spot, standing in for the maker's.
class KeyPair {
public:
    // If the context or key generation fails, the key stays null, so isValid returns false.
    KeyPair()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY *key = nullptr;
        if (context && EVP_PKEY_keygen_init(context.get()) == 1)
            EVP_PKEY_keygen(context.get(), &key);
        m_key.reset(key);
    }
    bool isValid() const { return bool(m_key); }

    QByteArray publicKey() const
    {
        // Ed25519 public keys are 32 raw bytes; OpenSSL sets length to the bytes it wrote, and
        // left trims the buffer to that.
        QByteArray raw(32, '\0');
        size_t length = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length);
        return raw.left(int(length));
    }

    QByteArray sign(const QByteArray &message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // Ed25519 signatures are 64 bytes. The digest and engine are null because Ed25519 signs
        // the whole message in one EVP_DigestSign call, with no separate hash step.
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        return signature.left(int(length));
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, &EVP_PKEY_free};
};

inline QByteArray payloadText(const QString &version, const QString &url, const QString &sha256,
                       const QString &notes = QString())
{
    QJsonObject fields{{"version", version}, {"url", url}, {"sha256", sha256}};
    // isNull, not isEmpty: a default QString leaves "notes" out, while an empty "" still adds the
    // key with an empty value.
    if (!notes.isNull())
        fields.insert("notes", notes);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

inline QByteArray replyText(const QByteArray &payload, const QByteArray &signature)
{
    // The payload is embedded as a string, so the signature covers exactly those compact bytes. A
    // 64-byte signature becomes 88 base64 characters.
    return QJsonDocument(QJsonObject{{"payload", QString::fromUtf8(payload)},
                                     {"signature", QString::fromLatin1(signature.toBase64())}})
        .toJson();
}

inline QString sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A tiny HTTP server on the loopback address. A route can stop after its first bytes, to be
// released later or to have its connection dropped there, and can leave out the body's length
// (the body then ends where the connection does).
class UpdateServer : public QTcpServer {
public:
    struct Route {
        int status = 200;
        QByteArray body;
        // Byte offset in the body where sending stops; a negative value sends the whole body. For
        // example, a 1000-byte body with holdAt 100 writes 100 bytes and holds 900.
        qint64 holdAt = -1;
        bool sendsLength = true;
    };

    UpdateServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // The loop drains every pending connection, because one newConnection signal can stand
            // for several.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    bool holding() const { return !m_held.isEmpty(); }
    // Counts only the first held connection.
    int heldBytes() const { return m_held.isEmpty() ? 0 : m_held.first().second.size(); }
    // Sends a little more of what is held, and holds the rest.
    void sendMore(int bytes)
    {
        for (auto &held : m_held) {
            if (held.first)
                held.first->write(held.second.left(bytes));
            // The bytes are removed even when the socket is gone, so every held entry keeps the
            // same remaining length.
            held.second.remove(0, bytes);
        }
    }
    void release()
    {
        for (const auto &held : qAsConst(m_held)) {
            if (held.first) {
                held.first->write(held.second);
                held.first->disconnectFromHost();
            }
        }
        m_held.clear();
    }
    // Ends the held connections without sending the rest.
    void drop()
    {
        for (const auto &held : qAsConst(m_held)) {
            if (held.first)
                held.first->disconnectFromHost();
        }
        m_held.clear();
    }

    QHash<QString, Route> routes;
    QStringList requests;

private:
    void serve(QTcpSocket *socket)
    {
        // The request builds up in a dynamic property across readyRead calls until the blank line
        // ending the headers arrives. After that, the "served" flag makes the socket ignore any
        // later data.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("served").toBool())
            return;
        socket->setProperty("served", true);
        // The path is the second space-separated word of the request line, so "GET /manifest
        // HTTP/1.1" gives "/manifest". Unknown paths get a 404 with the body "missing".
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        requests << path;
        const Route route = routes.value(path, Route{404, "missing", -1});
        const QByteArray reason = route.status == 200 ? "OK" : route.status == 404 ? "Not Found" : "Server Error";
        // With no Content-Length, "Connection: close" means the client can only find the body's
        // end when the connection closes.
        const QByteArray length =
            route.sendsLength ? "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n" : QByteArray();
        socket->write("HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reason
                      + "\r\nContent-Type: application/octet-stream\r\n" + length + "Connection: close\r\n\r\n");
        if (route.holdAt < 0) {
            socket->write(route.body);
            socket->disconnectFromHost();
            return;
        }
        socket->write(route.body.left(int(route.holdAt)));
        // The socket stays open. The QPointer becomes null once the client disconnects and
        // deleteLater runs.
        m_held.append({QPointer<QTcpSocket>(socket), route.body.mid(int(route.holdAt))});
    }

    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
};

