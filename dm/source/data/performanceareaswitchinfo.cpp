/*
 * Reads which performance is in use and switches to another by MIDI messages. Entries share one
 * numbering, presets at 0 to 99 and user areas from 100 on, and both readCurrent() and switchTo()
 * split it at PerformancePresetCount. switchTo() first asks the instrument for its mode and
 * channel, then hands the communicator a wait, one of two message sequences and a second wait. The
 * wait times are process-wide atomics set through setSwitchWaits().
 */
#include "performanceareaswitchinfo.h"

#include "keyboardcommunicatorted.h"
#include "pstypes.h"

#include <QByteArray>

#include <atomic>

namespace kez::dman::data {

namespace {

constexpr int PerformancePresetCount = 100;
constexpr ushort ProgramChangeEnableId = 64;
constexpr ushort BasicChannelId = 69;
constexpr int MaxDataByte = 0x7F;

constexpr char ControlChange = char(0xB0);
constexpr char ProgramChange = char(0xC0);

// Controller numbers and values of the two switch sequences.
constexpr char NrpnMsb = 99;
constexpr char NrpnLsb = 98;
constexpr char DataEntryMsb = 6;
constexpr char DataEntryLsb = 38;
constexpr char RpnLsb = 100;
constexpr char RpnMsb = 101;
constexpr char PerformanceNrpnMsb = 36;
constexpr char NullRpn = 127;
constexpr char PresetNrpnBank = 0;
constexpr char UserNrpnBank = 64;
constexpr char BankSelectMsb = 0;
constexpr char BankSelectLsb = 32;
constexpr char PresetBank = 112;
constexpr char UserBank = 113;

using Communicator = ted::comm::KeyboardCommunicatorTed;

std::atomic<int> g_waitBeforeMs{PerformanceAreaSwitchInfo::DefaultWaitBeforeMs};
std::atomic<int> g_waitAfterMs{PerformanceAreaSwitchInfo::DefaultWaitAfterMs};

// The channel must be 0 to 15, since it is added into the low half of the status byte: channel 3
// gives 0xB3. The explicit length keeps zero data bytes, which would end a C string.
QByteArray controlChange(int channel, char controller, char value)
{
    const char bytes[] = {char(ControlChange + channel), controller, value};
    return QByteArray(bytes, sizeof bytes);
}

} // namespace

// switchTo() reads these values when it registers its waits, so a change affects later switches
// only.
void PerformanceAreaSwitchInfo::setSwitchWaits(int beforeMs, int afterMs)
{
    g_waitBeforeMs = beforeMs;
    g_waitAfterMs = afterMs;
}

int PerformanceAreaSwitchInfo::psCategory() const
{
    return sysex::PS::Spec;
}

ushort PerformanceAreaSwitchInfo::parameterId() const
{
    return 0;
}

int PerformanceAreaSwitchInfo::psNumberOfArea(int n) const
{
    return n;
}

// The kind of data being switched, Patch, as opposed to the Spec set that psCategory() names.
int PerformanceAreaSwitchInfo::dataCategoryNumber() const
{
    return sysex::PS::Patch;
}

bool PerformanceAreaSwitchInfo::readCurrent(int *memoryType, int *number) const
{
    const int value = readCurrentValue();
    if (value < 0)
        return false;
    // Value 99 is preset 99, while 100 is user area 0 and 105 user area 5.
    if (value < PerformancePresetCount)
        storeEntry(memoryType, number, PresetMemory, value);
    else
        storeEntry(memoryType, number, UserMemory, value - PerformancePresetCount);
    return true;
}

bool PerformanceAreaSwitchInfo::isSwitchable() const
{
    return true;
}

bool PerformanceAreaSwitchInfo::hasSwitchAction() const
{
    return true;
}

void PerformanceAreaSwitchInfo::switchTo(int value)
{
    Communicator *communicator = Communicator::instance();
    const bool preset = value < PerformancePresetCount;
    const int entry = preset ? value : value - PerformancePresetCount;
    // An entry beyond one data byte would put a status byte into the stream.
    if (!communicator || entry < 0 || entry > MaxDataByte)
        return;

    // A failed read counts as 0: channel 0 and the bank-and-program path.
    const int programChangeEnabled =
        communicator->getParameterValue(sysex::PS::Spec, ProgramChangeEnableId, 0, 0, {}, sysex::PS::User);
    // The mask keeps the channel within 0 to 15, so that adding it cannot turn the status byte
    // into another message type.
    const int channel =
        communicator->getParameterValue(sysex::PS::Spec, BasicChannelId, 0, 0, {}, sysex::PS::User) & 0x0F;
    const char entryByte = char(entry);

    communicator->registerWait(g_waitBeforeMs, Communicator::ParameterLevel);
    if (programChangeEnabled != 0) {
        // The parameter number has to be selected before the data entry bytes that apply to it.
        // User area 5, value 105, sends 64 as the high data byte and 5 as the low one.
        communicator->sendMidiMessage(controlChange(channel, NrpnMsb, PerformanceNrpnMsb));
        communicator->sendMidiMessage(controlChange(channel, NrpnLsb, 0));
        communicator->sendMidiMessage(
            controlChange(channel, DataEntryMsb, preset ? PresetNrpnBank : UserNrpnBank));
        communicator->sendMidiMessage(controlChange(channel, DataEntryLsb, entryByte));
        // Selecting the null parameter closes the sequence, so that later data entry messages do
        // not change this one.
        communicator->sendMidiMessage(controlChange(channel, RpnMsb, NullRpn));
        communicator->sendMidiMessage(controlChange(channel, RpnLsb, NullRpn));
    } else {
        // The bank select pair must precede the program change, which is what makes a selected
        // bank take effect. Value 105 sends bank 113, then program 5.
        communicator->sendMidiMessage(
            controlChange(channel, BankSelectMsb, preset ? PresetBank : UserBank));
        communicator->sendMidiMessage(controlChange(channel, BankSelectLsb, 0));
        const char program[] = {char(ProgramChange + channel), entryByte};
        communicator->sendMidiMessage(QByteArray(program, sizeof program));
    }
    communicator->registerWait(g_waitAfterMs, Communicator::ParameterLevel);
}

} // namespace kez::dman::data
