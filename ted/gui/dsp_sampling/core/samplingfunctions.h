#pragma once

#include <QtGlobal>

namespace kez::ted::gui {

// Pans run from 0 to 127 with the centre at 64. A stereo sampling split has one
// pan; the instrument stores a pan for each channel: left = max(p - 63, 0),
// right = min(p + 64, 127). The two conversions invert each other for 0..127.
void stereoPanToChannelPans(uint pan, int *left, int *right);
// left + right - 64, not clamped.
int channelPansToStereoPan(int left, int right);

// A start or end point p (in samples) is stored as 2p + 4, a loop point as
// (2p + 4) shifted left by 8 bits. Stored values below 4 give point 0.
uint wavePointFromParameter(bool loopPoint, uint stored);
uint wavePointToParameter(bool loopPoint, int point);

// The user-sampling tones are 626, 627 and 628.
bool isSamplingToneNumber(uint toneNumber);
// The set number of a tone's sampling and tone parameters: 1 for a
// user-sampling tone, else 0.
ushort samplingNumberOfToneNumber(uint toneNumber);
// The set number of a tone's wave parameters: 10 for a user-sampling tone,
// else 0.
ushort waveParamNumberOfToneNumber(uint toneNumber);

// Reads from the instrument the tone number of performance part 1 (set number
// 0). Synchronous; -1 when the read fails.
int queryPart1ToneNumber();

// Reads from the instrument the tone number of performance part 1 and then that
// tone's timbre type (5 is a synth timbre). Synchronous; -1 when a read fails.
// Inside a Part1TimbreTypeScope the first type read is reused.
int queryPart1TimbreType();

// One operation on the instrument (selecting, sending, receiving data): the
// editors it loads ask the part-1 timbre type many times, and the instrument
// is asked once. Scopes nest; the type is kept until the outermost ends or
// forgetPart1TimbreType() is called. GUI thread only.
class Part1TimbreTypeScope
{
public:
    Part1TimbreTypeScope();
    ~Part1TimbreTypeScope();
    Part1TimbreTypeScope(const Part1TimbreTypeScope &) = delete;
    Part1TimbreTypeScope &operator=(const Part1TimbreTypeScope &) = delete;
};

// Part 1's tone may have changed (the instrument was switched to another
// area): the next query asks the instrument again.
void forgetPart1TimbreType();

// The type the operation under way read since it began or since part 1's
// tone last changed, without asking the instrument; -1 when it read none.
int keptPart1TimbreType();

} // namespace kez::ted::gui
