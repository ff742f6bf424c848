#pragma once

#include "wavefilecopytosdcommand.h"

namespace kez::dman::comm {

// Exports one of the instrument's recordings from the card to a PC folder as
// a normalised 16-bit stereo WAV file at 44100 Hz, named after its data name
// with ".WAV" (numbered when the name is taken). Shares the import's work
// step, work files, cancel and suspend handling and result; it never writes
// to the card and never opens the card's control file.
class RecordedAudioExportCommand : public WaveFileCopyToSdCommand
{
    Q_OBJECT
public:
    RecordedAudioExportCommand(const QString &cardFilePath, const QString &dataName, const QDir &exportFolder,
                               QObject *parent = nullptr);

public Q_SLOTS:
    void relayConvertProgressInfo(double fraction) override;

protected:
    // The recording up to its data's end, resampled to 44100 Hz and normalised.
    void convert(const audio::WavInfo &source) override;
    // Writes the export file in 1024-byte blocks.
    void copyToTarget() override;
    QDir destinationFolder() const override;
    bool usesControlFile() const override;
};

} // namespace kez::dman::comm
