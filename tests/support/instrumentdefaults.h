#pragma once

#include "pstypes.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the test instrument's memory holds before anything is written to it,
// and how it finds single parameters in that data: the factory state of the
// instrument for the virtual instrument's full memory.
namespace qztest::defaults {

// Whether the instrument keeps set `number` of `category` in `memoryType`:
// every set the category's record counts (presets in memory type 1, user
// areas in 2, current data in 0) of a category with a bit placement or with
// an entry in the model's empty data file.
bool holds(int category, int memoryType, int number);

// The data of such a set: the category's defaults (the empty file's entry
// where the category has no bit placement), named "Preset 001",
// "User 001" (after the set number) where the category's sets carry a name;
// current data is named as preset 1, the area it starts from.
QByteArray data(int category, int memoryType, int number);
QString name(int memoryType, int number);

// The bits that hold element `index` of parameter `id` under `blocks`
// (outermost first; only as many as the parameter has levels) in the
// category's data; none when its bit placement has no such field.
struct Field
{
    uint firstBit = 0;
    uint lastBit = 0;
};
std::optional<Field> field(int category, int id, const kez::dman::sysex::BlockNumber &blocks, int index);

// Replaces the set's name in `data` (no change where the category's sets
// carry no name).
void writeName(int category, QByteArray &data, const QString &name);

// The sets a tone number stands for on the model: its kind's area and its
// entry in the tone store, and the kind's timbre type.
struct ToneSets
{
    int category = kez::dman::sysex::PS::None;
    int memoryType = kez::dman::sysex::PS::Preset;
    int number = 0;
    int toneNumber = 0; // the tone's number in the Tone category, same memory type
    int timbreType = 0;
};
std::optional<ToneSets> toneSets(uint toneNumber);

} // namespace qztest::defaults
