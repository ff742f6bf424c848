/*
 * Binds the controls of one part of a performance to the items in that part's block. boundParts()
 * pairs items with controls and setupParts() registers them, then sets up the sync button and the
 * copy and paste entries. Edits pass through setPsDataValueFromParts(), which may adjust or refuse
 * a key range, and fine tune leaves the usual load and store paths for helper functions. The
 * setters ending in WithoutSend change controls inside an UnsentPartChangeScope or through a
 * shared helper.
 */
#include "patchpartunitwidget.h"

#include "dsplineselectbutton.h"
#include "editorpartsdial2.h"
#include "keynamefont.h"
#include "keyrangeorder.h"
#include "partfinetune.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "patcheditorwidget.h"
#include "patchitemids.h"
#include "performancepartcontrols.h"
#include "psdatacontainer.h"
#include "sendholdscope.h"
#include "synchronizationsuspendscope.h"
#include "ui_patchpartunitwidget.h"
#include "undobuffer.h"

#include <QLayout>

namespace kez::ted::gui {

namespace {

constexpr int kToneEditorCategory = dman::sysex::PS::Tone;
const QString kPartClipboardKey = QStringLiteral("Part");
const QString kPartParameterNames = QStringLiteral("PATCH_SG_PART_");

} // namespace

// The part is counted from 0 and doubles as the block number. Without a parent the patch editor
// becomes the parent; it is kept apart because partsChangedWith() needs it.
PatchPartUnitWidget::PatchPartUnitWidget(int part, QWidget *patchEditor, QWidget *parent)
    : EditorWidgetBase(parent ? parent : patchEditor)
    , m_ui(new Ui::PatchPartUnitWidget)
    , m_patchEditor(patchEditor)
    , m_part(part)
{
    m_ui->setupUi(this);
    m_ui->toneSelect->hide();
    m_ui->keyRangeLow->setAllFonts(keyNameFont());
    m_ui->keyRangeHigh->setAllFonts(keyNameFont());
}

PatchPartUnitWidget::~PatchPartUnitWidget()
{
    // The Ui object is a plain struct without a Qt parent, so it is deleted here; the widgets it
    // points to go with their parents.
    delete m_ui;
}

EditorWidgetBase::Category PatchPartUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

QList<EditorPartsMixin *> PatchPartUnitWidget::dspLineLinkedParts() const
{
    return sharedControls().dspLineLinked();
}

QList<QPair<int, EditorPartsMixin *>> PatchPartUnitWidget::boundParts() const
{
    const Ui::PatchPartUnitWidget &ui = *m_ui;
    return {
        {PatchItem::PartFineTune, ui.fineTune},
        {PatchItem::ZoneEnable, ui.zoneEnable},
        {PatchItem::PartToneNumber, ui.tone},
        {PatchItem::PartChorusSend, ui.chorusSend},
        {PatchItem::PartReverbSend, ui.reverbSend},
        {PatchItem::PartPan, ui.pan},
        {PatchItem::ZoneKeyRangeLow, ui.keyRangeLow},
        {PatchItem::ZoneKeyRangeHigh, ui.keyRangeHigh},
        {PatchItem::ZoneBendRangeLow, ui.bendRangeLow},
        {PatchItem::ZoneBendRangeHigh, ui.bendRangeHigh},
        {PatchItem::ZoneOctaveShift, ui.octaveShift},
        {PatchItem::ZoneTranspose, ui.transpose},
        {PatchItem::PartLineSelect, ui.dsp},
        {PatchItem::ZoneKnob1Enable, ui.knob1Enable},
        {PatchItem::ZoneKnob2Enable, ui.knob2Enable},
        {PatchItem::ZoneKnob3Enable, ui.knob3Enable},
        {PatchItem::ZoneKnob4Enable, ui.knob4Enable},
        {PatchItem::ZonePhraseEnable, ui.phraseEnable},
        {PatchItem::ZoneWheelEnable, ui.wheelEnable},
        {PatchItem::ZoneBenderEnable, ui.bendEnable},
        {PatchItem::ZonePedalEnable, ui.pedalEnable},
        {PatchItem::ZoneArpeggioEnable, ui.arpeggioEnable},
        {PatchItem::PartVolume, ui.volume},
    };
}

void PatchPartUnitWidget::setupParts()
{
    const BlockNumber block{ushort(m_part)};
    for (const auto &[item, part] : boundParts()) {
        registerParts(part, uint(item), block, 0);
        if (part == m_ui->fineTune)
            setupPartFineTuneDial(m_ui->fineTune);
    }

    m_ui->tone->setCategory(kToneEditorCategory);
    m_ui->tone->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));
    // Part 1's lamp stays lit for a solo-synth tone.
    if (m_part == 0)
        m_ui->dsp->checkTimbreType = true;

    const QString title = tr("Zone %1").arg(m_part + 1);
    m_ui->partGroupBox->setTitle(title);
    createSyncButton();
    // The group name is the part number as text, "0" for part 1, and must be the one
    // createSyncButton() gave the button. The parts are registered above, before they are listed
    // here.
    if (PartsSynchronizer *synchronizer = partsSynchronizer())
        synchronizer->addSyncGroup(QString::number(m_part), parts(), true);

    // SLOT() names are resolved at run time, so renaming either method still compiles but breaks
    // its menu entry.
    addContextAction(tr("Copy %1").arg(title), SLOT(copyCurrentPart()), this);
    addContextAction(tr("Paste %1").arg(title), SLOT(pasteCurrentPart()), this);
}

void PatchPartUnitWidget::createSyncButton()
{
    m_syncButton = new PartsSyncButton(partsSynchronizer(), QString::number(m_part), this);
    m_ui->syncButtonBase->layout()->addWidget(m_syncButton);
    connect(m_syncButton, &PartsSyncButton::allSyncStateChangeRequired, this,
            &PatchPartUnitWidget::allSyncStateChangeRequired);
    connect(m_syncButton, qOverload<QWidget *, bool>(&PartsSyncButton::stateChanged), this,
            &PatchPartUnitWidget::appendSynchronizerUndoBufferItem);
}

void PatchPartUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part != m_ui->fineTune) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    // The base class is not called for fine tune; loading and storing must use the matching pair
    // of helpers.
    loadPartFineTune(m_ui->fineTune, m_psDataContainer);
}

void PatchPartUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget == m_ui->fineTune) {
        storePartFineTune(m_ui->fineTune, m_psDataContainer);
        return;
    }
    EditorWidgetBase::storePartValue(widget, value);
}

bool PatchPartUnitWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    const QString text = orderedKeyRangeText(this, widget, m_ui->keyRangeLow, m_ui->keyRangeHigh, value);
    // A null text refuses the edit, while an empty one is passed on. The text stored may differ
    // from the one entered.
    if (text.isNull())
        return false;
    return EditorWidgetBase::setPsDataValueFromParts(widget, text);
}

PerformancePartControls PatchPartUnitWidget::sharedControls() const
{
    const Ui::PatchPartUnitWidget &ui = *m_ui;
    // The values are given by position, so their order must follow the members of
    // PerformancePartControls.
    return {ui.tone, ui.fineTune, ui.volume, ui.pan, ui.chorusSend, ui.reverbSend, ui.dsp};
}

QList<EditorPartsMixin *> PatchPartUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    // The master DSP line shares volume, pan and reverb send among the parts.
    QList<PerformancePartControls> siblings;
    // With another kind of editor the list stays empty. The units' controls are gathered anew on
    // each call, so units added later are included.
    if (auto *editor = qobject_cast<PatchEditorWidget *>(m_patchEditor)) {
        for (const PatchPartUnitWidget *unit : editor->partUnits())
            siblings.append(unit->sharedControls());
    }
    const QList<EditorPartsMixin *> changed = sharedControls().changedWith(part, siblings);
    // An empty result means the shared controls have nothing to say about this part, and the base
    // class answers.
    return changed.isEmpty() ? EditorWidgetBase::partsChangedWith(part) : changed;
}

void PatchPartUnitWidget::setSyncButtonState(bool on)
{
    if (m_syncButton)
        m_syncButton->setState(on);
}

void PatchPartUnitWidget::setPart1DspLineWithoutSend(bool on)
{
    if (m_part != 0 || !m_psDataContainer)
        return;
    // The scope has to be alive while the control changes, since its lifetime is what covers the
    // setState() call.
    UnsentPartChangeScope unsent(*this);
    m_ui->dsp->setState(on);
}

void PatchPartUnitWidget::setPart1234DataWithoutSend(uint part, uint item, const QString &text)
{
    sharedControls().storeDataUnsent(*this, m_part, part, item, text);
}

void PatchPartUnitWidget::setPart1ToneAreaWithoutSend(int area)
{
    // Valid areas run from 0 to count() - 1, so an empty combo refuses any value, and a part other
    // than part 1 ignores the call.
    if (m_part != 0 || !m_psDataContainer || area < 0 || area >= m_ui->tone->count())
        return;
    UnsentPartChangeScope unsent(*this);
    m_ui->tone->setCurrentIndex(area);
}

// Every part parameter of the set, also those without a control here; the
// zone's parameters stay.
void PatchPartUnitWidget::copyCurrentPart()
{
    copyBlockData({ushort(m_part)}, kPartParameterNames, kPartClipboardKey);
}

void PatchPartUnitWidget::pasteCurrentPart()
{
    pasteBlockData({ushort(m_part)}, kPartClipboardKey);
    // Pasting changes the stored data, so the controls are reloaded to show it.
    loadAllPartValues();
}

} // namespace kez::ted::gui
