/*
 * Lists the WAV files of the wave folder and exports audio entries dropped from the card list into
 * it. A drop is dispatched by sampling rate code to one of three export methods;
 * registerAudioExport() and registerFileExport() check the source file, queue the command with the
 * communicator and announce it. When the command ends, finishExport() removes the remains of a
 * failed export, reports the outcome and asks for a reload. The folder is looked up again for each
 * listing and each export.
 */
#include "abstractwavefiletreeview.h"

#include "cardaudiotreeview.h"
#include "filecopycommandresult.h"
#include "fileutils.h"
#include "keyboardcommunicator.h"
#include "mimedata.h"
#include "receiveddata.h"
#include "wavfile.h"

#include <QFile>

#include <algorithm>

namespace kez::dman::gui {

AbstractWaveFileTreeView::AbstractWaveFileTreeView(QWidget *parent)
    : LocalTreeView(parent)
{
}

AbstractWaveFileTreeView::~AbstractWaveFileTreeView() = default;

// Read anew each time: the preference page may have moved the folder.
QDir AbstractWaveFileTreeView::rootDirectory() const
{
    return QDir(waveDataPath());
}

bool AbstractWaveFileTreeView::isAcceptedSuffix(const QString &suffix) const
{
    // The suffix is expected with its leading dot: ".wav" matches, "wav" does not.
    return suffix.compare(QLatin1String(".WAV"), Qt::CaseInsensitive) == 0;
}

AbstractWaveFileTreeView::CopyLength AbstractWaveFileTreeView::cardWavCopyLength(const QString &path)
{
    audio::WavInfo info;
    const comm::CommandErrorCode::T read = audio::toCommandErrorCode(audio::readWavInfo(info, path));
    if (read != comm::CommandErrorCode::NoError)
        return {0, read};
    if (!audio::isCardWavFormat(info))
        return {0, comm::CommandErrorCode::DataFormatError};
    // dataEnd is taken as the offset of the last byte to copy, so an end of 1043 gives 1044 bytes.
    // Widening before the addition keeps a large offset from overflowing.
    return {qint64(info.dataEnd) + 1, comm::CommandErrorCode::NoError};
}

// Files the card's control file registers are shown by the card list only.
void AbstractWaveFileTreeView::reload()
{
    const QDir folder = rootDirectory();
    QFileInfoList files = folder.entryInfoList(nameFilters(), QDir::Files, QDir::NoSort);
    const QStringList registered = cardRegisteredNames(folder);
    if (!registered.isEmpty()) {
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&registered](const QFileInfo &file) {
                                       // Names must match in case as well, so a file whose name
                                       // differs from the registered one only in case stays
                                       // listed.
                                       return registered.contains(file.fileName(), Qt::CaseSensitive);
                                   }),
                    files.end());
    }
    LocalTreeView::reload(files, fileIcon());
}

QStringList AbstractWaveFileTreeView::cardRegisteredNames(const QDir &folder) const
{
    // The control file is looked for only in a folder with the card's audio folder name; elsewhere
    // nothing is hidden.
    if (folder.dirName() != etc::sdAudioFolderName())
        return {};
    file::CardAudioControlFile control;
    // If the control file cannot be loaded no names are known, and reload() then shows all the WAV
    // files.
    if (control.load(folder.filePath(QLatin1String(file::CardAudioControlFile::FileName))) != 0)
        return {};
    QStringList names;
    for (const Entry &entry : control.entries())
        names.append(CardAudioTreeView::entryFileName(entry));
    return names;
}

void AbstractWaveFileTreeView::processDrop(const QModelIndex &, const QMimeData *data)
{
    const auto *payload = qobject_cast<const data::MimeData *>(data);
    if (!payload) {
        // Data that is not the program's own goes to the base class with an invalid index, so the
        // row it was dropped on plays no part.
        LocalTreeView::processDrop(QModelIndex(), data);
        return;
    }
    // Entries and paths are paired by index, so lists of different length are refused as a whole.
    // The communicator is checked here because the register methods use it without a check of
    // their own.
    if (payload->cardEntries.isEmpty() || payload->cardEntries.size() != payload->filePaths.size()
        || !keyboardCommunicator())
        return;
    for (int i = 0; i < payload->cardEntries.size(); ++i) {
        const QString &path = payload->filePaths.at(i);
        const Entry &entry = payload->cardEntries.at(i);
        switch (entry.samplingRateCode) {
        case 0:
            exportRecordedAudio(path, entry);
            break;
        case 1:
            exportAudio42819(path, entry);
            break;
        case 2:
            exportAudio44100(path, entry);
            break;
        // An entry with another rate code is skipped and the rest of the drop goes on.
        default:
            break;
        }
    }
}

QString AbstractWaveFileTreeView::sizeText(quint64 bytes) const
{
    return CardAudioTreeView::megabyteText(bytes);
}

qint64 AbstractWaveFileTreeView::checkedCopyLength(const QString &path)
{
    const CopyLength length = cardWavCopyLength(path);
    if (length.error == comm::CommandErrorCode::NoError)
        return length.bytes;
    // The error is reported here, so callers that get -1 just return without a message of their
    // own.
    emit notifyError(length.error, QString());
    emit allReloadRequired();
    return -1;
}

comm::CommandSignalConnections AbstractWaveFileTreeView::exportWiring(const char *finishedSlot)
{
    return commandSignalConnections(SIGNAL(commandStarted(QVariant)), finishedSlot, SIGNAL(commandProgress(int,int)));
}

void AbstractWaveFileTreeView::registerAudioExport(const QString &path, const Entry &entry, const QString &title)
{
    // The export converts the whole recording; the check only refuses a file
    // that is unreadable or not in the card's format before it is queued.
    if (checkedCopyLength(path) < 0)
        return;
    // No length is passed, unlike in registerFileExport(), which hands the checked length to the
    // copy.
    keyboardCommunicator()->registerRecordedAudioExport(path, entry.dataName, rootDirectory(), title,
                                                        exportWiring(SLOT(onFinishFileAudioExportCommand(QVariant))));
    emit newCommandRegistered();
}

void AbstractWaveFileTreeView::registerFileExport(const QString &path, const Entry &entry, const QString &suffix,
                                                  const QString &title)
{
    // This length limits the copy to the end of the audio data, so it must come from the same file
    // that is queued.
    const qint64 length = checkedCopyLength(path);
    if (length < 0)
        return;
    keyboardCommunicator()->registerFileCopy(path, entry.dataName, suffix, rootDirectory(), length, title,
                                             exportWiring(SLOT(onFinishFileCopyCommand(QVariant))));
    emit newCommandRegistered();
}

void AbstractWaveFileTreeView::onFinishFileAudioExportCommand(const QVariant &result)
{
    finishExport(result);
}

void AbstractWaveFileTreeView::onFinishFileCopyCommand(const QVariant &result)
{
    finishExport(result);
}

// A failed or cancelled export leaves nothing in the folder.
void AbstractWaveFileTreeView::finishExport(const QVariant &result)
{
    const auto outcome = comm::FileCopyCommandResult::fromVariant(result);
    // A successful export keeps its file. The path may be empty or name a file that was never
    // created, hence both tests before removing.
    if (outcome.error != comm::CommandErrorCode::NoError && !outcome.targetPath.isEmpty()
        && QFileInfo(outcome.targetPath).isFile())
        QFile::remove(outcome.targetPath);
    emit notifyError(outcome.error, QString());
    emit commandFinished(result);
    // Emitted after the removal, so a reload it triggers does not list the incomplete file.
    emit allReloadRequired();
}

void AbstractWaveFileTreeView::sendToTrash()
{
    LocalTreeView::sendToTrash();
    // Follows the base class call, so a reload sees the folder as it is after the deletion.
    emit allReloadRequired();
}

} // namespace kez::dman::gui
