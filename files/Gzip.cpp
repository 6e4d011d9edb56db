/*
 * Compresses a whole buffer into gzip form in one call. Input and output go to zlib's deflate in
 * pieces of at most half of uInt's maximum, so buffers beyond zlib's 32-bit counters still go
 * through. The output grows as needed and is trimmed to what was produced.
 */
#include "files/Gzip.h"

#include "common/RuntimeException.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace Gzip {

QByteArray Compress(QByteArrayView data, int level)
{
    z_stream z{};
    // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw RuntimeException(QStringLiteral("Gzip: the compressor could not start."));

    // avail_in and avail_out are uInt, so every piece handed to zlib stays below this limit.
    constexpr qsizetype kChunk = std::numeric_limits<uInt>::max() / 2;
    QByteArray out;
    // The first allocation is deflateBound of the first piece, which for input under kChunk is
    // usually enough without growing.
    out.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(std::min(data.size(), kChunk)))));
    const auto *in = reinterpret_cast<const Bytef *>(data.data());
    qsizetype consumed = 0;
    qsizetype produced = 0;
    int result = Z_OK;
    do {
        const qsizetype inChunk = std::min(data.size() - consumed, kChunk);
        z.next_in = const_cast<Bytef *>(in + consumed);
        z.avail_in = static_cast<uInt>(inChunk);
        // Z_FINISH is given only with the last piece. Empty data makes a single zero-length piece
        // finished at once, which yields just the gzip header and trailer.
        const int flush = consumed + inChunk == data.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            // At least 64 KiB of room is kept free; below that the buffer grows by half its size
            // or 64 KiB, whichever is larger.
            if (out.size() - produced < 64 * 1024)
                out.resize(out.size() + std::max<qsizetype>(out.size() / 2, 64 * 1024));
            const qsizetype room = std::min(out.size() - produced, kChunk);
            z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
            z.avail_out = static_cast<uInt>(room);
            result = deflate(&z, flush);
            produced += room - z.avail_out;
            if (result == Z_STREAM_ERROR) {
                deflateEnd(&z);
                throw RuntimeException(QStringLiteral("Gzip: compression failed."));
            }
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        consumed += inChunk;
    } while (consumed < data.size());
    deflateEnd(&z);
    out.resize(produced);
    return out;
}

} // namespace Gzip
