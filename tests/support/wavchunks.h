#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>

// Assembles WAV files chunk by chunk, valid or damaged on purpose.
namespace wavchunks {

inline QByteArray le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A chunk whose size field says `storedSize`, followed by `body` as given.
inline QByteArray rawChunk(const char *id, qint32 storedSize, const QByteArray &body)
{
    return QByteArray(id, 4) + le32(storedSize) + body;
}

// A well-formed chunk: the body's size and a pad byte after an odd body.
inline QByteArray chunk(const char *id, const QByteArray &body)
{
    return rawChunk(id, body.size(), body + QByteArray(body.size() % 2, '\0'));
}

struct Format
{
    quint16 tag = 1;
    quint16 channels = 2;
    qint32 rate = 44100;
    quint16 bits = 16;
    quint16 blockAlign = 4;
    qint32 byteRate = 44100 * 4;
};

inline Format pcm(quint16 channels, qint32 rate, quint16 bits)
{
    const quint16 blockAlign = quint16(channels * ((bits + 7) / 8));
    return Format{1, channels, rate, bits, blockAlign, rate * blockAlign};
}

inline QByteArray fmtBody(const Format &f)
{
    return le16(f.tag) + le16(f.channels) + le32(f.rate) + le32(f.byteRate) + le16(f.blockAlign) + le16(f.bits);
}

inline QByteArray fmtChunk(const Format &f = Format())
{
    return chunk("fmt ", fmtBody(f));
}

// Extensible formats: the tag 0xFFFE with whole `bits`-bit samples.
inline Format extensible(quint16 channels, qint32 rate, quint16 bits)
{
    Format f = pcm(channels, rate, bits);
    f.tag = 0xFFFE;
    return f;
}

// Sub-format codes of an extensible header.
enum SubFormat : quint32 { PcmSubFormat = 1, FloatSubFormat = 3, ALawSubFormat = 6, MuLawSubFormat = 7 };

// A sub-format as stored: its code, then the tail all of them share.
inline QByteArray subFormatBytes(quint32 code)
{
    return le32(qint32(code)) + QByteArray::fromHex("000010008000" "00AA00389B71");
}

// The body of an extensible "fmt " chunk: the format, the extension's size,
// the valid bits, the channel mask, the sub-format and `extra` bytes.
inline QByteArray extensibleFmtBody(const Format &f, quint16 validBits, quint32 channelMask = 3,
                                    quint32 subFormat = PcmSubFormat, const QByteArray &extra = QByteArray())
{
    return fmtBody(f) + le16(quint16(22 + extra.size())) + le16(validBits) + le32(qint32(channelMask))
        + subFormatBytes(subFormat) + extra;
}

// A "smpl" body; loopCount and samplerDataSize default to what `loops` gives.
inline QByteArray smplBody(qint32 unityNote, const QList<QPair<qint32, qint32>> &loops, qint32 loopCount = -2,
                           qint32 samplerDataSize = 0)
{
    QByteArray body = le32(0) + le32(0) + le32(0) + le32(unityNote) + le32(0) + le32(0) + le32(0);
    body += le32(loopCount == -2 ? qint32(loops.size()) : loopCount) + le32(samplerDataSize);
    for (const auto &loop : loops)
        body += le32(0) + le32(0) + le32(loop.first) + le32(loop.second) + le32(0) + le32(0);
    return body;
}

// "RIFF", a size field of `riffSize`, "WAVE" and the chunks.
inline QByteArray riffWithSize(qint32 riffSize, const QByteArray &chunks)
{
    return "RIFF" + le32(riffSize) + "WAVE" + chunks;
}

inline QByteArray riff(const QByteArray &chunks)
{
    return riffWithSize(4 + chunks.size(), chunks);
}

// A canonical file: "fmt " and "data" holding `data`.
inline QByteArray canonical(const QByteArray &data, const Format &f = Format())
{
    return riff(fmtChunk(f) + chunk("data", data));
}

// A file with an extensible header of whole samples, a "fact" chunk as
// recording programs write it, and `data`.
inline QByteArray extensibleFile(const QByteArray &data, const Format &f, quint32 channelMask = 3)
{
    return riff(chunk("fmt ", extensibleFmtBody(f, f.bits, channelMask)) + chunk("fact", le32(data.size() / f.blockAlign))
                + chunk("data", data));
}

} // namespace wavchunks
