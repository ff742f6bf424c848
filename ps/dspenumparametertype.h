#pragma once

#include "dspparametertype.h"

#include <iterator>

namespace kez::ted::data {

// A selector of `count` named entries. The raw range 0..127 is cut into
// `count` equal buckets; the first and last entries are written as 0 and 127,
// the others at evenly spaced points inside their own buckets.
class DspEnumParameterType : public DspParameterType
{
public:
    const int count;

    bool isEnumerated() const override { return true; }
    int indexOfValue(int value) const override;
    int valueOfIndex(int index) const override;
    QPair<int, int> valueRange(int index) const override;
    // First raw value after the bucket of `index`.
    int rangeEnd(int index) const { return (index + 1) * 128 / count; }

protected:
    explicit DspEnumParameterType(int entryCount) : count(entryCount) {}
};

// A selector whose entries are the texts of `Texts`, one entry per text.
template <const auto &Texts>
class DspTextListParameterType : public DspEnumParameterType
{
public:
    DspTextListParameterType() : DspEnumParameterType(int(std::size(Texts))) {}

    QString text(int index) const override
    {
        return index >= 0 && index < count ? QString::fromLatin1(Texts[index]) : QString();
    }
};

namespace dspentrytexts {
inline constexpr const char *kSlowFast[] = {"SL", "FS"};
inline constexpr const char *kBrake[] = {"ROT", "STP"};
inline constexpr const char *kLfoWave1[] = {"OFF", "SIN", "TRI", "RND"};
inline constexpr const char *kLfoWave2[] = {"SIN", "TRI", "RND"};
inline constexpr const char *kLfoWave3[] = {"SIN", "TRI"};
inline constexpr const char *kChorusMode[] = {"MO", "ST", "TRI"};
inline constexpr const char *k0to1[] = {"0", "1"};
inline constexpr const char *k1to3[] = {"1", "2", "3"};
inline constexpr const char *k0to3[] = {"0", "1", "2", "3"};
inline constexpr const char *k0to5[] = {"0", "1", "2", "3", "4", "5"};
inline constexpr const char *k1to8[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
inline constexpr const char *k1to2[] = {"1", "2"};
inline constexpr const char *kTempoSync[] = {"OFF", "1/4", "1/3", "3/8", "1/2", "2/3",
                                             "3/4", "1",   "4/3", "3/2", "2"};
} // namespace dspentrytexts

// The registered selectors; several share their texts but keep their own type id.
class DspSlowFastParameterType final : public DspTextListParameterType<dspentrytexts::kSlowFast> {};
class DspBrakeParameterType final : public DspTextListParameterType<dspentrytexts::kBrake> {};
class DspLfoWaveForm1ParameterType final : public DspTextListParameterType<dspentrytexts::kLfoWave1> {};
class DspLfoWaveForm2ParameterType final : public DspTextListParameterType<dspentrytexts::kLfoWave2> {};
class DspLfoWaveForm3ParameterType final : public DspTextListParameterType<dspentrytexts::kLfoWave3> {};
class DspChorusModeParameterType final : public DspTextListParameterType<dspentrytexts::kChorusMode> {};
class Dsp0to1ParameterType final : public DspTextListParameterType<dspentrytexts::k0to1> {};
class Dsp0to2ParameterType final : public DspTextListParameterType<dspentrytexts::k1to3> {};
class Dsp0to3ParameterType final : public DspTextListParameterType<dspentrytexts::k0to3> {};
class Dsp0to5ParameterType final : public DspTextListParameterType<dspentrytexts::k0to5> {};
class Dsp0to7ParameterType final : public DspTextListParameterType<dspentrytexts::k1to8> {};
class DspDelayTypeParameterType final : public DspTextListParameterType<dspentrytexts::k1to2> {};
class DspDelayLevelParameterType final : public DspTextListParameterType<dspentrytexts::k0to5> {};
class DspLoFiLevelParameterType final : public DspTextListParameterType<dspentrytexts::k0to5> {};
class DspSynthDelayLvParameterType final : public DspTextListParameterType<dspentrytexts::k0to5> {};
class DspTempoSyncParameterType final : public DspTextListParameterType<dspentrytexts::kTempoSync> {};

} // namespace kez::ted::data
