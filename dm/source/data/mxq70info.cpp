/*
 * Describes two firmware ranges of one keyboard as two shared const model objects, each built from
 * a category table and a record of facts. Mxq70Info carries the behaviour: area labels, the
 * mapping between melody areas and tone indexes, the template path and the block sizes. Mxq70Info2
 * inherits all of it and differs in the format flag of its Patch row, its facts and its revision
 * range, which it works out from the Mxq70Info instance so that the two ranges adjoin.
 */
#include "mxq70info.h"

#include "datacategories.h"
#include "modelconstants_p.h"
#include "mxq60info.h"
#include "tonedatacategories.h"

namespace kez::dman::data {

namespace {

constexpr int PerformanceFormatFlag2 = 2;

// modelId, modelCode, folderSuffix, firstRevision, lastRevision, drumToneOffset,
// phraseFileSizeLimit, hasUimControl, hasZoneMidi, hasExtraControllerDestinations,
// hasExtendedMultiFunctionKeys, groupBoxSheet
constexpr KeyboardModelFacts Q70Facts{
    "QZ-N7   ", "q70", "", 1, 26241, 200, 8222, true, false, true, false, redGroupBoxSheet};
// The first revision follows the first range.
constexpr KeyboardModelFacts Q70SecondFacts{
    "QZ-N7   ", "q70", "", 0, LastRevision, 200, 8222, true, false, true, true, redGroupBoxSheet};

// The second range writes performance files in the newer layout.
QList<CategoryAreaRange> withPerformanceFlag2(QList<CategoryAreaRange> table)
{
    // The table came in by value, so only this copy changes; rows other than Patch keep their
    // flags.
    for (CategoryAreaRange &row : table) {
        if (row.category->categoryNumber() == sysex::PS::Patch)
            row.formatFlag = PerformanceFormatFlag2;
    }
    return table;
}

// Gives 55 sizes: one of 167932, fifty of 65532, then the four closing ones. The order is part of
// the result.
QList<int> q70BlockSizes()
{
    QList<int> sizes{167932};
    sizes.append(QList<int>(50, 65532));
    sizes.append({131068, 65532, 8188, 65532});
    return sizes;
}

} // namespace

// Both ranges start from this table, so a row changed here changes for Mxq70Info2 too.
QList<CategoryAreaRange> Mxq70Info::q70CategoryTable()
{
    // category, first area, area count, reserved, format flag
    return {
        {PatchDataCategory::instance(), 0, 100, 1, 1},
        {SynthDataCategory::instance(), 0, 100, 1, 1},
        {MelodyDataCategory::instance(), 0, 100, 1, 1},
        {SamplingDataCategory::instance(), 0, 10, 1, 1},
        {DrumDataCategory::instance(), 0, 10, 1, 1},
        {DspDataCategory::instance(), 0, 100, 1, 0},
        {StepSeqDataCategory::instance(), 0, 100, 1, 0},
        {StepSeqChainDataCategory::instance(), 0, 100, 1, 0},
        {PhraseDataCategory::instance(), 0, 100, 1, 0},
        {ArpeggioDataCategory::instance(), 0, 100, 1, 0},
        {SpecDataCategory::instance(), 0, 1, 1, 1},
        {AllDataCategory::instance(), 0, 1, 1, 1},
    };
}

Mxq70Info::Mxq70Info()
    : Mxq70Info(q70CategoryTable(), Q70Facts)
{
}

Mxq70Info::Mxq70Info(QList<CategoryAreaRange> categoryTable, const KeyboardModelFacts &facts)
    : KeyboardInfo(std::move(categoryTable), facts)
{
}

const Mxq70Info *Mxq70Info::instance()
{
    return applicationSingleton<Mxq70Info>();
}

QString Mxq70Info::areaName(int categoryNumber, int memoryKind, int number) const
{
    if (hasPlainAreaLabels(categoryNumber))
        return Mxq60Info::instance()->areaName(categoryNumber, memoryKind, number);
    if (categoryNumber == sysex::PS::Spec)
        return QString();

    const bool preset = memoryKind == 1;
    int n = 0;
    // The printed number is offset by kind: user melody 5 gives "U:105", user drum 5 "U:305",
    // preset drum 5 "P:505" and user sampling 5 "U:205". Preset sampling and the kinds without a
    // case print 000.
    switch (categoryNumber) {
    case sysex::PS::Melody: n = number + 100; break;
    case sysex::PS::Drum: n = number + (preset ? 500 : 300); break;
    case sysex::PS::Synth: n = number; break;
    case sysex::PS::Sampling: n = preset ? 0 : number + 200; break;
    default: break;
    }
    return (preset ? QStringLiteral("P:") : QStringLiteral("U:")) + QString::asprintf("%03d", n);
}

int Mxq70Info::melodyToToneIndex(int area) const
{
    return area + 100;
}

// Exact inverse of melodyToToneIndex(): area 5 gives index 105, and 105 gives 5 again. Change both
// offsets together.
int Mxq70Info::toneIndexToMelody(int index) const
{
    return index - 100;
}

QString Mxq70Info::melodyTemplatePath(int area) const
{
    Q_UNUSED(area);
    return QStringLiteral(":/empty/%1/Untitled%2")
        .arg(resourceFolder(), MelodyDataCategory::instance()->extension());
}

QList<int> Mxq70Info::allDataBlockSizes() const
{
    static const QList<int> sizes = q70BlockSizes();
    return sizes;
}

Mxq70Info2::Mxq70Info2()
    : Mxq70Info(withPerformanceFlag2(q70CategoryTable()), Q70SecondFacts)
{
}

const Mxq70Info2 *Mxq70Info2::instance()
{
    return applicationSingleton<Mxq70Info2>();
}

KeyboardInfo::RevisionRange Mxq70Info2::revisionRange() const
{
    // The first call goes to the separate Mxq70Info object and the second names the base class, so
    // neither comes back to this override and recurses.
    return {Mxq70Info::instance()->revisionRange().second + 1, KeyboardInfo::revisionRange().second};
}

} // namespace kez::dman::data
