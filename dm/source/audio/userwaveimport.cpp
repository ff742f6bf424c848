/*
 * Turns WAV files into 16-bit stereo samples and the split points that go with them. A file's
 * header is read first; its WavInfo then steers how much data is loaded, how the converter steps
 * run and which sampler loop becomes a split record. Joining runs this per file at one shared rate
 * and shifts each record by a running offset, while importSplitPoints later scales records to the
 * target format. Errors come back through ImportFailure, and an empty byte array stands for
 * failure between the steps.
 */
#include "userwaveimport.h"

#include "audiologging.h"
#include "commanderrorcode.h"
#include "wavfile.h"
#include "wavinfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kez::dman::audio {

namespace {

// Limits the records taken and also sets how far the list is filled up, so importSplitPoints
// returns exactly this many splits.
constexpr int kImportSplitCount = 5;
// Frames between the end of one split and the start of the next.
constexpr uint kImportSplitGap = 4;
constexpr double kImportFrameBytes = 4.0;
constexpr int kImportBits = 16;
constexpr quint16 kImportChannels = 2;

uint importLoopPoint(qint32 frames)
{
    return frames > 0 ? uint(frames) : 0;
}

uint importScaledPoint(uint value, double ratio, uint usable)
{
    // The minimum is taken in double, before the cast, so a large product cannot overflow uint.
    // Value 1001 at ratio 0.5 gives 500, or 400 when usable is 400.
    return uint(std::trunc(std::min(double(value) * ratio, double(usable))));
}

ImportFailure importFailure(const QString &path, int code)
{
    return ImportFailure{code, QFileInfo(path).fileName()};
}

// The part of the file the truncation keeps, behind a canonical header: what
// rewriting the header and truncating give, without reading the rest.
QByteArray readImportPrefix(const QString &path, const WavInfo &info)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(info.dataStart))
        return QByteArray();
    // The limit is in frames and becomes bytes through blockAlign, in 64 bits. At the 21 kHz rate
    // it is 411000 frames, so 16-bit mono keeps at most 822000 bytes.
    const qint64 limitBytes = qint64(truncationLimit(info.samplingRate)) * info.blockAlign;
    const qint64 keep = std::min<qint64>(info.dataSize, limitBytes);
    WavInfo kept = info;
    // The header must state the shortened size; keep never exceeds the old dataSize, so the cast
    // loses nothing.
    kept.dataSize = quint32(keep);
    // The header, then the kept data read straight behind it, and a zero pad
    // byte after odd data.
    QByteArray wav = makeWavHeader(kept);
    const qsizetype headerBytes = wav.size();
    wav.resize(headerBytes + keep + keep % 2);
    // A file that ends before its header says it does fails here instead of being filled with
    // silence.
    if (file.read(wav.data() + headerBytes, keep) != keep)
        return QByteArray();
    // resize leaves new bytes uninitialized, so the pad has to be set by hand.
    if (keep % 2 != 0)
        wav[headerBytes + keep] = '\0';
    return wav;
}

// The record of one joined file: its first loop rescaled to the join rate, or
// the whole converted file.
ImportSplit joinedRecord(const WavInfo &info, uint frames)
{
    ImportSplit record = ImportSplit::fromWavInfo(info);
    // Set even without a loop, so that importSplitPoints uses the points filled in below and not
    // its rule for invalid records.
    record.valid = true;
    if (info.sampler.hasLoops && !info.sampler.loops.isEmpty()) {
        // Only loop and end need scaling, as start is still 0 here. A file at 85638 Hz joined at
        // 42819 Hz has ratio 0.5, so loop point 1001 becomes 500.
        const long double ratio = static_cast<long double>(ImportJoinRate) / info.samplingRate;
        record.loop = uint(std::trunc(record.loop * ratio));
        record.end = uint(std::trunc(record.end * ratio));
    } else {
        record.loop = frames;
        record.end = frames;
    }
    return record;
}

} // namespace

ImportSplit ImportSplit::fromWavInfo(const WavInfo &info)
{
    ImportSplit split;
    split.rate = info.samplingRate > 0 ? uint(info.samplingRate) : 0;
    if (info.sampler.hasLoops && !info.sampler.loops.isEmpty()) {
        // Without a loop the record stays invalid with its points at 0, and importSplitPoints then
        // lets the split run to the end of the wave.
        split.valid = true;
        split.loop = importLoopPoint(info.sampler.loops.constFirst().first);
        split.end = importLoopPoint(info.sampler.loops.constFirst().second);
    }
    return split;
}

void ImportSplit::offsetBy(uint frames)
{
    start += frames;
    loop += frames;
    end += frames;
}

uint importUsableLength(uint capacity, double ratio, qint64 dataBytes)
{
    // Bytes become frames at the file's rate and then at the format's: 8000 bytes are 2000 frames,
    // or 1000 at ratio 0.5.
    const double frames = std::trunc(ratio * double(dataBytes) / kImportFrameBytes);
    // Written as a negation so that NaN also gives 0, which a plain comparison with 0 would let
    // through to the cast.
    if (!(frames > 0))
        return 0;
    return frames < double(capacity) ? uint(frames) : capacity;
}

QList<SplitPoints> importSplitPoints(const QList<ImportSplit> &records, double ratio, uint usable)
{
    QList<SplitPoints> splits;
    uint runningStart = 0;
    for (const ImportSplit &record : records.mid(0, kImportSplitCount)) {
        SplitPoints points;
        if (record.valid) {
            points = {importScaledPoint(record.start, ratio, usable), importScaledPoint(record.loop, ratio, usable),
                      importScaledPoint(record.end, ratio, usable)};
        } else {
            // A single file without a loop and with 1000 usable frames gets start 0 and loop and
            // end 1000; the four splits added below get 999, 1000 and 1000.
            points = {runningStart, usable, usable};
        }
        runningStart = points.end + kImportSplitGap;
        splits.append(points);
    }
    // An empty wave leaves nothing to stand before: the splits sit at 0.
    const SplitPoints atTheEnd{usable > 0 ? usable - 1 : 0, usable, usable};
    while (splits.size() < kImportSplitCount)
        splits.append(atTheEnd);
    return splits;
}

PcmPair importChannels(const QByteArray &frames, bool mono)
{
    PcmPair pcm;
    // Whole frames; a last partial frame reads as zeros where bytes are missing.
    QByteArray padded = frames;
    if (padded.size() % 4 != 0)
        padded.append(4 - padded.size() % 4, '\0');
    // The capacities count samples, and two bytes each make the silence a byte count: 820000 for
    // mono, 410000 per channel for stereo.
    const qsizetype silence = mono ? qsizetype(UserWaveMonoCapacity) * 2 : qsizetype(UserWaveStereoCapacity) * 2;
    deinterleaveStereo(padded, pcm.first, pcm.second, silence);
    // The frames are stereo even for a mono source, so the second channel is dropped here;
    // interleaveStereo reads an empty one as mono.
    if (mono)
        pcm.second.clear();
    return pcm;
}

bool readImportWavInfo(const QString &path, WavInfo &info, ImportFailure &failure)
{
    const int read = readWavInfo(info, path);
    if (read == WavReadOk)
        return true;
    failure = importFailure(path, toCommandErrorCode(read));
    return false;
}

QByteArray readImportWave(UserWaveConverter &converter, const QString &path, const WavInfo &info, int rate,
                          ImportFailure &failure)
{
    const QByteArray prefix = readImportPrefix(path, info);
    if (prefix.isEmpty()) {
        failure = importFailure(path, comm::CommandErrorCode::FileReadError);
        return QByteArray();
    }
    // Each step on the result of the one before; the first empty one ends the chain.
    QByteArray wave = converter.rewriteWaveHeader(prefix);
    if (!wave.isEmpty())
        wave = converter.truncateWaveToLimit(wave, info.samplingRate, false);
    if (!wave.isEmpty())
        wave = converter.waveMonoToStereo(wave, false);
    // Without resampling this is the last step and returns bare samples; otherwise the header must
    // stay, since the resampler reads the source rate from it.
    if (!wave.isEmpty())
        wave = converter.waveBitDepth(wave, kImportBits, rate == 0);
    if (!wave.isEmpty() && rate != 0)
        wave = converter.waveSamplingRate(wave, rate, true);
    // The chain stops at its first empty result, so the converter's last error still belongs to
    // the step that failed.
    if (wave.isEmpty())
        failure = importFailure(path, converter.lastConvertError());
    return wave;
}

bool concatenateWaveFiles(UserWaveConverter &converter, const QStringList &paths, const QString &outPath,
                          QList<ImportSplit> &splits, ImportFailure &failure)
{
    QList<ImportSplit> records;
    QByteArray joined;
    uint offset = 0;
    for (const QString &path : paths.mid(0, ImportMaxFiles)) {
        WavInfo info;
        if (!readImportWavInfo(path, info, failure))
            return false;
        const QByteArray data = readImportWave(converter, path, info, ImportJoinRate, failure);
        if (data.isEmpty())
            return false;
        const uint frames = uint(data.size() / 4);
        ImportSplit record = joinedRecord(info, frames);
        // The record's points count from its own file until here. After a first file of 1000
        // frames, a second one of 500 without a loop gets start 1004 and loop and end 1504.
        record.offsetBy(offset);
        records.append(record);
        // The audio is joined without a gap; the points keep 4 frames apart.
        offset += frames + kImportSplitGap;
        joined += data;
    }
    if (!fitsWavSizeFields(joined.size())) {
        failure = ImportFailure();
        return false;
    }
    QSaveFile out(outPath);
    const QByteArray header = makeWavHeader(quint32(joined.size()), ImportJoinRate, kImportBits, kImportChannels);
    if (!out.open(QIODevice::WriteOnly) || out.write(header) != header.size() || out.write(joined) != joined.size()
        || !out.commit()) {
        qCWarning(lcAudio) << "cannot write the joined wave" << outPath << out.errorString();
        failure = ImportFailure();
        return false;
    }
    // Assigned only after the commit, so a failed join leaves the caller's list unchanged.
    splits = records;
    return true;
}

} // namespace kez::dman::audio
