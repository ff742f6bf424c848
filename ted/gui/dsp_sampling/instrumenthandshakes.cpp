/*
 * Brings the connected instrument into the state that sampling or DSP editing needs, by writing
 * and reading its system parameters through the shared communicator. Each sequence first writes a
 * mode request, then reads the mode, and sends user-interface events only if the answer calls for
 * them. prepareSamplingWave() builds on ensureInstrumentUiMode(), while the DSP preparation stands
 * alone and reports no result. Without a communicator nothing is sent.
 */
#include "instrumenthandshakes.h"

#include "dspsamplinglogging.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "pstypes.h"
#include "samplingfunctions.h"

#include <optional>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using comm::KeyboardCommunicatorTed;

// The instrument's user-interface parameters (System category).
constexpr ushort LoadSamplingWaveToRamId = 63;
constexpr ushort UiModeId = 64;
constexpr ushort UiModeGetId = 65;
constexpr ushort UiSelectedModeStateId = 66;
constexpr ushort UiEventId = 67;
constexpr ushort UiEventParam1Id = 68;
constexpr ushort UiEventParam2Id = 69;

constexpr int SamplingUiMode = 5;
constexpr int SamplingUiState = 0;
constexpr int StepEvent = 42;
constexpr int StepCount = 10;
constexpr int StepSettleMs = 500;
constexpr int WaveLoadMs = 2000;

// Written to UiModeGetId ahead of the DSP mode check; the sampling sequence writes 0 there.
constexpr int DspEditModeRequest = 3;
constexpr int DspEditEvent = 15;
constexpr int DspEditFirstMode = 16;
constexpr int DspEditSecondMode = 17;

constexpr ushort WaveFormatId = 4;       // WaveParam: 2 = the sampled wave is in RAM
constexpr int WaveInRam = 2;

void sendSystem(KeyboardCommunicatorTed &communicator, ushort id, int value)
{
    communicator.sendParameterValue(PS::System, id, value, 0, 0, {}, PS::User);
}

void wait(KeyboardCommunicatorTed &communicator, int ms)
{
    communicator.registerWait(ms, KeyboardCommunicatorTed::ParameterLevel);
}

std::optional<int> read(KeyboardCommunicatorTed &communicator, int category, ushort id, ushort number = 0,
                        const QVector<ushort> &blocks = {})
{
    bool ok = false;
    const int value = communicator.getParameterValue(category, id, 0, number, blocks, PS::User, &ok);
    // The value counts only when ok is set; an empty optional keeps a failed read apart from a
    // real 0.
    if (!ok) {
        qCDebug(lcDspSampling) << "no answer to the read of" << category << id;
        return std::nullopt;
    }
    return value;
}

// Asks for fresh mode values, then reads mode and state; nullopt on a failed read.
std::optional<std::pair<int, int>> readUiMode(KeyboardCommunicatorTed &communicator)
{
    sendSystem(communicator, UiModeGetId, 0);
    const std::optional<int> mode = read(communicator, PS::System, UiModeId);
    if (!mode)
        return std::nullopt;
    const std::optional<int> state = read(communicator, PS::System, UiSelectedModeStateId);
    if (!state)
        return std::nullopt;
    return std::make_pair(*mode, *state);
}

bool hasUiModeControl()
{
    const dman::data::KeyboardInfo *info = dman::data::currentKeyboardInfo();
    // Missing keyboard information counts as having no mode control.
    return info && info->hasUimControl();
}

} // namespace

bool ensureInstrumentUiMode()
{
    KeyboardCommunicatorTed *communicator = KeyboardCommunicatorTed::instance();
    if (!communicator || !hasUiModeControl())
        return false;
    const auto before = readUiMode(*communicator);
    if (!before)
        return false;
    // Mode and state must both match: mode 5 with state 1 still goes through the steps below.
    if (*before == std::make_pair(SamplingUiMode, SamplingUiState))
        return true;

    // Both event parameters are written before the event that goes with them, so they are in place
    // when it arrives.
    sendSystem(*communicator, UiEventParam1Id, 0);
    sendSystem(*communicator, UiEventParam2Id, 0);
    for (int step = 0; step < StepCount; ++step)
        sendSystem(*communicator, UiEventId, StepEvent);
    // One wait follows all ten events, so the mode is read back only after the instrument has had
    // time to settle.
    wait(*communicator, StepSettleMs);

    // The state is asked only once the mode is right.
    sendSystem(*communicator, UiModeGetId, 0);
    const std::optional<int> mode = read(*communicator, PS::System, UiModeId);
    // An empty optional differs from every number, so a failed read ends here as false too; the
    // state comparison below works the same way.
    if (mode != SamplingUiMode)
        return false;
    return read(*communicator, PS::System, UiSelectedModeStateId) == SamplingUiState;
}

bool prepareSamplingWave()
{
    KeyboardCommunicatorTed *communicator = KeyboardCommunicatorTed::instance();
    if (!communicator)
        return false;
    const int tone = queryPart1ToneNumber();
    // The sign is checked before the conversion to uint, which would turn -1 into a huge tone
    // number.
    if (tone < 0)
        return false;
    const ushort number = waveParamNumberOfToneNumber(uint(tone));
    const std::optional<int> format = read(*communicator, PS::WaveParam, WaveFormatId, number);
    if (!format)
        return false;
    // A wave already in RAM needs neither the mode change nor the two-second wait.
    if (*format == WaveInRam)
        return true;
    // The load is requested only after the mode and state have been confirmed.
    if (!ensureInstrumentUiMode())
        return false;

    // The request is written twice, with the wait in between. Neither write decides the result:
    // true means that the format read back afterwards is 2.
    sendSystem(*communicator, LoadSamplingWaveToRamId, 0);
    wait(*communicator, WaveLoadMs);
    sendSystem(*communicator, LoadSamplingWaveToRamId, 0);
    return read(*communicator, PS::WaveParam, WaveFormatId, number) == WaveInRam;
}

void prepareInstrumentUiForDspEdit()
{
    KeyboardCommunicatorTed *communicator = KeyboardCommunicatorTed::instance();
    if (!communicator)
        return;
    sendSystem(*communicator, UiModeGetId, DspEditModeRequest);
    // A failed read becomes 0, which is neither 16 nor 17, so the function returns without sending
    // an event.
    const int mode = read(*communicator, PS::System, UiModeId).value_or(0);
    if (mode != DspEditFirstMode && mode != DspEditSecondMode)
        return;
    // A failed read becomes -1, which matches neither accepted state.
    const int state = read(*communicator, PS::System, UiSelectedModeStateId).value_or(-1);
    // Each mode has its own state: 16 goes with 0 and 17 with 1. Mode 16 with state 1, for
    // example, sends nothing.
    if ((mode == DspEditFirstMode && state == 0) || (mode == DspEditSecondMode && state == 1)) {
        sendSystem(*communicator, UiEventParam1Id, 0);
        sendSystem(*communicator, UiEventParam2Id, 0);
        sendSystem(*communicator, UiEventId, DspEditEvent);
    }
}

} // namespace kez::ted::gui
