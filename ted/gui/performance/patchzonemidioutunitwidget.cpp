/*
 * Shows and edits what one zone sends over MIDI, with six controls bound to four stored items
 * because the three send switches share one packed number. Loading unpacks that number into the
 * switches; storing first brings the partner switch into line, then packs the three states and
 * writes the whole number. The bank and program numbers take the base class's path, as do the
 * switches while there is no data container.
 */
#include "patchzonemidioutunitwidget.h"

#include "editorpartsilluminatedswitchbutton.h"
#include "patchitemids.h"
#include "performanceitemstrings.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "pstypes.h"
#include "ui_patchzonemidioutunitwidget.h"
#include "writeblockscope.h"

#include <utility>

namespace kez::ted::gui {

namespace {

// With the mixer and the bank on, the packed number is 4 | 2 = 6; with the mixer and only the
// program change on, it is 4 | 1 = 5.
constexpr int kZoneMidiMixerBit = 0x4;
constexpr int kZoneMidiSelectMask = 0x3;
constexpr int kZoneMidiProgramOnly = 1;
constexpr int kZoneMidiBankAndProgram = 2;

} // namespace

PatchZoneMidiOutUnitWidget::PatchZoneMidiOutUnitWidget(int zone, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchZoneMidiOutUnitWidget)
    , m_zone(zone)
{
    m_ui->setupUi(this);
}

PatchZoneMidiOutUnitWidget::~PatchZoneMidiOutUnitWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchZoneMidiOutUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

void PatchZoneMidiOutUnitWidget::setupParts()
{
    using namespace PatchItem;
    // The three switches are registered under one item id, so the id cannot tell them apart from
    // each other; the code compares widget pointers instead.
    const std::pair<EditorPartsMixin *, uint> bindings[] = {
        {m_ui->mixer, MultiFunctionKeyTarget},         {m_ui->bank, MultiFunctionKeyTarget},
        {m_ui->programChange, MultiFunctionKeyTarget}, {m_ui->bankMsb, MultiFunctionKeyIndex2},
        {m_ui->bankLsb, MultiFunctionKeyIndex1},       {m_ui->programNumber, MultiFunctionKeyIndex3},
    };
    const QVector<ushort> block{ushort(m_zone)};
    for (const auto &[part, id] : bindings)
        registerParts(part, id, block, 0);
    m_ui->base->setTitle(tr("Zone %1").arg(m_zone + 1));
}

void PatchZoneMidiOutUnitWidget::registerItemStrings()
{
    using data::PsItemStringTable;
    const QStringList bankNumbers = formattedNumberTexts(0, 127, "%d");
    PsItemStringTable::setItems(dman::sysex::PS::Patch, PatchItem::MultiFunctionKeyIndex2, bankNumbers);
    PsItemStringTable::setItems(dman::sysex::PS::Patch, PatchItem::MultiFunctionKeyIndex1, bankNumbers);
    // The values are the positions of the texts, so program "1" stands for a stored 0 and "128"
    // for 127.
    PsItemStringTable::setItems(dman::sysex::PS::Patch, PatchItem::MultiFunctionKeyIndex3,
                                formattedNumberTexts(1, 128, "%d"));
}

bool PatchZoneMidiOutUnitWidget::isSendSwitch(const QWidget *widget) const
{
    return widget == m_ui->mixer || widget == m_ui->bank || widget == m_ui->programChange;
}

void PatchZoneMidiOutUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (!m_psDataContainer || !isSendSwitch(part->widget())) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    // The three switches have the same item and block, so the key of whichever one was passed
    // reads the number for them all.
    showSendSwitches(m_psDataContainer->value(part->psDataKey(m_psDataContainer)));
}

// Bits 0-1 of 3 are no valid choice and show both select switches dark.
void PatchZoneMidiOutUnitWidget::showSendSwitches(int packed)
{
    WriteBlockScope shown(m_psDataContainer);
    const int select = packed & kZoneMidiSelectMask;
    // A stored 5 lights the mixer and program change; 6 lights all three; 7 lights only the mixer.
    m_ui->mixer->setState(packed & kZoneMidiMixerBit);
    m_ui->programChange->setState(select == kZoneMidiProgramOnly || select == kZoneMidiBankAndProgram);
    m_ui->bank->setState(select == kZoneMidiBankAndProgram);
}

// Bank on needs the program change on; program change off takes the bank off.
void PatchZoneMidiOutUnitWidget::switchPartnerAlong(const QWidget *changed)
{
    WriteBlockScope partner(m_psDataContainer);
    // Two edits need a partner. Switching the bank off leaves the program change on, and switching
    // the program change on leaves the bank off, since both results are valid choices.
    if (changed == m_ui->bank && m_ui->bank->state())
        m_ui->programChange->setState(true);
    else if (changed == m_ui->programChange && !m_ui->programChange->state())
        m_ui->bank->setState(false);
}

int PatchZoneMidiOutUnitWidget::packedSendSwitches() const
{
    // The bank is tested first because 2 already includes the program change.
    const int select = m_ui->bank->state() ? kZoneMidiBankAndProgram
                       : m_ui->programChange->state() ? kZoneMidiProgramOnly
                                                      : 0;
    return (m_ui->mixer->state() ? kZoneMidiMixerBit : 0) | select;
}

void PatchZoneMidiOutUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (!m_psDataContainer || !isSendSwitch(widget)) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    // This must come before packing, which reads the switches and not `value`. With 6 stored,
    // switching the program change off would otherwise still find the bank on and pack 6 again.
    switchPartnerAlong(widget);
    m_psDataContainer->setValue(packedSendSwitches(), PatchItem::MultiFunctionKeyTarget, {ushort(m_zone)}, 0, true);
}

} // namespace kez::ted::gui
