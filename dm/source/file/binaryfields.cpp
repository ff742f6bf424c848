/*
 * Converts 32-bit header fields between bytes and integers in either byte order, and computes
 * CRC-32 values through zlib.
 */
#include "binaryfields.h"

#include <zlib.h>

namespace kez::dman::file {

namespace {

quint8 byteAt(const QByteArray &bytes, qint64 offset)
{
    return offset >= 0 && offset < bytes.size() ? quint8(bytes.at(offset)) : 0;
}

} // namespace

qint32 readInt32Le(const QByteArray &bytes, qint64 offset)
{
    // Starts at the highest byte, so the first one ends up lowest: 54 00 00 00 gives 0x54 = 84,
    // and so does an image that ends after the 54. Shifting is done unsigned; the sign appears
    // only in the final cast, where FF FF FF FF becomes -1.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | byteAt(bytes, offset + i);
    return qint32(value);
}

qint32 readInt32Be(const QByteArray &bytes, qint64 offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | byteAt(bytes, offset + i);
    return qint32(value);
}

void appendInt32Le(QByteArray &out, qint32 value)
{
    // -2 is written as FE FF FF FF.
    const quint32 bits = quint32(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((bits >> shift) & 0xFF));
}

void appendInt32Be(QByteArray &out, qint32 value)
{
    const quint32 bits = quint32(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((bits >> shift) & 0xFF));
}

quint32 zlibCrc32(const QByteArray &bytes)
{
    // The inner call with Z_NULL returns zlib's start value. crc32_z takes a size_t length, so the
    // size is not narrowed.
    const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
    return quint32(::crc32_z(::crc32_z(0L, Z_NULL, 0), data, size_t(bytes.size())));
}

} // namespace kez::dman::file
