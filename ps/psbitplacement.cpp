/*
 * Translates between values keyed by path and a packed bit blob, driven by a table of bit ranges
 * for the category. psBitPlacementTable() parses that table on first request and keeps it.
 * Encoding walks the table and places each field with insertBits(); decoding walks the same table
 * with extractBits(). Both use the same bit order, so a field of up to 32 bits that overlaps no
 * other comes back as it was stored.
 */
#include "psbitplacement.h"

#include "bytelines_p.h"
#include "pscategoryinfo.h"
#include "psresources.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <mutex>

using namespace kez::dman::sysex;

namespace kez::ted::data {
namespace {

constexpr uint MaxFieldWidth = 32;

uint readNumber(QByteArrayView text)
{
    // The tables hold plain digits: those need no general conversion.
    if (!text.isEmpty() && text.size() <= 9
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // At most nine digits get here, so the largest result, 999999999, fits a 32-bit uint.
        uint value = 0;
        for (const char c : text)
            value = value * 10 + uint(c - '0');
        return value;
    }
    // Text that is not a number, or does not fit a uint, reads as 0.
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok ? value : 0;
}

// Reads a table: one "path,firstBit,lastBit" per line, up to the first empty line.
// Lines with fewer than three parts are skipped. The lines are taken apart in
// place: the tables have thousands of lines and are read while editors open.
QVector<PsBitPlaceField> readTable(PS::Category category)
{
    QVector<PsBitPlaceField> fields;
    const QString path = PsGetBitPlacePath(category);
    if (path.isEmpty())
        return fields;
    initPsResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    const QByteArray text = file.readAll();
    QByteArrayView rest(text);
    while (!rest.isEmpty()) {
        QByteArrayView line = takeLine(rest).trimmed();
        const qsizetype nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        if (line.isEmpty())
            break;
        const qsizetype first = line.indexOf(',');
        const qsizetype second = first < 0 ? -1 : line.indexOf(',', first + 1);
        if (second < 0)
            continue;
        const qsizetype third = line.indexOf(',', second + 1);
        const QByteArrayView key = line.first(first);
        const QByteArrayView firstBit = line.sliced(first + 1, second - first - 1);
        // A third comma ends the number and whatever follows is ignored: "a,0,6,x" gives bits 0 to
        // 6.
        const QByteArrayView lastBit = third < 0 ? line.sliced(second + 1) : line.sliced(second + 1, third - second - 1);
        fields.append({QString::fromLatin1(key), readNumber(firstBit), readNumber(lastBit)});
    }
    return fields;
}

bool isSupportedField(uint firstBit, uint lastBit)
{
    // The order is tested first because the unsigned subtraction would wrap otherwise. Bits 0..31
    // differ by 31 and pass; 0..32 do not.
    return lastBit >= firstBit && lastBit - firstBit < MaxFieldWidth;
}

} // namespace

QVector<PsBitPlaceField> psBitPlacementTable(PS::Category category)
{
    // Keeps the array indexes below in range, as PS::None is also the size of both arrays.
    if (category < 0 || category >= PS::None)
        return {};
    static std::array<std::once_flag, PS::None> read;
    static std::array<QVector<PsBitPlaceField>, PS::None> tables;
    // With one flag per category, callers of the same table wait until it is filled, while other
    // tables load independently. An empty result from a failed open is kept too.
    std::call_once(read[category], [category] { tables[category] = readTable(category); });
    return tables[category];
}

bool insertBits(QByteArray &blob, uint value, uint firstBit, uint lastBit)
{
    if (!isSupportedField(firstBit, lastBit))
        return false;
    const uint width = lastBit - firstBit + 1;
    const uint shift = firstBit % 8;
    // Needs 64 bits: a 32-bit field starting at bit 7 of a byte reaches up to bit 38 of the mask.
    const quint64 fieldMask = ((quint64(1) << width) - 1) << shift;
    const quint64 bits = (quint64(value) << shift) & fieldMask;
    const qsizetype firstByte = firstBit / 8;
    const qsizetype lastByte = lastBit / 8;
    if (blob.size() <= lastByte)
        blob.append(lastByte + 1 - blob.size(), '\0');
    char *bytes = blob.data();
    for (qsizetype i = 0; i <= lastByte - firstByte; ++i) {
        // Storing 5 in bits 6..9 gives fieldMask 0x3C0 and bits 0x140. The first byte keeps 0x3F
        // and gains 0x40, the second keeps 0xFC and gains 0x01.
        const uchar keep = uchar(~(fieldMask >> (8 * i)));
        bytes[firstByte + i] = char((uchar(bytes[firstByte + i]) & keep) | uchar(bits >> (8 * i)));
    }
    return true;
}

quint64 extractBits(const QByteArray &blob, uint firstBit, uint lastBit)
{
    if (!isSupportedField(firstBit, lastBit))
        return ~quint64(0);
    const uint width = lastBit - firstBit + 1;
    const qsizetype firstByte = firstBit / 8;
    // For an empty blob this is -1, so the loop does not run and the result is 0.
    const qsizetype lastByte = qMin<qsizetype>(lastBit / 8, blob.size() - 1);
    quint64 window = 0;
    // A supported field touches at most five bytes, so the window cannot overflow.
    for (qsizetype i = firstByte; i <= lastByte; ++i)
        window |= quint64(uchar(blob.at(i))) << (8 * (i - firstByte));
    return (window >> (firstBit % 8)) & ((quint64(1) << width) - 1);
}

QByteArray encodePsBlob(PS::Category category, const PsValueMap &values, int alignment)
{
    QByteArray blob;
    // The blob grows to the byte of the highest bit placed. Where fields overlap, the later table
    // line wins.
    for (const PsBitPlaceField &field : psBitPlacementTable(category))
        insertBits(blob, values.value(field.key, 0), field.firstBit, field.lastBit);
    // With alignment 4, a blob of 6 bytes gets 2 more; one of 8 bytes, or an empty one, gets none.
    if (alignment > 0 && blob.size() % alignment != 0)
        blob.append(alignment - blob.size() % alignment, '\0');
    return blob;
}

QByteArray encodePsBlob(PS::Category category, const PsValueList &values, int alignment)
{
    PsValueMap map;
    map.reserve(values.size());
    for (const auto &[key, value] : values)
        map.insert(key, value);
    return encodePsBlob(category, map, alignment);
}

PsValueList decodePsBlobToList(PS::Category category, const QByteArray &blob)
{
    const QVector<PsBitPlaceField> table = psBitPlacementTable(category);
    PsValueList values;
    values.reserve(table.size());
    for (const PsBitPlaceField &field : table)
        values.append({field.key, uint(extractBits(blob, field.firstBit, field.lastBit))});
    return values;
}

PsValueMap decodePsBlob(PS::Category category, const QByteArray &blob)
{
    PsValueMap map;
    const PsValueList values = decodePsBlobToList(category, blob);
    map.reserve(values.size());
    // A path listed twice in the table ends up with the value of its last line.
    for (const auto &[key, value] : values)
        map.insert(key, value);
    return map;
}

int psBlobAlignment(PS::Category category)
{
    switch (category) {
    case PS::Drum:
    case PS::LayerTone:
    case PS::Inst:
    case PS::Dsp:
        return 2;
    default:
        return 4;
    }
}

} // namespace kez::ted::data
