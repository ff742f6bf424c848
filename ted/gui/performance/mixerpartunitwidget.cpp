/*
 * Runs one part strip of the mixer and keeps the parts on the DSP line alike. setupParts()
 * registers the controls, makes the sync button and group, and connects the container's signals.
 * From then on onChangedPsData() reports this part's changes and, while the master line and the
 * part's own line are on, either takes over the linked values of another part or hands its own to
 * the others. Other strips are reached through the mixer editor given to the constructor. Values
 * passed along the line are stored unsent, and the controls are then reloaded under the write
 * block.
 */
#include "mixerpartunitwidget.h"

#include "dsplineselectbutton.h"
#include "editorpartsstyle.h"
#include "editorpartsundobufferitem.h"
#include "keynamefont.h"
#include "mixereditorwidget.h"
#include "partfinetune.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "parttoneselection.h"
#include "patchitemids.h"
#include "performancepartcontrols.h"
#include "psdatacontainer.h"
#include "ui_mixerpartunitwidget.h"

#include <QLayout>
#include <QToolButton>

namespace kez::ted::gui {

namespace {

// Gives `button` the height of two lines of its text for good, whatever it
// shows now.
void keepTwoLineHeight(QToolButton *button)
{
    const QString shown = button->text();
    // A lone line feed makes two empty lines to measure. The size hint depends on font and style,
    // so both must be set on the button before this runs.
    button->setText(QStringLiteral("\n"));
    button->setMinimumHeight(button->sizeHint().height());
    button->setText(shown);
}

} // namespace

// One list serves joining the line, spreading a change over it and the mixer page's evening, so
// that all three treat the same items.
const QList<uint> &MixerPartUnitWidget::dspLineLinkedIds()
{
    static const QList<uint> ids{PatchItem::PartVolume, PatchItem::PartPan, PatchItem::PartReverbSend};
    return ids;
}

MixerPartUnitWidget::MixerPartUnitWidget(int part, QWidget *mixerEditor, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::MixerPartUnitWidget)
    , m_part(part)
    , m_mixerEditor(mixerEditor)
{
    m_ui->setupUi(this);
    // The tone's area label and name line up only in a fixed pitch; the one
    // shared parts style keeps the button alike on every platform.
    m_ui->toneSelect->setFont(keyNameFont());
    m_ui->toneSelect->setStyle(editorPartsStyle());
    // The strip is measured before it shows a tone: the button keeps the
    // room of the area and name it shows then.
    keepTwoLineHeight(m_ui->toneSelect);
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
    // Filled by position, so the order must match what PerformancePartControls expects.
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
    // Blocks count from zero: the strip titled "Part 5" works on block 4.
    const BlockNumber block{ushort(m_part)};
    for (const auto &[item, part] : bound)
        registerParts(part, uint(item), block, 0);
    setupPartFineTuneDial(m_ui->fineTune);
    // Part 1's lamp stays lit for a solo-synth tone.
    if (m_part == 0)
        m_ui->dsp->checkTimbreType = true;
    connect(m_ui->toneSelect, &QToolButton::clicked, this, &MixerPartUnitWidget::onToneSelectClicked);
    // The list is hidden below but still holds the tone; each change of its index rewrites the
    // button's text.
    connect(m_ui->tone, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { setToneNameTextFromToneComboBoxText(m_ui->tone->itemText(index)); });
    m_ui->tone->hide();

    m_ui->partGroupBox->setTitle(tr("Part %1").arg(m_part + 1));
    createSyncButton();
    // Added after the registration above, so that parts() has the strip's controls. The group's
    // name must equal the one createSyncButton() gives the button.
    if (PartsSynchronizer *synchronizer = partsSynchronizer())
        synchronizer->addSyncGroup(QString::number(m_part), parts(), true);
    m_syncButton->setState(false);
    connectSetSignals();
    // The tone already current when the signal was connected needs its text set by hand.
    setToneNameTextFromToneComboBoxText(m_ui->tone->currentText());
}

void MixerPartUnitWidget::connectSetSignals()
{
    using data::PsDataContainer;
    using dman::sysex::PS::Category;
    // Without a container the strip hears no changes.
    if (!m_psDataContainer)
        return;
    connect(m_psDataContainer, &PsDataContainer::sent, this, &MixerPartUnitWidget::onSentPsData);
    connect(m_psDataContainer, qOverload<Category, uint, BlockNumber, uint>(&PsDataContainer::changed), this,
            &MixerPartUnitWidget::onChangedPsData);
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
    // The fine tune has its own load and store functions, used in both directions, and bypasses
    // the base editor.
    if (part == m_ui->fineTune) {
        loadPartFineTune(m_ui->fineTune, m_psDataContainer);
        return;
    }
    // A tone the list lacks leaves the list where it was: the button tells
    // the tone the data names.
    const bool tone = part->widget() == m_ui->tone;
    if (!tone || toneSelection().listsStoredTone())
        EditorWidgetBase::loadPartValue(part);
    // Comes last, because loading the list can set the button's text through the index signal; the
    // stored tone has the final word.
    if (tone)
        m_ui->toneSelect->setText(toneSelection().storedToneButtonText());
}

void MixerPartUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    // The text is not used here: the fine tune is stored from the control itself.
    if (widget == m_ui->fineTune)
        storePartFineTune(m_ui->fineTune, m_psDataContainer);
    else
        EditorWidgetBase::storePartValue(widget, value);
}

// Strips stand in part order, so an index in this list is also a part number. Under any other kind
// of editor the list is empty, and joining or spreading then does nothing.
QList<MixerPartUnitWidget *> MixerPartUnitWidget::siblingUnits() const
{
    if (auto *editor = qobject_cast<MixerEditorWidget *>(m_mixerEditor))
        return editor->partUnits();
    return {};
}

QList<EditorPartsMixin *> MixerPartUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    // The DSP line may carry the edit to any strip: one step holds them all.
    QList<PerformancePartControls> siblings;
    for (const MixerPartUnitWidget *unit : siblingUnits())
        siblings.append(unit->sharedControls());
    const QList<EditorPartsMixin *> changed = sharedControls().changedWith(part, siblings);
    // An empty answer means that the shared controls have no say, and the base editor decides.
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

void MixerPartUnitWidget::setPart1ToneAreaWithoutSend(int area)
{
    if (m_part != 0 || !m_psDataContainer || area < 0 || area >= m_ui->tone->count())
        return;
    // Opened before the index is set, because the list emits its change signal from within that
    // call.
    UnsentPartChangeScope unsent(*this);
    m_ui->tone->setCurrentIndex(area);
}

void MixerPartUnitWidget::setPart1DspLineWithoutSend(bool on)
{
    if (m_part != 0 || !m_psDataContainer)
        return;
    UnsentPartChangeScope unsent(*this);
    m_ui->dsp->setState(on);
}

void MixerPartUnitWidget::setPart1234DataWithoutSend(uint part, uint item, const QString &text)
{
    // Gets both this strip's part and the addressed one, as the page's signal reaches the strips
    // of parts 1 to 4 alike.
    sharedControls().storeDataUnsent(*this, m_part, part, item, text);
}

void MixerPartUnitWidget::onSentPsData(dman::sysex::PS::Category category, uint id, BlockNumber blocks, uint)
{
    // Every strip hears the container's signal; the test lets part 1's strip alone report it.
    if (m_part == 0 && PartToneSelection::isPart1Tone(category, id, blocks))
        Q_EMIT part1ToneSent();
}

// Reads the data, not the button. The container must not be null, which callers check beforehand.
bool MixerPartUnitWidget::isLineOn(int part) const
{
    return m_psDataContainer->value(PatchItem::PartLineSelect, {ushort(part)}, 0) != 0;
}

void MixerPartUnitWidget::onChangedPsData(dman::sysex::PS::Category category, uint id, BlockNumber blocks,
                                          uint index)
{
    if (!PartToneSelection::isOwnPartValue(m_part, category, blocks) || !m_psDataContainer)
        return;
    // Reported ahead of the undo test below, so values restored by an undo are passed on too.
    if (m_part < 4)
        Q_EMIT part1234Changed(uint(m_part), id, m_psDataContainer->valueText(int(id), blocks, index));
    const bool masterOn = m_psDataContainer->value(PatchItem::MasterLineSelect, {}, 0) != 0;
    // Switching part 1's line on while the master line is off reports false.
    if (id == uint(PatchItem::PartLineSelect) && blocks == BlockNumber{0})
        Q_EMIT dspStateChangedForTone(masterOn && isLineOn(0));
    // An undo restores every part it recorded by itself.
    if (!masterOn || EditorPartsUndoBufferItem::isApplying() || !isLineOn(m_part))
        return;
    if (id == uint(PatchItem::PartLineSelect))
        joinDspLine(blocks, index);
    else if (dspLineLinkedIds().contains(id))
        spreadOverDspLine(id, blocks, index);
}

// Takes the linked values from the lowest-numbered other part on the line, then stops. If part 4
// joins while parts 2 and 6 are on, it gets part 2's volume, pan and reverb send. With no other
// part on the line it keeps its own.
void MixerPartUnitWidget::joinDspLine(const BlockNumber &blocks, uint index)
{
    const int partCount = int(siblingUnits().size());
    for (int other = 0; other < partCount; ++other) {
        if (other == m_part || !isLineOn(other))
            continue;
        for (uint id : dspLineLinkedIds()) {
            const int value = m_psDataContainer->value(int(id), {ushort(other)}, 0);
            m_psDataContainer->setValue(value, int(id), blocks, index, false);
            reloadWidgetByPsId(id);
        }
        return;
    }
}

// Copies one changed value to every other part on the line. A volume of 90 set on part 2 with
// parts 5 and 7 on is stored in both, and their strips reload it; parts off the line keep theirs.
void MixerPartUnitWidget::spreadOverDspLine(uint id, const BlockNumber &blocks, uint index)
{
    const QList<MixerPartUnitWidget *> strips = siblingUnits();
    const int value = m_psDataContainer->value(int(id), blocks, index);
    for (int other = 0; other < strips.size(); ++other) {
        if (other == m_part || !isLineOn(other))
            continue;
        m_psDataContainer->setValue(value, int(id), {ushort(other)}, 0, false);
        strips.at(other)->reloadWidgetByPsId(id);
    }
}

PartToneSelection MixerPartUnitWidget::toneSelection()
{
    return PartToneSelection(*this, m_part, *m_ui->tone);
}

void MixerPartUnitWidget::setToneNameTextFromToneComboBoxText(const QString &text)
{
    m_ui->toneSelect->setText(toneSelection().buttonText(text));
}

void MixerPartUnitWidget::onToneSelectClicked()
{
    const PartToneSelection selection = toneSelection();
    // An empty result leaves the tone as it is.
    if (const std::optional<PartToneSelection::Choice> chosen = selection.ask())
        selection.select(*chosen);
}

} // namespace kez::ted::gui
