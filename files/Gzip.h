#pragma once

#include <QByteArray>
#include <QByteArrayView>

// gzip compression (RFC 1952) through zlib: no file name, a zero time stamp
// and zlib's operating-system byte in the header.
namespace Gzip {

// data compressed at level (1 fastest to 9 smallest); raises RuntimeException
// when zlib fails.
QByteArray Compress(QByteArrayView data, int level);

} // namespace Gzip
