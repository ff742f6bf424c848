/*
 * Defines the six tone kinds, each a constant description row plus its own rule for psNumbers().
 * That method takes one number, known by its position in the kind's category list, and returns the
 * numbers of the whole list. Drawbar, drum and layer tones add a fixed or model-dependent offset,
 * melody asks the model in use, synth uses one number for both, and sampling spreads a wave over
 * many sets. The instances are shared and handed out as const pointers.
 */
#include "tonedatacategories.h"

#include "keyboardinfo.h"

namespace kez::dman::data {

namespace {

constexpr DataCategoryDescription DrawbarRow = numberedAreaCategory(
    7, ".ZDO", "Drawbar Organ", "DRAWBAR", 0, "drawbar", false, "PresetDrawbarNameList.txt", 50);
constexpr DataCategoryDescription DrumRow = numberedAreaCategory(
    6, ".ZDR", "PCM Drum", "DRUM", 0, "drum", false, "PresetDrumNameList.txt", 20);
constexpr DataCategoryDescription MelodyRow = numberedAreaCategory(
    5, ".ZTN", "PCM Melody", "MELODY", 0, "tone", false, "PresetMelodyNameList.txt", 400);
constexpr DataCategoryDescription SamplingRow = numberedAreaCategory(
    10, ".ZWT", "User Wave", "SAMPLING", 2, "userwave", false, "", 0);
constexpr DataCategoryDescription LayerToneRow = numberedAreaCategory(
    8, ".ZLT", "Zev Layer", "LAYERTONE", 0, "layertone", false, "PresetLayerNameList.txt", 50);
constexpr DataCategoryDescription SynthRow = numberedAreaCategory(
    9, ".ZSY", "Solo Synth", "SYNTH", 0, "synth", false, "PresetSynthNameList.txt", 100);

// Numbers of a tone kind whose user areas follow one another in the tone store
// from `offset` on: [area, store index].
QList<int> offsetNumbers(int position, int number, int offset)
{
    if (position < 0)
        return {};
    if (position == 0)
        return {number, number + offset};
    return {number - offset, number};
}

int drumToneOffset()
{
    const KeyboardInfo *model = keyboardInfoInUse();
    // Without a model the offset is 0, so drum areas and store indexes coincide.
    return model ? model->drumToneOffset() : 0;
}

// Per user wave: ten wave parameter sets and ten instrument sets.
constexpr int SetsPerWave = 10;
constexpr int SamplingToneOffset = 200;

} // namespace

DrawbarDataCategory::DrawbarDataCategory() : DescribedToneCategory(DrawbarRow) {}

const DrawbarDataCategory *DrawbarDataCategory::instance()
{
    return applicationSingleton<DrawbarDataCategory>();
}

QList<int> DrawbarDataCategory::psNumbers(int position, int number) const
{
    return offsetNumbers(position, number, 150);
}

DrumDataCategory::DrumDataCategory() : DescribedToneCategory(DrumRow) {}

const DrumDataCategory *DrumDataCategory::instance()
{
    return applicationSingleton<DrumDataCategory>();
}

QList<int> DrumDataCategory::psNumbers(int position, int number) const
{
    return offsetNumbers(position, number, drumToneOffset());
}

MelodyDataCategory::MelodyDataCategory() : DescribedToneCategory(MelodyRow) {}

const MelodyDataCategory *MelodyDataCategory::instance()
{
    return applicationSingleton<MelodyDataCategory>();
}

QList<int> MelodyDataCategory::psNumbers(int position, int number) const
{
    const KeyboardInfo *model = keyboardInfoInUse();
    // The mapping belongs to the model, so without one there is no answer, not even a partial one.
    // Where the model adds 100, area 5 and index 105 both give [5, 105].
    if (position < 0 || !model)
        return {};
    if (position == 0)
        return {number, model->melodyToToneIndex(number)};
    return {model->toneIndexToMelody(number), number};
}

QString MelodyDataCategory::emptyTemplatePath(int area) const
{
    const KeyboardInfo *model = keyboardInfoInUse();
    return model ? model->melodyTemplatePath(area) : QString();
}

SamplingDataCategory::SamplingDataCategory() : DescribedToneCategory(SamplingRow) {}

const SamplingDataCategory *SamplingDataCategory::instance()
{
    return applicationSingleton<SamplingDataCategory>();
}

QList<sysex::PS::Category> SamplingDataCategory::psCategoryList() const
{
    // 23 entries in all, which puts Sampling at position 21 and Tone at 22. psNumbers() must
    // return its numbers in this same order and count.
    QList<sysex::PS::Category> list{sysex::PS::WaveData};
    list.append(QList<sysex::PS::Category>(SetsPerWave, sysex::PS::WaveParam));
    list.append(QList<sysex::PS::Category>(SetsPerWave, sysex::PS::Inst));
    list.append({sysex::PS::Sampling, sysex::PS::Tone});
    return list;
}

QList<int> SamplingDataCategory::psNumbers(int position, int number) const
{
    const int areaPos = areaPosition();
    const int indexPos = indexPosition();
    if (position < 0)
        return {};
    // Ten sets belong to a wave, so integer division finds it: set 37 at position 12 belongs to
    // wave 3. Positions that hold a wave or a store index replace this value below.
    int wave = number / SetsPerWave; // the numberings of the ten-per-wave sets
    if (position == 0 || position == areaPos)
        wave = number;
    else if (position == indexPos)
        wave = number - SamplingToneOffset;

    QList<int> numbers{wave};
    // One pass for the wave parameter sets and one for the instrument sets, which are numbered
    // alike. Wave 3 gives 3, then 30 to 39 twice, then 3 and 203.
    for (int copy = 0; copy < 2; ++copy) {
        for (int set = 0; set < SetsPerWave; ++set)
            numbers.append(wave * SetsPerWave + set);
    }
    numbers.append({wave, wave + SamplingToneOffset});
    return numbers;
}

LayerToneDataCategory::LayerToneDataCategory() : DescribedToneCategory(LayerToneRow) {}

const LayerToneDataCategory *LayerToneDataCategory::instance()
{
    return applicationSingleton<LayerToneDataCategory>();
}

QList<int> LayerToneDataCategory::psNumbers(int position, int number) const
{
    return offsetNumbers(position, number, 100);
}

SynthDataCategory::SynthDataCategory() : DescribedToneCategory(SynthRow) {}

const SynthDataCategory *SynthDataCategory::instance()
{
    return applicationSingleton<SynthDataCategory>();
}

QList<int> SynthDataCategory::psNumbers(int position, int number) const
{
    // Area and store index are the same number for this kind, so it does not matter which one was
    // given.
    Q_UNUSED(position);
    return {number, number};
}

} // namespace kez::dman::data
