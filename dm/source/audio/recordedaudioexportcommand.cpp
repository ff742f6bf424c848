#include "recordedaudioexportcommand.h"

#include "waveconverter.h"
#include "wavfile.h"

#include <QFile>

namespace kez::dman::comm {

namespace {
// Progress of the export copy after its first block and then about every 4 MiB.
constexpr int BlocksPerReport = 4096;
}

RecordedAudioExportCommand::RecordedAudioExportCommand(const QString &cardFilePath, const QString &dataName,
                                                       const QDir &exportFolder, QObject *parent)
    : WaveFileCopyToSdCommand(cardFilePath, dataName, QStringLiteral(".WAV"), exportFolder, -1, parent)
{
}

void RecordedAudioExportCommand::relayConvertProgressInfo(double fraction)
{
    // Percent of the whole export per phase.
    static constexpr PhaseWeight Weights[] = {
        {RewritePhase, 0, 5}, {RatePhase, 5, 70}, {NormalizePhase, 75, 20}, {PlacePhase, 95, 5},
    };
    relayByWeights(fraction, Weights, "RecordedAudioExportCommand::relayConvertProgressInfo");
}

void RecordedAudioExportCommand::convert(const audio::WavInfo &source)
{
    const QString recording = createWorkFile(0);
    // Everything up to the data's end; what the card stores behind it stays.
    setPhase(RewritePhase);
    const CommandErrorCode::T copied = copyFile(sourcePath(), recording, qint64(source.dataEnd) + 1);
    if (copied != CommandErrorCode::NoError)
        raise(copied);
    audio::WaveConverter &c = converter();
    QString path = runConverterPhase(RatePhase, 1, recording, [&c](const QString &in, const QString &out) {
        return c.convertSamplingRate(in, out, audio::CardSamplingRate);
    });
    path = runConverterPhase(NormalizePhase, 2, path, [&c](const QString &in, const QString &out) {
        return c.normalize(in, out);
    });
    setSourcePath(path);
    setPhase(ConvertedPhase);
}

void RecordedAudioExportCommand::copyToTarget()
{
    prepareTarget();
    QFile source(sourcePath());
    if (!source.open(QIODevice::ReadOnly))
        raise(CommandErrorCode::FileReadError);
    // Unbuffered, so that every failed write shows in its own result.
    QFile target(targetPath());
    if (!target.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        raise(CommandErrorCode::FileWriteError);
    copyBlocks(source, target, source.size(), BlocksPerReport);
    Q_EMIT progressByDouble(1.0);
}

QDir RecordedAudioExportCommand::destinationFolder() const
{
    return targetFolder();
}

bool RecordedAudioExportCommand::usesControlFile() const
{
    return false;
}

} // namespace kez::dman::comm
