/*
 * Holds one constant description row for each data category that is not a tone kind, and the
 * singletons built on these rows. A constructor hands its row to DescribedCategory, and instance()
 * returns the object that applicationSingleton() provides for the class. The phrase category alone
 * adds behaviour here, a second file extension with its own icon; the others differ just in their
 * rows.
 */
#include "datacategories.h"

#include "fileicons.h"

namespace kez::dman::data {

namespace {

constexpr DataCategoryDescription AllRow{
    31, ".ZAL", "All", "ALL", 2, "all", true, "", 0,
    /* hasMemoryUsage */ false, /* areaOverheadSize */ -1, /* hasAreaNames */ false,
    /* isSingleArea */ true, /* hasFileSizeLimit */ false, /* hasCapacityLimit */ false,
    /* transferMemoryType */ 2, /* hasNumberedAreas */ false, /* isClearable */ false,
    /* verifiesAreaIdentity */ true};

// Unlike the complete backup above, this row turns the identity check before a transfer off and
// uses transfer memory type 0 instead of 2.
constexpr DataCategoryDescription SpecRow{
    42, ".ZST", "Setting", "SPEC", 2, "setting", false, "", 0,
    /* hasMemoryUsage */ false, /* areaOverheadSize */ -1, /* hasAreaNames */ false,
    /* isSingleArea */ true, /* hasFileSizeLimit */ false, /* hasCapacityLimit */ false,
    /* transferMemoryType */ 0, /* hasNumberedAreas */ false, /* isClearable */ false,
    /* verifiesAreaIdentity */ false};

// The overhead of 40 counts for an area even when it is empty, so ten empty phrase areas already
// take 400 bytes.
constexpr DataCategoryDescription PhraseRow{
    41, ".ZPH", "Phrase", "PHRASE", 2, "phrase", false, "PresetPhraseNameList.txt", 0,
    /* hasMemoryUsage */ true, /* areaOverheadSize */ 40, /* hasAreaNames */ true,
    /* isSingleArea */ false, /* hasFileSizeLimit */ true, /* hasCapacityLimit */ true,
    /* transferMemoryType */ 2, /* hasNumberedAreas */ true, /* isClearable */ true,
    /* verifiesAreaIdentity */ true};

constexpr DataCategoryDescription ArpeggioRow = numberedAreaCategory(
    40, ".ZAR", "Arpeggio", "ARPEGGIO", 1, "arpeggiator", false, "PresetArpeggioNameList.txt");
constexpr DataCategoryDescription StepSeqChainRow = numberedAreaCategory(
    39, ".ZSC", "Step Sequence Chain", "STEPSEQCHAIN", 1, "chain", false, "");
constexpr DataCategoryDescription StepSeqRow = numberedAreaCategory(
    38, ".ZSS", "Step Sequence", "STEPSEQ", 2, "stepseq", false, "PresetStepSeqNameList.txt");
constexpr DataCategoryDescription DspRow = numberedAreaCategory(
    19, ".DS7", "DSP", "DSP", 0, "dsp", false, "PresetDspNameList.txt");
constexpr DataCategoryDescription PatchRow = numberedAreaCategory(
    2, ".ZPF", "Performance", "PATCH", 1, "performance", true, "PresetPatchNameList.txt");

} // namespace

AllDataCategory::AllDataCategory() : DescribedCategory(AllRow) {}

// Code elsewhere relies on there being one object per category: package elements compare
// categories by pointer, and emptyDataSize() uses the address in its cache key.
const AllDataCategory *AllDataCategory::instance()
{
    return applicationSingleton<AllDataCategory>();
}

SpecDataCategory::SpecDataCategory() : DescribedCategory(SpecRow) {}

const SpecDataCategory *SpecDataCategory::instance()
{
    return applicationSingleton<SpecDataCategory>();
}

ArpeggioDataCategory::ArpeggioDataCategory() : DescribedCategory(ArpeggioRow) {}

const ArpeggioDataCategory *ArpeggioDataCategory::instance()
{
    return applicationSingleton<ArpeggioDataCategory>();
}

PhraseDataCategory::PhraseDataCategory() : DescribedCategory(PhraseRow) {}

const PhraseDataCategory *PhraseDataCategory::instance()
{
    return applicationSingleton<PhraseDataCategory>();
}

QStringList PhraseDataCategory::extensions() const
{
    // The category's own extension has to stay first, because the first one is used for writing.
    // nameFilters() puts "*" before both, so directory listings find MIDI files as well.
    return {extension(), QStringLiteral(".MID")};
}

QIcon PhraseDataCategory::fileIcon(bool alternate) const
{
    // The second file type is the MIDI file, so the flag that the base class ignores selects its
    // icon here.
    return alternate ? gui::midiFileIcon() : icon24();
}

StepSeqChainDataCategory::StepSeqChainDataCategory() : DescribedCategory(StepSeqChainRow) {}

const StepSeqChainDataCategory *StepSeqChainDataCategory::instance()
{
    return applicationSingleton<StepSeqChainDataCategory>();
}

StepSeqDataCategory::StepSeqDataCategory() : DescribedCategory(StepSeqRow) {}

const StepSeqDataCategory *StepSeqDataCategory::instance()
{
    return applicationSingleton<StepSeqDataCategory>();
}

DspDataCategory::DspDataCategory() : DescribedCategory(DspRow) {}

const DspDataCategory *DspDataCategory::instance()
{
    return applicationSingleton<DspDataCategory>();
}

PatchDataCategory::PatchDataCategory() : DescribedCategory(PatchRow) {}

const PatchDataCategory *PatchDataCategory::instance()
{
    return applicationSingleton<PatchDataCategory>();
}

} // namespace kez::dman::data
