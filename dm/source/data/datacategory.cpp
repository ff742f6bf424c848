#include "datacategory.h"

#include "datacategories.h"
#include "describedcategory.h"
#include "keyboardinfo.h"
#include "tonedatacategories.h"

namespace kez::dman::data {

namespace {

void registerMetaTypes()
{
    static const int id =
        qRegisterMetaType<const_DataCategory *>("kez::dman::data::const_DataCategory*");
    Q_UNUSED(id);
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

const DataCategory *DataCategory::fromCategoryNumber(uint number, int toneIndex)
{
    Q_UNUSED(toneIndex);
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

QString categoryIconPath(const DataCategoryDescription &description, int size)
{
    QString path = QStringLiteral(":/images/") + QLatin1String(description.iconStem)
                   + QString::number(size);
    if (description.iconPerModel) {
        const KeyboardInfo *model = keyboardInfoInUse();
        path += QLatin1Char('_') + (model ? model->modelCode() : QString());
    }
    return path + QStringLiteral(".png");
}

} // namespace kez::dman::data
