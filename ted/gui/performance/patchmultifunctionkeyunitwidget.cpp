/*
 * Edits one multi-function key: a target combo and three argument combos whose lists, labels and
 * enabled state depend on the target. The values stored in the container are the reference. A
 * change there reaches onPsDataChanged(), which refills the lists, while storePartValue() adds the
 * reset to defaults when the user picked the target or the zone. Lists have to be refilled before
 * values are loaded, because a value is shown by selecting an entry. Combo changes made by the
 * code run inside a WriteBlockScope so that they do not count as edits by the user.
 */
#include "patchmultifunctionkeyunitwidget.h"

#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "lookupcombobox.h"
#include "multifunctionkeytarget.h"
#include "notenames.h"
#include "patchitemids.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "tedperformancelogging.h"
#include "ui_patchmultifunctionkeyunitwidget.h"
#include "undobuffer.h"
#include "writeblockscope.h"

#include <QGridLayout>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Mask and shift for the 16-bit number kept in two arguments: 300 is stored as 44 in the second
// and 1 in the third, and read back as 44 + 1 * 256.
constexpr int kMfkByteMask = 0xFF;
constexpr int kMfkByteShift = 8;
// Grid rows of the second and third argument.
constexpr int kMfkIndex2Row = 2;
constexpr int kMfkIndex3Row = 3;

// The three argument labels of each target position; "Pattern" stands in
// for the Step Seq key's second label only where the model has it.
constexpr const char *kMfkArgumentLabels[MultiFunctionKeyTargetCount][3] = {
    {"---", "---", "---"},          {"PlayPart", "Phrase", "KeyShift"}, {"PlayPart", "Phrase", "KeyShift"},
    {"Value", "---", "---"},        {"Zone", "Tone", "---"},            {"StepSeq", "Pattern", "---"},
    {"Chain", "---", "---"},        {"DSP", "---", "---"},              {"Part", "---", "---"},
    {"Part", "Key", "Velocity"},    {"Part", "Control", "Value"},       {"Part", "BankMSB", "Value"},
    {"Part", "Value", "---"},       {"Part", "Value", "---"},           {"Part", "Key", "Value"},
};

} // namespace

// The key number, 0 to 24, doubles as the block number under which the key's four items are
// stored. The combos are bound later, in setupParts().
PatchMultiFunctionKeyUnitWidget::PatchMultiFunctionKeyUnitWidget(int key, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::PatchMultiFunctionKeyUnitWidget>())
    , m_keyNumber(key)
{
    m_ui->setupUi(this);
}

PatchMultiFunctionKeyUnitWidget::~PatchMultiFunctionKeyUnitWidget() = default;

EditorWidgetBase::Category PatchMultiFunctionKeyUnitWidget::psCategory() const
{
    return PS::Patch;
}

// The order matters to resetArguments(): the zone in the first combo must be reset before the
// second, since the default tone depends on the zone.
QList<LookupComboBox *> PatchMultiFunctionKeyUnitWidget::argumentCombos() const
{
    return {m_ui->index1, m_ui->index2, m_ui->index3};
}

bool PatchMultiFunctionKeyUnitWidget::isArgument(const QWidget *widget) const
{
    return widget == m_ui->index1 || widget == m_ui->index2 || widget == m_ui->index3;
}

void PatchMultiFunctionKeyUnitWidget::setupParts()
{
    const QVector<ushort> block{ushort(m_keyNumber)};
    registerParts(m_ui->target, PatchItem::MultiFunctionKeyTarget, block, 0);
    registerParts(m_ui->index1, PatchItem::MultiFunctionKeyIndex1, block, 0);
    registerParts(m_ui->index2, PatchItem::MultiFunctionKeyIndex2, block, 0);
    registerParts(m_ui->index3, PatchItem::MultiFunctionKeyIndex3, block, 0);
    if (m_psDataContainer) {
        connect(m_psDataContainer,
                qOverload<dman::sysex::PS::Category, uint, dman::sysex::BlockNumber, uint>(
                        &data::PsDataContainer::changed),
                this, &PatchMultiFunctionKeyUnitWidget::onPsDataChanged);
    }
    m_ui->groupBox->setTitle(data::noteNames().value(FirstKeyNote + m_keyNumber));
    trimTargets();
    // Lists and labels of the stored target; set-up stores nothing.
    updateByKeyboardInfo();
}

void PatchMultiFunctionKeyUnitWidget::registerItemStrings()
{
    m_argumentTexts.clear();
}

// Key 24 offers neither phrase.
void PatchMultiFunctionKeyUnitWidget::trimTargets()
{
    // removeItem() works by position and the constants are positions in the full target list, so
    // the combo must still hold the full list here.
    WriteBlockScope trimming(m_psDataContainer);
    if (m_keyNumber <= LastPhrase1Key) {
        m_ui->target->removeItem(MultiFunctionKeyPhrase2);
    } else if (m_keyNumber >= FirstPhrase2Key && m_keyNumber <= LastPhrase2Key) {
        m_ui->target->removeItem(MultiFunctionKeyPhrase1);
    } else {
        // Keys 11, 23 and 24 end here. The first removal moves the entry behind Phrase 1 into its
        // place, so the same position is removed twice to drop both phrases.
        m_ui->target->removeItem(MultiFunctionKeyPhrase1);
        m_ui->target->removeItem(MultiFunctionKeyPhrase1);
    }
}

void PatchMultiFunctionKeyUnitWidget::updateByKeyboardInfo()
{
    const dman::data::KeyboardInfo *info = dman::data::currentKeyboardInfo();
    m_index3Available = info && info->hasExtendedMultiFunctionKeys();
    refreshIndexParts(false);
}

int PatchMultiFunctionKeyUnitWidget::currentTargetIndex() const
{
    if (!m_psDataContainer)
        return 0;
    // The position is looked up by text because trimTargets() shortened the combo: on keys 12 to
    // 22 Phrase 2 stands one place earlier there than in the table. A text not found gives -1,
    // which becomes 0.
    const QString text = m_psDataContainer->valueText(m_ui->target->psDataKey(m_psDataContainer));
    return qMax(0, int(PsItemStringTable::texts(PS::Patch, PatchItem::MultiFunctionKeyTarget).indexOf(text)));
}

// loadPartValue() compares this raw value with the same constants that other methods compare with
// currentTargetIndex(), so raw values and text positions must run alike.
int PatchMultiFunctionKeyUnitWidget::targetValue() const
{
    return m_psDataContainer ? m_psDataContainer->value(m_ui->target->psDataKey(m_psDataContainer)) : 0;
}

bool PatchMultiFunctionKeyUnitWidget::hasTwoByteArgument() const
{
    const int target = currentTargetIndex();
    return target == MultiFunctionKeyTone || target == MultiFunctionKeyPitchBend;
}

// Passes false in both cases because undo, redo and loading arrive here as well and must keep the
// stored arguments; the reset belongs to storePartValue().
void PatchMultiFunctionKeyUnitWidget::onPsDataChanged(dman::sysex::PS::Category category, uint id,
                                                      dman::sysex::BlockNumber blocks, uint)
{
    if (category != PS::Patch || blocks.size() != 1 || blocks.first() != m_keyNumber)
        return;
    UndoBuffer::SuspendScope suspended(undoBuffer());
    if (id == PatchItem::MultiFunctionKeyTarget)
        refreshIndexParts(false);
    else if (id == PatchItem::MultiFunctionKeyIndex1)
        refreshToneList(false);
}

void PatchMultiFunctionKeyUnitWidget::refreshIndexParts(bool resetValues)
{
    if (!m_psDataContainer)
        return;
    {
        WriteBlockScope refilling(m_psDataContainer);
        const QVector<ushort> block{ushort(m_keyNumber)};
        const bool tone = currentTargetIndex() == MultiFunctionKeyTone;
        for (LookupComboBox *combo : argumentCombos()) {
            const int id = int(EditorPartsMixin::psIdOf(combo));
            // The delegate remembers the target, so it has to be updated for this key before its
            // texts are read; otherwise they could belong to another key.
            PsItemStringTable::update(PS::Patch, id, m_psDataContainer, block, 0);
            const QStringList texts = PsItemStringTable::texts(PS::Patch, id);
            // The tone list is trimmed by zone below.
            if (!(tone && combo == m_ui->index2))
                showArgumentTexts(combo, texts);
            // The enabled state is more than looks: resetArguments() skips a disabled combo, so an
            // argument without texts gets no default.
            combo->setEnabled(!texts.isEmpty());
        }
        // A model without the third argument shows an empty, disabled combo even where the target
        // has texts for it.
        if (!m_index3Available) {
            showArgumentTexts(m_ui->index3, {});
            m_ui->index3->setEnabled(false);
        } else if (m_ui->index3->currentIndex() < 0) {
            m_ui->index3->setCurrentIndex(m_psDataContainer->value(m_ui->index3->psDataKey(m_psDataContainer)));
        }
    }
    // For Tone this fills the second combo, which the loop above left out; for other targets it
    // returns at once.
    refreshToneList(false);
    if (resetValues)
        resetArguments();
    relabel();
    emit targetChanged();
}

void PatchMultiFunctionKeyUnitWidget::resetArguments()
{
    for (LookupComboBox *combo : argumentCombos()) {
        if (!combo->isEnabled())
            continue;
        const QString key = combo->psDataKey(m_psDataContainer);
        if (combo == m_ui->index2 && hasTwoByteArgument()) {
            storeTwoByteArgument(defaultNumber(key));
            continue;
        }
        // The default the value-text table gives for this key's target.
        m_psDataContainer->setValueText(key, m_psDataContainer->defaultText(key));
        reloadCombo(combo);
    }
}

void PatchMultiFunctionKeyUnitWidget::refreshToneList(bool resetTone)
{
    if (!m_psDataContainer || currentTargetIndex() != MultiFunctionKeyTone)
        return;
    constexpr qsizetype kMfkFirstPresetTone = 2; // after "+" and "-"
    constexpr qsizetype kMfkTrimmedTones = 100;
    constexpr qsizetype kMfkPresetTones = 520;
    const QVector<ushort> block{ushort(m_keyNumber)};
    PsItemStringTable::update(PS::Patch, PatchItem::MultiFunctionKeyIndex2, m_psDataContainer, block, 0);
    QStringList tones = PsItemStringTable::texts(PS::Patch, PatchItem::MultiFunctionKeyIndex2);
    // Raw value 0 is the first zone, which keeps the full list.
    const bool otherZone = m_psDataContainer->value(PatchItem::MultiFunctionKeyIndex1, block, 0) != 0;
    // With at least 522 texts, entries 422 to 521 go first and then 2 to 101. What stays is "+",
    // "-", 320 presets and whatever follows entry 521, so old entry 102 now stands at position 2.
    // A shorter list is left whole.
    if (otherZone && tones.size() >= kMfkFirstPresetTone + kMfkPresetTones) {
        // The last hundred presets first, so that the first hundred keep their places.
        tones.remove(kMfkFirstPresetTone + kMfkPresetTones - kMfkTrimmedTones, kMfkTrimmedTones);
        tones.remove(kMfkFirstPresetTone, kMfkTrimmedTones);
    }
    {
        WriteBlockScope refilling(m_psDataContainer);
        showArgumentTexts(m_ui->index2, tones);
    }
    // The list is filled before the default is stored, because storeTwoByteArgument() ends by
    // selecting the tone by its text.
    if (resetTone)
        storeTwoByteArgument(defaultNumber(m_ui->index2->psDataKey(m_psDataContainer)));
    reloadCombo(m_ui->index2);
}

int PatchMultiFunctionKeyUnitWidget::defaultNumber(const QString &key) const
{
    return m_psDataContainer->textToValue(m_psDataContainer->defaultText(key), key);
}

// Refilling a combo of hundreds of texts is the slow part of a load: a list
// that did not change is left in place.
void PatchMultiFunctionKeyUnitWidget::showArgumentTexts(LookupComboBox *combo, const QStringList &texts)
{
    QStringList &shown = m_argumentTexts[combo];
    // The count is compared too, as the combo may have been refilled elsewhere. It also makes a
    // first call with no texts clear a combo that still has some, where the new hash entry is
    // empty as well.
    if (shown == texts && combo->count() == texts.size())
        return;
    if (texts.isEmpty())
        combo->clear();
    else
        combo->setItemTexts(texts);
    shown = texts;
}

void PatchMultiFunctionKeyUnitWidget::storeTwoByteArgument(int number)
{
    const QVector<ushort> block{ushort(m_keyNumber)};
    // onPsDataChanged() ignores both items, so it starts no refill between the two writes, when
    // the stored number is half old and half new.
    m_psDataContainer->setValue(number & kMfkByteMask, PatchItem::MultiFunctionKeyIndex2, block, 0, true);
    m_psDataContainer->setValue((number >> kMfkByteShift) & kMfkByteMask, PatchItem::MultiFunctionKeyIndex3, block, 0,
                                true);
    reloadCombo(m_ui->index2);
}

void PatchMultiFunctionKeyUnitWidget::reloadCombo(LookupComboBox *combo)
{
    WriteBlockScope loading(m_psDataContainer);
    loadPartValue(combo);
}

void PatchMultiFunctionKeyUnitWidget::relabel()
{
    const int target = currentTargetIndex();
    QStringList labels;
    // The label row is chosen by target position, so the table must have one row per target text,
    // in the same order.
    for (const char *label : kMfkArgumentLabels[target])
        labels.append(QString::fromLatin1(label));
    const bool stepSeq = target == MultiFunctionKeyStepSeq;
    if (stepSeq && !m_index3Available)
        labels[1] = QStringLiteral("---");
    placeIndexRows(stepSeq);
    m_ui->labelIndex1->setText(labels.at(0));
    m_ui->labelIndex2->setText(labels.at(1));
    m_ui->labelIndex3->setText(labels.at(2));
}

// Step Seq's pattern (the third argument) shows in the second row.
void PatchMultiFunctionKeyUnitWidget::placeIndexRows(bool patternFirst)
{
    auto *grid = qobject_cast<QGridLayout *>(m_ui->groupBox->layout());
    if (!grid)
        return;
    // Both combos leave the grid before either is placed again, so they do not share a cell in
    // between. With the pattern first, the third combo takes row 2 and the second row 3.
    grid->removeWidget(m_ui->index2);
    grid->removeWidget(m_ui->index3);
    grid->addWidget(m_ui->index2, patternFirst ? kMfkIndex3Row : kMfkIndex2Row, 1);
    grid->addWidget(m_ui->index3, patternFirst ? kMfkIndex2Row : kMfkIndex3Row, 1);
}

void PatchMultiFunctionKeyUnitWidget::loadAllPartValues()
{
    if (isPartsLoadingSuspended())
        return;
    {
        // The target goes first and the argument lists next; the base class then loads values into
        // lists that already fit the target.
        WriteBlockScope loading(m_psDataContainer);
        loadPartValue(m_ui->target);
    }
    refreshIndexParts(false);
    EditorWidgetBase::loadAllPartValues();
}

void PatchMultiFunctionKeyUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    // The second and third arguments are one number for Tone and Pitch Bend, so loading either one
    // sets the second combo; the third combo is not touched.
    const bool twoByte = part == m_ui->index2 || part == m_ui->index3;
    const int target = targetValue();
    if (!m_psDataContainer || !twoByte || (target != MultiFunctionKeyTone && target != MultiFunctionKeyPitchBend)) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    const QVector<ushort> block{ushort(m_keyNumber)};
    int number = m_psDataContainer->value(PatchItem::MultiFunctionKeyIndex2, block, 0)
               + (m_psDataContainer->value(PatchItem::MultiFunctionKeyIndex3, block, 0) & kMfkByteMask)
                         * (kMfkByteMask + 1);
    if (target == MultiFunctionKeyTone) {
        // In the trimmed tone list, number and position no longer match, so the entry is found by
        // its text. A tone missing from the list gives -1 and leaves the combo without a
        // selection. Pitch Bend uses the number itself as the position.
        const QString text = m_psDataContainer->valueToText(PS::Patch, m_ui->index2->psDataKey(m_psDataContainer),
                                                            number);
        number = int(m_ui->index2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    WriteBlockScope loading(m_psDataContainer);
    m_ui->index2->setCurrentIndex(number);
}

QList<EditorPartsMixin *> PatchMultiFunctionKeyUnitWidget::partsChangedWith(EditorPartsMixin *)
{
    return {m_ui->target, m_ui->index1, m_ui->index2, m_ui->index3};
}

bool PatchMultiFunctionKeyUnitWidget::readInstrumentTarget(int *target) const
{
    bool ok = false;
    *target = data::PsDataContainer::communicator()->getParameterValue(
            PS::Patch, PatchItem::MultiFunctionKeyTarget, 0, 0, {ushort(m_keyNumber)}, 0, &ok);
    return ok;
}

bool PatchMultiFunctionKeyUnitWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    if (!m_psDataContainer || !isArgument(widget))
        return EditorWidgetBase::setPsDataValueFromParts(widget, value);
    auto *combo = static_cast<LookupComboBox *>(widget);
    int held = 0;
    if (!readInstrumentTarget(&held)) {
        qCInfo(lcTedPerformance) << "multi-function key" << m_keyNumber << "kept: the instrument did not tell its target";
        reloadCombo(combo);
        emit communicationErrorOccured(tr("Reading the target of multi-function key %1 failed.")
                                           .arg(data::noteNames().value(FirstKeyNote + m_keyNumber)));
        return false;
    }
    if (held != currentTargetIndex()) {
        // The instrument's target wins; the argument edit is dropped.
        m_psDataContainer->setValue(held, m_ui->target->psDataKey(m_psDataContainer));
        {
            WriteBlockScope loading(m_psDataContainer);
            loadPartValue(m_ui->target);
        }
        // The container must hold the new target by now, since the defaults are looked up for the
        // stored target.
        resetArguments();
        // resetArguments() skips disabled combos, so the edited one is reloaded here in case the
        // adopted target does not use it.
        reloadCombo(combo);
        return true;
    }
    return EditorWidgetBase::setPsDataValueFromParts(widget, value);
}

void PatchMultiFunctionKeyUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (!m_psDataContainer) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    if (widget == m_ui->target) {
        // The container's change refills the lists; the user's new target
        // also resets the arguments.
        EditorWidgetBase::storePartValue(widget, value);
        // The store above has already refilled the lists through onPsDataChanged(), so the combos'
        // enabled state fits the new target when the reset reads it.
        resetArguments();
        return;
    }
    const bool tone = currentTargetIndex() == MultiFunctionKeyTone;
    const QVector<ushort> block{ushort(m_keyNumber)};
    if ((widget == m_ui->index2 || widget == m_ui->index3) && hasTwoByteArgument()) {
        if (tone) {
            m_psDataContainer->sendValueText(m_psDataContainer->valueText(PatchItem::MultiFunctionKeyIndex1, block, 0),
                                             PatchItem::MultiFunctionKeyIndex1, block, 0);
        }
        storeTwoByteArgument(m_psDataContainer->textToValue(value, m_ui->index2->psDataKey(m_psDataContainer)));
        return;
    }
    // Storing a zone already trims the tone list through onPsDataChanged(); the call after it
    // repeats that with true to store the default tone as well.
    EditorWidgetBase::storePartValue(widget, value);
    // The user's new zone moves the tone to the zone's default.
    if (widget == m_ui->index1 && tone)
        refreshToneList(true);
}

void PatchMultiFunctionKeyUnitWidget::assignPhraseOff(bool on)
{
    if (m_keyNumber != Phrase1StopKey && m_keyNumber != Phrase2StopKey)
        return;
    // The target label stays visible, because it carries the stop text.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_ui->target, m_ui->index1, m_ui->index2, m_ui->index3,
                                                            m_ui->labelIndex1, m_ui->labelIndex2, m_ui->labelIndex3})
        widget->setVisible(!on);
    if (on) {
        const int phrase = m_keyNumber == Phrase1StopKey ? 1 : 2;
        m_ui->labelTarget->setText(tr("Phrase %1 Stop").arg(phrase));
        m_ui->labelTarget->setAlignment(Qt::AlignCenter);
    } else {
        m_ui->labelTarget->setText(tr("Target"));
        m_ui->labelTarget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace kez::ted::gui
