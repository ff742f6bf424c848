#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// Builds standard MIDI files from track bodies for the tests and benchmarks.
namespace qztest {

// A MIDI variable-length quantity (7 bits a byte, most significant first).
inline QByteArray smfQuantity(quint32 value)
{
    QByteArray bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char(0x80 | (value & 0x7F)));
    return bytes;
}

// A 16-bit field of the header, most significant byte first.
inline QByteArray smfWord(quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 2);
}

// The file of the given format and division (ticks per quarter note): the
// header chunk, then each body in an "MTrk" chunk. The body holds the events
// with their deltas, the end-of-track event included.
inline QByteArray smfFile(int format, int division, const QList<QByteArray> &tracks)
{
    QByteArray file = QByteArrayLiteral("MThd") + QByteArray::fromHex("00000006") + smfWord(quint16(format))
                      + smfWord(quint16(tracks.size())) + smfWord(quint16(division));
    for (const QByteArray &body : tracks) {
        char length[4];
        qToBigEndian(quint32(body.size()), length);
        file += QByteArrayLiteral("MTrk") + QByteArray(length, 4) + body;
    }
    return file;
}

} // namespace qztest
