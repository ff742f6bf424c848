#pragma once

#include "pstypes.h"

#include <QString>

// Parameter paths: the text key "blocks|NAME|index" of one value of a parameter
// set, e.g. "0:1|DRUM_INSTRUMENTS_SPLITS_NUMBER|0" or "|TONE_NAME|3". A path
// means something only together with the category of the set that holds it.
namespace kez::ted::data {

// The parsed form of a path.
struct PsKeyParts
{
    int id = 0;
    kez::dman::sysex::BlockNumber blocks;
    quint32 index = 0;
};

// The block numbers in decimal joined by ":"; empty for no blocks.
QString blockNumberToString(const kez::dman::sysex::BlockNumber &blocks);

// The path of (id, blocks, index) in `category`. An id without a name gives an
// empty middle field ("||").
QString makeKey(kez::dman::sysex::PS::Category category, int id,
                const kez::dman::sysex::BlockNumber &blocks, uint index);

// Splits `key` into its parts. Never fails: an unknown name gives id 0, an index
// that is no unsigned 32-bit decimal gives 0, block parts that are no such number
// are skipped (numbers keep their low 16 bits), missing fields read as empty and
// fields after the third are ignored.
void parseKey(kez::dman::sysex::PS::Category category, const QString &key, int *id,
              kez::dman::sysex::BlockNumber *blocks, uint *index);
void parseKey(kez::dman::sysex::PS::Category category, const QString &key, PsKeyParts *parts);

// The parts parseKey() finds in makeKey(category, id, blocks, index), without
// making the path: the same blocks and index, and `id` unless it has no name
// (then the id an empty name finds, as for any unknown name).
PsKeyParts keyParts(kez::dman::sysex::PS::Category category, int id,
                    const kez::dman::sysex::BlockNumber &blocks, uint index);

// Only the parameter id of `key` (0 when its name is not one of the category's).
int parameterIdOfKey(kez::dman::sysex::PS::Category category, const QString &key);

} // namespace kez::ted::data
