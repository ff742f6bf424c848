/*
 * Supplies the texts and values of the timbre-number parameter, whose meaning depends on the
 * timbre type of the tone. The constructor builds the lists for all timbre types at once; update()
 * then merely picks which of them texts() and values() return. It has to be called after the type
 * changes, or the old type's names remain in use. Changed list files show up only in a newly built
 * delegate.
 */
#include "toneparameternamedelegate.h"

#include "datacategory.h"
#include "keyboardinfo.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "timbretypeentry.h"
#include "toneeditorsettings.h"

#include <numeric>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Has to equal the timbre-type id that the tone editor registers.
constexpr int kNameDelegateTimbreTypeId = 6;

// Exactly `count` trimmed names: missing or blank ones read as their position.
QStringList presetNamesOfCount(const QStringList &lines, int count)
{
    QStringList names;
    names.reserve(count);
    // With a count of 4, the lines "Piano", "" and " Organ" become "Piano", "1", "Organ" and "3";
    // lines beyond the count are dropped.
    for (int i = 0; i < count; ++i) {
        const QString name = i < lines.size() ? lines.at(i).trimmed() : QString();
        names.append(name.isEmpty() ? QString::number(i) : name);
    }
    return names;
}

// The names of the settings' preset list. When that cannot be read and is not
// a list of the user's own (no tone-editor settings, or their default file
// missing), the model's built-in names stand in where the model has them.
QStringList presetNames(PS::Category category)
{
    const QStringList lines = data::PsItemStringTable::presetNameList(category).lines();
    using data::ToneEditorSettings;
    const QString key = ToneEditorSettings::categoryKey(category, ToneEditorSettings::PresetList);
    if (lines != QStringList{QStringLiteral("/ERROR")} || data::PsItemStringTable::namesOwnList(key))
        return lines;
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    const dman::data::DataCategory *kind = dman::data::DataCategory::fromCategoryNumber(uint(category));
    const QStringList builtIn = model && kind ? model->presetNameList(kind) : QStringList();
    // Without built-in names the error line is passed on, so a category with presets shows
    // "/ERROR" at 0 and plain numbers after it.
    return builtIn.isEmpty() ? lines : builtIn;
}

} // namespace

ToneParameterNameDelegate::ToneParameterNameDelegate()
    : m_currentCategory(timbreTypeEntries().constFirst().psCategory)
{
    for (const TimbreTypeEntry &entry : timbreTypeEntries()) {
        const QStringList texts = timbreNumberTexts(PS::Category(entry.psCategory));
        QList<int> values(texts.size());
        // A value is the position of its text: after 3 presets, the first user entry has the value
        // 3.
        std::iota(values.begin(), values.end(), 0);
        m_textsByCategory.insert(entry.psCategory, texts);
        m_valuesByCategory.insert(entry.psCategory, values);
    }
}

QStringList ToneParameterNameDelegate::timbreNumberTexts(PS::Category category)
{
    const PsCategoryInfo &info = PsGetCategoryInfo(category);
    const QStringList lines = presetNames(category);
    // A category without presets (sampling) keeps its list whole.
    QStringList texts = presetNamesOfCount(lines, info.presetCount > 0 ? info.presetCount : int(lines.size()));
    // User entries follow the presets and store entries follow those; another order would shift
    // the values.
    for (int i = 0; i < info.userCount; ++i)
        texts.append(QStringLiteral("%1UserData%2").arg(info.name).arg(i));
    for (int i = 0; i < info.storeCount; ++i)
        texts.append(QStringLiteral("%1StoreData%2").arg(info.name).arg(i));
    return texts;
}

QStringList ToneParameterNameDelegate::texts() const
{
    return m_textsByCategory.value(m_currentCategory);
}

QList<int> ToneParameterNameDelegate::values() const
{
    return m_valuesByCategory.value(m_currentCategory);
}

void ToneParameterNameDelegate::update(data::PsDataContainer *container, dman::sysex::BlockNumber, uint)
{
    // Without a container the previous choice stays.
    if (!container)
        return;
    const QString type = container->valueText(kNameDelegateTimbreTypeId, {}, 0).toLower();
    // An unknown type text falls back to the first entry, Melody. The comparison ignores case and
    // uses the category's own name, not the name in the entry.
    m_currentCategory = timbreTypeEntries().constFirst().psCategory;
    for (const TimbreTypeEntry &entry : timbreTypeEntries()) {
        if (PsGetCategoryInfo(PS::Category(entry.psCategory)).name.toLower() == type) {
            m_currentCategory = entry.psCategory;
            return;
        }
    }
}

} // namespace kez::ted::gui
