#include "cardaudioplayonlytreeview.h"

#include "filecopycommandresult.h"
#include "keyboardcommunicator.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "mimedata.h"

#include <QFileInfo>

namespace kez::dman::gui {

CardAudioPlayOnlyTreeView::CardAudioPlayOnlyTreeView(QWidget *parent)
    : CardAudioTreeView(parent)
{
    // Files are appended to the card wherever they are dropped.
    setRowTargetedDrops(false);
}

CardAudioPlayOnlyTreeView::~CardAudioPlayOnlyTreeView() = default;

bool CardAudioPlayOnlyTreeView::acceptsEntry(const Entry &) const
{
    return true;
}

bool CardAudioPlayOnlyTreeView::isRecordable() const
{
    return false;
}

QIcon CardAudioPlayOnlyTreeView::entryIcon(const Entry &) const
{
    // Held for the whole run, like the base's blank icon.
    static const QIcon *const icon = new QIcon(QStringLiteral(":/images/wv7.png"));
    return *icon;
}

void CardAudioPlayOnlyTreeView::processDrop(const QModelIndex &, const QMimeData *data)
{
    const auto *payload = qobject_cast<const data::MimeData *>(data);
    if (!payload || !keyboardCommunicator() || !isCardListed())
        return;
    const comm::CommandSignalConnections wiring = commandSignalConnections(
        SIGNAL(commandStarted(QVariant)), SLOT(onFinishCommand(QVariant)), SIGNAL(commandProgress(int,int)));
    const QDir folder = audioFolder(rootDirectory().absolutePath());
    for (const QString &path : payload->filePaths) {
        const QString title = tr("Importing \"%1\"").arg(QFileInfo(path).fileName());
        keyboardCommunicator()->registerWaveFileCopyToSd(path, folder, -1, -1, title, wiring);
        emit newCommandRegistered();
    }
}

void CardAudioPlayOnlyTreeView::onFinishCommand(const QVariant &result)
{
    const comm::FileCopyCommandResult outcome = comm::FileCopyCommandResult::fromVariant(result);
    MessageDialog::requestCommandError(outcome.error, QFileInfo(outcome.sourcePath).fileName());
    emit allReloadRequired();
    emit commandFinished(result);
}

// The control file is read anew, so that deletions follow the card as it is
// now. Each row deletes only the entry it showed: a position that now holds
// another file is refused. A control file that does not load deletes nothing
// and is not written back, so that no entry it could not read is lost.
void CardAudioPlayOnlyTreeView::sendToTrash()
{
    const QList<int> positions = listedPositions(selectedIndexes());
    if (positions.isEmpty())
        return;
    const QString root = rootDirectory().absolutePath();
    const int loaded = loadControlFile(root);
    if (loaded != 0) {
        MessageDialog::requestFileError(loaded);
        emit allReloadRequired();
        return;
    }
    const QDir folder = audioFolder(root);
    const bool allRemoved = removeFiles(positions, folder);
    file::CardAudioControlFile &controlFile = loadedControlFile();
    controlFile.removeMissingEntries(folder);
    const int saved = saveControlFile(&controlFile);
    if (!allRemoved)
        MessageDialog::request(MessageId::FileWriteError);
    else
        MessageDialog::requestFileError(saved);
    emit allReloadRequired();
}

bool CardAudioPlayOnlyTreeView::removeFiles(const QList<int> &positions, const QDir &folder)
{
    const file::CardAudioControlFile &controlFile = loadedControlFile();
    for (int position : positions) {
        if (position >= controlFile.entries().size()
            || entryFileName(controlFile.entryAt(position)) != entryFileName(listedEntry(position)))
            return false;
        if (!controlFile.removeFile(folder, position))
            return false;
    }
    return true;
}

} // namespace kez::dman::gui
