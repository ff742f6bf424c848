#include "parttoneselection.h"

#include "datacategory.h"
#include "editdataselector.h"
#include "editorwidgetbase.h"
#include "keyboardinfo.h"
#include "patchitemids.h"
#include "psdatacontainer.h"
#include "tonearealabel.h"
#include "toneareaswitchinfo.h"

#include <QComboBox>
#include <QWidget>

namespace kez::ted::gui {

namespace {

using ped::gui::EditDataSelector;

// Where the part's tone decodes to no timbre, the selector opens on the PCM
// tones, which every part may play, with no row chosen.
constexpr int kUndecodedToneSelectorCategory = dman::sysex::PS::Melody;

// The data selector's preset for a linear tone number.
EditDataSelector::Selection selectionOfToneNumber(int toneNumber)
{
    int category = 0;
    bool isPreset = true;
    int index = 0;
    dman::data::ToneAreaSwitchInfo::decodeToneNumber(uint(qMax(toneNumber, 0)), &category, &isPreset, &index);
    if (!dman::data::DataCategory::isToneCategory(category) || index < 0) {
        category = kUndecodedToneSelectorCategory;
        index = -1;
    }
    return {isPreset ? EditDataSelector::PresetMemType : EditDataSelector::UserMemType, category, index, QString()};
}

// The area number of a user tone counts on from the kind's presets.
int areaOfChoice(const PartToneSelection::Choice &choice)
{
    if (choice.isPreset)
        return choice.number;
    const dman::data::DataCategory *kind = dman::data::DataCategory::fromCategoryNumber(uint(choice.category));
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    if (!kind || !model)
        return choice.number;
    return choice.number + int(model->presetNameList(kind).size());
}

} // namespace

PartToneSelection::PartToneSelection(EditorWidgetBase &unit, int part, QComboBox &tone)
    : m_unit(unit)
    , m_part(part)
    , m_tone(tone)
{
}

int PartToneSelection::toneNumberOfText(const QString &text) const
{
    data::PsDataContainer *container = m_unit.psDataContainer();
    if (!container)
        return 0;
    return container->textToValue(text, container->key(PatchItem::PartToneNumber, {ushort(m_part)}, 0));
}

QString PartToneSelection::buttonText(const QString &text) const
{
    if (text.isEmpty())
        return QString();
    const auto [label, name] = toneAreaLabelAndName(toneNumberOfText(text));
    return label + QLatin1Char('\n') + name;
}

namespace {

// The tone number the part's data names; -1 without data.
int storedToneNumber(const EditorWidgetBase &unit, int part)
{
    const data::PsDataContainer *container = unit.psDataContainer();
    return container ? container->value(PatchItem::PartToneNumber, {ushort(part)}, 0) : -1;
}

} // namespace

bool PartToneSelection::listsStoredTone() const
{
    // The list's index of a tone is its number.
    return storedToneNumber(m_unit, m_part) < m_tone.count();
}

QString PartToneSelection::storedToneButtonText() const
{
    if (listsStoredTone())
        return buttonText(m_tone.currentText());
    return tr("Tone %1\n(not listed)").arg(storedToneNumber(m_unit, m_part));
}

// The dialog and its owner live only while the choice is made.
std::optional<PartToneSelection::Choice> PartToneSelection::ask() const
{
    const EditDataSelector::Selection current = selectionOfToneNumber(toneNumberOfText(m_tone.currentText()));
    QWidget owner;
    EditDataSelector selector(&owner);
    // Only part 1 can play a synth, layer or drawbar tone.
    if (m_part != 0)
        selector.disableSynthTimbres();
    selector.setSelection(&current);
    if (selector.exec() != QDialog::Accepted || !m_unit.isBulkSessionEnabled())
        return std::nullopt;
    const EditDataSelector::Selection chosen = selector.selection();
    return Choice{chosen.memType == EditDataSelector::PresetMemType, chosen.category, chosen.number};
}

void PartToneSelection::select(const Choice &choice) const
{
    // A kind that is no tone would give its number back as a tone number.
    if (choice.number < 0 || !dman::data::DataCategory::isToneCategory(choice.category))
        return;
    const dman::data::ToneAreaSwitchInfo areas(choice.category);
    const int toneNumber = areas.psNumberOfArea(areaOfChoice(choice));
    if (toneNumber < 0 || toneNumber >= m_tone.count())
        return;
    m_tone.setCurrentIndex(toneNumber);
}

bool PartToneSelection::isOwnPartValue(int part, dman::sysex::PS::Category category,
                                       const dman::sysex::BlockNumber &blocks)
{
    return category == dman::sysex::PS::Patch && !blocks.isEmpty() && blocks.first() == part;
}

bool PartToneSelection::isPart1Tone(dman::sysex::PS::Category category, uint id,
                                    const dman::sysex::BlockNumber &blocks)
{
    return id == uint(PatchItem::PartToneNumber) && isOwnPartValue(0, category, blocks);
}

} // namespace kez::ted::gui
