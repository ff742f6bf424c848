/*
 * Translates between the instrument's single tone numbering and a tone kind with its own entry
 * numbers, for the first part of a performance. psNumberOfArea() goes from entry to tone number
 * through the model in use, and readCurrent() goes back through decodeToneNumber(). The kind given
 * to the constructor serves the first direction only; dataCategoryNumber() asks the instrument for
 * its present kind instead.
 */
#include "toneareaswitchinfo.h"

#include "datacategory.h"
#include "keyboardinfo.h"
#include "pstypes.h"
#include "samplingfunctions.h"
#include "tonedatacategory.h"

#include <climits>
#include <iterator>

namespace kez::dman::data {

namespace {

constexpr ushort PartToneNumberId = 105; // tone number of a performance part
constexpr ushort FirstPartBlock = 0;
constexpr uint LastPresetToneNumber = 619;

// The tone kind of each timbre type; type 1 has no kind of its own.
constexpr int TimbreTypeCategories[] = {
    sysex::PS::Melody, sysex::PS::None, sysex::PS::Drum, sysex::PS::Drawbar,
    sysex::PS::LayerTone, sysex::PS::Synth, sysex::PS::Sampling,
};

} // namespace

ToneAreaSwitchInfo::ToneAreaSwitchInfo(int categoryNumber, QObject *parent)
    : AreaSwitchInfo(parent)
    , m_categoryNumber(categoryNumber)
{
}

int ToneAreaSwitchInfo::psCategory() const
{
    return sysex::PS::Patch;
}

ushort ToneAreaSwitchInfo::parameterId() const
{
    return PartToneNumberId;
}

QVector<ushort> ToneAreaSwitchInfo::blockNumbers() const
{
    return {FirstPartBlock};
}

int ToneAreaSwitchInfo::psNumberOfArea(int n) const
{
    const KeyboardInfo *model = keyboardInfoInUse();
    if (!model)
        return n;
    // A negative category must not reach the unsigned cast, where it would become a huge number.
    const DataCategory *kind = m_categoryNumber >= 0
                                   ? DataCategory::fromCategoryNumber(uint(m_categoryNumber))
                                   : nullptr;
    return model->psNumber(kind, n, sysex::PS::Tone);
}

int ToneAreaSwitchInfo::dataCategoryNumber() const
{
    const int type = ted::gui::queryPart1TimbreType();
    // The type indexes the table directly, so a failed query or an unknown type has to stop here.
    if (type < 0 || type >= int(std::size(TimbreTypeCategories)))
        return sysex::PS::None;
    return TimbreTypeCategories[type];
}

bool ToneAreaSwitchInfo::readCurrent(int *memoryType, int *number) const
{
    const int value = readCurrentValue();
    if (value < 0)
        return false;
    bool isPreset = false;
    int index = 0;
    // A tone number that no kind lists is still a successful read, stored as user memory with
    // index -1.
    decodeToneNumber(uint(value), nullptr, &isPreset, &index);
    storeEntry(memoryType, number, isPreset ? PresetMemory : UserMemory, index);
    return true;
}

bool ToneAreaSwitchInfo::isSwitchable() const
{
    return true;
}

void ToneAreaSwitchInfo::decodeToneNumber(uint toneNumber, int *category, bool *isPreset, int *index)
{
    const KeyboardInfo *model = keyboardInfoInUse();
    // Clamped before the cast, so that a number above INT_MAX does not turn negative.
    const int number = int(qMin<uint>(toneNumber, uint(INT_MAX)));
    int kind = model ? model->toneCategory(number) : 0;
    int position = model ? model->toneIndex(number) : 0;
    // 619 is still a preset and 620 the first user tone number.
    const bool preset = toneNumber <= LastPresetToneNumber;
    if (!preset) {
        // User tones count from the kind's first user area. A number that no
        // kind lists has no area at all.
        const auto *tones = qobject_cast<const ToneDataCategory *>(
            kind > 0 ? DataCategory::fromCategoryNumber(uint(kind)) : nullptr);
        if (tones) {
            // The kind's list holds its presets first: with 20 presets, position 23 is user area
            // 3.
            position -= tones->presetCount();
        } else {
            kind = sysex::PS::None;
            position = -1;
        }
    }
    if (category)
        *category = kind;
    if (isPreset)
        *isPreset = preset;
    if (index)
        *index = position;
}

} // namespace kez::dman::data
