#pragma once

#include "cardaudiocontrolfile.h"
#include "conversionworkfiles.h"
#include "filecopycommand.h"

#include <functional>

class QFile;

namespace kez::dman::audio {
class WaveConverter;
struct WavInfo;
}

namespace kez::dman::comm {

// Imports one WAV file into the card's audio folder: checks the source, the
// card and the free space, converts the source to 16-bit stereo at 44100 Hz
// through work files, writes it under a new "_XXXXXXX.WV7" name made
// read-only, and records it in the card's control file. Only the control
// file's save makes the import visible; a failure on the way leaves neither
// a card file nor a changed control file behind.
//
// Progress goes out as progress2(percent, 100) over the phases. The work step
// with its hooks (convert, copyToTarget, updateControlFile, destinationFolder,
// usesControlFile) is shared with the export of recordings.
class WaveFileCopyToSdCommand : public FileCopyCommand
{
    Q_OBJECT
public:
    // A replace index names the audio entry the import replaces; -1 appends.
    // A byte limit of -1 places the whole converted file.
    WaveFileCopyToSdCommand(const QString &sourcePath, const QDir &cardAudioFolder, int replaceIndex,
                            qint64 byteLimit, QObject *parent = nullptr);
    ~WaveFileCopyToSdCommand() override;

    // The requester's signals that cancel and suspend a resampling (as
    // SIGNAL() writes them), handed to the converter; the suspend signal also
    // reaches the converter's suspension directly. Null entries are left out.
    void setConverterSignalSources(QObject *cancelSender, const char *cancelSignal, QObject *suspendSender,
                                   const char *suspendSignal);

    QString givenSourcePath() const { return m_givenSourcePath; }
    // The name the file got on the card; "" before it was placed.
    QString cardFileName() const { return m_cardFileName; }

Q_SIGNALS:
    void progress2(int percent, int total);

public Q_SLOTS:
    // Also stops a running conversion step.
    void cancel() override;
    // Turns the fraction of the running phase into progress2.
    virtual void relayConvertProgressInfo(double fraction);

protected:
    // The steps whose progress the weights tables name.
    enum Phase : int {
        RewritePhase = 0,
        BitDepthPhase = 2,
        StereoPhase = 3,
        RatePhase = 4,
        NormalizePhase = 5,
        ConvertedPhase = 6,
        PlacePhase = 7,
    };
    // progress2 of a phase: base + span × fraction percent.
    struct PhaseWeight
    {
        int phase;
        int base;
        int span;
    };
    // A converter operation from an input path into an output path.
    using Operation = std::function<int(const QString &input, const QString &output)>;

    // For a command that places its result in targetFolder under a free
    // numbered name made from targetName and targetSuffix (prepareTarget()).
    WaveFileCopyToSdCommand(const QString &sourcePath, const QString &targetName, const QString &targetSuffix,
                            const QDir &targetFolder, qint64 byteLimit, QObject *parent);

    void step() override;
    QVariant result() const override;

    // Brings sourcePath(), whose header facts are `source`, into the card's
    // format; afterwards it names the result.
    virtual void convert(const audio::WavInfo &source);
    // Names, copies and protects the card file.
    virtual void copyToTarget();
    // Records the card file, given the header facts of the converted file.
    virtual void updateControlFile(const audio::WavInfo &info);
    // The folder that receives the result; the writability and space checks look at it.
    virtual QDir destinationFolder() const;
    // Whether the work step checks the control file's capacity and records
    // the result in it.
    virtual bool usesControlFile() const;

    // Emits progress2 for the running phase by its row of `weights`; a phase
    // without a row writes a debug line naming `where` and emits nothing.
    template <size_t N>
    void relayByWeights(double fraction, const PhaseWeight (&weights)[N], const char *where)
    {
        relayByWeightRange(fraction, weights, weights + N, where);
    }
    void setPhase(int phase) { m_phase = phase; }

    // The header facts of a file; 3 raised for a refused header, 6 for an
    // unreadable file.
    static audio::WavInfo readWavInfoOrThrow(const QString &path);
    // Raises the code of a converter result that is neither done nor nothing to do.
    static void throwIfConvertFailed(int result);
    [[noreturn]] static void raise(CommandErrorCode::T code);

    // Sets the phase, makes work file n (7 when it cannot) and runs the
    // operation from `input` into it. Returns the result's path: the input
    // when the operation had nothing to do, else the work file, whose
    // lower-numbered predecessors are then removed.
    QString runConverterPhase(int phase, int workFile, const QString &input, const Operation &operation);
    // Makes work file n; 7 raised when it cannot be made.
    QString createWorkFile(int n);
    void releaseWorkFile(int n) { m_workFiles.release(n); }
    audio::WaveConverter &converter() const { return *m_converter; }

    // Copies `total` bytes from the current positions in blocks of 1024 bytes.
    // After full block k, when (k - 1) is a multiple of reportEvery, it emits
    // progressByDouble(copied / total); after every full block it raises 5
    // when cancelled. A short read raises 6, a short write 7.
    void copyBlocks(QFile &source, QFile &target, qint64 total, int reportEvery);

private:
    void work();
    void relayByWeightRange(double fraction, const PhaseWeight *first, const PhaseWeight *last, const char *where);
    bool hasRoomForEntry() const;
    void checkFreeSpace(const audio::WavInfo &info) const;
    void removeTarget();
    file::CardAudioControlFile loadControlFile() const;
    void saveControlFile(const file::CardAudioControlFile &controlFile) const;
    QString controlFilePath() const;
    QString makeDataName(const file::CardAudioControlFile &controlFile) const;
    file::CardAudioControlFile::Entry makeEntry(const audio::WavInfo &info, const QString &dataName) const;
    void removeReplacedFile(const file::CardAudioControlFile::Entry &replaced) const;
    // The canonical copy of the source: 44-byte header and its data chunk.
    void rewriteWav(const audio::WavInfo &info, const QString &output);

    audio::ConversionWorkFiles m_workFiles;
    QDir m_cardAudioFolder;
    QString m_cardFileName;
    int m_replaceIndex;
    QString m_givenSourcePath;
    audio::WaveConverter *m_converter; // a child
    int m_phase = RewritePhase;       // used by the running thread only
};

} // namespace kez::dman::comm
