/*
 * Takes a package file from a click or a drop through confirmation and checking to the queued
 * sends. The click version of beginSend only looks up the remembered file; the one with a path
 * does the work for both. PackageSender is given this button's slots as receivers, so
 * onCommandStart and onCommandFinish follow each send. The two share m_currentSlot and
 * m_slotsSent, which a new package send clears and a failure report reads.
 */
#include "packagedatasendbutton.h"

#include "bulksendcommandresult.h"
#include "dmguilogging.h"
#include "keyboardcommunicator.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "packagesender.h"
#include "waitingnotifierwindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

namespace kez::dman::gui {

namespace {

using comm::PackageSender;

// The message of each failed check or send, and whether the file name goes
// along; a result missing here (no communicator) shows nothing.
struct ResultMessage
{
    int result;
    int message;
    bool namesFile;
};

constexpr ResultMessage ResultMessages[] = {
    {PackageSender::AreaCountDiffers, MessageId::CommunicationError, false},
    {PackageSender::CapacityExceeded, MessageId::MemoryFull, false},
    {PackageSender::CannotOpen, MessageId::FileReadError, true},
    {PackageSender::NotAPackage, MessageId::FileFormatError, true},
    {PackageSender::OtherModel, MessageId::ModelNameMismatch, false},
};

} // namespace

PackageDataSendButton::PackageDataSendButton(QWidget *parent)
    : AbstractCommandButton(parent)
{
    // beginSend is overloaded, so the empty qOverload has to pick the version without a path; the
    // checked state that clicked carries is dropped.
    connect(this, &PackageDataSendButton::clicked, this, qOverload<>(&PackageDataSendButton::beginSend));
    setEnabled(false);
}

void PackageDataSendButton::fileSelected(const QStringList &paths)
{
    const bool one = paths.size() == 1;
    m_sendFilePath = one ? QFileInfo(paths.first()).absoluteFilePath() : QString();
    setEnabled(one);
}

void PackageDataSendButton::beginSend()
{
    // Looked up again at the click, because the file may have been moved or deleted since it was
    // selected.
    const QFileInfo file(m_sendFilePath);
    if (m_sendFilePath.isEmpty() || !file.isFile()) {
        MessageDialog::request(MessageId::FileReadError);
        return;
    }
    beginSend(file.absoluteFilePath());
}

void PackageDataSendButton::beginSend(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!MessageDialog::confirmSendPackage(name))
        return;
    PackageSender sender(communicator(), this);
    sender.alreadyChecked = true;
    // Cleared before anything is queued, so that a failure report names only slots of this
    // package.
    m_slotsSent.clear();
    m_currentSlot.clear();
    // These receivers are matched by their text at run time: a renamed slot or changed parameter
    // list still compiles but no longer connects.
    sender.setReceivers(this, SLOT(onCommandStart(QVariant)), SLOT(onCommandFinish(QVariant)),
                        SIGNAL(commandProgress(int,int)), SIGNAL(newCommandRegistered()));
    const comm::CommandSignalConnections control = commandSignalConnections(nullptr);
    sender.cancelSender = control.cancelSender;
    sender.cancelSignal = control.cancelSignal;
    sender.suspendSender = control.suspendSender;
    sender.suspendSignal = control.suspendSignal;

    int result = PackageSender::Success;
    {
        // The block ends the wait state before any result message appears. On leaving it the
        // notice is destroyed first, then the guard takes back the override cursor; Qt stacks
        // these cursors, so each set needs exactly one restore.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        WaitingNotifierWindow notice;
        notice.showNotice();
        result = sender.checkPackage(path);
    }
    // Sending starts only after a passed check, and its outcome replaces the check's, so the one
    // report below covers both stages.
    if (result == PackageSender::Success)
        result = sender.sendPackage(path);
    qCDebug(lcDmGui) << "package send" << name << "result" << result;
    reportResult(result, name);
    // Entries that could not be used get a message each, in addition to the overall result.
    for (const QString &entry : std::as_const(sender.unreadableEntries))
        MessageDialog::request(MessageId::FileReadError, entry);
    for (const QString &entry : std::as_const(sender.unopenableEntries))
        MessageDialog::request(MessageId::FileFormatError, entry);
}

void PackageDataSendButton::reportResult(int result, const QString &fileName)
{
    // Success has no row either, so a package that went through ends the loop without a message.
    for (const ResultMessage &row : ResultMessages) {
        if (row.result == result) {
            MessageDialog::request(row.message, row.namesFile ? QVariant(fileName) : QVariant());
            return;
        }
    }
}

void PackageDataSendButton::onCommandStart(const QVariant &info)
{
    const QString name = info.value<comm::BulkSendCommandInfo>().name;
    m_currentSlot = PackageSender::slotOfStartText(name);
    emit commandStarted(name);
}

QString PackageDataSendButton::stopDetail() const
{
    // With A and B sent and C failing, the text is "The package send stopped at the slot C." and,
    // on the next line, "Slots sent: A, B."
    QStringList lines;
    if (!m_currentSlot.isEmpty())
        lines.append(tr("The package send stopped at the slot %1.").arg(m_currentSlot));
    lines.append(m_slotsSent.isEmpty() ? tr("No slot was sent.")
                                       : tr("Slots sent: %1.").arg(m_slotsSent.join(QStringLiteral(", "))));
    return lines.join(QLatin1Char('\n'));
}

// The last finished send closes the instrument's transfer; a failed or
// cancelled one makes it leave the transfer.
void PackageDataSendButton::onCommandFinish(const QVariant &value)
{
    const comm::BulkSendCommandResult result = value.value<comm::BulkSendCommandResult>();
    if (comm::KeyboardCommunicator *keyboard = communicator()) {
        if (result.error == comm::CommandErrorCode::NoError)
            keyboard->registerMultipleBulkSendEndIfIdle(result.category, result.number);
        else
            keyboard->registerReject(result.category, result.number);
    }
    // The result itself is not asked for the slot: the name comes from the latest start, so each
    // finish must arrive before the next start.
    if (result.error == comm::CommandErrorCode::NoError)
        m_slotsSent.append(m_currentSlot);
    if (result.error != comm::CommandErrorCode::NoError && result.error != comm::CommandErrorCode::Cancelled) {
        QStringList lines{result.detail, stopDetail()};
        // An empty detail is dropped, as it would put a blank line at the top of the report.
        lines.removeAll(QString());
        MessageDialog::requestCommandReport(result.error, lines.join(QLatin1Char('\n')));
    }
    emit commandFinished(value);
}

} // namespace kez::dman::gui
