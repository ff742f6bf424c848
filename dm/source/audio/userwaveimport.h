#pragma once

#include "userwavepcm.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kez::dman::audio {

struct WavInfo;

// One split as found while importing WAV files: its points in frames of the
// imported wave's rate, and the rate of the file it came from (for
// information). `valid` is false only for a single file without a loop.
struct ImportSplit
{
    bool valid = false;
    uint start = 0;
    uint loop = 0;
    uint end = 0;
    uint rate = 0;

    // The split of a single file: its first sampler loop, when it has one.
    // A negative loop point counts as 0.
    static ImportSplit fromWavInfo(const WavInfo &info);
    // Moves every point `frames` further on.
    void offsetBy(uint frames);
};

// The frames of an imported wave the splits may use: the capacity, or less
// when the wave (`dataBytes` of 16-bit stereo at the file's rate, rescaled by
// `ratio` = format rate / file rate) is shorter.
uint importUsableLength(uint capacity, double ratio, qint64 dataBytes);

// The five splits of an import, in frames of the format's rate: a valid record
// takes its points scaled by `ratio` and cut to `usable`; an invalid one runs
// from the end of the split before (plus 4 frames) to `usable`; splits without
// a record sit at the end (start one frame before `usable`, never below 0).
// Records after the fifth are ignored.
QList<SplitPoints> importSplitPoints(const QList<ImportSplit> &records, double ratio, uint usable);

// The source channels of an imported wave from its 16-bit stereo `frames`,
// padded with silence: a mono file keeps one channel with 410000 silent
// samples added, a stereo file two with 205000 each.
PcmPair importChannels(const QByteArray &frames, bool mono);

// Why an import step failed: the command error code behind the message (0
// for none) and the file's name without folder.
struct ImportFailure
{
    int code = 0;
    QString fileName;
};

// The most files a multiple import joins; later ones are ignored.
constexpr int ImportMaxFiles = 5;
// The rate a multiple import joins its files at.
constexpr int ImportJoinRate = UserWaveRate42kHz;

// Reads the header of the WAV file at `path`; on failure `failure` names the
// file with code 3 (a header we do not take) or 6 (the file cannot be opened).
bool readImportWavInfo(const QString &path, WavInfo &info, ImportFailure &failure);

// The samples of the WAV file at `path` (header `info`) as 16-bit stereo
// frames, cut to the import's limit at the file's rate, then resampled to
// `rate` when it is not 0. Only the kept part of the file is read. Empty on
// failure, with `failure` set (its code 0 when nothing is to be shown).
QByteArray readImportWave(UserWaveConverter &converter, const QString &path, const WavInfo &info, int rate,
                          ImportFailure &failure);

// Joins up to five WAV files at 42819 Hz into one 16-bit stereo WAV file at
// `outPath`, with one split record per file: its first loop, rescaled, or the
// whole file; each file's points lie 4 frames further on per earlier file.
// False on failure: `failure` names the first failing file, or carries code
// 0 when the joined file cannot be written.
bool concatenateWaveFiles(UserWaveConverter &converter, const QStringList &paths, const QString &outPath,
                          QList<ImportSplit> &splits, ImportFailure &failure);

} // namespace kez::dman::audio
