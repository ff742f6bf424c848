/*
 * Answers questions about categories: their counts, names, attributes and placement table paths.
 * The counts kept here are joined once with the name and attributes from
 * detail::psCategoryTable(), giving one record per row. Lookups by category or name and the full
 * list all draw on these records, while PsGetBitPlacePath() asks psCategoryTable() directly.
 */
#include "pscategoryinfo.h"

#include "pstables_p.h"

#include <QHash>

#include <array>

using namespace kez::dman::sysex;

namespace {

struct CategoryCounts
{
    PS::Category category;
    // The rows below fill these by position, so the order must match: Patch has 100 preset, 1
    // user, 100 store and 1 other.
    qint32 preset, user, store, other;
};

constexpr CategoryCounts kCounts[] = {
    {PS::System, 0, 1, 0, 0},       {PS::Patch, 100, 1, 100, 1},
    {PS::Tone, 626, 3, 310, 9},     {PS::Piano, 0, 0, 0, 0},
    {PS::Melody, 450, 1, 100, 5},   {PS::Drum, 21, 1, 10, 1},
    {PS::Drawbar, 50, 2, 50, 1},    {PS::LayerTone, 50, 1, 50, 1},
    {PS::Synth, 100, 1, 100, 1},    {PS::Sampling, 0, 0, 0, 0},
    {PS::Split, 750, 0, 0, 0},      {PS::Inst, 420, 0, 0, 0},
    {PS::WaveParam, 1520, 0, 0, 0}, {PS::WaveData, 1520, 0, 0, 0},
    {PS::Fxu, 2, 1, 0, 0},          {PS::Keyscanner, 6, 1, 0, 0},
    {PS::ScaleTune, 17, 2, 0, 2},   {PS::Dsp, 100, 1, 100, 1},
    {PS::All, 0, 0, 7, 0},          {PS::Sequence, 0, 0, 5, 0},
    {PS::Registration, 0, 0, 0, 0}, {PS::Rhythm, 0, 0, 0, 0},
    {PS::MusicPreset, 0, 0, 0, 0},  {PS::StepSeq, 100, 0, 100, 0},
    {PS::StepSeqChain, 0, 0, 100, 0}, {PS::ArpeggioDir, 100, 0, 100, 0},
    {PS::PhraseDir, 100, 0, 100, 0}, {PS::Spec, 1, 1, 0, 1},
    {PS::LcdController, 0, 1, 0, 0},
};

constexpr int CategoryCount = int(std::size(kCounts));

using CategoryRecords = std::array<PsCategoryInfo, CategoryCount>;

// Built once, on first use; a function-local static is safe to reach from any thread.
const CategoryRecords &categoryRecords()
{
    static const CategoryRecords records = [] {
        CategoryRecords built;
        for (int i = 0; i < CategoryCount; ++i) {
            const CategoryCounts &counts = kCounts[i];
            // Each category in kCounts must have an entry in psCategoryTable(), as the result is
            // dereferenced directly.
            const detail::PsCategoryTable *table = detail::psCategoryTable(counts.category);
            PsCategoryInfo &info = built[i];
            info.category = counts.category;
            info.name = QString::fromLatin1(table->name);
            info.presetCount = counts.preset;
            info.userCount = counts.user;
            info.storeCount = counts.store;
            info.otherCount = counts.other;
            info.attribs = table->attribs;
        }
        return built;
    }();
    return records;
}

} // namespace

const PsCategoryInfo &PsGetCategoryInfo(PS::Category category)
{
    static const PsCategoryInfo fallback;
    // Compares the stored category instead of indexing, so the rows of kCounts may stand in any
    // order.
    for (const PsCategoryInfo &info : categoryRecords()) {
        if (info.category == category)
            return info;
    }
    // A category without a row gets this default-constructed record; being static, it remains
    // valid after the return.
    return fallback;
}

QList<PsCategoryInfo> PsGetAllCategoryInfos()
{
    // QList is implicitly shared, so returning it does not copy the records.
    static const QList<PsCategoryInfo> all(categoryRecords().begin(), categoryRecords().end());
    return all;
}

PS::Category PsGetCategoryByName(const QString &name)
{
    static const QHash<QString, PS::Category> byName = [] {
        QHash<QString, PS::Category> hash;
        // Keys are upper-cased here and the argument in the lookup below, so case does not matter.
        for (const PsCategoryInfo &info : categoryRecords())
            hash.insert(info.name.toUpper(), info.category);
        return hash;
    }();
    return byName.value(name.toUpper(), PS::None);
}

QString PsGetMemTypeName(PS::MemType memType)
{
    switch (memType) {
    case PS::User: return QStringLiteral("User");
    case PS::Preset: return QStringLiteral("Preset");
    case PS::Store: return QStringLiteral("Store");
    case PS::Reset: return QStringLiteral("Reset");
    }
    // Reached only when memType holds a number other than the four cases.
    return QStringLiteral("##ERROR##");
}

QString PsGetBitPlacePath(PS::Category category)
{
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    if (!table)
        return QString();
    // A path does not mean that the file exists; readTable() turns a failed open into an empty
    // table.
    return QStringLiteral(":/bitplace/%1.csv").arg(QString::fromLatin1(table->name).toLower());
}
