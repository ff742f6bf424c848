/*
 * Exports a converted wave as 16-bit WAV files, one for the whole wave and one per split, with the
 * level applied to the samples. exportUserWave drives the work: it makes the split folder first,
 * then for each file renders and scales the samples, works out the loop in frames of that file and
 * writes header and samples together. No state is kept between calls.
 */
#include "userwaveexport.h"

#include "wavfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace kez::dman::audio {

namespace {

constexpr quint16 kExportBitsPerSample = 16;
// The index that renders the whole wave up to the capacity.
constexpr int kExportWholeWaveIndex = -2;

// Clamping before the cast keeps a frame number too large for 32 bits from wrapping to a negative
// loop point.
qint32 exportLoopFrame(qint64 frame)
{
    return qint32(std::clamp<qint64>(frame, 0, std::numeric_limits<qint32>::max()));
}

// Writes `bytes` to `path`, replacing a file of that name only once all of it is written.
bool writeExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // A short write, as on a full disk, drops the temporary file, so an earlier file at this
        // path stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Where split `index`'s loop starts in its file: its loop point minus its
// start point, 0 when the loop lies before the start (the file then starts
// at the loop), never beyond the frames written.
qint64 exportSplitLoopStart(const PreviewSource &wave, int index, qint64 framesWritten)
{
    // Both points are first limited to the frames that exist and fit. A stereo wave of 4000 bytes
    // has 1000 frames: start 200 and loop 500 give 300, while start 1200 and loop 1500 both become
    // 1000 and give 0.
    const qint64 usable = std::min<qint64>(capacityFor(wave.stereo), wave.pcm.size() / (wave.stereo ? 4 : 2));
    const SplitPoints points = wave.splits.value(index);
    const qint64 start = std::min<qint64>(points.start, usable);
    const qint64 loop = std::min<qint64>(points.loop, usable);
    return loop > start ? std::min(loop - start, framesWritten) : 0;
}

} // namespace

QString userWaveSplitFolderPath(const QString &wavePath, const UserWaveExportClock &clock)
{
    const QFileInfo wave(wavePath);
    const QDir folder(wave.absolutePath());
    const QString name = wave.completeBaseName() + QStringLiteral("-splits");
    QString path = folder.filePath(name);
    while (QFileInfo::exists(path)) {
        const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
        path = folder.filePath(name + now.toString(QStringLiteral("@yyMMdd-hhmmss-zzz")));
    }
    return path;
}

QString userWaveSplitFilePath(const QString &folder, const QString &baseName, int number)
{
    return QDir(folder).filePath(QStringLiteral("%1-%2.WAV").arg(baseName).arg(number));
}

QByteArray userWaveExportFile(const PreviewSource &wave, const QByteArray &samples, qint32 loopStart, qint32 loopEnd)
{
    file::WaveHeaderInfo sampler;
    sampler.hasLoops = true;
    sampler.unityNote = 0;
    sampler.pitchFraction = 0;
    sampler.loops = {{loopStart, loopEnd}};
    return makeWavHeader(quint32(samples.size()), wave.rate, kExportBitsPerSample, quint16(wave.stereo ? 2 : 1),
                         sampler)
        + samples;
}

UserWaveExportFailure exportUserWave(const PreviewSource &wave, double level, const QString &wavePath,
                                     const UserWaveExportClock &clock)
{
    const QString folder = userWaveSplitFolderPath(wavePath, clock);
    // mkdir makes one level only, so the folder that holds the wave must already exist.
    if (!QDir().mkdir(folder))
        return {QDir::toNativeSeparators(folder)};
    const int frameBytes = wave.stereo ? 4 : 2;
    const QString baseName = QFileInfo(wavePath).completeBaseName();
    // File 0 is the whole wave; files 1 to 5 are splits 0 to 4.
    for (int file = 0; file <= UserWaveExportSplitFiles; ++file) {
        const bool whole = file == 0;
        const int index = whole ? kExportWholeWaveIndex : file - 1;
        const QByteArray samples = applyGain(splitAudio(wave, index, 0, false, true).bytes, level);
        // Counted from the rendered bytes, so a split's loop end matches the length of its file.
        const qint64 frames = samples.size() / frameBytes;
        const qint64 loopStart = whole ? 0 : exportSplitLoopStart(wave, index, frames);
        const qint64 loopEnd = whole ? (wave.splits.isEmpty() ? 0 : wave.splits.constLast().end) : frames;
        const QString path = whole ? wavePath : userWaveSplitFilePath(folder, baseName, file);
        if (!writeExportFile(path, userWaveExportFile(wave, samples, exportLoopFrame(loopStart), exportLoopFrame(loopEnd))))
            return {QFileInfo(path).fileName()};
    }
    return {};
}

} // namespace kez::dman::audio
