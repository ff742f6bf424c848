#pragma once

#include "pstypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// The bit-placement codec: packs raw values keyed by parameter path into the
// instrument's blob form of a parameter set and unpacks them again, following
// the category's placement table (":/bitplace/<name>.csv"). Bit n of a blob is
// bit n % 8 of byte n / 8; a field's least significant bit is at its first bit.
namespace kez::ted::data {

using PsValueMap = QHash<QString, uint>;
using PsValueList = QList<QPair<QString, uint>>;

// One line of a placement table.
struct PsBitPlaceField
{
    QString key;
    uint firstBit = 0;
    uint lastBit = 0;
};

// The category's placement table in table order; empty when it has none. Each
// table is read once and kept (the resources never change); safe from any thread.
QVector<PsBitPlaceField> psBitPlacementTable(kez::dman::sysex::PS::Category category);

// Stores `value`, masked to the field, in bits firstBit..lastBit of `blob`,
// growing a short blob with zero bytes; other bits keep their values. False, and
// the blob untouched, when lastBit < firstBit or the field is wider than 32 bits.
bool insertBits(QByteArray &blob, uint value, uint firstBit, uint lastBit);

// The value of bits firstBit..lastBit; bytes past the end of the blob read as 0.
// All bits set when lastBit < firstBit or the field is wider than 32 bits.
quint64 extractBits(const QByteArray &blob, uint firstBit, uint lastBit);

// The blob of `values` (a missing path encodes 0, paths the table lacks are
// ignored), zero-padded to a multiple of `alignment` when that is above 0.
// Empty for a category without a placement table.
QByteArray encodePsBlob(kez::dman::sysex::PS::Category category, const PsValueMap &values, int alignment);
// The same for a list of pairs; a later pair for a path replaces an earlier one.
QByteArray encodePsBlob(kez::dman::sysex::PS::Category category, const PsValueList &values, int alignment);

// Every path of the table with its value (low 32 bits), in table order.
PsValueList decodePsBlobToList(kez::dman::sysex::PS::Category category, const QByteArray &blob);
// The same as a map.
PsValueMap decodePsBlob(kez::dman::sysex::PS::Category category, const QByteArray &blob);

// The multiple to which blobs of the category are padded: 2 for Drum, LayerTone,
// Inst and Dsp, 4 for every other number.
int psBlobAlignment(kez::dman::sysex::PS::Category category);

} // namespace kez::ted::data
