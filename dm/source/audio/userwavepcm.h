#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <array>

// The sample side of the user-wave page: its record types, the four output
// formats, level scaling, the channel layouts the tone file and the previews
// need, and one-step WAV conversions of files held in memory. No widgets, so
// the page, its later parts and the benchmarks share them.
namespace kez::dman::audio {

// One split's points, in frames of the selected format's rate.
struct SplitPoints
{
    uint start = 0;
    uint loop = 0;
    uint end = 0;

    friend bool operator==(const SplitPoints &a, const SplitPoints &b)
    {
        return a.start == b.start && a.loop == b.loop && a.end == b.end;
    }
    friend bool operator!=(const SplitPoints &a, const SplitPoints &b) { return !(a == b); }
};

// Two implicitly shared sample buffers: the left and right channel of a
// source wave, or a converted wave and its preview copy.
struct PcmPair
{
    QByteArray first;
    QByteArray second;
};

// The two rates of the user-wave formats, in Hz.
constexpr int UserWaveRate21kHz = 21409;
constexpr int UserWaveRate42kHz = 42819;
// Usable wave length in frames.
constexpr uint UserWaveMonoCapacity = 410000;
constexpr uint UserWaveStereoCapacity = 205000;
// A wave loaded from a tone file is held at tone level: WAV level times this.
constexpr double UserWaveToneLevel = 0.24;
// Brings tone level back to WAV level (1 / 0.24).
constexpr double UserWaveWavLevel = 4.166666666666667;

// One entry of the format selector; the text is translated in the page's context.
struct UserWaveFormat
{
    const char *text;
    int rate;
    bool stereo;
};

// The format selector's entries, by index.
inline constexpr std::array<UserWaveFormat, 4> UserWaveFormats{{
    {QT_TRANSLATE_NOOP("kez::dman::gui::UserWaveConvertWidget", "21kHz Mono"), UserWaveRate21kHz, false},
    {QT_TRANSLATE_NOOP("kez::dman::gui::UserWaveConvertWidget", "21kHz Stereo"), UserWaveRate21kHz, true},
    {QT_TRANSLATE_NOOP("kez::dman::gui::UserWaveConvertWidget", "42kHz Mono"), UserWaveRate42kHz, false},
    {QT_TRANSLATE_NOOP("kez::dman::gui::UserWaveConvertWidget", "42kHz Stereo"), UserWaveRate42kHz, true},
}};

// The rate of format `index`; 1 for any other index (none selected).
int formatRate(int index);
// Whether format `index` is stereo; false for any other index.
bool formatStereo(int index);
// The format index of a rate and layout: 42819 Hz gives 2 or 3, any other rate 0 or 1.
int formatIndexOf(int rate, bool stereo);
// 205000 frames for stereo, 410000 for mono.
uint capacityFor(bool stereo);
// The frames an imported wave at `sourceRate` keeps: a little more than the
// mono capacity at that rate (411000 at 21409 Hz, 845551 at 44100 Hz).
quint32 truncationLimit(int sourceRate);

// A copy of 16-bit little-endian samples, each multiplied by `factor`,
// truncated toward zero and clipped to the 16-bit range. A factor within
// 1e-7 of 1 returns the input itself. A trailing odd byte is kept as it is.
QByteArray applyGain(const QByteArray &samples, double factor);

// The left and right samples of 16-bit stereo frames, whole frames only, each
// channel followed by `silenceBytes` zero bytes.
void deinterleaveStereo(const QByteArray &frames, QByteArray &left, QByteArray &right, qsizetype silenceBytes = 0);
// The channels of a converted wave (interleaved left/right when `stereo`),
// cut to the tone file's room: 820000 bytes for mono, 410000 per channel for
// stereo. `right` stays empty for mono.
void splitChannels(const QByteArray &converted, bool stereo, QByteArray &left, QByteArray &right);
// The size, little-endian 32-bit, then the size again for stereo or 0 for mono.
QByteArray channelSizeFields(bool stereo, int size);
// The size fields padded with zeros to 508 bytes.
QByteArray waveHeaderBlock(bool stereo, int size);
// 512 zero bytes.
QByteArray emptyWaveBlock();

// 16-bit stereo frames of a source wave: left then right sample, or the left
// sample twice when `source.second` is empty. Empty when the left channel has
// an odd length or a stereo source's channels differ in length.
QByteArray interleaveStereo(const PcmPair &source);
// One channel of 16-bit stereo frames: (left + right) / 2 truncated toward
// zero when `mix`, else the left sample.
QByteArray stereoToMono(const QByteArray &frames, bool mix);

// One WAV conversion step at a time on a file held in memory. A step with
// nothing to do, the header rewrite and the truncation stay in memory; the
// others go through work files in the work folder. The code of the last step's failure (a
// command error code, 0 for success) is kept for the caller's message.
class UserWaveConverter
{
public:
    enum Operation : int {
        SamplingRate = 0, // argument: the target rate
        BitDepth = 1,     // argument: the bits
        MonoToStereo = 2,
        Truncate = 3,     // argument: the frames
        RewriteHeader = 4,
    };

    // Runs one operation on the WAV file `wav`: the whole resulting file, or
    // with `dataOnly` its data chunk with the pad byte of an odd size. "Nothing
    // to do" gives the input. Empty on failure, with lastConvertError() set; an
    // unknown operation gives empty and changes nothing.
    QByteArray convertWave(int operation, const QByteArray &wav, int argument, bool dataOnly);
    QByteArray rewriteWaveHeader(const QByteArray &wav);
    QByteArray truncateWave(const QByteArray &wav, quint32 frames, bool dataOnly);
    QByteArray truncateWaveToLimit(const QByteArray &wav, int sourceRate, bool dataOnly);
    QByteArray waveMonoToStereo(const QByteArray &wav, bool dataOnly);
    QByteArray waveBitDepth(const QByteArray &wav, int bits, bool dataOnly);
    QByteArray waveSamplingRate(const QByteArray &wav, int rate, bool dataOnly);

    // A source wave (16-bit channels at `sourceRate`) in a format's layout:
    // interleaved, resampled to `targetRate` when it differs, and for a mono
    // target one channel (the mix of a stereo source). Empty when the source
    // does not fit a WAV file or the resampling fails.
    QByteArray convertSource(const PcmPair &source, int sourceRate, int targetRate, bool targetStereo);
    // The converters keep their last resamplings (one per format rate) and
    // give them again for the same wave; this empties them, so that the next
    // conversion resamples (a benchmark times the work, not the keeping).
    static void forgetKeptResamplings();

    int lastConvertError() const { return m_lastConvertError; }

private:
    bool convertInMemory(int operation, const QByteArray &wav, int argument, bool dataOnly, QByteArray &result);
    static bool writeInput(const QString &path, const QByteArray &wav);
    QByteArray readResult(const QString &path, bool dataOnly);

    int m_lastConvertError = 0;
};

} // namespace kez::dman::audio
