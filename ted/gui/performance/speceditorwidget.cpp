/*
 * Edits the instrument's settings, binding most controls straight to one item each and leaving
 * their loading and storing to the base class. The seven filter switches are the exception: they
 * share one mask item, and a list of switch and bit pairs, filled in setupParts, tells which bit
 * each one shows. Loading picks one bit out of the stored mask, while storing rebuilds the mask
 * from the switches and the untouched bits. The value texts are installed separately, some with
 * explicit values where position alone would not match the stored number.
 */
#include "speceditorwidget.h"

#include "editorpartsilluminatedswitchbutton.h"
#include "keyboardcommunicatorted.h"
#include "performanceitemstrings.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "specitemids.h"
#include "ui_speceditorwidget.h"

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

constexpr int kSpecMidiChannelCount = 16;
// The bits of the filter mask that the page's switches edit (0 to 6).
constexpr quint32 kSpecFilterSwitchBits = 0x7F;

// A value-text table whose values are the texts' positions from 0.
struct SpecFixedTexts
{
    int item;
    // The longest table fills all five places, so a longer one needs a wider array; unused places
    // are null.
    std::array<const char *, 5> texts; // null-terminated when shorter
};

// The order of the texts is the stored value: for the sync mode, "Off" is 0, "Master" 1 and
// "Slave" 2. The array size must follow the number of tables, since a spare element would be item
// 0 with an empty list.
constexpr std::array<SpecFixedTexts, 7> kSpecFixedTexts{{
    {SpecItem::StartUpItem, {"Performance", "Tone", "Step Sequencer"}},
    {SpecItem::UsbOutSelect, {"Keyboard", "MIDI IN"}},
    {SpecItem::MidiOutSelect, {"Keyboard", "MIDI IN", "USB IN"}},
    {SpecItem::SyncMode, {"Off", "Master", "Slave"}},
    {SpecItem::PhrasePrecount, {"Off", "1 Measure", "2 Measure"}},
    {SpecItem::PhraseEndQuantize, {"Off", "1 Measure", "4th Note", "8th Note"}},
    {SpecItem::PhraseNoteQuantize, {"Off", "8th Note", "8th Note Triplets", "16th Note", "16th Note Triplets"}},
}};

QStringList specTextList(const std::array<const char *, 5> &texts)
{
    QStringList list;
    for (const char *text : texts) {
        if (text)
            list << QString::fromLatin1(text);
    }
    return list;
}

// The master tune in Hz with one decimal, for every raw value of the
// parameter; the display offset is the raw value of 440.0 Hz.
void setSpecTuneItems()
{
    const PsParameterAttrib &attrib = PsGetParameterAttrib(PS::Spec, SpecItem::MasterTune);
    QStringList texts;
    QList<int> values;
    for (quint32 raw = attrib.min; raw <= attrib.max; ++raw) {
        // The casts come before the subtraction so that a raw value below the offset gives a
        // negative difference instead of wrapping. At the offset itself the result is 4400, shown
        // as "440.0"; six steps below it is 4394, "439.4".
        const int tenths = int(raw) - int(attrib.displayOffset) + 4400;
        texts << QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
        values << int(raw);
    }
    data::PsItemStringTable::setItems(PS::Spec, SpecItem::MasterTune, texts, values);
}

// "2/4" to "8/4", then "2/8" to "16/8"; the values start at 1.
void setSpecPhraseBeatItems()
{
    // The first seven texts take values 1 to 7 and the other fifteen 8 to 22, so "2/8" is 8, "6/8"
    // is 12 and "16/8" is 22.
    const QStringList texts = formattedNumberTexts(2, 8, "%d/4") + formattedNumberTexts(2, 16, "%d/8");
    QList<int> values;
    for (int value = 1; value <= texts.size(); ++value)
        values << value;
    data::PsItemStringTable::setItems(PS::Spec, SpecItem::PhraseBeat, texts, values);
}

// "1" to "16" for the ids 0 to 15, "All" for the id every instrument answers to.
void setSpecDeviceIdItems()
{
    QList<int> values;
    for (int id = 0; id < 16; ++id)
        values << id;
    // "All" is the 17th text but stands for 127, which is why this table needs explicit values.
    // Texts and values must stay equal in number.
    values << SpecItem::DeviceIdAll;
    data::PsItemStringTable::setItems(PS::Spec, SpecItem::DeviceId,
                                      formattedNumberTexts(1, 16, "%d") << QStringLiteral("All"), values);
}

} // namespace

SpecEditorWidget::SpecEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::SpecEditorWidget)
{
    m_ui->setupUi(this);
    // This affects only what is shown; setupParts still binds the sync mode control.
    m_ui->syncModeBase->hide();
}

SpecEditorWidget::~SpecEditorWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category SpecEditorWidget::psCategory() const
{
    return PS::Spec;
}

void SpecEditorWidget::setupParts()
{
    const Ui::SpecEditorWidget &ui = *m_ui;
    registerSpecParts({
        {ui.masterFine, SpecItem::MasterTune},
        {ui.masterCoarse, SpecItem::MasterCoarseTune},
        {ui.transpose, SpecItem::Transpose},
        {ui.octaveShift, SpecItem::OctaveShift},
        {ui.lcdContrast, SpecItem::LcdContrast},
        {ui.startUp, SpecItem::StartUpItem},
        {ui.localControl, SpecItem::LocalControl},
        {ui.apo, SpecItem::AutoPowerOff},
        {ui.deviceId, SpecItem::DeviceId},
        {ui.basicChannel, SpecItem::BasicChannel},
        {ui.midiOutSelect, SpecItem::MidiOutSelect},
        {ui.usbOutSelect, SpecItem::UsbOutSelect},
        {ui.syncMode, SpecItem::SyncMode},
        {ui.midiIn, SpecItem::MidiInEnable},
        {ui.usbIn, SpecItem::UsbInEnable},
        {ui.nrpnPerformance, SpecItem::PerformanceNrpn},
        {ui.nrpnStepSequencer, SpecItem::StepSequencerNrpn},
        {ui.nrpnPhrase, SpecItem::PhraseNrpn},
        {ui.nrpnArpeggio, SpecItem::ArpeggioNrpn},
    });

    // The position in this list is the mask bit, from the step sequencer at bit 0 to the equaliser
    // at bit 6, so reordering it changes what the switches edit. A further switch also needs its
    // bit in kSpecFilterSwitchBits; without it the stored bit would be kept and could not be
    // switched off.
    const QList<EditorPartsIlluminatedSwitchButton *> filters{
        ui.performanceFilterStepSequncer, ui.performanceFilterArpeggio, ui.performanceFilterPhrase,
        ui.performanceFilterTempo,        ui.performanceFilterReverb,   ui.performanceFilterChorus,
        ui.performanceFilterEq,
    };
    for (int bit = 0; bit < filters.size(); ++bit)
        registerPatchFilterSwitch(filters.at(bit), bit);
    // These two switches are hidden and not registered, so they neither load nor store a bit.
    ui.performanceFilterLooper->hide();
    ui.performanceFilterMfk->hide();

    registerSpecParts({
        {ui.phraseGuide, SpecItem::PhraseGuide},
        {ui.phrasePrecount, SpecItem::PhrasePrecount},
        {ui.phraseBeat, SpecItem::PhraseBeat},
        {ui.phraseEndQuantize, SpecItem::PhraseEndQuantize},
        {ui.phraseNoteQuantize, SpecItem::PhraseNoteQuantize},
    });
}

void SpecEditorWidget::registerSpecParts(const QList<QPair<EditorPartsMixin *, int>> &parts)
{
    for (const auto &[part, item] : parts)
        registerParts(part, uint(item), {}, 0);
}

void SpecEditorWidget::registerPatchFilterSwitch(EditorPartsIlluminatedSwitchButton *button, int bit)
{
    // All filter switches get the same item id; only the pair added below links a switch to its
    // bit.
    registerParts(button, uint(SpecItem::PatchFilter), {}, 0);
    m_patchFilterSwitches.append({button, bit});
}

void SpecEditorWidget::registerItemStrings()
{
    setSpecTuneItems();
    for (const SpecFixedTexts &table : kSpecFixedTexts)
        data::PsItemStringTable::setItems(PS::Spec, table.item, specTextList(table.texts));
    data::PsItemStringTable::setItems(PS::Spec, SpecItem::BasicChannel, formattedNumberTexts(1, 16, "%d"));
    setSpecDeviceIdItems();
    setSpecPhraseBeatItems();
}

// Gives 0, with no filter bit set, when there is no container or the stored text is not a decimal
// number.
quint32 SpecEditorWidget::storedPatchFilterMask() const
{
    if (!m_psDataContainer)
        return 0;
    bool ok = false;
    const quint32 mask = m_psDataContainer->valueText(SpecItem::PatchFilter, {}, 0).toUInt(&ok, 10);
    return ok ? mask : 0;
}

// The bits no switch shows (the hidden filters among them) stay as stored.
quint32 SpecEditorWidget::patchFilterMaskFromSwitches() const
{
    // With 0x185 stored, clearing the switch bits leaves 0x180; if only the tempo switch (bit 3)
    // is on, the result is 0x188.
    quint32 mask = storedPatchFilterMask() & ~kSpecFilterSwitchBits;
    for (const auto &[button, bit] : m_patchFilterSwitches) {
        // Any number but 0 counts as on, because loadPartValue sets a switch to the weight of its
        // bit, not to 1.
        if (button->valueString().toUInt(nullptr, 10) != 0)
            mask |= 1u << bit;
    }
    return mask;
}

void SpecEditorWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (!m_psDataContainer)
        return;
    // `value` belongs to one switch, so the base class would write it over the whole mask. The
    // mask is rebuilt from the switches instead, which must already show their new states.
    if (EditorPartsMixin::psIdOf(widget) == uint(SpecItem::PatchFilter) && dynamic_cast<EditorPartsMixin *>(widget)) {
        // Every switch shares the mask's key.
        m_ui->performanceFilterArpeggio->setPsDataValue(m_psDataContainer,
                                                        QString::number(patchFilterMaskFromSwitches()));
        return;
    }
    // The setting is stored before the channels are silenced. The test below reads the switch
    // itself, and switching local control on sends nothing more.
    EditorWidgetBase::storePartValue(widget, value);
    if (widget == m_ui->localControl && m_ui->localControl->isOff())
        silenceAllChannels();
}

void SpecEditorWidget::silenceAllChannels() const
{
    // The communicator is reached through the container class, not this editor's own container;
    // without one, nothing is sent.
    comm::KeyboardCommunicatorTed *communicator = data::PsDataContainer::communicator();
    if (!communicator)
        return;
    for (int channel = 0; channel < kSpecMidiChannelCount; ++channel) {
        communicator->sendAllSoundOff(channel);
        communicator->sendResetAllControllers(channel);
    }
}

int SpecEditorWidget::patchFilterBitOf(const EditorPartsMixin *part) const
{
    // Bit 0 is a valid result, so callers must test for a negative number, not for zero.
    for (const auto &[button, bit] : m_patchFilterSwitches) {
        if (button == part)
            return bit;
    }
    return -1;
}

void SpecEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    const int bit = patchFilterBitOf(part);
    if (bit < 0) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    // The switch receives the weight of its bit: for bit 4 that is "16" when set and "0" when
    // clear.
    part->setValueFromString(QString::number(storedPatchFilterMask() & (1u << bit)));
}

QString SpecEditorWidget::defaultValueOfParts(EditorPartsMixin *part)
{
    const int bit = patchFilterBitOf(part);
    if (bit < 0 || !m_psDataContainer)
        return EditorWidgetBase::defaultValueOfParts(part);
    // The result is a whole mask, unlike the single bit that loadPartValue shows. With 0x05 stored
    // and a default of 0x7F, the switch of bit 1 gives (0x05 & ~0x02) | 0x02 = 0x07, so the other
    // filters keep their stored state.
    const quint32 own = 1u << bit;
    const auto defaultMask = quint32(m_psDataContainer->defaultValue(part->psDataKey(m_psDataContainer)));
    return QString::number((storedPatchFilterMask() & ~own) | (defaultMask & own));
}

} // namespace kez::ted::gui
