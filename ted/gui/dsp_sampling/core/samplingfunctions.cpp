#include "samplingfunctions.h"

#include "keyboardcommunicatorted.h"
#include "pstypes.h"

namespace kez::ted::gui {

namespace {

constexpr ushort PartToneNumberId = 105; // tone number of a performance part
constexpr ushort TimbreTypeId = 6;       // timbre type of a tone
constexpr ushort FirstPartBlock = 0;

// The user-sampling tones keep their tone parameters under set number 1.
constexpr uint FirstSamplingTone = 626;
constexpr uint SamplingToneCount = 3;
constexpr ushort SamplingToneSetNumber = 1;

ushort toneSetNumber(uint toneNumber)
{
    return toneNumber - FirstSamplingTone < SamplingToneCount ? SamplingToneSetNumber : 0;
}

} // namespace

int queryPart1TimbreType()
{
    comm::KeyboardCommunicatorTed *communicator = comm::KeyboardCommunicatorTed::instance();
    if (!communicator)
        return -1;
    namespace PS = dman::sysex::PS;
    bool ok = false;
    const int tone = communicator->getParameterValue(PS::Patch, PartToneNumberId, 0, 0,
                                                     {FirstPartBlock}, PS::User, &ok);
    if (!ok)
        return -1;
    const int type = communicator->getParameterValue(PS::Tone, TimbreTypeId, 0, toneSetNumber(uint(tone)),
                                                     {}, PS::User, &ok);
    return ok ? type : -1;
}

} // namespace kez::ted::gui
