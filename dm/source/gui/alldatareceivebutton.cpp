#include "alldatareceivebutton.h"

#include "abstractfile.h"
#include "bulkreceivecommandresult.h"
#include "datacategories.h"
#include "fileutils.h"
#include "keyboardcommunicator.h"
#include "messagedialog.h"
#include "receiveddata.h"

#include <QDir>
#include <QFileInfo>

namespace kez::dman::gui {

AllDataReceiveButton::AllDataReceiveButton(QWidget *parent)
    : AbstractCommandButton(parent)
{
    connect(this, &AllDataReceiveButton::clicked, this, &AllDataReceiveButton::beginAllDataReceive);
}

void AllDataReceiveButton::beginAllDataReceive()
{
    if (!etc::isFolderWritable(QDir(mainDataPath()))) {
        MessageDialog::requestCommandError(comm::CommandErrorCode::FileWriteError);
        return;
    }
    if (!communicator())
        return;
    communicator()->registerAllDataBulkReceive(commandSignalConnections(SLOT(onFinishAllDataReceive(QVariant))));
    emit newCommandRegistered();
}

// The backup is named when it is complete, so a receive over midnight carries
// the later date; a backup that cannot be saved is kept through the user.
// Only a complete backup becomes a file. An instrument that went silent
// once the data was in is told, with what became of the backup.
void AllDataReceiveButton::onFinishAllDataReceive(const QVariant &result)
{
    const auto received = result.value<comm::BulkReceiveCommandResult>();
    QStringList lines{received.detail};
    if (received.success) {
        const QString saved = saveBackup(received.data);
        lines.append(saved.isEmpty() ? tr("The backup was received whole but not saved.")
                                     : tr("The backup was saved whole in \"%1\".").arg(QFileInfo(saved).fileName()));
    } else {
        lines.append(tr("No backup file was written."));
    }
    lines.removeAll(QString());
    MessageDialog::requestCommandReport(received.toldError(), lines.join(QLatin1Char('\n')));
    emit commandFinished(result);
}

QString AllDataReceiveButton::saveBackup(const QByteArray &image)
{
    const data::DataCategory *category = data::AllDataCategory::instance();
    const QString path =
        etc::uniqueNumberedFilePath(QDir(mainDataPath()), modelDatedBaseName(), category->extension(), 0);
    const QSharedPointer<file::AbstractFile> backup = category->newFile();
    backup->setData(image);
    return saveReceivedData(this, *backup, path);
}

} // namespace kez::dman::gui
