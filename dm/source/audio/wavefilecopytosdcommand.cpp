/*
 * Imports an audio file into a card's audio folder and enters it in the card's control file.
 * work() checks the source and the room on the card, converts through numbered work files to the
 * card format, copies the result under a unique name and only then updates the control file.
 * Helpers report failure by throwing a CommandErrorCode, which step() catches in one place, where
 * it also removes the target. The current phase places each step's progress fraction within the
 * whole import, so it has to be set before the step starts.
 */
#include "wavefilecopytosdcommand.h"

#include "audiologging.h"
#include "diskspaceinfo.h"
#include "dither.h"
#include "filecopycommandresult.h"
#include "filenamesanitizer.h"
#include "fileresult.h"
#include "fileutils.h"
#include "waveconverter.h"
#include "wavfile.h"

#include <QFile>
#include <QFileInfo>

namespace kez::dman::comm {

namespace {

using audio::WaveConverter;
using audio::WavInfo;
using Entry = file::CardAudioControlFile::Entry;

constexpr qint64 BlockSize = 1024;
constexpr quint64 CanonicalHeaderSize = 44;
constexpr quint64 CardFrameSize = 4; // 16-bit stereo

// The code of a control-file load or save result.
CommandErrorCode::T controlFileCode(int result)
{
    switch (result) {
    case file::FileResult::CannotRead:
        return CommandErrorCode::FileReadError;
    case file::FileResult::CannotWrite:
        return CommandErrorCode::FileWriteError;
    case file::FileResult::InvalidContent:
        return CommandErrorCode::DataFormatError;
    // Callers come here only after ruling out Success, so what is left is a code without a
    // counterpart.
    default:
        return CommandErrorCode::UnexpectedError;
    }
}

} // namespace

// Passes empty target names on, as copyToTarget() chooses the name later. The members are set in
// the body because a delegating constructor cannot initialise them itself. An index that names no
// entry makes updateControlFile() append.
WaveFileCopyToSdCommand::WaveFileCopyToSdCommand(const QString &sourcePath, const QDir &cardAudioFolder,
                                                 int replaceIndex, qint64 byteLimit, QObject *parent)
    : WaveFileCopyToSdCommand(sourcePath, QString(), QString(), QDir(), byteLimit, parent)
{
    m_cardAudioFolder = cardAudioFolder;
    m_replaceIndex = replaceIndex;
}

// Keeps the given source path separately: convert() points sourcePath() at a work file, while the
// result and the data name still need the original.
WaveFileCopyToSdCommand::WaveFileCopyToSdCommand(const QString &sourcePath, const QString &targetName,
                                                 const QString &targetSuffix, const QDir &targetFolder,
                                                 qint64 byteLimit, QObject *parent)
    : FileCopyCommand(sourcePath, targetName, targetSuffix, targetFolder, byteLimit, parent)
    , m_replaceIndex(-1)
    , m_givenSourcePath(sourcePath)
    , m_converter(new WaveConverter(this))
{
    audio::seedDither();
    // Both run in the converting thread, which the command's own thread is not.
    connect(m_converter, &WaveConverter::progress, this, &WaveFileCopyToSdCommand::relayConvertProgressInfo,
            Qt::DirectConnection);
    // rewriteWav() and copyBlocks() report through this signal, so their fractions are weighted by
    // phase like the converter's.
    connect(this, &FileCopyCommand::progressByDouble, this, &WaveFileCopyToSdCommand::relayConvertProgressInfo,
            Qt::DirectConnection);
}

WaveFileCopyToSdCommand::~WaveFileCopyToSdCommand() = default;

void WaveFileCopyToSdCommand::setConverterSignalSources(QObject *cancelSender, const char *cancelSignal,
                                                       QObject *suspendSender, const char *suspendSignal)
{
    m_converter->setCancelSource(cancelSender, cancelSignal);
    m_converter->setSuspendSource(suspendSender, suspendSignal);
    // The sources above serve the resampler only; this connection lets the converter pause at its
    // own checkpoints as well. Cancelling needs no counterpart, since cancel() sets the
    // converter's flag directly.
    if (suspendSender && suspendSignal)
        connect(suspendSender, suspendSignal, m_converter, SLOT(suspendChangeRequired(bool)), Qt::DirectConnection);
}

// Two flags are set: the command's own, asked between phases and in the block copy, and the
// converter's, read at its checkpoints.
void WaveFileCopyToSdCommand::cancel()
{
    FileCopyCommand::cancel();
    m_converter->setCancelled(true);
}

// Each base is the sum of the spans before it and the spans add up to 100, so a change to one
// moves all that follow.
void WaveFileCopyToSdCommand::relayConvertProgressInfo(double fraction)
{
    // Percent of the whole import per phase.
    static constexpr PhaseWeight Weights[] = {
        {RewritePhase, 0, 10}, {StereoPhase, 10, 10}, {BitDepthPhase, 20, 15}, {RatePhase, 35, 50}, {PlacePhase, 85, 15},
    };
    relayByWeights(fraction, Weights, "WaveFileCopyToSdCommand::relayConvertProgressInfo");
}

void WaveFileCopyToSdCommand::relayByWeightRange(double fraction, const PhaseWeight *first, const PhaseWeight *last,
                                                 const char *where)
{
    for (const PhaseWeight *weight = first; weight != last; ++weight) {
        if (weight->phase == m_phase) {
            // Halfway through RatePhase this gives 35 + 50 * 0.5 = 60. Fractions of a percent are
            // cut off.
            Q_EMIT progress2(int(weight->base + weight->span * fraction), 100);
            return;
        }
    }
    // Reached in a phase that has no weight in the table, such as ConvertedPhase; the progress is
    // dropped.
    qCDebug(audio::lcAudio, "ineffective phase: %s", where);
}

void WaveFileCopyToSdCommand::step()
{
    CommandErrorCode::T code = CommandErrorCode::NoError;
    try {
        work();
    } catch (CommandErrorCode::T raised) {
        code = raised;
    } catch (...) {
        code = CommandErrorCode::UnexpectedError;
    }
    // Covers failures after the copy too: when the control file cannot be saved, the copied file
    // is removed and does not stay behind without an entry.
    if (code != CommandErrorCode::NoError)
        removeTarget();
    setErrorCode(code);
    // Comes last, so that the error code is set and the target removed by the time the command
    // finishes.
    finish();
}

QVariant WaveFileCopyToSdCommand::result() const
{
    return FileCopyCommandResult{errorCode(), m_givenSourcePath, targetPath()}.toVariant();
}

void WaveFileCopyToSdCommand::work()
{
    // Opens the source just to learn that it is readable; the temporary closes it again at once.
    // This and the next checks come before the costly conversion.
    if (!QFile(sourcePath()).open(QIODevice::ReadOnly))
        raise(CommandErrorCode::FileReadError);
    if (!etc::isFolderWritable(destinationFolder()) || !hasRoomForEntry())
        raise(CommandErrorCode::FileWriteError);
    const WavInfo source = readWavInfoOrThrow(sourcePath());
    if (!audio::isCardWavLengthValid(source))
        raise(CommandErrorCode::DataFormatError);
    checkFreeSpace(source);
    convert(source);
    // convert() has moved sourcePath() to the converted file, so this reads the new header, and
    // the format is checked on what will really be copied.
    const WavInfo converted = readWavInfoOrThrow(sourcePath());
    if (!audio::isCardWavFormat(converted))
        raise(CommandErrorCode::DataFormatError);
    setPhase(PlacePhase);
    copyToTarget();
    // Runs after the copy, so that the control file does not name a file that is not there yet.
    if (usesControlFile())
        updateControlFile(converted);
}

bool WaveFileCopyToSdCommand::hasRoomForEntry() const
{
    // The control file is loaded only when it is used. One that cannot be read raises its own
    // error here instead of returning false.
    return !usesControlFile() || loadControlFile().entries().size() < file::CardAudioControlFile::MaxEntries;
}

// The source's frames as 16-bit stereo behind a canonical header; a change
// of sampling rate is not counted.
void WaveFileCopyToSdCommand::checkFreeSpace(const WavInfo &info) const
{
    // 1,000,000 bytes of 16-bit mono are 500,000 frames and need 500,000 * 4 + 44 = 2,000,044
    // bytes. Widened before multiplying, so that the product cannot overflow 32 bits.
    const quint64 needed = quint64(info.dataSize / info.blockAlign) * CardFrameSize + CanonicalHeaderSize;
    if (needed > etc::DiskSpaceInfo(destinationFolder()).freeBytes())
        raise(CommandErrorCode::FileWriteError);
}

void WaveFileCopyToSdCommand::removeTarget()
{
    const QString path = targetPath();
    // No target was chosen before the failure.
    if (path.isEmpty())
        return;
    // copyToTarget() leaves the file hidden and read-only, and Windows refuses to delete a
    // read-only file.
    etc::makeFileVisibleAndWritable(path);
    QFile::remove(path);
}

// The resampler takes 16-bit stereo, so channels and depth have to be settled before the rate.
// Each phase reads what the one before returned; a source that already has the card format passes
// all three unchanged and stays in work file 0.
void WaveFileCopyToSdCommand::convert(const WavInfo &source)
{
    setPhase(RewritePhase);
    const QString canonical = createWorkFile(0);
    rewriteWav(source, canonical);
    WaveConverter &c = converter();
    QString path = runConverterPhase(StereoPhase, 1, canonical, [&c](const QString &in, const QString &out) {
        return c.convertMonoToStereo(in, out);
    });
    path = runConverterPhase(BitDepthPhase, 2, path, [&c](const QString &in, const QString &out) {
        return c.convertBitDepth(in, out, 16);
    });
    path = runConverterPhase(RatePhase, 3, path, [&c](const QString &in, const QString &out) {
        return c.convertSamplingRate(in, out, audio::CardSamplingRate);
    });
    // From here on the command copies the converted file, not the given one.
    setSourcePath(path);
    setPhase(ConvertedPhase);
}

void WaveFileCopyToSdCommand::rewriteWav(const WavInfo &info, const QString &output)
{
    // Unbuffered, so that every failed write shows in its own result.
    QFile target(output);
    if (!target.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        raise(CommandErrorCode::FileWriteError);
    // Opened for reading only, so a write-protected source can be imported. The converter opens
    // its inputs for writing as well, but it gets only work files.
    QFile source(sourcePath());
    if (!source.open(QIODevice::ReadOnly) || !source.seek(info.dataStart))
        raise(CommandErrorCode::FileReadError);
    const QByteArray header = audio::makeWavHeader(info.dataSize, info.samplingRate, info.bitsPerSample, info.channels);
    if (target.write(header) != header.size())
        raise(CommandErrorCode::FileWriteError);
    // The data chunk with a zero pad byte after odd data (the source may end
    // without one); every other chunk stays behind.
    copyBlocks(source, target, info.dataSize, 1);
    // The empty literal still has its terminating zero, and that one byte is written as the pad.
    if (info.dataSize % 2 != 0 && target.write("", 1) != 1)
        raise(CommandErrorCode::FileWriteError);
    // copyBlocks() returns from a short last block without a report, so the phase is completed
    // here.
    Q_EMIT progressByDouble(1.0);
}

// Copies exactly `total` bytes from the current positions. With 2500 bytes and reportEvery 1 the
// blocks are 1024, 1024 and 452 bytes, with reports at 0.41 and 0.82.
void WaveFileCopyToSdCommand::copyBlocks(QFile &source, QFile &target, qint64 total, int reportEvery)
{
    QByteArray block(BlockSize, Qt::Uninitialized);
    qint64 copied = 0;
    for (qint64 blocks = 1; copied < total; ++blocks) {
        const qint64 wanted = qMin(BlockSize, total - copied);
        // A short read counts as an error: the source ends before the size its header states.
        if (source.read(block.data(), wanted) != wanted)
            raise(CommandErrorCode::FileReadError);
        if (target.write(block.constData(), wanted) != wanted)
            raise(CommandErrorCode::FileWriteError);
        copied += wanted;
        if (wanted < BlockSize)
            return;
        // Reports at the first block and then at every reportEvery-th one: 1, 5, 9 for a value of
        // 4. The value must not be 0.
        if ((blocks - 1) % reportEvery == 0)
            Q_EMIT progressByDouble(double(copied) / double(total));
        if (isCancelled())
            raise(CommandErrorCode::Cancelled);
    }
}

QString WaveFileCopyToSdCommand::createWorkFile(int n)
{
    const QString path = m_workFiles.create(n);
    if (path.isEmpty())
        raise(CommandErrorCode::FileWriteError);
    return path;
}

QString WaveFileCopyToSdCommand::runConverterPhase(int phase, int workFile, const QString &input,
                                                   const Operation &operation)
{
    setPhase(phase);
    // Operations that have nothing to do never look at the flags.
    if (isCancelled())
        raise(CommandErrorCode::Cancelled);
    const QString output = createWorkFile(workFile);
    const int result = operation(input, output);
    // Turns result codes into exceptions. An operation may also throw a CommandErrorCode itself,
    // which passes straight through to step().
    throwIfConvertFailed(result);
    if (result == WaveConverter::NothingToDo) {
        // The unused output goes, but the input may lie in a lower-numbered work file, so those
        // are kept and the next phase reads it again.
        releaseWorkFile(workFile);
        return input;
    }
    // Earlier results are no longer needed: at most two full-size files stay.
    m_workFiles.releaseBelow(workFile);
    return output;
}

void WaveFileCopyToSdCommand::copyToTarget()
{
    m_cardFileName = etc::uniqueUuidFileName(m_cardAudioFolder, QStringLiteral("WV7"), 1, QStringLiteral("_"));
    // Set before copying starts, so that removeTarget() also finds a partly written file.
    setTargetPath(m_cardAudioFolder.absoluteFilePath(m_cardFileName));
    const CommandErrorCode::T code = copyFile(sourcePath(), targetPath(), byteLimit());
    if (code != CommandErrorCode::NoError)
        raise(code);
    etc::makeFileHiddenAndReadOnly(targetPath());
}

void WaveFileCopyToSdCommand::updateControlFile(const WavInfo &info)
{
    // Loaded again rather than kept from the earlier room check, so the entry is added to the
    // file's present content.
    file::CardAudioControlFile controlFile = loadControlFile();
    const Entry entry = makeEntry(info, makeDataName(controlFile));
    // Holds the old entry itself, because setAudioEntry() overwrites it and its file name is
    // needed for the removal afterwards.
    const std::optional<Entry> replaced = controlFile.audioEntry(m_replaceIndex);
    if (replaced)
        controlFile.setAudioEntry(m_replaceIndex, entry);
    else
        controlFile.appendEntry(entry);
    // The replaced file goes only once the control file no longer names it.
    saveControlFile(controlFile);
    if (replaced)
        removeReplacedFile(*replaced);
}

QDir WaveFileCopyToSdCommand::destinationFolder() const
{
    return m_cardAudioFolder;
}

bool WaveFileCopyToSdCommand::usesControlFile() const
{
    return true;
}

QString WaveFileCopyToSdCommand::controlFilePath() const
{
    return m_cardAudioFolder.absoluteFilePath(QLatin1String(file::CardAudioControlFile::FileName));
}

file::CardAudioControlFile WaveFileCopyToSdCommand::loadControlFile() const
{
    file::CardAudioControlFile controlFile;
    const int loaded = controlFile.load(controlFilePath());
    if (loaded != file::FileResult::Success)
        raise(controlFileCode(loaded));
    return controlFile;
}

void WaveFileCopyToSdCommand::saveControlFile(const file::CardAudioControlFile &controlFile) const
{
    const int saved = controlFile.saveToCard(controlFilePath());
    if (saved != file::FileResult::Success)
        raise(controlFileCode(saved));
}

// The source's file name up to its first dot, in printable ASCII, filled up
// with blanks or cut to the field's length, and not yet on the card.
QString WaveFileCopyToSdCommand::makeDataName(const file::CardAudioControlFile &controlFile) const
{
    const QString fileName = QFileInfo(m_givenSourcePath).fileName();
    // "My.Song.wav" becomes "My". Without a dot indexOf() gives -1, and left(-1) returns the whole
    // name.
    const QString stem = fileName.left(fileName.indexOf(u'.'));
    const QString name = file::replaceInvalidFileNameChars(stem).leftJustified(Entry::DataNameLength, u' ', true);
    // Made unique last, since replacing characters and cutting can turn two different names into
    // the same one.
    return controlFile.uniqueDataName(name);
}

Entry WaveFileCopyToSdCommand::makeEntry(const WavInfo &info, const QString &dataName) const
{
    const QFileInfo cardFile(m_cardFileName);
    Entry entry;
    entry.name = cardFile.completeBaseName();
    entry.extension = cardFile.suffix();
    entry.samplingRateCode = audio::cardSamplingRateCode(info);
    entry.dataSize = info.dataSize;
    // Whole seconds, rounded down: 1,000,000 bytes in 4-byte frames are 250,000 frames, which at
    // 44100 Hz last 5.67 seconds and are stored as 5.
    entry.seconds = qint32(info.dataSize / info.blockAlign / quint32(info.samplingRate));
    entry.dataName = dataName;
    return entry;
}

// Only a plain file name of the audio folder is deleted: a name read from
// the card never reaches outside it.
void WaveFileCopyToSdCommand::removeReplacedFile(const Entry &replaced) const
{
    const std::optional<QString> path = replaced.filePath(m_cardAudioFolder);
    // The comparison keeps the file just copied from being deleted if the old entry names the same
    // path. A failed removal is not reported, as the new entry is already saved.
    if (path && *path != targetPath())
        QFile::remove(*path);
}

WavInfo WaveFileCopyToSdCommand::readWavInfoOrThrow(const QString &path)
{
    WavInfo info;
    const CommandErrorCode::T code = audio::toCommandErrorCode(audio::readWavInfo(info, path));
    if (code != CommandErrorCode::NoError)
        raise(code);
    return info;
}

void WaveFileCopyToSdCommand::throwIfConvertFailed(int result)
{
    switch (result) {
    case WaveConverter::Done:
    // Counts as success here; runConverterPhase() tells it apart afterwards.
    case WaveConverter::NothingToDo:
        return;
    case WaveConverter::Cancelled:
        raise(CommandErrorCode::Cancelled);
    case WaveConverter::InvalidInput:
    case WaveConverter::UnsupportedFormat:
        raise(CommandErrorCode::DataFormatError);
    case WaveConverter::CannotOpenInput:
        raise(CommandErrorCode::FileReadError);
    case WaveConverter::CannotWriteOutput:
        raise(CommandErrorCode::FileWriteError);
    // The sampling-rate result is cast from the resampler's own code, so a value outside the
    // listed ones can arrive.
    default:
        raise(CommandErrorCode::UnexpectedError);
    }
}

void WaveFileCopyToSdCommand::raise(CommandErrorCode::T code)
{
    throw code;
}

} // namespace kez::dman::comm
