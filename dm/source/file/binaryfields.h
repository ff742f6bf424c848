#pragma once

#include <QByteArray>
#include <QtGlobal>

// Fixed-width integer fields of the data-file headers.
namespace kez::dman::file {

// The 32-bit integer at `offset`; bytes past the end of `bytes` (or before its
// start) read as 0, so a short image never reads out of bounds.
qint32 readInt32Le(const QByteArray &bytes, qint64 offset);
qint32 readInt32Be(const QByteArray &bytes, qint64 offset);

void appendInt32Le(QByteArray &out, qint32 value);
void appendInt32Be(QByteArray &out, qint32 value);

// zlib's CRC-32 (the CRC of zip and PNG) of `bytes`, starting from 0.
quint32 zlibCrc32(const QByteArray &bytes);

} // namespace kez::dman::file
