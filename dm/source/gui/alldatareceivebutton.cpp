#include "alldatareceivebutton.h"

#include "abstractfile.h"
#include "bulkreceivecommandresult.h"
#include "datacategories.h"
#include "fileutils.h"
#include "keyboardcommunicator.h"
#include "messagedialog.h"
#include "receiveddata.h"

#include <QDir>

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
void AllDataReceiveButton::onFinishAllDataReceive(const QVariant &result)
{
    const auto received = result.value<comm::BulkReceiveCommandResult>();
    if (received.success) {
        const data::DataCategory *category = data::AllDataCategory::instance();
        const QString path =
            etc::uniqueNumberedFilePath(QDir(mainDataPath()), modelDatedBaseName(), category->extension(), 0);
        const QSharedPointer<file::AbstractFile> backup = category->newFile();
        backup->setData(received.data);
        saveReceivedData(this, *backup, path);
    } else {
        // Only a complete backup becomes a file.
        QStringList lines{received.detail, tr("No backup file was written.")};
        lines.removeAll(QString());
        MessageDialog::requestCommandReport(received.error, lines.join(QLatin1Char('\n')));
    }
    emit commandFinished(result);
}

} // namespace kez::dman::gui
