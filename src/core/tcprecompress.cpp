/*
 * Produces compressed copies of text files at each library's strongest setting, and decodes them
 * again so the copies can be checked. isText picks the files by suffix, ignoring case. gzip and
 * brotli each compress the whole input in one call, into a buffer sized to the library's worst
 * case. gunzip and unbrotli decode in fixed chunks until the stream reports its end. Every
 * function here returns an empty array when its library call fails.
 */
#include "core/tcprecompress.h"

#include <QFileInfo>
#include <QStringList>

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <zlib.h>

namespace {
// The suffixes of the types a server compresses on the way.
const QStringList kTextSuffixes{
    QStringLiteral("html"), QStringLiteral("htm"),  QStringLiteral("css"),  QStringLiteral("js"),
    QStringLiteral("mjs"),  QStringLiteral("cjs"),  QStringLiteral("svg"),  QStringLiteral("json"),
    QStringLiteral("xml"),  QStringLiteral("txt"),  QStringLiteral("map"),  QStringLiteral("webmanifest"),
};
// zlib's window bits plus this asks for a gzip header and trailer instead of zlib's.
constexpr int kGzipFraming = 16;
// zlib's largest window, 32 KiB of history, for the best ratio.
constexpr int kWindowBits = 15;
// zlib's highest memory level, giving the compressor the most state to work with.
constexpr int kMemoryLevel = 9;
// The decoders' output buffer, 64 KiB placed on the stack in each call.
constexpr int kChunk = 64 * 1024;
}

bool TCPrecompress::isText(const QString &path)
{
    // Only the last suffix counts, so app.min.js matches js, and a file with no suffix never
    // matches.
    return kTextSuffixes.contains(QFileInfo(path).suffix().toLower());
}

QByteArray TCPrecompress::gzip(const QByteArray &data)
{
    z_stream stream = {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kWindowBits + kGzipFraming, kMemoryLevel,
                     Z_DEFAULT_STRATEGY)
        != Z_OK)
        return QByteArray();
    // deflateBound gives the largest size deflate can produce for this input, so one deflate with
    // Z_FINISH has room to end the stream; any status but Z_STREAM_END counts as a failure.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // total_out is read before deflateEnd tears the stream down.
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return QByteArray();
    // Trims the worst-case buffer to the bytes actually written.
    out.resize(int(written));
    return out;
}

QByteArray TCPrecompress::gunzip(const QByteArray &data)
{
    z_stream stream = {};
    if (inflateInit2(&stream, kWindowBits + kGzipFraming) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    int status = Z_OK;
    char chunk[kChunk];
    // Each pass refills the chunk and appends what inflate wrote. The loop ends on the first
    // status other than Z_OK, and only Z_STREAM_END counts as a whole stream, so truncated or
    // damaged input yields empty.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = kChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, int(kChunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray TCPrecompress::brotli(const QByteArray &data)
{
    // The worst-case size; the library gives 0 when that size would not fit in size_t.
    size_t size = BrotliEncoderMaxCompressedSize(size_t(data.size()));
    if (size == 0)
        return QByteArray();
    QByteArray out(int(size), Qt::Uninitialized);
    // size goes in as the buffer's room and comes back as the number of bytes written.
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, size_t(data.size()),
                               reinterpret_cast<const uint8_t *>(data.constData()), &size,
                               reinterpret_cast<uint8_t *>(out.data())))
        return QByteArray();
    out.resize(int(size));
    return out;
}

QByteArray TCPrecompress::unbrotli(const QByteArray &data)
{
    // Null allocators ask the library for its default allocation functions.
    BrotliDecoderState *state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return QByteArray();
    size_t availableIn = size_t(data.size());
    const uint8_t *nextIn = reinterpret_cast<const uint8_t *>(data.constData());
    QByteArray out;
    uint8_t chunk[kChunk];
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // The decoder stops each time the chunk fills. Any other result ends the loop, and only
    // success returns the bytes; a stream that still needs input gives empty.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        size_t availableOut = kChunk;
        uint8_t *nextOut = chunk;
        result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        out.append(reinterpret_cast<const char *>(chunk), int(kChunk - availableOut));
    }
    BrotliDecoderDestroyInstance(state);
    return result == BROTLI_DECODER_RESULT_SUCCESS ? out : QByteArray();
}
