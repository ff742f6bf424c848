#pragma once

#include "binaryfields.h"
#include "qzfile.h"

#include <QByteArray>
#include <QList>

// Builders of data-file images for the tests, written independently of the
// classes under test so that a fault in both cannot cancel out.

inline QByteArray qzMagic(const char *letters, int classId, const QByteArray &dataRegion)
{
    QByteArray out(1, '\0');
    out.append(letters);
    out.append("F\0\0\0", 4);
    kez::dman::file::appendInt32Le(out, classId);
    kez::dman::file::appendInt32Le(out, qint32(kez::dman::file::zlibCrc32(dataRegion)));
    return out;
}

inline QByteArray entryTableImage(const char *letters, int flag,
                                  const QList<kez::dman::file::QzFile::Entry> &entries)
{
    QByteArray region;
    for (const auto &entry : entries)
        region.append(entry.data);
    QByteArray out = qzMagic(letters, 1, region);
    kez::dman::file::appendInt32Le(out, flag);
    kez::dman::file::appendInt32Le(out, qint32(entries.size()));
    for (const auto &entry : entries) {
        kez::dman::file::appendInt32Le(out, entry.id);
        kez::dman::file::appendInt32Le(out, qint32(entry.data.size()));
    }
    return out + region;
}

inline QByteArray singleBodyImage(const char *letters, int flag, int category, const QByteArray &body)
{
    QByteArray out = qzMagic(letters, 0, body);
    kez::dman::file::appendInt32Le(out, flag);
    kez::dman::file::appendInt32Le(out, category);
    kez::dman::file::appendInt32Le(out, qint32(body.size()));
    return out + body;
}

// Overwrites the int32 at `offset`, little-endian.
inline QByteArray withInt32(QByteArray bytes, int offset, qint32 value)
{
    QByteArray field;
    kez::dman::file::appendInt32Le(field, value);
    bytes.replace(offset, 4, field);
    return bytes;
}

// Stores the CRC of everything from `dataOffset` on, as a writer would.
inline QByteArray withFreshCrc(const QByteArray &bytes, int dataOffset)
{
    return withInt32(bytes, 12, qint32(kez::dman::file::zlibCrc32(bytes.mid(dataOffset))));
}
