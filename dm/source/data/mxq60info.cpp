/*
 * Describes one keyboard model in two firmware revision ranges that share the category table,
 * labels and tone numbering but differ in their facts row. Melody areas get special handling: they
 * are labelled by tone group, and their tone indices lie in two runs with the user drums between
 * them. The same constants serve both directions of that index mapping, so they must be changed
 * together.
 */
#include "mxq60info.h"

#include "datacategories.h"
#include "modelconstants_p.h"
#include "tonedatacategories.h"

namespace kez::dman::data {

namespace {

QList<CategoryAreaRange> q60CategoryTable()
{
    // category, first area, area count, reserved, format flag
    return {
        {PatchDataCategory::instance(), 0, 100, 1, 0},
        {SynthDataCategory::instance(), 0, 100, 1, 0},
        {LayerToneDataCategory::instance(), 0, 50, 1, 0},
        {DrawbarDataCategory::instance(), 0, 50, 1, 0},
        {MelodyDataCategory::instance(), 0, 100, 1, 0},
        {DrumDataCategory::instance(), 0, 10, 1, 0},
        {DspDataCategory::instance(), 0, 100, 1, 0},
        {StepSeqDataCategory::instance(), 0, 100, 1, 0},
        {StepSeqChainDataCategory::instance(), 0, 100, 1, 0},
        {PhraseDataCategory::instance(), 0, 100, 1, 0},
        {ArpeggioDataCategory::instance(), 0, 100, 1, 0},
        {SpecDataCategory::instance(), 0, 1, 1, 0},
        {AllDataCategory::instance(), 0, 1, 1, 0},
    };
}

// modelId, modelCode, folderSuffix, firstRevision, lastRevision, drumToneOffset,
// phraseFileSizeLimit, hasUimControl, hasZoneMidi, hasExtraControllerDestinations,
// hasExtendedMultiFunctionKeys, groupBoxSheet
constexpr KeyboardModelFacts Q60Facts{
    "QZ-N5   ", "q60", "", 1, 24743, 280, 8192, false, false, false, false, amberGroupBoxSheet};
// The first revision follows the first range.
constexpr KeyboardModelFacts Q60SecondFacts{
    "QZ-N5   ", "q60", "u", 0, LastRevision, 280, 8222, true, true, true, false, amberGroupBoxSheet};

// Melody areas are labelled by tone group and renumbered inside the group.
struct MelodyLabelRange
{
    int first;
    int last;
    const char *group;
    int offset; // subtracted from the area number
};

// Areas are inclusive at both ends. Preset drums take VAR 0-0 to 1-9, so area 340 less 320
// continues at 2-0.
constexpr MelodyLabelRange PresetMelodyLabels[] = {
    {0, 79, "PNO", 0},
    {80, 179, "STR", 80},
    {180, 239, "GTR", 180},
    {240, 339, "SYN", 240},
    {340, 419, "VAR", 320}, // after the twenty preset drums of the VAR group
};

// The ten user drums take VAR 0-0 to 0-9, so area 80 less 70 continues at 1-0.
constexpr MelodyLabelRange UserMelodyLabels[] = {
    {0, 19, "PNO", 0},
    {20, 39, "STR", 20},
    {40, 59, "GTR", 40},
    {60, 79, "SYN", 60},
    {80, 109, "VAR", 70}, // after the ten user drums of the VAR group
};

// User melody areas per template group; the last group has 21 areas.
constexpr int MelodyGroupFirstAreas[] = {0, 20, 40, 60, 80};
constexpr int LastMelodyGroupArea = 100;
constexpr const char *MelodyGroupNames[] = {"Piano", "Strings", "Guitar", "Lead", "Various"};

constexpr int FirstMelodyUpperIndex = 290; // after the user drums
constexpr int MelodyIndexOffset = 200;
constexpr int MelodyUpperFirstArea = 80;

QString melodyAreaName(const QString &prefix, int number, bool preset)
{
    // Both tables need the same number of rows: only then do they have one array type that this
    // conditional and the loop accept.
    const auto &ranges = preset ? PresetMelodyLabels : UserMelodyLabels;
    for (const MelodyLabelRange &range : ranges) {
        if (range.first <= number && number <= range.last) {
            // Preset 95 falls in STR, becomes 15 and is labelled "STR:P:1-5". A number outside the
            // ranges is returned as bare digits.
            const int n = number - range.offset;
            return QStringLiteral("%1:%2:%3-%4")
                .arg(QLatin1String(range.group), prefix)
                .arg(n / 10)
                .arg(n % 10);
        }
    }
    return QString::number(number);
}

} // namespace

Mxq60Info::Mxq60Info()
    : Mxq60Info(Q60Facts)
{
}

// The base class keeps a reference to the facts, which holds because both rows are constants that
// last for the whole run.
Mxq60Info::Mxq60Info(const KeyboardModelFacts &facts)
    : KeyboardInfo(q60CategoryTable(), facts)
{
}

const Mxq60Info *Mxq60Info::instance()
{
    return applicationSingleton<Mxq60Info>();
}

// The memory kind is settled first, since an unknown kind gives an empty label whatever the
// category. Number 12 in user memory becomes "U:1-2", with the group name put in front for tone
// categories.
QString Mxq60Info::areaName(int categoryNumber, int memoryKind, int number) const
{
    QString prefix;
    if (memoryKind == 1)
        prefix = QStringLiteral("P");
    else if (memoryKind == 2)
        prefix = QStringLiteral("U");
    else if (memoryKind == -1 && categoryNumber == sysex::PS::Dsp)
        return QStringLiteral("ton"); // the DSP entry that follows the tone
    else
        return QString();

    const QString base = QStringLiteral("%1:%2-%3").arg(prefix).arg(number / 10).arg(number % 10);
    if (hasPlainAreaLabels(categoryNumber))
        return base;
    switch (categoryNumber) {
    case sysex::PS::Drum: return QStringLiteral("VAR:") + base;
    case sysex::PS::Drawbar: return QStringLiteral("DRW:") + base;
    case sysex::PS::LayerTone: return QStringLiteral("ZEV:") + base;
    case sysex::PS::Synth: return QStringLiteral("SOL:") + base;
    case sysex::PS::Melody: return melodyAreaName(prefix, number, memoryKind == 1);
    default: return QString::number(number);
    }
}

// Areas 0 to 79 map to 200 to 279; area 80 jumps to 290, because 280 to 289 belong to the user
// drums.
int Mxq60Info::melodyToToneIndex(int area) const
{
    return area < MelodyUpperFirstArea ? area + MelodyIndexOffset
                                       : area + FirstMelodyUpperIndex - MelodyUpperFirstArea;
}

// Reverses melodyToToneIndex(): 279 gives 79 and 290 gives 80. Indices below 200 and the drum
// indices 280 to 289 have no melody area and give -1.
int Mxq60Info::toneIndexToMelody(int index) const
{
    const int firstDrumIndex = drumToneOffset();
    if (index >= MelodyIndexOffset && index < firstDrumIndex)
        return index - MelodyIndexOffset;
    if (index >= FirstMelodyUpperIndex)
        return index - FirstMelodyUpperIndex + MelodyUpperFirstArea;
    return -1;
}

// Area 25 belongs to the second group, so with resource folder "q60u" the path is
// ":/empty/q60u/Untitled_Strings" plus the melody extension.
QString Mxq60Info::melodyTemplatePath(int area) const
{
    return QStringLiteral(":/empty/%1/Untitled_%2%3")
        .arg(resourceFolder(), melodyGroupName(melodyGroupOfArea(area)),
             MelodyDataCategory::instance()->extension());
}

QList<int> Mxq60Info::allDataBlockSizes() const
{
    static const QList<int> sizes(7, 131068);
    return sizes;
}

int Mxq60Info::melodyGroupOfArea(int area)
{
    if (area < 0 || area > LastMelodyGroupArea)
        return -1;
    int group = 0;
    // Moves on while the next group starts at or before the area: 45 passes 20 and 40, stops
    // before 60 and gives group 2. The bound is tested first, so the last group never reads past
    // the array.
    while (group + 1 < int(std::size(MelodyGroupFirstAreas)) && area >= MelodyGroupFirstAreas[group + 1])
        ++group;
    return group;
}

QString Mxq60Info::melodyGroupName(int group)
{
    // Here -1 is the result of melodyGroupOfArea() for an area outside the groups and gets a name
    // of its own; other invalid groups give an empty string.
    if (group == -1)
        return QStringLiteral("Unknown");
    if (group < 0 || group >= int(std::size(MelodyGroupNames)))
        return QString();
    return QLatin1String(MelodyGroupNames[group]);
}

Mxq60Info2::Mxq60Info2()
    : Mxq60Info(Q60SecondFacts)
{
}

const Mxq60Info2 *Mxq60Info2::instance()
{
    return applicationSingleton<Mxq60Info2>();
}

KeyboardInfo::RevisionRange Mxq60Info2::revisionRange() const
{
    // Starting one past the first range's end, 24744, leaves neither gap nor overlap, so find()
    // matches a revision to one description only. The first revision in this object's own facts
    // row is not used.
    return {Mxq60Info::instance()->revisionRange().second + 1, KeyboardInfo::revisionRange().second};
}

} // namespace kez::dman::data
