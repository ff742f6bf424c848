/*
 * Binds the effect controls of a performance to its data set and keeps a linked panel in step. The
 * DSP number lives in a hidden combo box: a click on the button only emits a request, and the host
 * answers through setDspNumberWithoutSend(), which moves the combo. The combo's index change then
 * refreshes the button text and, during an undo or redo, announces the entry. Changed keys are
 * copied to the linked unit's container, with member flags to stop echoes, while two statics
 * shared by the units hold announcements to one per undo or redo. The container must be set before
 * setupParts(), which connects to it.
 */
#include "patchetceffectunitwidget.h"

#include "dsplineselectbutton.h"
#include "editdataselector.h"
#include "editorpartsundobufferitem.h"
#include "keynamefont.h"
#include "mixereditorwidget.h"
#include "mixerpartunitwidget.h"
#include "patcheditorwidget.h"
#include "patchitemids.h"
#include "patchpartunitwidget.h"
#include "psdatacontainer.h"
#include "sendholdscope.h"
#include "ui_patchetceffectunitwidget.h"
#include "undobuffer.h"
#include "writeblockscope.h"

#include <QScopedValueRollback>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Index 0 is the "ton" entry, so the presets take indexes 1 to 100 and the user entries start at
// 101. DspEntryCount in the header has to agree with these bases.
constexpr int kDspPresetFirstIndex = 1;
constexpr int kDspUserFirstIndex = 101;
// These three numbers are cast to PS::MemType when an entry is announced, so they have to keep to
// the numbering of that enum.
constexpr int kDspSpecialMemType = -1;
constexpr int kDspPresetMemType = 1;
constexpr int kDspUserMemType = 2;
const QString kDspNoneText = QStringLiteral("ton");

// Sets a bool property of an object for the life of the scope.
class DspSelectingPropertyScope
{
public:
    DspSelectingPropertyScope(QObject *object, const char *name)
        : m_object(object)
        , m_name(name)
    {
        m_object->setProperty(m_name, true);
    }
    // Writes false rather than the former value, so two scopes on the same property must not be
    // nested: the inner one would end the state for the outer one too.
    ~DspSelectingPropertyScope() { m_object->setProperty(m_name, false); }
    DspSelectingPropertyScope(const DspSelectingPropertyScope &) = delete;
    DspSelectingPropertyScope &operator=(const DspSelectingPropertyScope &) = delete;

private:
    QObject *m_object;
    // Only the pointer is kept, so the name has to outlive the scope, as a string constant does.
    const char *m_name;
};

} // namespace

bool PatchEtcEffectUnitWidget::s_dspChangedSignalEmitting = false;
quint64 PatchEtcEffectUnitWidget::s_lastAnnouncedApplication = 0;

PatchEtcEffectUnitWidget::PatchEtcEffectUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchEtcEffectUnitWidget)
{
    m_ui->setupUi(this);
    m_ui->dspSetup->hide();
    m_ui->dspSelect->setFont(keyNameFont());
    setProperty(DspSelectingProperty, false);
}

PatchEtcEffectUnitWidget::~PatchEtcEffectUnitWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchEtcEffectUnitWidget::psCategory() const
{
    return PS::Patch;
}

QList<QPair<int, EditorPartsMixin *>> PatchEtcEffectUnitWidget::boundParts() const
{
    const Ui::PatchEtcEffectUnitWidget &ui = *m_ui;
    return {
        {PatchItem::SystemReverbType, ui.revType},
        {PatchItem::SystemReverbLevel, ui.revLevel},
        {PatchItem::SystemReverbTime, ui.revTime},
        {PatchItem::SystemChorusLevel, ui.choLevel},
        {PatchItem::SystemChorusRate, ui.choRate},
        {PatchItem::SystemChorusSendToReverb, ui.choSendRev},
        {PatchItem::MasterLineSelect, ui.lineSelect},
        {PatchItem::DspSetupNumber, ui.dspSetup},
        {PatchItem::MasterEqOnOff, ui.masterEqOnOff},
        {PatchItem::MasterEqLowFrequency, ui.lowFreq},
        {PatchItem::MasterEqLowGain, ui.lowGain},
        {PatchItem::MasterEqLowMidFrequency, ui.mid1Freq},
        {PatchItem::MasterEqLowMidGain, ui.mid1Gain},
        {PatchItem::MasterEqHighMidFrequency, ui.mid2Freq},
        {PatchItem::MasterEqHighMidGain, ui.mid2Gain},
        {PatchItem::MasterEqHighFrequency, ui.highFreq},
        {PatchItem::MasterEqHighGain, ui.highGain},
    };
}

QPair<int, int> PatchEtcEffectUnitWidget::dspEntryOfIndex(int index)
{
    // Both bases are subtracted so that numbers count from 0 in each area: index 1 gives (1, 0),
    // index 100 gives (1, 99) and index 101 gives (2, 0). A negative index ends up with index 0 as
    // (-1, 0).
    if (index < kDspPresetFirstIndex)
        return {kDspSpecialMemType, 0};
    if (index < kDspUserFirstIndex)
        return {kDspPresetMemType, index - kDspPresetFirstIndex};
    return {kDspUserMemType, index - kDspUserFirstIndex};
}

void PatchEtcEffectUnitWidget::setupParts()
{
    for (const auto &[item, part] : boundParts())
        registerParts(part, uint(item), {}, 0);
    m_ui->lineSelect->checkTimbreType = true;

    connect(m_psDataContainer, &data::PsDataContainer::sent, this, &PatchEtcEffectUnitWidget::onSentPsData);
    connect(m_psDataContainer, qOverload<data::PsDataContainer *, const QString &>(&data::PsDataContainer::changed),
            this, &PatchEtcEffectUnitWidget::onPsDataChanged);
    connect(m_ui->dspSelect, &QToolButton::clicked, this, &PatchEtcEffectUnitWidget::onDspSelectClicked);
    // The button shows the new entry before the entry is announced.
    connect(m_ui->dspSetup, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PatchEtcEffectUnitWidget::updateDspSelectorButtonText);
    connect(m_ui->dspSetup, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PatchEtcEffectUnitWidget::emitDspChangedSignalIfUndoing);
}

void PatchEtcEffectUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    EditorWidgetBase::storePartValue(widget, value);
}

void PatchEtcEffectUnitWidget::updateDspSelectorButtonText()
{
    const int index = m_ui->dspSetup->currentIndex();
    if (index < 0)
        return; // no entry while the texts are refilled: the text stays
    // The "ton" entry belongs to no memory area, so it has no label and name to look up and gets a
    // fixed text.
    if (index == 0) {
        m_ui->dspSelect->setText(kDspNoneText);
        return;
    }
    const auto [memType, number] = dspEntryOfIndex(index);
    const auto [label, name] = ped::gui::EditDataSelector::areaLabelAndName(PS::Dsp, memType, number);
    m_ui->dspSelect->setText(label + QLatin1Char('\n') + name);
}

void PatchEtcEffectUnitWidget::onDspSelectClicked()
{
    // The property is true only while the signal is being delivered. A host that answers inside
    // its slot is recognised in setDspNumberWithoutSend(); an answer that arrives after this
    // method has returned counts as a foreign change and is not recorded for undo.
    DspSelectingPropertyScope selecting(this, DspSelectingProperty);
    emit dspSelectRequired();
}

void PatchEtcEffectUnitWidget::setDspNumberWithoutSend(int index)
{
    // Outside the list the hidden combo would lose its entry and store an empty number.
    if (index < 0 || index >= m_ui->dspSetup->count() || !m_psDataContainer)
        return;
    // Only the answer to this unit's own request is recorded for undo.
    const bool answersOwnRequest = property(DspSelectingProperty).toBool();
    // A null buffer suspends nothing, so the step is recorded; otherwise recording pauses until
    // the end of the method. This and the two guards below must exist before the index is set,
    // because the combo's signals run inside that call.
    UndoBuffer::SuspendScope unrecorded(answersOwnRequest ? nullptr : undoBuffer());
    SendHoldScope unsent(m_psDataContainer);
    // Makes onPsDataChanged() return early, so this change is not copied to the linked unit, which
    // needs a call of its own to follow.
    const QScopedValueRollback<bool> setting(m_isSettingDspNumber, true);
    // Setting the index that is already current emits no signal, so the button text is then left
    // as it is.
    m_ui->dspSetup->setCurrentIndex(index);
}

void PatchEtcEffectUnitWidget::setDspLineWithoutSend(bool on)
{
    if (!m_psDataContainer)
        return;
    // Suspended in every case, unlike the DSP number. No flag holds back onPsDataChanged() here,
    // so a change of the line still reaches the linked unit's set.
    UndoBuffer::SuspendScope unrecorded(undoBuffer());
    SendHoldScope unsent(m_psDataContainer);
    m_ui->lineSelect->setState(on);
}

void PatchEtcEffectUnitWidget::emitDspChangedSignalIfUndoing(int index)
{
    // Ordinary edits are not announced here. The static flag also silences the other units while
    // one of them is emitting, as a receiver may move their combos in turn.
    if (!EditorPartsUndoBufferItem::isApplying() || s_dspChangedSignalEmitting)
        return;
    // The twin's copy and a receiver that moved the entry make the step show
    // it again: announced already.
    const quint64 application = EditorPartsUndoBufferItem::applicationNumber();
    if (application == s_lastAnnouncedApplication)
        return;
    // Noted before the signal goes out, so that a receiver that makes the same undo or redo show
    // the entry again is stopped by the comparison above.
    s_lastAnnouncedApplication = application;
    const QScopedValueRollback<bool> emitting(s_dspChangedSignalEmitting, true);
    const auto [memType, number] = dspEntryOfIndex(index);
    emit dspSelected(PS::Dsp, PS::MemType(memType), number);
}

void PatchEtcEffectUnitWidget::onSentPsData(PS::Category, uint, dman::sysex::BlockNumber, uint)
{
}

void PatchEtcEffectUnitWidget::onPsDataChanged(data::PsDataContainer *container, const QString &key)
{
    // When two units are linked to each other, the copy below can make the twin copy the key back
    // into this container; the first flag ends that round trip. The second leaves out numbers set
    // through setDspNumberWithoutSend().
    if (m_isCopyingToLinkedUnit || m_isSettingDspNumber || !m_linkedEffectUnit || !container)
        return;
    data::PsDataContainer *twin = m_linkedEffectUnit->psDataContainer();
    if (!twin)
        return;
    const QScopedValueRollback<bool> copying(m_isCopyingToLinkedUnit, true);
    const QString text = container->valueText(key);
    {
        // The hold covers only the copy into the twin's set, so that a change of this unit is not
        // sent a second time on behalf of the twin.
        SendHoldScope unsent(twin);
        twin->setValueText(key, text);
    }
    // The twin's set already holds the text, so its controls are reloaded under a write block, for
    // this one key only.
    WriteBlockScope shown(twin);
    m_linkedEffectUnit->loadPartValuesByKey(key);
}

QList<EditorPartsMixin *> PatchEtcEffectUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    if (part != m_ui->lineSelect)
        return EditorWidgetBase::partsChangedWith(part);
    // The master line evens the parts on the line: one step holds them all.
    QList<EditorPartsMixin *> changed{part};
    // The unit can sit in a performance page or in a mixer, and the linked controls come from the
    // part units of whichever it is. Under another parent the line control is the only entry.
    if (auto *patchEditor = qobject_cast<PatchEditorWidget *>(parentEditor())) {
        for (const PatchPartUnitWidget *unit : patchEditor->partUnits())
            changed += unit->dspLineLinkedParts();
    } else if (auto *mixerEditor = qobject_cast<MixerEditorWidget *>(parentEditor())) {
        for (const MixerPartUnitWidget *unit : mixerEditor->partUnits())
            changed += unit->dspLineLinkedParts();
    }
    return changed;
}

} // namespace kez::ted::gui
