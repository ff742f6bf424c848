/*
 * Converts pans, wave points and tone numbers between editor and instrument forms, and asks the
 * instrument for part 1's tone and timbre type. The conversions are plain arithmetic without
 * state. The timbre query chains two reads, since the tone number found first selects the set
 * number of the second, and its answer is kept in file-level variables while a scope object lives.
 */
#include "samplingfunctions.h"

#include "keyboardcommunicatorted.h"
#include "pstypes.h"

#include <algorithm>

namespace kez::ted::gui {

namespace {

constexpr ushort PartToneNumberId = 105; // tone number of a performance part
constexpr ushort TimbreTypeId = 6;       // timbre type of a tone
constexpr ushort FirstPartBlock = 0;

constexpr uint FirstSamplingTone = 626;
constexpr uint SamplingToneCount = 3;
constexpr ushort SamplingSetNumber = 1;
constexpr ushort WaveParamSetNumber = 10;

// The timbre type kept while a Part1TimbreTypeScope lives; -1: none kept.
int g_timbreTypeScopes = 0;
int g_keptTimbreType = -1;

constexpr int PanCentre = 64;
constexpr int PanMax = 127;
constexpr uint PointOffset = 4;
constexpr int LoopShift = 8;

} // namespace

void stereoPanToChannelPans(uint pan, int *left, int *right)
{
    // Signed, so that p - 63 can go below 0 before it is clamped. Pan 64 gives 1 and 127, pan 0
    // gives 0 and 64, pan 127 gives 64 and 127.
    const int p = int(pan);
    *left = std::max(p - (PanCentre - 1), 0);
    *right = std::min(p + PanCentre, PanMax);
}

int channelPansToStereoPan(int left, int right)
{
    return left + right - PanCentre;
}

uint wavePointFromParameter(bool loopPoint, uint stored)
{
    const uint value = loopPoint ? stored >> LoopShift : stored;
    // The test keeps the unsigned subtraction from wrapping. Point 100 is stored as 204, or as
    // 52224 for a loop point, and both read back as 100.
    return value < PointOffset ? 0 : (value - PointOffset) / 2;
}

uint wavePointToParameter(bool loopPoint, int point)
{
    const uint value = 2 * uint(point) + PointOffset;
    return loopPoint ? value << LoopShift : value;
}

bool isSamplingToneNumber(uint toneNumber)
{
    return toneNumber - FirstSamplingTone < SamplingToneCount; // wraps below 626
}

ushort samplingNumberOfToneNumber(uint toneNumber)
{
    return isSamplingToneNumber(toneNumber) ? SamplingSetNumber : 0;
}

ushort waveParamNumberOfToneNumber(uint toneNumber)
{
    return isSamplingToneNumber(toneNumber) ? WaveParamSetNumber : 0;
}

int queryPart1ToneNumber()
{
    comm::KeyboardCommunicatorTed *communicator = comm::KeyboardCommunicatorTed::instance();
    if (!communicator)
        return -1;
    namespace PS = dman::sysex::PS;
    bool ok = false;
    const int tone = communicator->getParameterValue(PS::Patch, PartToneNumberId, 0, 0,
                                                     {FirstPartBlock}, PS::User, &ok);
    return ok ? tone : -1;
}

int queryPart1TimbreType()
{
    if (g_timbreTypeScopes > 0 && g_keptTimbreType >= 0)
        return g_keptTimbreType;
    const int tone = queryPart1ToneNumber();
    if (tone < 0)
        return -1;
    comm::KeyboardCommunicatorTed *communicator = comm::KeyboardCommunicatorTed::instance();
    namespace PS = dman::sysex::PS;
    bool ok = false;
    const int type = communicator->getParameterValue(PS::Tone, TimbreTypeId, 0, samplingNumberOfToneNumber(uint(tone)),
                                                     {}, PS::User, &ok);
    if (!ok)
        return -1;
    // A failed read has returned before this, so -1 is not kept and the next query inside the
    // scope asks again.
    if (g_timbreTypeScopes > 0)
        g_keptTimbreType = type;
    return type;
}

Part1TimbreTypeScope::Part1TimbreTypeScope()
{
    ++g_timbreTypeScopes;
}

Part1TimbreTypeScope::~Part1TimbreTypeScope()
{
    if (--g_timbreTypeScopes == 0)
        g_keptTimbreType = -1;
}

void forgetPart1TimbreType()
{
    g_keptTimbreType = -1;
}

int keptPart1TimbreType()
{
    return g_keptTimbreType;
}

} // namespace kez::ted::gui
