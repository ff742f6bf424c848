/*
 * Implements what the data categories share: default answers for subclasses, conversion between
 * index and area numbers, access to empty-file templates, and the lookup of a category by its
 * number. A subclass with several numberings must keep psCategoryList(), psNumbers() and the two
 * positions in step, since areaOfIndex(), indexOfArea() and transferItems() pick list items by
 * position. Several results depend on the model that keyboardInfoInUse() returns at the time of
 * the call, and each of these places copes with a null model.
 */
#include "datacategory.h"

#include "datacategories.h"
#include "describedcategory.h"
#include "keyboardinfo.h"
#include "pscategoryinfo.h"
#include "tonedatacategories.h"

#include "qzdatafiles.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace kez::dman::data {

namespace {

void registerMetaTypes()
{
    // Static locals are initialised once, even with several threads, so the registration runs with
    // the first category built and later constructors skip it.
    static const int id =
        qRegisterMetaType<const_DataCategory *>("kez::dman::data::const_DataCategory*");
    static const int listId = qRegisterMetaType<DataCategoryList>("kez::dman::data::DataCategoryList");
    Q_UNUSED(id);
    Q_UNUSED(listId);
}

} // namespace

DataCategory::DataCategory(QObject *parent)
    : QObject(parent)
{
    registerMetaTypes();
}

QStringList DataCategory::extensions() const
{
    return {extension()};
}

QIcon DataCategory::fileIcon(bool alternate) const
{
    Q_UNUSED(alternate);
    return icon24();
}

QList<sysex::PS::Category> DataCategory::psCategoryList() const
{
    return {sysex::PS::Category(categoryNumber())};
}

int DataCategory::indexPosition() const
{
    return 0;
}

int DataCategory::areaPosition() const
{
    return 0;
}

QList<int> DataCategory::psNumbersOfIndex(int index) const
{
    return psNumbers(indexPosition(), index);
}

QList<int> DataCategory::psNumbers(int position, int number) const
{
    Q_UNUSED(position);
    // With a single numbering a number is its own conversion, whatever the position: 5 gives {5}.
    return {number};
}

int DataCategory::indexCategoryNumber() const
{
    return categoryNumber();
}

bool DataCategory::hasCapacityLimit() const
{
    return false;
}

int DataCategory::transferMemoryType() const
{
    return sysex::PS::Store;
}

bool DataCategory::hasNumberedAreas() const
{
    return true;
}

QStringList DataCategory::nameFilters() const
{
    QStringList filters;
    for (const QString &extension : extensions())
        filters.append(QLatin1Char('*') + extension);
    return filters;
}

QString DataCategory::emptyTemplatePath(int area) const
{
    Q_UNUSED(area);
    const KeyboardInfo *model = keyboardInfoInUse();
    return QStringLiteral(":/empty/") + (model ? model->resourceFolder() : QString())
           + QStringLiteral("/Untitled") + extension();
}

QSharedPointer<file::AbstractFile> DataCategory::newFile() const
{
    // A null result is passed on uninitialised, so callers have to check for it.
    QSharedPointer<file::QzFile> created = file::createDataFile(categoryNumber());
    if (created)
        created->initialise();
    return created;
}

int DataCategory::emptyDataSize() const
{
    using CacheKey = QPair<QString, const DataCategory *>;
    static QMutex mutex;
    static QHash<CacheKey, int> sizes;
    const KeyboardInfo *model = keyboardInfoInUse();
    const CacheKey key{model ? model->resourceFolder() : QString(), this};
    // The lock stays held while the template is parsed, so a second caller waits for the result
    // instead of parsing again. QMutex is not recursive by default: nothing called from here on
    // may call emptyDataSize() again, or it would deadlock.
    QMutexLocker locker(&mutex);
    const auto cached = sizes.constFind(key);
    if (cached != sizes.constEnd())
        return *cached;
    int total = 0;
    const auto empty = newFile().dynamicCast<file::QzFile>();
    // parse() reports success with 0. The template of area 0 stands for the whole category.
    if (empty && empty->parse(emptyFileData(0)) == 0) {
        for (const DataFileEntry &entry : empty->entries())
            total += int(entry.data.size());
    }
    // A failure is stored as 0 too, so a missing or unreadable template is not tried again for
    // this model folder.
    sizes.insert(key, total);
    return total;
}

int DataCategory::areaOfIndex(int index) const
{
    // If psNumbers() returned {12, 2} for index 12, with index position 0 and area position 1, the
    // result would be area 2. A list too short for the position gives -1.
    return psNumbers(indexPosition(), index).value(areaPosition(), -1);
}

int DataCategory::indexOfArea(int area) const
{
    return psNumbers(areaPosition(), area).value(indexPosition(), -1);
}

QByteArray DataCategory::emptyFileData(int area) const
{
    QFile file(emptyTemplatePath(area));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<comm::BulkDataItem> DataCategory::transferItems(const QList<DataFileEntry> &entries,
                                                      int area) const
{
    const QList<sysex::PS::Category> categories = psCategoryList();
    const QList<int> numbers = psNumbers(areaPosition(), area);
    // Marks entries already used, so that a category listed twice takes two different entries.
    // With categories {A, B, A} and entries A1, A2, B1 the items are A1, B1, A2; a third A entry
    // would be left out.
    QList<bool> taken(entries.size(), false);
    QList<comm::BulkDataItem> items;
    for (int i = 0; i < categories.size(); ++i) {
        for (int e = 0; e < entries.size(); ++e) {
            if (taken[e] || entries[e].id != categories[i])
                continue;
            taken[e] = true;
            // A numbering without an entry is skipped; the items that follow
            // keep their own category and number.
            items.append({categories[i], transferMemoryType(), numbers.value(i), entries[e].data});
            break;
        }
    }
    return items;
}

QList<comm::BulkDataItem> DataCategory::transferItems(const file::AbstractFile *dataFile,
                                                      int area) const
{
    // A null pointer or another file class makes the cast give null, which ends in an empty list.
    const auto *container = dynamic_cast<const file::QzFile *>(dataFile);
    return container ? transferItems(container->entries(), area) : QList<comm::BulkDataItem>();
}

const DataCategory *DataCategory::fromCategoryNumber(uint number, int toneIndex)
{
    if (number == sysex::PS::Tone) {
        const KeyboardInfo *model = keyboardInfoInUse();
        if (!model)
            return nullptr;
        const PsCategoryInfo &tones = PsGetCategoryInfo(sysex::PS::Tone);
        // The tone index is moved past the user and preset counts before the model is asked. With
        // counts of 100 and 900, for example, index 5 is looked up as 1005.
        const int toneCategory =
            model->toneCategory(toneIndex + tones.userCount + tones.presetCount);
        // A tone table that named category Tone itself must not loop.
        if (toneCategory == sysex::PS::Tone || toneCategory < 0)
            return nullptr;
        // The number is known not to be Tone here, so the recursion goes one level deep and ends
        // in the switch below.
        return fromCategoryNumber(uint(toneCategory), 0);
    }
    switch (number) {
    case sysex::PS::Patch: return PatchDataCategory::instance();
    case sysex::PS::Melody: return MelodyDataCategory::instance();
    case sysex::PS::Drum: return DrumDataCategory::instance();
    case sysex::PS::Drawbar: return DrawbarDataCategory::instance();
    case sysex::PS::LayerTone: return LayerToneDataCategory::instance();
    case sysex::PS::Synth: return SynthDataCategory::instance();
    case sysex::PS::Sampling: return SamplingDataCategory::instance();
    case sysex::PS::Dsp: return DspDataCategory::instance();
    case sysex::PS::All: return AllDataCategory::instance();
    case sysex::PS::StepSeq: return StepSeqDataCategory::instance();
    case sysex::PS::StepSeqChain: return StepSeqChainDataCategory::instance();
    case sysex::PS::ArpeggioDir: return ArpeggioDataCategory::instance();
    case sysex::PS::PhraseDir: return PhraseDataCategory::instance();
    case sysex::PS::Spec: return SpecDataCategory::instance();
    default: return nullptr;
    }
}

bool DataCategory::isToneCategory(int number)
{
    if (number < 0)
        return false;
    // qobject_cast turns a null category into null, so unknown numbers count as no tone kind. For
    // Tone itself the answer depends on the model's first user tone, and is false without a model.
    return qobject_cast<const ToneDataCategory *>(fromCategoryNumber(uint(number), 0)) != nullptr;
}

QString categoryIconPath(const DataCategoryDescription &description, int size)
{
    QString path = QStringLiteral(":/images/") + QLatin1String(description.iconStem)
                   + QString::number(size);
    // Stem "dsp" and size 24 give ":/images/dsp24.png"; with an icon per model and model code
    // "AB1" it is ":/images/dsp24_AB1.png".
    if (description.iconPerModel) {
        const KeyboardInfo *model = keyboardInfoInUse();
        path += QLatin1Char('_') + (model ? model->modelCode() : QString());
    }
    return path + QStringLiteral(".png");
}

} // namespace kez::dman::data
