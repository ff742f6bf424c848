/*
 * Binds the tempo, step sequencer, arpeggio and phrase controls of a performance. Each number is
 * held by a hidden combo box with a visible button in front of it: a click opens the data
 * selector, the accepted choice becomes the combo's index, and the index change rewrites the
 * button's text. Edits of the key ranges pass through setPsDataValueFromParts(), which can adjust
 * or refuse a text before it is stored.
 */
#include "patchetcsequencesunitwidget.h"

#include "datacategory.h"
#include "editdataselector.h"
#include "keynamefont.h"
#include "keyrangeorder.h"
#include "patchitemids.h"
#include "presetnamecache.h"
#include "pscategoryinfo.h"
#include "tedperformancelogging.h"
#include "ui_patchetcsequencesunitwidget.h"

#include <QAbstractButton>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using ped::gui::EditDataSelector;

// The change timing the instrument offers in a performance but this panel does not.
const QString kSequencesHiddenChangeTiming = QStringLiteral("Beat");
// The option under which the data selector labels looper areas.
const QString kSequencesLooperOption = QStringLiteral("LOOPER");

// How many preset entries the model in use lists for the category.
int sequencesModelPresetCount(PS::Category category)
{
    return int(ped::gui::PresetNameCache::names(dman::data::DataCategory::fromCategoryNumber(uint(category))).size());
}

} // namespace

PatchEtcSequencesUnitWidget::PatchEtcSequencesUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchEtcSequencesUnitWidget)
{
    // setupUi() also connects the on_<object>_<signal> slots by name, so renaming a control in the
    // form or one of those slots breaks the link without a compile error.
    m_ui->setupUi(this);
    // Hidden but still needed: the combos keep the current index and set the range of indexes a
    // choice may have, while the buttons only show the result.
    for (QComboBox *numbers : {m_ui->stepSeqNumber, m_ui->arpeggioType, m_ui->phraseNumber, m_ui->looperNumber})
        numbers->hide();
    for (QToolButton *selector :
         {m_ui->stepSeqNumberButton, m_ui->arpeggioTypeButton, m_ui->phraseNumberButton, m_ui->looperNumberButton})
        selector->setFont(keyNameFont());
}

PatchEtcSequencesUnitWidget::~PatchEtcSequencesUnitWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchEtcSequencesUnitWidget::psCategory() const
{
    return PS::Patch;
}

QList<QPair<int, EditorPartsMixin *>> PatchEtcSequencesUnitWidget::boundParts() const
{
    const Ui::PatchEtcSequencesUnitWidget &ui = *m_ui;
    return {
        {PatchItem::Tempo, ui.tempo},
        {PatchItem::StepSequenceNumber, ui.stepSeqNumber},
        {PatchItem::StepSequenceSoloPart, ui.stepSeqSoloPart},
        {PatchItem::StepSequenceChange, ui.stepSeqChangeTiming},
        {PatchItem::StepSequenceKeyShift, ui.stepSeqKeyShift},
        {PatchItem::StepSequenceStepPattern, ui.stepSeqPattern},
        {PatchItem::ArpeggioEnable, ui.arpeggioEnable},
        {PatchItem::ArpeggioHold, ui.arpeggioHold},
        {PatchItem::ArpeggioNumber, ui.arpeggioType},
        {PatchItem::ArpeggioStepSync, ui.arpeggioSync},
        {PatchItem::ArpeggioKeyRangeLow, ui.arpeggioKeyRangeLow},
        {PatchItem::ArpeggioKeyRangeHigh, ui.arpeggioKeyRangeHigh},
        {PatchItem::PhraseNumber, ui.phraseNumber},
        {PatchItem::PhraseEnable, ui.keyPlayEnable},
        {PatchItem::PhraseKeyRangeLow, ui.phraseKeyRangeLow},
        {PatchItem::PhraseKeyRangeHigh, ui.phraseKeyRangeHigh},
    };
}

void PatchEtcSequencesUnitWidget::setupParts()
{
    for (const auto &[item, part] : boundParts())
        registerParts(part, uint(item), {}, 0);
    // None of the looper controls is among boundParts(), so the whole group is kept out of sight.
    m_ui->looperGroupBox->hide();
    removeBeatChangeTiming();
}

void PatchEtcSequencesUnitWidget::removeBeatChangeTiming()
{
    QComboBox *timing = m_ui->stepSeqChangeTiming;
    // MatchFixedString alone ignores case; with the second flag only an entry that reads exactly
    // "Beat" is found. Without one the result is -1 and the list stays whole.
    const int beat = timing->findText(kSequencesHiddenChangeTiming, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (beat >= 0)
        timing->removeItem(beat);
}

bool PatchEtcSequencesUnitWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    const QString text = orderedKeyRangesText(widget, value);
    // Null means refused, which is not the same as empty: an empty text is passed on to the base
    // class. On false nothing has been stored.
    if (text.isNull())
        return false;
    return EditorWidgetBase::setPsDataValueFromParts(widget, text);
}

QString PatchEtcSequencesUnitWidget::orderedKeyRangesText(QWidget *widget, const QString &value)
{
    // The two pairs are checked in turn, the second call taking the text the first one returned.
    // One path thus serves both ranges as well as the controls that belong to neither.
    const QString text =
            orderedKeyRangeText(this, widget, m_ui->arpeggioKeyRangeLow, m_ui->arpeggioKeyRangeHigh, value);
    return orderedKeyRangeText(this, widget, m_ui->phraseKeyRangeLow, m_ui->phraseKeyRangeHigh, text);
}

void PatchEtcSequencesUnitWidget::splitAreaIndex(Category category, int index, int *number, PS::MemType *memType)
{
    // The list holds the presets first and the stored entries after them, each area numbered from
    // 0. With a preset count of 100, index 99 is preset 99 and index 100 is stored entry 0. Both
    // out pointers are written without a check and must not be null.
    const int presetCount = PsGetCategoryInfo(category).presetCount;
    const bool preset = index < presetCount;
    *number = preset ? index : index - presetCount;
    *memType = preset ? PS::Preset : PS::Store;
}

void PatchEtcSequencesUnitWidget::selectAreaWithDialog(Category category, QComboBox *combo)
{
    // A parent that is never shown: the dialog goes with it on return.
    QWidget dialogOwner;
    auto *selector = new EditDataSelector(&dialogOwner);
    const int presetNames = sequencesModelPresetCount(category);
    const int index = combo->currentIndex();
    EditDataSelector::Selection wanted;
    wanted.category = category;
    wanted.memType = index < presetNames ? EditDataSelector::PresetMemType : EditDataSelector::UserMemType;
    wanted.number = index < presetNames ? index : index - presetNames;
    // Looper areas have a setter of their own in the selector; the other categories share the
    // general one.
    if (category == PS::Sampling)
        selector->setSelectionForLooper(&wanted);
    else
        selector->setSelection(&wanted);
    // Any result but 1 counts as cancelled: the combo keeps its index and no value changes.
    if (selector->exec() != 1)
        return;

    const EditDataSelector::Selection chosen = selector->selection();
    const int offset = chosen.memType == EditDataSelector::PresetMemType ? 0 : PsGetCategoryInfo(category).presetCount;
    const int chosenIndex = chosen.number + offset;
    // Outside the list the combo would lose its entry and store an empty text.
    if (chosen.memType == EditDataSelector::SpecialMemType || chosenIndex < 0 || chosenIndex >= combo->count()) {
        qCDebug(lcTedPerformance) << "data selector answer outside the list ignored:" << category << chosen.memType
                                  << chosen.number;
        return;
    }
    // The index change does the rest: it runs the combo's slot below, which refreshes the button.
    // Choosing the current entry again emits nothing.
    combo->setCurrentIndex(chosenIndex);
}

void PatchEtcSequencesUnitWidget::updateNumberButtonText(int index, Category category, QAbstractButton *button)
{
    // A combo without a current entry reports -1, for example when it is cleared; the button then
    // keeps its last text.
    if (index < 0)
        return;
    int number = 0;
    PS::MemType memType = PS::Preset;
    splitAreaIndex(category, index, &number, &memType);
    // Only the sampling category needs the option, so that its areas are labelled as looper areas;
    // the others pass an empty list.
    const QStringList options = category == PS::Sampling ? QStringList{kSequencesLooperOption} : QStringList();
    const auto [label, name] = EditDataSelector::areaLabelAndName(category, memType, number, options);
    // The area label stands on the first line of the button and the entry's name on the second.
    button->setText(label + QLatin1Char('\n') + name);
}

void PatchEtcSequencesUnitWidget::on_stepSeqNumberButton_clicked()
{
    // The category and the combo must belong together, here and in the three slots below, because
    // the category decides where presets end and stored entries begin in that combo's list.
    selectAreaWithDialog(PS::StepSeq, m_ui->stepSeqNumber);
}

void PatchEtcSequencesUnitWidget::on_arpeggioTypeButton_clicked()
{
    selectAreaWithDialog(PS::ArpeggioDir, m_ui->arpeggioType);
}

void PatchEtcSequencesUnitWidget::on_phraseNumberButton_clicked()
{
    selectAreaWithDialog(PS::PhraseDir, m_ui->phraseNumber);
}

void PatchEtcSequencesUnitWidget::on_looperNumberButton_clicked()
{
    selectAreaWithDialog(PS::Sampling, m_ui->looperNumber);
}

void PatchEtcSequencesUnitWidget::on_stepSeqNumber_currentIndexChanged(int index)
{
    // Runs on every index change, whether it comes from the dialog or from a value loaded into the
    // combo, so the button needs no other update. The category has to be the one the click slot
    // uses for the same combo.
    updateNumberButtonText(index, PS::StepSeq, m_ui->stepSeqNumberButton);
}

void PatchEtcSequencesUnitWidget::on_arpeggioType_currentIndexChanged(int index)
{
    updateNumberButtonText(index, PS::ArpeggioDir, m_ui->arpeggioTypeButton);
}

void PatchEtcSequencesUnitWidget::on_phraseNumber_currentIndexChanged(int index)
{
    updateNumberButtonText(index, PS::PhraseDir, m_ui->phraseNumberButton);
}

void PatchEtcSequencesUnitWidget::on_looperNumber_currentIndexChanged(int index)
{
    updateNumberButtonText(index, PS::Sampling, m_ui->looperNumberButton);
}

} // namespace kez::ted::gui
