/*
 * Decides whether a bulk send may overwrite an occupied area by showing a message box and keeping
 * the button pressed. The kept answer is looked at first, so a "to All" choice settles later areas
 * without a box. check() holds the mutex throughout, while the reset touches only the atomic.
 */
#include "datareplaceuserconfirmchecker.h"

#include "bulksendcommandresult.h"
#include "devicehandler.h"
#include "dmguilogging.h"
#include "messagedialog.h"
#include "transferarealabel.h"

#include <QMessageBox>
#include <QMutexLocker>

namespace kez::dman::gui {

DataReplaceUserConfirmChecker::DataReplaceUserConfirmChecker(QObject *parent)
    : GenericChecker(parent)
{
}

bool DataReplaceUserConfirmChecker::check(const QVariant &subject)
{
    QMutexLocker locker(&m_mutex);
    const int remembered = m_lastSelected.load();
    if (remembered == QMessageBox::YesToAll)
        return true;
    if (remembered == QMessageBox::NoToAll)
        return false;
    // A subject of another type is answered No, so nothing gets replaced without a question.
    if (subject.metaType() != QMetaType::fromType<comm::BulkSendCommandResult>())
        return false;
    const auto target = subject.value<comm::BulkSendCommandResult>();
    const QString text = transferAreaLabelOfItem(target.category, target.number);
    if (text.isEmpty()) {
        qCWarning(lcDmGui) << "no data category for the area to replace; not replaced";
        return false;
    }

    // Connected only while the question is open; otherwise each further question would add another
    // connection.
    MessageDialog::connectRequest(true, SIGNAL(waitRequired()), this, SIGNAL(waitRequired()));
    const QMessageBox::StandardButton answer = MessageDialog::confirmReplace(text, instrumentStillThere());
    MessageDialog::connectRequest(false, SIGNAL(waitRequired()), this, SIGNAL(waitRequired()));
    // A plain Yes or No is stored too, but matches neither early return, so the next area is asked
    // about again.
    m_lastSelected.store(answer);
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

void DataReplaceUserConfirmChecker::clearLastSelected()
{
    // Locking the mutex here would block the caller until an open question is answered.
    m_lastSelected.store(0);
}

void DataReplaceUserConfirmChecker::setDeviceHandler(midi::DeviceHandler *handler)
{
    m_handler = handler;
}

std::function<bool()> DataReplaceUserConfirmChecker::instrumentStillThere() const
{
    midi::DeviceHandler *handler = m_handler;
    if (!handler)
        return {};
    // Asked on the asking transfer's thread, while its ports are the open
    // ones; without open ports there is nothing to watch.
    const quint64 asking = handler->connection();
    if (asking == 0)
        return {};
    return [handler, asking] { return handler->connection() == asking; };
}

} // namespace kez::dman::gui
