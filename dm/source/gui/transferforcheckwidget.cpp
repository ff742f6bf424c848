/*
 * Lets an operator receive a single set or the whole memory and send it back, tracing each step.
 * Combo boxes and faders write the chosen category, memory type and number to members, which the
 * next command reads. A successful receive stores its data and calls holdCategory, which decides
 * what the send button sends and when it is enabled. Each command is counted when registered and
 * counted off in its finish slot, and commandsEnded is emitted when the count reaches zero.
 */
#include "transferforcheckwidget.h"
#include "ui_transferforcheckwidget.h"

#include "bulksendcommandresult.h"
#include "genericchecker.h"
#include "keyboardcommunicator.h"
#include "pscategoryinfo.h"
#include "systemparametercommand.h"
#include "transfercheck.h"

#include <iterator>

namespace kez::dman::gui {

using namespace transfercheck;

namespace {

const QString CheckReceiveName = QStringLiteral("Receive Bulk Data");
const QString WholeMemorySendName = QStringLiteral("ALL Data Send");

// What the bulk-session query shows for the instrument's answer; "ERR" for
// any other value and when no answer came.
QString bulkSessionText(bool answered, int value)
{
    static constexpr const char *Texts[] = {"NG", "OK", "NOW"};
    // The range check guards the table access: an answered 2 gives "NOW", while 3 or -1 gives
    // "ERR".
    if (!answered || value < 0 || value >= int(std::size(Texts)))
        return QStringLiteral("ERR");
    return QString::fromLatin1(Texts[value]);
}

comm::KeyboardCommunicator *communicator()
{
    return comm::KeyboardCommunicator::instance();
}

} // namespace

TransferForCheckWidget::TransferForCheckWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TransferForCheckWidget>())
{
    // Creates the child widgets, so it must come before any use of m_ui's members. It also
    // connects the on_..._clicked slots by object name; renaming a button or its slot on one side
    // only would leave the button without effect.
    m_ui->setupUi(this);

    // Filled before the connection is made, since adding the first entry already changes the
    // current index and would call the slot.
    fillCategories(m_ui->categorySelect, WholeMemoryChoice::Offered);
    connect(m_ui->categorySelect, &QComboBox::currentIndexChanged, this,
            &TransferForCheckWidget::receiveCategoryChange);
    // This change does reach the slot, which stores the category and sets the range. findText
    // matches the whole text, so "LAYERTONE" is not taken for "TONE".
    m_ui->categorySelect->setCurrentIndex(m_ui->categorySelect->findText(QStringLiteral("TONE")));

    // As the slot is not yet connected, selecting the first entry leaves m_receiveMemoryType at
    // its initial value.
    fillMemoryTypes(m_ui->receiveMemTypeSelect);
    connect(m_ui->receiveMemTypeSelect, &QComboBox::currentIndexChanged, this,
            &TransferForCheckWidget::receiveMemTypeChanged);
    connect(m_ui->receivePsNumber, qOverload<quint64>(&ted::gui::SimpleFader::valueChanged), this,
            &TransferForCheckWidget::receivePsNumberChanged);
    // The limits are set before the stored number, so that the fader takes the number within the
    // right range.
    applyReceiveRange();
    m_ui->receivePsNumber->setValue(quint64(m_receiveNumber));

    fillMemoryTypes(m_ui->sendMemType);
    connect(m_ui->sendMemType, &QComboBox::currentIndexChanged, this, &TransferForCheckWidget::sendMemTypeChanged);
    connect(m_ui->sendPsNumber, qOverload<quint64>(&ted::gui::SimpleFader::valueChanged), this,
            &TransferForCheckWidget::sendPsNumberChanged);
    m_ui->sendPsNumber->setValue(quint64(m_sendNumber));
    // Nothing to send until a receive succeeds.
    m_ui->sendPsNumber->setEnabled(false);
    m_ui->sendButton->setEnabled(false);
}

TransferForCheckWidget::~TransferForCheckWidget() = default;

void TransferForCheckWidget::receiveCategoryChange(int index)
{
    trace(m_ui->categorySelect->itemText(index));
    // The number comes from the item data, not the position: "TONE" is the second entry but has
    // the value 3.
    m_receiveCategory = m_ui->categorySelect->itemData(index).toInt();
    trace(m_receiveCategory);
    applyReceiveRange();
}

void TransferForCheckWidget::receiveMemTypeChanged(int index)
{
    trace(m_ui->receiveMemTypeSelect->itemText(index));
    m_receiveMemoryType = m_ui->receiveMemTypeSelect->itemData(index).toInt();
    trace(m_receiveMemoryType);
    applyReceiveRange();
}

void TransferForCheckWidget::receivePsNumberChanged(quint64 value)
{
    // Also runs when a new range lowers the fader, so the stored number follows. With the fader at
    // 20 and a change to a category of 10 sets, 9 arrives here.
    m_receiveNumber = int(value);
    trace(m_receiveNumber);
}

void TransferForCheckWidget::sendMemTypeChanged(int index)
{
    trace(m_ui->sendMemType->itemText(index));
    m_sendMemoryType = m_ui->sendMemType->itemData(index).toInt();
    trace(m_sendMemoryType);
    // Needed on each change, because the same category can hold a different number of sets in each
    // memory type.
    applySendRange();
}

void TransferForCheckWidget::sendPsNumberChanged(quint64 value)
{
    m_sendNumber = int(value);
    trace(m_sendNumber);
}

void TransferForCheckWidget::on_receiveButton_clicked()
{
    // The whole memory has its own request without a set number, so it cannot go through
    // receiveSingle.
    if (m_receiveCategory == WholeMemory)
        receiveWholeMemory();
    else
        receiveSingle();
}

void TransferForCheckWidget::allReceiveStart(const QVariant &info)
{
    trace("All Receive Start");
    trace(info);
}

void TransferForCheckWidget::allReceiveFinish(const QVariant &result)
{
    trace("All Receive Finish");
    // Stands before the early return, so that a failed receive is counted off too; otherwise
    // commandsEnded would never come.
    endCommand();
    const auto received = finishReceive(result);
    if (!received) {
        trace("Error");
        return;
    }
    m_allData = received->data;
    m_ui->receiveText->setPlainText(QStringLiteral("All Data Received"));
    // From here on the general send button sends the whole memory as well, until a single receive
    // holds another category.
    holdCategory(WholeMemory);
    m_ui->allReceiveButton->setText(QStringLiteral("All Received"));
    // A later single receive replaces m_sendData and the held category but not m_allData, so this
    // button can still send the whole memory.
    m_ui->allSendButton->setEnabled(true);
}

void TransferForCheckWidget::allReceiveProgress(int done, int total)
{
    trace("Progress: ", done, ":", total);
}

void TransferForCheckWidget::on_sendButton_clicked()
{
    // Goes by the category of the data held, not by the combo box, which may have been changed
    // since the receive.
    if (m_sendDataCategory == WholeMemory)
        sendWholeMemory();
    else
        sendSingle();
}

void TransferForCheckWidget::allSendStart(const QVariant &)
{
    trace("All Send Start");
}

void TransferForCheckWidget::allSendFinish(const QVariant &result)
{
    trace("All Send Finish");
    endCommand();
    // A variant of another type gives a default result, so the traces below then show default
    // values. Unlike sendFinish, this slot does not call finishSend.
    const auto sent = result.metaType() == QMetaType::fromType<comm::BulkSendCommandResult>()
        ? result.value<comm::BulkSendCommandResult>()
        : comm::BulkSendCommandResult{};
    trace("Category: ", sent.category);
    trace("MemType: ", sent.memoryType);
    trace("Area: ", sent.number);
}

void TransferForCheckWidget::allSendProgress(int done, int total)
{
    trace("All Send", done, ":", total);
}

void TransferForCheckWidget::on_receiveCancel_clicked()
{
    // Only traces: the cancelling is done by the button's clicked() signal, which was handed over
    // when the command was registered.
    trace("Receive Cancel");
}

void TransferForCheckWidget::on_sendCancel_clicked()
{
    trace("Send Cancel");
}

void TransferForCheckWidget::on_receiveSuspend_clicked()
{
    // The button switches its caption first and the new state goes out with the signal: true
    // suspends, false resumes. Registered receives, single or whole, were given this signal.
    emit receiveSuspend(toggleSuspend(m_ui->receiveSuspend));
    trace("Receive Suspend");
}

void TransferForCheckWidget::on_sendSuspend_clicked()
{
    emit sendSuspend(toggleSuspend(m_ui->sendSuspend));
    trace("Send Susupend");
}

void TransferForCheckWidget::on_sendEnable_clicked()
{
    // The returned number alone cannot tell a missing answer from a real value, so `answered` is
    // passed on as well.
    bool answered = false;
    const int value = communicator()->getParameterValue(
        sysex::PS::System, comm::SystemParameterCommand::BulkSessionEnabled, 0, 0, {}, sysex::PS::User, &answered);
    m_ui->sendEnableLabel->setText(bulkSessionText(answered, value));
}

void TransferForCheckWidget::on_allReceiveButton_clicked()
{
    receiveWholeMemory();
}

void TransferForCheckWidget::on_allSendButton_clicked()
{
    sendWholeMemory();
}

void TransferForCheckWidget::receiveStart(const QVariant &info)
{
    trace("Receive Start: ", info);
}

void TransferForCheckWidget::receiveFinish(const QVariant &result)
{
    trace("Receive Finish: ", result);
    endCommand();
    const auto received = finishReceive(result);
    if (!received)
        return;
    // Replaced only after a success, so a failed receive leaves the earlier data ready to send.
    m_sendData = received->data;
    m_ui->receiveText->setPlainText(QString::fromLatin1(m_sendData.toHex()));
    // The category asked for, whatever the combo box shows by now.
    holdCategory(received->category);
}

void TransferForCheckWidget::receiveProgress(int done, int total)
{
    trace("Progress: ", done, ":", total);
}

void TransferForCheckWidget::sendStart(const QVariant &info)
{
    trace("Start: ", info);
}

void TransferForCheckWidget::sendFinish(const QVariant &result)
{
    trace("send Finish: ");
    endCommand();
    finishSend(result);
}

void TransferForCheckWidget::sendProgress(int done, int total)
{
    trace("Progress: ", done, total);
}

void TransferForCheckWidget::receiveSingle()
{
    // Counted before registering, so that even a finish reported at once finds the command in the
    // count.
    m_running.add();
    registerReceive(this, {m_receiveCategory, m_receiveMemoryType, m_receiveNumber, {}}, CheckReceiveName,
                    SLOT(receiveFinish(QVariant)), m_ui->receiveCancel);
}

void TransferForCheckWidget::receiveWholeMemory()
{
    trace("ALL Receive");
    m_running.add();
    communicator()->registerAllDataBulkReceive({this, SLOT(allReceiveStart(QVariant)),
                                                SLOT(allReceiveFinish(QVariant)), SLOT(allReceiveProgress(int,int)),
                                                m_ui->receiveCancel, SIGNAL(clicked()), this,
                                                SIGNAL(receiveSuspend(bool))});
}

void TransferForCheckWidget::sendSingle()
{
    // Leaves before the count is raised, because without a registered command no finish would
    // lower it again.
    if (m_sendDataCategory == sysex::PS::None)
        return;
    m_running.add();
    // The data comes from the last single receive, but memory type and number are the send side's
    // own choice, so a set can be written to another place than it came from.
    registerSend(this, {m_sendDataCategory, m_sendMemoryType, m_sendNumber, m_sendData},
                 new etc::AlwaysYesChecker(this), m_ui->sendCancel);
    m_ui->sendText->setPlainText(QString::fromLatin1(m_sendData.toHex()));
}

void TransferForCheckWidget::sendWholeMemory()
{
    trace("All Send");
    m_running.add();
    communicator()->registerAllDataBulkSend(m_allData, WholeMemorySendName,
                                            {this, SLOT(allSendStart(QVariant)), SLOT(allSendFinish(QVariant)),
                                             SLOT(allSendProgress(int,int)), m_ui->sendCancel, SIGNAL(clicked()),
                                             this, SIGNAL(sendSuspend(bool))});
}

void TransferForCheckWidget::endCommand()
{
    // With two commands queued, the first finish leaves a count of 1 and stays silent; the second
    // brings it to 0 and emits the signal.
    if (m_running.end())
        emit commandsEnded();
}

void TransferForCheckWidget::holdCategory(int category)
{
    // Stored first, because applySendRange reads it to find the limits and to enable the send
    // button.
    m_sendDataCategory = category;
    m_ui->sendCategory->setText(categoryInfo(category).name);
    applySendRange();
}

void TransferForCheckWidget::applyReceiveRange()
{
    const bool hasSets = applyNumberRange(m_ui->receivePsNumber, categoryInfo(m_receiveCategory), m_receiveMemoryType);
    // The whole memory needs no set number, so its button stays enabled even when the range has no
    // sets and the fader is disabled.
    m_ui->receiveButton->setEnabled(hasSets || m_receiveCategory == WholeMemory);
}

void TransferForCheckWidget::applySendRange()
{
    if (m_sendDataCategory == sysex::PS::None)
        return; // nothing held: the choice is only stored
    // Also ends the disabled state set in the constructor, once the held category has sets in the
    // chosen memory type.
    const bool hasSets = applyNumberRange(m_ui->sendPsNumber, categoryInfo(m_sendDataCategory), m_sendMemoryType);
    m_ui->sendButton->setEnabled(hasSets || m_sendDataCategory == WholeMemory);
}

} // namespace kez::dman::gui
