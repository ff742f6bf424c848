/*
 * Builds and parses the text keys that address one parameter value, in the form
 * "blocks|name|index", such as "2:0|NAME|5". makeKey measures the whole key, allocates once and
 * lets the write helpers fill it; parseKey cuts a key into views and reads each part. The length
 * helpers must agree exactly with the write helpers, since the buffer starts uninitialised and the
 * writes are not bounds-checked.
 */
#include "psparameterpath.h"

#include "psparameterid.h"
#include "psparametername.h"

#include <QStringView>

using namespace kez::dman::sysex;

namespace kez::ted::data {
namespace {

constexpr QChar FieldSeparator = QLatin1Char('|');
constexpr QChar BlockSeparator = QLatin1Char(':');

// Reads a plain unsigned decimal that fits 32 bits: digits only, no sign or blanks.
bool readUInt32(QStringView text, quint32 *value)
{
    if (text.isEmpty())
        return false;
    quint64 result = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + quint64(c.unicode() - '0');
        // Checking after each digit keeps `result` within 32 bits before the next multiplication,
        // so the 64-bit sum cannot wrap however long the text is.
        if (result > 0xFFFFFFFFu)
            return false;
    }
    *value = quint32(result);
    return true;
}

// Paths are made and taken apart for every value read and written: both work
// on the characters in place, without intermediate texts or lists.

qsizetype decimalLength(quint32 value)
{
    // Starts at 1 because 0 still takes a digit; 4095 is divided three times and gives 4.
    qsizetype length = 1;
    for (; value >= 10; value /= 10)
        ++length;
    return length;
}

// Writes `value` in decimal at `out` and returns the position after it.
QChar *writeDecimal(QChar *out, quint32 value)
{
    QChar *end = out + decimalLength(value);
    QChar *digit = end;
    // Digits come out lowest first, so they are filled in backwards from the end; testing after
    // the write lets 0 produce "0".
    do {
        *--digit = QLatin1Char(char('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return end;
}

qsizetype blocksLength(const BlockNumber &blocks)
{
    // Counts the separators between blocks: {12, 3} needs 1 + 2 + 1 = 4 characters for "12:3".
    qsizetype length = blocks.isEmpty() ? 0 : blocks.size() - 1;
    for (const ushort block : blocks)
        length += decimalLength(block);
    return length;
}

QChar *writeBlocks(QChar *out, const BlockNumber &blocks)
{
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            *out++ = BlockSeparator;
        out = writeDecimal(out, blocks.at(i));
    }
    return out;
}

// The fields of a path as QStringView::split(FieldSeparator) gives them, up to
// the third: a missing field is empty.
struct KeyFields
{
    QStringView blocks;
    QStringView name;
    QStringView index;
};

// The views point into the key's text, which must outlive them. Whatever follows a third separator
// is dropped.
KeyFields splitKey(QStringView key)
{
    KeyFields fields;
    const qsizetype first = key.indexOf(FieldSeparator);
    if (first < 0) {
        fields.blocks = key;
        return fields;
    }
    fields.blocks = key.left(first);
    const qsizetype second = key.indexOf(FieldSeparator, first + 1);
    if (second < 0) {
        fields.name = key.mid(first + 1);
        return fields;
    }
    // In "1:2|AB|7" the separators are at 3 and 6, so the name is mid(4, 2).
    fields.name = key.mid(first + 1, second - first - 1);
    const qsizetype third = key.indexOf(FieldSeparator, second + 1);
    fields.index = third < 0 ? key.mid(second + 1) : key.mid(second + 1, third - second - 1);
    return fields;
}

} // namespace

QString blockNumberToString(const BlockNumber &blocks)
{
    if (blocks.isEmpty())
        return QString();
    QString text(blocksLength(blocks), Qt::Uninitialized);
    writeBlocks(text.data(), blocks);
    return text;
}

// Both separators are written even around empty fields, so parseKey can still tell them apart: an
// unnamed parameter with no blocks and index 0 gives "||0".
QString makeKey(PS::Category category, int id, const BlockNumber &blocks, uint index)
{
    const QLatin1String name = PsGetParameterNameLatin1(category, id);
    QString key(blocksLength(blocks) + 1 + name.size() + 1 + decimalLength(index), Qt::Uninitialized);
    QChar *out = writeBlocks(key.data(), blocks);
    *out++ = FieldSeparator;
    for (const char c : name)
        *out++ = QLatin1Char(c);
    *out++ = FieldSeparator;
    writeDecimal(out, index);
    return key;
}

// Each output pointer may be null. Failure is not reported: an unknown name gives id 0 and an
// unreadable index gives 0.
void parseKey(PS::Category category, const QString &key, int *id, BlockNumber *blocks, uint *index)
{
    const KeyFields fields = splitKey(key);
    if (id)
        *id = PsGetParameterIdByName(category, fields.name);
    if (index) {
        quint32 value = 0;
        *index = readUInt32(fields.index, &value) ? value : 0;
    }
    if (blocks) {
        blocks->clear();
        QStringView rest = fields.blocks;
        while (!rest.isEmpty()) {
            const qsizetype separator = rest.indexOf(BlockSeparator);
            const QStringView part = separator < 0 ? rest : rest.left(separator);
            quint32 value = 0;
            if (readUInt32(part, &value))
                blocks->append(quint16(value & 0xFFFFu));
            if (separator < 0)
                break;
            rest = rest.mid(separator + 1);
        }
    }
}

void parseKey(PS::Category category, const QString &key, PsKeyParts *parts)
{
    if (parts)
        parseKey(category, key, &parts->id, &parts->blocks, &parts->index);
}

// Gives the parts that makeKey followed by parseKey would give, without building the text; an
// unnamed id becomes the look-up result for an empty name.
PsKeyParts keyParts(PS::Category category, int id, const BlockNumber &blocks, uint index)
{
    // Names are unique within a category, so a named id reads back as itself.
    const bool named = !PsGetParameterNameLatin1(category, id).isEmpty();
    return {named ? id : PsGetParameterIdByName(category, QStringView()), blocks, index};
}

int parameterIdOfKey(PS::Category category, const QString &key)
{
    return PsGetParameterIdByName(category, splitKey(key).name);
}

} // namespace kez::ted::data
