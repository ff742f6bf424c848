/*
 * Builds the multi-function key panel and keeps two stop keys in step with the phrase keys. Each
 * unit edits its own key; the panel listens for target changes from the units and for changes of
 * the lowest key in the container, and both lead to assignPhraseOffToKeyUnit(), which works out
 * both stop keys afresh. The list of units therefore has to be complete before that method has any
 * effect.
 */
#include "patchmultifunctionkeybasewidget.h"

#include "keynamefont.h"
#include "multifunctionkeytarget.h"
#include "notenames.h"
#include "patchitemids.h"
#include "patchmultifunctionkeydelegate.h"
#include "patchmultifunctionkeyunitwidget.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "ui_patchmultifunctionkeybasewidget.h"
#include "writeblockscope.h"

#include <QGridLayout>

namespace kez::ted::gui {

namespace {

using MfkUnit = PatchMultiFunctionKeyUnitWidget;

// The lowest key of the range runs from "C  5" to "C  7".
constexpr int kMfkPanelLowestNote = MfkUnit::FirstKeyNote;
// Each key is one semitone, so 25 keys put the highest choice 24 semitones, or two octaves, above
// the lowest.
constexpr int kMfkPanelHighestNote = kMfkPanelLowestNote + MfkUnit::KeyCount - 1;
constexpr int kMfkPanelColumns = 5;

} // namespace

PatchMultiFunctionKeyBaseWidget::PatchMultiFunctionKeyBaseWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::PatchMultiFunctionKeyBaseWidget>())
{
    m_ui->setupUi(this);
    m_ui->keyRangeLow->setAllFonts(keyNameFont());
}

// Defined here because unique_ptr needs the complete form type to delete it, and the header only
// declares that type.
PatchMultiFunctionKeyBaseWidget::~PatchMultiFunctionKeyBaseWidget() = default;

EditorWidgetBase::Category PatchMultiFunctionKeyBaseWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

void PatchMultiFunctionKeyBaseWidget::registerItemStrings()
{
    using data::PsItemStringTable;
    constexpr auto patch = dman::sysex::PS::Patch;
    PsItemStringTable::setItems(patch, PatchItem::MultiFunctionKeyTarget, multiFunctionKeyTargetTexts());
    PsItemStringTable::setItems(patch, PatchItem::MultiFunctionKeyLowKey, data::noteNames());
    // The index items get delegates instead of fixed lists because their texts change with the
    // key's target.
    PsItemStringTable::setDelegate(patch, PatchItem::MultiFunctionKeyIndex1, new PatchMultiFunctionKeyIndex1Delegate);
    PsItemStringTable::setDelegate(patch, PatchItem::MultiFunctionKeyIndex2, new PatchMultiFunctionKeyIndex2Delegate);
    PsItemStringTable::setDelegate(patch, PatchItem::MultiFunctionKeyIndex3, new PatchMultiFunctionKeyIndex3Delegate);
}

void PatchMultiFunctionKeyBaseWidget::setupParts()
{
    registerParts(m_ui->enable, PatchItem::MultiFunctionKeyEnable, {}, 0);
    registerParts(m_ui->keyRangeLow, PatchItem::MultiFunctionKeyLowKey, {}, 0);
    trimKeyRangeLow();

    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    for (int key = 0; key < PatchMultiFunctionKeyUnitWidget::KeyCount; ++key) {
        auto *unit = new PatchMultiFunctionKeyUnitWidget(key, grid);
        addChildEditor(unit);
        // Fills row by row: key 7 lands in row 1, column 2.
        layout->addWidget(unit, key / kMfkPanelColumns, key % kMfkPanelColumns);
        m_keyUnits.append(unit);
        connect(this, &PatchMultiFunctionKeyBaseWidget::keyboardConnected, unit,
                &PatchMultiFunctionKeyUnitWidget::updateByKeyboardInfo);
        connect(unit, &PatchMultiFunctionKeyUnitWidget::targetChanged, this,
                &PatchMultiFunctionKeyBaseWidget::assignPhraseOffToKeyUnit);
    }
    // The size hint covers the units already in the layout, so this has to follow the loop.
    grid->setFixedSize(grid->minimumSizeHint());
    m_ui->unitBase->setWidget(grid);
    if (m_psDataContainer) {
        connect(m_psDataContainer, qOverload<data::PsDataContainer *, const QString &>(&data::PsDataContainer::changed),
                this, &PatchMultiFunctionKeyBaseWidget::onPsDataChanged);
    }
    // Sets the initial state. Target changes signalled while the loop was still adding units were
    // ignored, because the list was too short.
    assignPhraseOffToKeyUnit();
}

// The combo stores by text, so the stored value stays the note number.
void PatchMultiFunctionKeyBaseWidget::trimKeyRangeLow()
{
    // Removing entries shifts the current one; the scope covers the whole method so that these
    // shifts are not written as edits.
    WriteBlockScope trimming(m_psDataContainer);
    LookupComboBox *combo = m_ui->keyRangeLow;
    // The top is cut first, while an entry's position still equals its note number. Cutting the
    // front first would shift the positions and leave too many high notes. A second run would take
    // further notes off the front, so trim once per filled list.
    while (combo->count() > kMfkPanelHighestNote + 1)
        combo->removeItem(combo->count() - 1);
    for (int note = 0; note < kMfkPanelLowestNote && combo->count() > 0; ++note)
        combo->removeItem(0);
    combo->setCurrentIndex(0);
}

void PatchMultiFunctionKeyBaseWidget::onPsDataChanged(data::PsDataContainer *container, const QString &key)
{
    // Other keys change often and have no bearing on the low key, so they are filtered out here.
    if (container == m_psDataContainer && key == m_ui->keyRangeLow->psDataKey(m_psDataContainer))
        assignPhraseOffToKeyUnit();
}

// Both ends are inclusive, and a range past the list's end is cut short.
bool PatchMultiFunctionKeyBaseWidget::anyKeyTargets(int first, int last, int target) const
{
    for (int key = first; key <= last && key < m_keyUnits.size(); ++key) {
        if (m_keyUnits.at(key)->targetValue() == target)
            return true;
    }
    return false;
}

void PatchMultiFunctionKeyBaseWidget::assignPhraseOffToKeyUnit()
{
    if (!m_psDataContainer || m_keyUnits.size() < PatchMultiFunctionKeyUnitWidget::KeyCount)
        return;
    // Semitones by which the low key lies above its lowest choice. Once this passes a group's last
    // phrase key, that group no longer counts.
    const int lowOffset =
            m_psDataContainer->value(m_ui->keyRangeLow->psDataKey(m_psDataContainer)) - kMfkPanelLowestNote;
    const bool phrase1 = lowOffset <= MfkUnit::LastPhrase1Key
                      && anyKeyTargets(0, MfkUnit::LastPhrase1Key, MultiFunctionKeyPhrase1);
    const bool phrase2 = lowOffset <= MfkUnit::LastPhrase2Key
                      && anyKeyTargets(MfkUnit::FirstPhrase2Key, MfkUnit::LastPhrase2Key, MultiFunctionKeyPhrase2);
    // Both units are told on every run, so one whose phrase key has gone gets false.
    m_keyUnits.at(PatchMultiFunctionKeyUnitWidget::Phrase1StopKey)->assignPhraseOff(phrase1);
    m_keyUnits.at(PatchMultiFunctionKeyUnitWidget::Phrase2StopKey)->assignPhraseOff(phrase2);
}

} // namespace kez::ted::gui
