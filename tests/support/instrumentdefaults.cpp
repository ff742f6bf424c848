/*
 * Supplies the default contents of a virtual instrument: the bytes of a set, where each
 * parameter's bits lie in them, set names and slot ranges. Everything rests on defaultsOf(), which
 * derives one record per category from the parameter tables and caches it. data() starts from that
 * record's bytes and stamps a name and, for user tones, a mark into its own copy, while field()
 * looks up bit ranges in the same record. toneSets() stands beside this and turns a tone number
 * into the category, memory and slot that the other functions take.
 */
#include "instrumentdefaults.h"

#include "datacategory.h"
#include "dataresources.h"
#include "psbitplacement.h"
#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psparameterpath.h"
#include "qzfile.h"
#include "toneareaswitchinfo.h"

#include <QHash>
#include <QMutex>

using namespace kez::dman::sysex;
using kez::ted::data::PsBitPlaceField;

namespace qztest::defaults {

namespace {

// The timbre type of each tone kind, as the Tone category's data holds it.
int timbreTypeOf(int category)
{
    // The -1 for other categories is what makes toneSets() reject a tone number.
    switch (category) {
    case PS::Melody: return 0;
    case PS::Drum: return 2;
    case PS::Drawbar: return 3;
    case PS::LayerTone: return 4;
    case PS::Synth: return 5;
    case PS::Sampling: return 6;
    default: return -1;
    }
}

// What is derived once per category from its tables.
struct CategoryDefaults
{
    // Stays empty when no default could be derived, and holds() then denies every slot of the
    // category.
    QByteArray data;                           // every field at its default
    QHash<QString, Field> fields;              // parameter path -> bits
    // Kept in placement order, because writeName() puts character i into field i.
    QList<Field> nameFields;                   // the characters of the set's name
};

// The data of the category's entry in the model's empty data file: the
// defaults of a category whose sets have no bit placement.
QByteArray templateData(int category)
{
    kez::dman::data::initDataResources();
    const auto *kind = kez::dman::data::DataCategory::fromCategoryNumber(uint(category));
    // An unknown category, a file of another type and a failed parse all end in empty data.
    const auto file = kind ? kind->newFile().dynamicCast<kez::dman::file::QzFile>() : nullptr;
    if (!file || file->parse(kind->emptyFileData(0)) != 0)
        return {};
    for (const auto &entry : file->entries()) {
        if (entry.id == category)
            return entry.data;
    }
    return {};
}

const CategoryDefaults &defaultsOf(int category)
{
    // The lock is held through the whole derivation, so callers arriving together build a
    // category's record only once.
    static QMutex mutex;
    static QHash<int, CategoryDefaults> cache;
    QMutexLocker locker(&mutex);
    const auto found = cache.constFind(category);
    if (found != cache.constEnd())
        return *found;
    static const QString NameSuffix = QStringLiteral("_NAME");
    CategoryDefaults defaults;
    kez::ted::data::PsValueList values;
    QString nameParameter;
    bool nameDone = false;
    for (const PsBitPlaceField &placed : kez::ted::data::psBitPlacementTable(PS::Category(category))) {
        const int id = kez::ted::data::parameterIdOfKey(PS::Category(category), placed.key);
        values.append({placed.key, PsGetParameterAttrib(PS::Category(category), id).defaultValue});
        defaults.fields.insert(placed.key, {placed.firstBit, placed.lastBit});
        const QString parameter = placed.key.section(QLatin1Char('|'), 1, 1);
        // The second '|' section of a key names the parameter. The first one with the suffix
        // becomes the set's name, and later parameters that also end in it are ignored.
        if (nameParameter.isEmpty() && parameter.endsWith(NameSuffix))
            nameParameter = parameter;
        // Only the first unbroken run of name fields is taken. For the parameters A, T_NAME,
        // T_NAME, B, T_NAME, the two fields before B are kept, and B closes the run.
        if (!nameDone && !nameParameter.isEmpty()) {
            if (parameter == nameParameter)
                defaults.nameFields.append({placed.firstBit, placed.lastBit});
            else
                nameDone = true;
        }
    }
    // A category without placed parameters takes its bytes from the template file. It then has no
    // fields either, so field() finds nothing in it and writeName() changes nothing.
    defaults.data = values.isEmpty() ? templateData(category)
                                     : kez::ted::data::encodePsBlob(PS::Category(category), values,
                                                                    kez::ted::data::psBlobAlignment(PS::Category(category)));
    return *cache.insert(category, defaults);
}

// Unlisted memory types count 0 slots, so holds() is false for each number in them.
int countOf(const PsCategoryInfo &info, int memoryType)
{
    switch (memoryType) {
    case PS::User: return info.userCount;
    case PS::Preset: return info.presetCount;
    case PS::Store: return info.storeCount;
    default: return 0;
    }
}

} // namespace

bool holds(int category, int memoryType, int number)
{
    const PsCategoryInfo &info = PsGetCategoryInfo(PS::Category(category));
    // Slots are numbered from 0: a count of 10 admits 0 to 9. The range is tested first, so a
    // number outside it never triggers the derivation.
    return number >= 0 && number < countOf(info, memoryType) && !defaultsOf(category).data.isEmpty();
}

QString name(int memoryType, int number)
{
    const bool user = memoryType == PS::Store;
    // The shown number is one above the slot and padded to three digits: Store slot 4 gives "User
    // 005", Preset slot 11 "Preset 012". Other memory types read "Preset 001" whatever the number.
    return QStringLiteral("%1 %2").arg(user ? QStringLiteral("User") : QStringLiteral("Preset"))
        .arg(user || memoryType == PS::Preset ? number + 1 : 1, 3, 10, QLatin1Char('0'));
}

QByteArray data(int category, int memoryType, int number)
{
    // A copy, so the name and mark written below do not reach the cached defaults.
    QByteArray set = defaultsOf(category).data;
    writeName(category, set, name(memoryType, number));
    if (category == PS::Tone && memoryType == PS::Store) {
        // A user tone the instrument holds is marked as written.
        if (const std::optional<Field> changed = field(PS::Tone, 5, {}, 0))
            kez::ted::data::insertBits(set, 1, changed->firstBit, changed->lastBit);
    }
    return set;
}

std::optional<Field> field(int category, int id, const BlockNumber &blocks, int index)
{
    const PsParameterAttrib &attrib = PsGetParameterAttrib(PS::Category(category), id);
    if (!attrib.isInUse())
        return std::nullopt;
    // The path must have exactly as many levels as the parameter, or the key would not match the
    // table's. With two levels, {3} becomes {3, 0} and {3, 1, 7} becomes {3, 1}.
    BlockNumber path = blocks.mid(0, attrib.blockSizes.size());
    path.resize(attrib.blockSizes.size()); // missing levels are block 0
    const QString key = kez::ted::data::makeKey(PS::Category(category), id, path, uint(index));
    const CategoryDefaults &defaults = defaultsOf(category);
    const auto found = defaults.fields.constFind(key);
    // A parameter can be in use and still have no place in the set's data.
    if (found == defaults.fields.constEnd())
        return std::nullopt;
    return *found;
}

void writeName(int category, QByteArray &data, const QString &name)
{
    const QList<Field> &fields = defaultsOf(category).nameFields;
    for (int i = 0; i < fields.size(); ++i) {
        // Every field is written, so no character of an earlier name remains: a short name is
        // filled up with spaces and a long one is cut at the last field. Only the low 8 bits of a
        // character are kept, so U+0141 is stored as 0x41.
        const uint code = i < name.size() ? name.at(i).unicode() & 0xFF : uint(' ');
        kez::ted::data::insertBits(data, code, fields.at(i).firstBit, fields.at(i).lastBit);
    }
}

std::optional<ToneSets> toneSets(uint toneNumber)
{
    kez::dman::data::initDataResources(); // the model's tone numbering
    ToneSets sets;
    bool preset = false;
    int index = -1;
    kez::dman::data::ToneAreaSwitchInfo::decodeToneNumber(toneNumber, &sets.category, &preset, &index);
    sets.timbreType = timbreTypeOf(sets.category);
    if (sets.timbreType < 0 || index < 0)
        return std::nullopt;
    sets.memoryType = preset ? PS::Preset : PS::Store;
    sets.number = index;
    if (preset) {
        sets.toneNumber = int(toneNumber);
    } else {
        // A preset keeps the number it was asked by, while a user tone's number is worked out
        // again from its slot, with -1 when the category has no data kind.
        const auto *kind = kez::dman::data::DataCategory::fromCategoryNumber(uint(sets.category));
        sets.toneNumber = kind ? kind->indexOfArea(index) : -1;
    }
    return sets;
}

} // namespace qztest::defaults
