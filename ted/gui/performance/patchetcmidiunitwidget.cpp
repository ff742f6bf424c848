/*
 * Binds the MIDI routing controls of one part, using the part number, counted from 0, as the block
 * of every key. setupParts() enters the part's own channel defaults and then registers the
 * controls, so the data container has to be set by then. Storing a value can also send messages to
 * the instrument, when it turns the generator output off.
 */
#include "patchetcmidiunitwidget.h"

#include "keyboardcommunicatorted.h"
#include "patchitemids.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "ui_patchetcmidiunitwidget.h"

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// A copy of the item's attribute record with another default value.
PsParameterAttrib midiChannelAttribWithDefault(int item, int defaultValue)
{
    // A copy by value: the category's table is shared by all parts and must keep its own default.
    PsParameterAttrib attrib = PsGetCategoryInfo(PS::Patch).attribs[item];
    attrib.defaultValue = quint32(defaultValue);
    return attrib;
}

} // namespace

PatchEtcMidiUnitWidget::PatchEtcMidiUnitWidget(int part, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchEtcMidiUnitWidget)
    , m_part(part)
{
    m_ui->setupUi(this);
}

PatchEtcMidiUnitWidget::~PatchEtcMidiUnitWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchEtcMidiUnitWidget::psCategory() const
{
    return PS::Patch;
}

QList<QPair<int, EditorPartsMixin *>> PatchEtcMidiUnitWidget::boundParts() const
{
    const Ui::PatchEtcMidiUnitWidget &ui = *m_ui;
    return {
        {PatchItem::MidiGeneratorOut, ui.genOut},
        {PatchItem::MidiPortOut, ui.midiOut},
        {PatchItem::MidiUsbOut, ui.usbOut},
        {PatchItem::MidiOutChannel, ui.extOutCh},
        {PatchItem::MidiInChannel, ui.extInCh},
    };
}

void PatchEtcMidiUnitWidget::setupParts()
{
    m_ui->partBase->setTitle(tr("Part %1").arg(m_part + 1));
    // Done before the controls are registered, so that whatever reads an attribute from then on
    // finds this part's default.
    overrideChannelDefaults();
    const BlockNumber block{ushort(m_part)};
    for (const auto &[item, part] : boundParts())
        registerParts(part, uint(item), block, 0);
}

// Part n sends on channel n + 1 (value n) and receives on it (value n + 1,
// as value 0 is "Off").
void PatchEtcMidiUnitWidget::overrideChannelDefaults() const
{
    const BlockNumber block{ushort(m_part)};
    // The key contains the block, so each part has its own override. Part 3 gets 3 as its send
    // default and 4 as its receive default.
    data::PsDataContainer::setAttribOverride(m_psDataContainer->key(PatchItem::MidiOutChannel, block, 0),
                                             midiChannelAttribWithDefault(PatchItem::MidiOutChannel, m_part));
    data::PsDataContainer::setAttribOverride(m_psDataContainer->key(PatchItem::MidiInChannel, block, 0),
                                             midiChannelAttribWithDefault(PatchItem::MidiInChannel, m_part + 1));
}

void PatchEtcMidiUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    // Stored first: the test below reads the state of the control, not the value passed in.
    EditorWidgetBase::storePartValue(widget, value);
    if (widget != m_ui->genOut || !m_ui->genOut->isOff())
        return;
    comm::KeyboardCommunicatorTed *communicator = data::PsDataContainer::communicator();
    if (!communicator)
        return;
    // The part number serves as the channel here, whatever channel is chosen in extOutCh.
    communicator->sendAllSoundOff(m_part);
    communicator->sendResetAllControllers(m_part);
}

QString PatchEtcMidiUnitWidget::defaultValueOfParts(EditorPartsMixin *part)
{
    if (part != m_ui->extOutCh || !m_psDataContainer)
        return EditorWidgetBase::defaultValueOfParts(part);
    // The default text is made from the raw value m_part. The other controls, extInCh among them,
    // take the base class's answer, as does this one without a container.
    return m_psDataContainer->valueToText(PS::Patch, PatchItem::MidiOutChannel, m_part, {ushort(m_part)}, 0);
}

} // namespace kez::ted::gui
