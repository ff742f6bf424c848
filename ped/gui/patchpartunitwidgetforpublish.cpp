/*
 * Puts a button in front of a part's tone list, while the hidden list goes on holding the selected
 * tone. A click asks PartToneSelection for a choice and hands it back to be selected; changes of
 * the list's index, and loads of the stored value, then refresh the button's text. Separately, the
 * data container's sent and changed signals are filtered down to this part and passed on as the
 * unit's own signals. The button is wired up in setupParts, so it does nothing before that call.
 */
#include "patchpartunitwidgetforpublish.h"

#include "keynamefont.h"
#include "parttoneselection.h"
#include "patcheditorwidgetforpublish.h"
#include "psdatacontainer.h"
#include "pslookupcombobox.h"
#include "ui_patchpartunitwidget.h"

#include <QFontMetrics>
#include <QToolButton>

namespace kez::ted::gui {

namespace {

// The tone button is as wide as twelve "M" of its font plus this margin.
constexpr int kToneButtonLetters = 12;
constexpr int kToneButtonMargin = 10;

} // namespace

PatchPartUnitWidgetForPublish::PatchPartUnitWidgetForPublish(int part, QWidget *patchEditor, QWidget *parent)
    : PatchPartUnitWidget(part, patchEditor, parent)
{
}

PartToneSelection PatchPartUnitWidgetForPublish::toneSelection()
{
    // Made afresh for each use, so the unit keeps no selection object between calls.
    return PartToneSelection(*this, part(), *ui()->tone);
}

void PatchPartUnitWidgetForPublish::setupParts()
{
    setUpToneButton();
    PatchPartUnitWidget::setupParts();
    // Under another kind of editor the unit stops here: the list is not hidden and no button or
    // container signal is connected.
    if (!qobject_cast<PatchEditorWidgetForPublish *>(patchEditor()))
        return;
    ui()->tone->hide();
    ui()->toneSelect->show();
    connectToneButton();
    // The connection reports only later index changes, so the text for the current entry is set
    // once by hand.
    onToneComboBoxIndexChanged(ui()->tone->currentText());
}

void PatchPartUnitWidgetForPublish::loadPartValue(EditorPartsMixin *part)
{
    // A tone the list lacks leaves the list where it was: the button tells
    // the tone the data names.
    const bool tone = part->widget() == ui()->tone;
    // The check applies to the tone alone; the other values always take the base load.
    if (!tone || toneSelection().listsStoredTone())
        PatchPartUnitWidget::loadPartValue(part);
    // Must follow the base load: an index change during it writes the button from the list's text,
    // and the stored tone has to have the last word.
    if (tone)
        ui()->toneSelect->setText(toneSelection().storedToneButtonText());
}

// Area labels and names line up only in a fixed pitch.
void PatchPartUnitWidgetForPublish::setUpToneButton()
{
    QToolButton *button = ui()->toneSelect;
    button->setFont(keyNameFont());
    const QFontMetrics metrics(button->font());
    // Measured after the font is set, as the width depends on it. With an "M" 8 pixels wide the
    // button gets 12 * 8 + 10 = 106 pixels, whatever the length of the tone's name.
    button->setFixedWidth(kToneButtonLetters * metrics.horizontalAdvance(QLatin1Char('M')) + kToneButtonMargin);
}

void PatchPartUnitWidgetForPublish::connectToneButton()
{
    connect(ui()->toneSelect, &QToolButton::clicked, this, &PatchPartUnitWidgetForPublish::onToneSelectClick);
    PsLookupComboBox *tone = ui()->tone;
    connect(tone, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, tone](int index) { onToneComboBoxIndexChanged(tone->itemText(index)); });
    // Without a container the button still works, but the unit reports neither sent nor changed
    // values.
    data::PsDataContainer *container = psDataContainer();
    if (!container)
        return;
    using dman::sysex::BlockNumber;
    using dman::sysex::PS::Category;
    connect(container, &data::PsDataContainer::sent, this, &PatchPartUnitWidgetForPublish::onSentPsData);
    connect(container, qOverload<Category, uint, BlockNumber, uint>(&data::PsDataContainer::changed), this,
            &PatchPartUnitWidgetForPublish::onChangedPsData);
}

void PatchPartUnitWidgetForPublish::onToneComboBoxIndexChanged(const QString &text)
{
    ui()->toneSelect->setText(toneSelection().buttonText(text));
}

void PatchPartUnitWidgetForPublish::onToneSelectClick()
{
    // An empty result leaves the tone as it is.
    if (const std::optional<PartToneSelection::Choice> chosen = toneSelection().ask())
        onSelectTone(chosen->isPreset, dman::sysex::PS::Category(chosen->category), chosen->number, QString());
}

void PatchPartUnitWidgetForPublish::onSelectTone(bool isPreset, dman::sysex::PS::Category category, int number,
                                                 const QString &)
{
    toneSelection().select({isPreset, int(category), number});
}

void PatchPartUnitWidgetForPublish::onSentPsData(dman::sysex::PS::Category category, uint id,
                                                 dman::sysex::BlockNumber blocks, uint)
{
    // Parts count from 0 here, so part 1 is index 0. Units of other parts stay silent, which lets
    // the editor connect every unit to the same signal.
    if (part() == 0 && PartToneSelection::isPart1Tone(category, id, blocks))
        emit part1ToneSent();
}

void PatchPartUnitWidgetForPublish::onChangedPsData(dman::sysex::PS::Category category, uint id,
                                                    dman::sysex::BlockNumber blocks, uint index)
{
    data::PsDataContainer *container = psDataContainer();
    // The container's signal is not limited to this unit's part, so values that isOwnPartValue
    // rejects are dropped before the text is looked up.
    if (!container || !PartToneSelection::isOwnPartValue(part(), category, blocks))
        return;
    emit part1234Changed(uint(part()), id, container->valueText(int(id), blocks, index));
}

} // namespace kez::ted::gui
