#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace kez::dman::sysex {

// Standard CRC-32 (reflected, polynomial EDB88320) of the bytes, as zlib computes it.
quint32 crc32(const QByteArray &bytes);

} // namespace kez::dman::sysex
