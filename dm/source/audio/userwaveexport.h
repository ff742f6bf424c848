#pragma once

#include "userwavepreview.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace kez::dman::audio {

// The number of split files one export writes, whatever the splits hold.
constexpr int UserWaveExportSplitFiles = 5;

// Gives the current local time; replaceable so that tests can choose it
// (an empty one reads the system clock).
using UserWaveExportClock = std::function<QDateTime()>;

// Where the split files of an export to `wavePath` go: beside it, named after
// its complete base name with "-splits"; when that exists, with
// "@yyMMdd-hhmmss-zzz" of the clock's time appended, asking the clock again
// until the name is free. An existing folder is never chosen.
QString userWaveSplitFolderPath(const QString &wavePath, const UserWaveExportClock &clock);

// The file of split `number` (1 to 5) in `folder`: "<base>-<number>.WAV".
QString userWaveSplitFilePath(const QString &folder, const QString &baseName, int number);

// The bytes of one exported file: a 16-bit WAV of `samples` at the wave's
// rate and layout with a sampler chunk (unity note 0) holding one loop.
QByteArray userWaveExportFile(const PreviewSource &wave, const QByteArray &samples, qint32 loopStart, qint32 loopEnd);

// The first thing an export could not write: "" when all was written, else
// the split folder's full path or the file name (without folder) that failed.
struct UserWaveExportFailure
{
    QString detail;
    bool failed() const { return !detail.isEmpty(); }
};

// Writes `wave` (its converted samples, layout, rate and five splits) as WAV
// files scaled by `level`: the whole wave up to the capacity to `wavePath`,
// looping from 0 to the end of the last split, then one file per split in a
// new folder beside it (see userWaveSplitFolderPath), each from its start
// (or its loop, when that lies earlier) to its end, looping from its loop to
// its end. Each file is written complete or not at all; the export stops at
// the first failure and keeps what it wrote before it. Nothing is written
// when the folder cannot be made.
UserWaveExportFailure exportUserWave(const PreviewSource &wave, double level, const QString &wavePath,
                                     const UserWaveExportClock &clock = {});

} // namespace kez::dman::audio
