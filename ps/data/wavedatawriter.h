#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Packs the sample data of a set of waves into the wave-data images and records
// where each wave landed.
namespace kez::ted::data {

class HeavyProcessMessenger;

// One output image: its file name in the output folder, the size it may not
// grow past (-1: no limit) and the area recorded for the waves it holds.
struct WaveDataOutputFile
{
    QString fileName;
    qint64 sizeLimit;
    int area;
};

// The images in the order they are filled.
extern const QList<WaveDataOutputFile> waveDataOutputFiles;

// Image offsets fall into banks of 16 MiB; no wave may span two of them.
constexpr qint64 WaveBankSize = qint64(1) << 24;
quint32 waveBank(quint64 offset);
bool isSameWaveBank(quint64 a, quint64 b);
quint64 nextWaveBankStart(quint64 offset);

// Reads each WaveParam set of `paramSetFiles` (a set that cannot be read counts
// as defaults), takes its sample file "<base><suffix>.wavedata" from `waveDir`
// (missing: no samples), writes the samples into the images in `outputDir`,
// the padding runs into the log at `logPath` ("base\treason\tcount" lines) and
// one WaveData set per wave as C source to `sourcePath`. Progress goes to
// `messenger` (may be null): i/n before each wave is done, then 1.0.
// Throws the int 1 when an image cannot be written, 3 when the log cannot, and
// the exceptions of the set file and C-source writers. The images replace the
// old ones only after the log and the C source are written; a failure leaves
// the old images as they were.
void writeWaveData(const QStringList &paramSetFiles, const QString &waveDir, const QString &outputDir,
                   const QString &sourcePath, const QString &logPath, HeavyProcessMessenger *messenger);

} // namespace kez::ted::data
