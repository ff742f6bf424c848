/*
 * Parses and serialises the two container kinds around a shared 16-byte prefix. Both parse()
 * methods begin with readPrefix(), which checks the magic and class id, stores the format flag and
 * hands back the CRC, and they succeed only once that CRC matches the data region. Both
 * serialise() methods build the data region first, because prefix() needs its CRC, and then append
 * the flag, the kind's own header fields and the data. The flag is only stored while parsing;
 * comparing it with the model in use is left to validate().
 */
#include "qzfile.h"

#include "binaryfields.h"
#include "fileresult.h"
#include "keyboardinfo.h"

#include <QHash>

namespace kez::dman::file {

namespace {

constexpr int MagicBytes = 8;
constexpr int ClassIdOffset = 8;
constexpr int CrcOffset = 12;
constexpr int CategoryOffset = 20;
constexpr int BodyLengthOffset = 24;
constexpr int EntryCountOffset = 20;
constexpr int EntryTableOffset = 24;
constexpr int EntryRowBytes = 8;
constexpr int EntryHeaderExtra = 32;

QHash<int, int> countIds(const QList<int> &ids)
{
    QHash<int, int> counts;
    for (int id : ids)
        ++counts[id];
    return counts;
}

// Whether every id of `table` is one of `expected`, each at most as often.
bool isPartOf(const QList<int> &table, const QList<int> &expected)
{
    // Ids are compared by count, not by position. With expected ids 1, 2, 2 a table of 2, 2
    // passes, while 1, 1 fails because 1 is allowed once. An unknown id has an allowed count of 0
    // and fails too.
    const QHash<int, int> allowed = countIds(expected);
    const QHash<int, int> used = countIds(table);
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        if (it.value() > allowed.value(it.key()))
            return false;
    }
    return true;
}

} // namespace

void QzFile::initialise()
{
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    // Without a model in use the flag falls back to 0, yet validate() still fails until there is a
    // model.
    m_formatFlag = model ? model->formatFlag(category()) : 0;
}

bool QzFile::validate() const
{
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    return model && m_formatFlag == model->formatFlag(category());
}

QByteArray QzFile::magic() const
{
    QByteArray bytes(1, '\0');
    bytes.append(typeLetters().toLatin1());
    // The explicit length keeps the three zero bytes, which would otherwise end the string after
    // the F.
    bytes.append("F\0\0\0", 4);
    return bytes;
}

QByteArray QzFile::prefix(const QByteArray &dataRegion) const
{
    QByteArray out = magic();
    appendInt32Le(out, classId());
    appendInt32Le(out, qint32(zlibCrc32(dataRegion)));
    return out;
}

bool QzFile::readPrefix(const QByteArray &bytes, quint32 *crc)
{
    if (bytes.left(MagicBytes) != magic() || readInt32Le(bytes, ClassIdOffset) != classId())
        return false;
    *crc = quint32(readInt32Le(bytes, CrcOffset));
    m_formatFlag = readInt32Le(bytes, FlagOffset);
    return true;
}

int Qz0File::parse(const QByteArray &bytes)
{
    quint32 crc = 0;
    if (!readPrefix(bytes, &crc) || readInt32Le(bytes, CategoryOffset) != category())
        return FileResult::InvalidContent;
    // Held in 64 bits so that adding the header size to a length near the int32 maximum cannot
    // overflow. The sum must equal the file size: a body of 10 bytes needs a file of exactly 38.
    const qint64 bodyLength = readInt32Le(bytes, BodyLengthOffset);
    if (bodyLength < 0 || bodyLength + HeaderBytes != bytes.size())
        return FileResult::InvalidContent;
    setData(bytes.mid(HeaderBytes));
    // The body is already stored when its CRC is compared, so after a failure data() may hold the
    // rejected body.
    return zlibCrc32(data()) == crc ? FileResult::Success : FileResult::InvalidContent;
}

int Qz0File::serialise(QByteArray &out) const
{
    const QByteArray body = data();
    out = prefix(body);
    appendInt32Le(out, formatFlag());
    appendInt32Le(out, category());
    appendInt32Le(out, qint32(body.size()));
    out.append(body);
    return FileResult::Success;
}

int Qz0File::headerSize() const
{
    return HeaderBytes;
}

void Qz0File::setEntries(const QList<Entry> &entries)
{
    if (!entries.isEmpty())
        setData(entries.constFirst().data);
}

QList<QzFile::Entry> Qz0File::entries() const
{
    return {{category(), data()}};
}

int Qz0File::classId() const
{
    return 0;
}

bool Qz0File::hasEntryTable() const
{
    return false;
}

int Qz1File::parse(const QByteArray &bytes)
{
    quint32 crc = 0;
    if (!readPrefix(bytes, &crc))
        return FileResult::InvalidContent;
    const QList<int> expectedIds = entryIds();
    // The table lists the entries stored, which may be fewer than the kind has.
    const qint64 count = readInt32Le(bytes, EntryCountOffset);
    // Bounding the count by the number of known ids also bounds the table size and the loop below.
    if (count < 0 || count > expectedIds.size() || (requiresEveryEntry() && count != expectedIds.size()))
        return FileResult::InvalidContent;
    // The data follows the rows actually stored, not the rows the kind could have: two entries put
    // it at 24 + 16 = 40.
    const qint64 dataOffset = EntryTableOffset + EntryRowBytes * count;
    if (dataOffset > bytes.size())
        return FileResult::InvalidContent;
    QList<int> ids;
    QList<qint64> sizes;
    for (qint64 i = 0; i < count; ++i) {
        ids.append(readInt32Le(bytes, EntryTableOffset + EntryRowBytes * i));
        sizes.append(readInt32Le(bytes, EntryTableOffset + EntryRowBytes * i + 4));
    }
    if (!isPartOf(ids, expectedIds))
        return FileResult::InvalidContent;
    const QByteArray region = bytes.mid(dataOffset);
    if (zlibCrc32(region) != crc)
        return FileResult::InvalidContent;
    m_entries.clear();
    qint64 offset = 0;
    for (int i = 0; i < ids.size(); ++i) {
        // Compared with the bytes still left, so offset never passes the end of the region and the
        // subtraction stays non-negative.
        if (sizes[i] < 0 || sizes[i] > region.size() - offset)
            return FileResult::InvalidContent;
        m_entries.append({ids[i], region.mid(offset, sizes[i])});
        offset += sizes[i];
    }
    return FileResult::Success;
}

int Qz1File::serialise(QByteArray &out) const
{
    QByteArray body;
    for (const Entry &entry : m_entries)
        body.append(entry.data);
    out = prefix(body);
    appendInt32Le(out, formatFlag());
    appendInt32Le(out, qint32(m_entries.size()));
    for (const Entry &entry : m_entries) {
        appendInt32Le(out, entry.id);
        appendInt32Le(out, qint32(entry.data.size()));
    }
    out.append(body);
    return FileResult::Success;
}

int Qz1File::headerSize() const
{
    return EntryRowBytes * int(entryIds().size()) + EntryHeaderExtra;
}

void Qz1File::setEntries(const QList<Entry> &entries)
{
    QList<bool> taken(entries.size(), false);
    m_entries.clear();
    for (int id : entryIds()) {
        for (int i = 0; i < entries.size(); ++i) {
            // The taken mark lets a repeated id pick successive entries. If the kind lists an id
            // twice and two entries carry it, both are stored in their given order instead of the
            // first one twice.
            if (!taken[i] && entries[i].id == id) {
                taken[i] = true;
                m_entries.append(entries[i]);
                break;
            }
        }
    }
}

QList<QzFile::Entry> Qz1File::entries() const
{
    return m_entries;
}

int Qz1File::classId() const
{
    return 1;
}

bool Qz1File::hasEntryTable() const
{
    return true;
}

} // namespace kez::dman::file
