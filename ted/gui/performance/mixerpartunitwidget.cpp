#include "mixerpartunitwidget.h"

#include "editorpartsstyle.h"
#include "keynamefont.h"
#include "mixereditorwidget.h"
#include "partfinetune.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "patchitemids.h"
#include "performancepartcontrols.h"
#include "psdatacontainer.h"
#include "ui_mixerpartunitwidget.h"

#include <QLayout>

namespace kez::ted::gui {

const QList<uint> &MixerPartUnitWidget::dspLineLinkedIds()
{
    static const QList<uint> ids{PatchItem::PartVolume, PatchItem::PartPan, PatchItem::PartReverbSend};
    return ids;
}

MixerPartUnitWidget::MixerPartUnitWidget(int part, QWidget *mixerEditor)
    : EditorWidgetBase(mixerEditor)
    , m_ui(new Ui::MixerPartUnitWidget)
    , m_part(part)
    , m_mixerEditor(mixerEditor)
{
    m_ui->setupUi(this);
    // The tone's area label and name line up only in a fixed pitch; the one
    // shared parts style keeps the button alike on every platform.
    m_ui->toneSelect->setFont(keyNameFont());
    m_ui->toneSelect->setStyle(editorPartsStyle());
}

MixerPartUnitWidget::~MixerPartUnitWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category MixerPartUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

QList<EditorPartsMixin *> MixerPartUnitWidget::dspLineLinkedParts() const
{
    return sharedControls().dspLineLinked();
}

PerformancePartControls MixerPartUnitWidget::sharedControls() const
{
    const Ui::MixerPartUnitWidget &ui = *m_ui;
    return {ui.tone, ui.fineTune, ui.volume, ui.pan, ui.chorusSend, ui.reverbSend, ui.dsp};
}

EditorPartsMixin *MixerPartUnitWidget::partOfPsId(uint id) const
{
    return sharedControls().ofItem(id);
}

void MixerPartUnitWidget::setupParts()
{
    const Ui::MixerPartUnitWidget &ui = *m_ui;
    const QList<QPair<int, EditorPartsMixin *>> bound{
        {PatchItem::PartEnable, ui.partOnOff},      {PatchItem::PartLineSelect, ui.dsp},
        {PatchItem::PartVolume, ui.volume},         {PatchItem::PartToneNumber, ui.tone},
        {PatchItem::PartCoarseTune, ui.coarseTune}, {PatchItem::PartBendRange, ui.bendRange},
        {PatchItem::PartPan, ui.pan},               {PatchItem::PartReverbSend, ui.reverbSend},
        {PatchItem::PartChorusSend, ui.chorusSend}, {PatchItem::PartFineTune, ui.fineTune},
    };
    const BlockNumber block{ushort(m_part)};
    for (const auto &[item, part] : bound)
        registerParts(part, uint(item), block, 0);
    setupPartFineTuneDial(m_ui->fineTune);
    m_ui->tone->hide();

    m_ui->partGroupBox->setTitle(tr("Part %1").arg(m_part + 1));
    createSyncButton();
    if (PartsSynchronizer *synchronizer = partsSynchronizer())
        synchronizer->addSyncGroup(QString::number(m_part), parts(), true);
    m_syncButton->setState(false);
}

void MixerPartUnitWidget::createSyncButton()
{
    m_syncButton = new PartsSyncButton(partsSynchronizer(), QString::number(m_part), this);
    m_ui->syncButtonBase->layout()->addWidget(m_syncButton);
    connect(m_syncButton, &PartsSyncButton::allSyncStateChangeRequired, this,
            &MixerPartUnitWidget::allSyncStateChangeRequired);
    connect(m_syncButton, qOverload<QWidget *, bool>(&PartsSyncButton::stateChanged), this,
            &MixerPartUnitWidget::appendSynchronizerUndoBufferItem);
}

void MixerPartUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part == m_ui->fineTune)
        loadPartFineTune(m_ui->fineTune, m_psDataContainer);
    else
        EditorWidgetBase::loadPartValue(part);
}

void MixerPartUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget == m_ui->fineTune)
        storePartFineTune(m_ui->fineTune, m_psDataContainer);
    else
        EditorWidgetBase::storePartValue(widget, value);
}

QList<EditorPartsMixin *> MixerPartUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    // The DSP line may carry the edit to any strip: one step holds them all.
    QList<PerformancePartControls> siblings;
    if (auto *editor = qobject_cast<MixerEditorWidget *>(m_mixerEditor)) {
        for (const MixerPartUnitWidget *unit : editor->partUnits())
            siblings.append(unit->sharedControls());
    }
    const QList<EditorPartsMixin *> changed = sharedControls().changedWith(part, siblings);
    return changed.isEmpty() ? EditorWidgetBase::partsChangedWith(part) : changed;
}

void MixerPartUnitWidget::setSyncButtonState(bool on)
{
    if (m_syncButton)
        m_syncButton->setState(on);
}

void MixerPartUnitWidget::reloadWidgetByPsId(uint id)
{
    EditorPartsMixin *control = partOfPsId(id);
    if (!control || !m_psDataContainer)
        return;
    // The control's own change signal finds the set closed and stores nothing.
    m_psDataContainer->incrementWriteBlock();
    loadPartValue(control);
    m_psDataContainer->decrementWriteBlock();
}

} // namespace kez::ted::gui
