/*
 * Sends a backup file to the instrument as one bulk command. setSendFilePath() stores the path a
 * click uses, while a caller of the other overload passes its own. Both ways meet in
 * beginAllDataSend(path), which opens the file, asks the user, registers the command and announces
 * it. The result comes back later in onFinishAllDataSend(), which reports it and passes it on.
 */
#include "alldatasendbutton.h"

#include "bulksendcommandresult.h"
#include "datacategories.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "opendatafile.h"

#include <QFileInfo>

namespace kez::dman::gui {

AllDataSendButton::AllDataSendButton(QWidget *parent)
    : AbstractCommandButton(parent)
{
    // beginAllDataSend() has two overloads; qOverload<>() picks the one without arguments, which
    // sends the stored path.
    connect(this, &AllDataSendButton::clicked, this, qOverload<>(&AllDataSendButton::beginAllDataSend));
    // An empty list disables the button until exactly one path is set.
    setSendFilePath({});
}

void AllDataSendButton::setSendFilePath(const QStringList &paths)
{
    setEnabled(paths.size() == 1);
    if (paths.size() == 1)
        m_sendFilePath = paths.first();
}

void AllDataSendButton::beginAllDataSend()
{
    beginAllDataSend(m_sendFilePath);
}

void AllDataSendButton::beginAllDataSend(const QString &path)
{
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    const QString modelId = model ? model->modelId().trimmed() : QString();
    const QString name = QFileInfo(path).fileName();
    int result = 0;
    const QSharedPointer<file::AbstractFile> backup =
        file::openDataFile(data::AllDataCategory::instance(), modelId, path, &result);
    // Checked before the question, so that nobody confirms a restore from a file that did not
    // open.
    if (result != 0 || !backup) {
        MessageDialog::requestFileError(result, name);
        return;
    }
    if (!MessageDialog::confirmRestore(name) || !communicator())
        return;
    communicator()->registerAllDataBulkSend(backup->data(), tr("Sending \"%1\"").arg(name),
                                            commandSignalConnections(SLOT(onFinishAllDataSend(QVariant))));
    emit newCommandRegistered();
}

void AllDataSendButton::onFinishAllDataSend(const QVariant &result)
{
    const auto sent = result.value<comm::BulkSendCommandResult>();
    MessageDialog::requestCommandError(sent.error, sent.detail);
    emit commandFinished(result);
}

} // namespace kez::dman::gui
