/*
 * Computes zlib's CRC-32 over a whole byte array in one step.
 */
#include "crc32.h"

#include <zlib.h>

namespace kez::dman::sysex {

quint32 crc32(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
    // The inner call with Z_NULL returns zlib's start value, which seeds the outer one.
    return quint32(::crc32_z(::crc32_z(0L, Z_NULL, 0), data, size_t(bytes.size())));
}

} // namespace kez::dman::sysex
