#pragma once
#include <QByteArray>
#include <QString>

// The compressed copies a web server sends instead of a text file: gzip at zlib's best level
// and brotli at its best quality. Each is kept only when it is smaller than the file.
class TCPrecompress {
public:
    // Smaller files gain too little to be worth a second copy.
    static constexpr qint64 MinimumBytes = 1024;

    // Whether the file's type is text a browser asks compressed (HTML, CSS, JavaScript, SVG,
    // JSON, XML, plain text).
    static bool isText(const QString &path);
    // The bytes in gzip framing; empty when zlib failed.
    static QByteArray gzip(const QByteArray &data);
    static QByteArray brotli(const QByteArray &data);
    // The bytes back, for checking; empty on a damaged stream.
    static QByteArray gunzip(const QByteArray &data);
    static QByteArray unbrotli(const QByteArray &data);
};
