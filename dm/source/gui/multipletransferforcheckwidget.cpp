/*
 * Queues bulk receives and sends for a test page and carries received data from one step to the
 * next. A receive click passes the chosen category, memory type and number to registerReceive(),
 * and receiveFinish() appends the outcome to the send list. Running that list sends its entries or
 * receives them again, and sendReceiveFinish() puts the latter into the second list. Both lists
 * are edited by position, which the rows of their index boxes mirror. Each queued command is
 * counted in m_running before it is registered, and its finish slot must count it down once
 * through endCommand().
 */
#include "multipletransferforcheckwidget.h"
#include "ui_multipletransferforcheckwidget.h"

#include "genericchecker.h"
#include "keyboardcommunicator.h"
#include "pscategoryinfo.h"
#include "transfercheck.h"

namespace kez::dman::gui {

using namespace transfercheck;

namespace {

const QString MultipleReceiveName = QStringLiteral("Receive Bulk Data");
// Title of the receives that are started from the send list, to tell them from those of the
// receive button.
const QString ListReceiveName = QStringLiteral("Sending Bulk Data");

// "Tone Store 5": category, memory type and number of a set.
QString itemText(const comm::BulkDataItem &item)
{
    return categoryInfo(item.category).name + QLatin1Char(' ')
        + PsGetMemTypeName(sysex::PS::MemType(item.memType)) + QLatin1Char(' ') + QString::number(item.number);
}

// The number range of a list entry in the memory type; "set" only where that
// memory type holds sets of the entry's category.
void applyEntryRange(const comm::BulkDataItem &entry, ted::gui::SimpleFader *fader, QWidget *setButton,
                     int memoryType)
{
    setButton->setEnabled(applyNumberRange(fader, categoryInfo(entry.category), memoryType));
}

} // namespace

MultipleTransferForCheckWidget::MultipleTransferForCheckWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::MultipleTransferForCheckWidget>())
{
    // setupUi() also connects the on_..._clicked() slots by object name, so renaming a button or
    // its slot alone breaks the connection without a compile error.
    m_ui->setupUi(this);

    fillCategories(m_ui->categorySelect, WholeMemoryChoice::Left);
    connect(m_ui->categorySelect, &QComboBox::currentIndexChanged, this,
            &MultipleTransferForCheckWidget::receiveCategoryChange);
    // The slot is already connected here, so a change of row also updates m_receiveCategory;
    // without a change the member keeps its initial value.
    m_ui->categorySelect->setCurrentIndex(m_ui->categorySelect->findText(QStringLiteral("TONE")));

    fillMemoryTypes(m_ui->receiveMemTypeSelect);
    connect(m_ui->receiveMemTypeSelect, &QComboBox::currentIndexChanged, this,
            &MultipleTransferForCheckWidget::receiveMemTypeChanged);
    connect(m_ui->receivePsNumber, qOverload<quint64>(&ted::gui::SimpleFader::valueChanged), this,
            &MultipleTransferForCheckWidget::receivePsNumberChanged);
    // The memory type box was filled before its slot was connected, so the range is applied
    // explicitly for the initial memory type.
    applyReceiveRange();
    m_ui->receivePsNumber->setValue(0);

    connect(m_ui->sendIndex, &QComboBox::currentIndexChanged, this,
            &MultipleTransferForCheckWidget::sendIndexChanged);
    connect(m_ui->sendMemType, &QComboBox::currentIndexChanged, this,
            &MultipleTransferForCheckWidget::sendMemTypeChanged);
    connect(m_ui->sendPsNumber, qOverload<quint64>(&ted::gui::SimpleFader::valueChanged), this,
            &MultipleTransferForCheckWidget::sendPsNumberChanged);
    // Filled after connecting, unlike the receive box, so a selection made while filling reaches
    // sendMemTypeChanged(). The send list is still empty then, and applySendRange() leaves the
    // fader alone.
    fillMemoryTypes(m_ui->sendMemType);

    connect(m_ui->sendReceiveIndex, &QComboBox::currentIndexChanged, this,
            &MultipleTransferForCheckWidget::sendReceiveIndexChanged);
    connect(m_ui->sendReceiveMemType, &QComboBox::currentIndexChanged, this,
            &MultipleTransferForCheckWidget::sendReceiveMemTypeChanged);
    connect(m_ui->sendReceivePsNumber, qOverload<quint64>(&ted::gui::SimpleFader::valueChanged), this,
            &MultipleTransferForCheckWidget::sendReceivePsNumberChanged);
    fillMemoryTypes(m_ui->sendReceiveMemType);
}

MultipleTransferForCheckWidget::~MultipleTransferForCheckWidget() = default;

void MultipleTransferForCheckWidget::receiveCategoryChange(int index)
{
    m_receiveCategory = m_ui->categorySelect->itemData(index).toInt();
    trace(m_receiveCategory);
    applyReceiveRange();
}

void MultipleTransferForCheckWidget::receiveMemTypeChanged(int index)
{
    m_receiveMemoryType = m_ui->receiveMemTypeSelect->itemData(index).toInt();
    applyReceiveRange();
    trace(m_receiveMemoryType);
}

void MultipleTransferForCheckWidget::receivePsNumberChanged(quint64 value)
{
    m_receiveNumber = int(value);
    trace(m_receiveNumber);
}

// An index below 0 arrives when showList() clears the box. Falling back to 0 keeps the stored
// index non-negative, so users of it need to test just the upper bound against the list.
void MultipleTransferForCheckWidget::sendIndexChanged(int index)
{
    trace(index);
    if (index < 0) {
        m_sendListIndex = 0;
        return;
    }
    m_sendListIndex = index;
    applySendRange();
}

void MultipleTransferForCheckWidget::sendMemTypeChanged(int index)
{
    m_sendListMemoryType = m_ui->sendMemType->itemData(index).toInt();
    applySendRange();
}

void MultipleTransferForCheckWidget::sendPsNumberChanged(quint64 value)
{
    m_sendListNumber = int(value);
}

void MultipleTransferForCheckWidget::on_receiveButton_clicked()
{
    // Counted before registering, so that the count already includes this command whenever its
    // finish slot runs.
    m_running.add();
    // The finish slot is named by a SLOT() string, so its signature must stay in step with the
    // declaration; a mismatch shows up at run time, not when compiling.
    registerReceive(this, {m_receiveCategory, m_receiveMemoryType, m_receiveNumber, {}}, MultipleReceiveName,
                    SLOT(receiveFinish(QVariant)), m_ui->receiveCancel);
}

void MultipleTransferForCheckWidget::receiveStart(const QVariant &info)
{
    trace("Receive Start: ", info);
}

void MultipleTransferForCheckWidget::receiveFinish(const QVariant &result)
{
    trace("Receive Finish: ", result);
    // Counted down before the result is examined, because a failed receive has ended as well and
    // would otherwise keep commandsEnded() from being raised.
    endCommand();
    const auto received = finishReceive(result);
    if (!received)
        return;
    const comm::BulkDataItem item{received->category, received->memoryType, received->number, received->data};
    // A new entry starts as a send. It shows in the log at once, but the index box offers it only
    // after the next showSendList().
    m_sendList.append({item, false});
    m_receiveLog.append(itemText(item) + QLatin1Char('\n'));
    m_ui->receiveText->setPlainText(m_receiveLog.join(QString()));
}

void MultipleTransferForCheckWidget::receiveProgress(int done, int total)
{
    trace("Progress: ", done, ":", total);
}

// Queues the entries in list order and leaves the list as it is, so another click runs it again.
// One checker serves the sends of a click. A receive entry uses its item's category, memory type
// and number and reports to sendReceiveFinish(), so its data goes to the second list and the send
// list does not grow while it is being worked through.
void MultipleTransferForCheckWidget::on_sendButton_clicked()
{
    auto *checker = new etc::AlwaysYesChecker(this);
    // Lives until the end of the function, so the batch spans the registration of the whole list.
    const comm::BaseKeyboardCommunicator::Batch batch(comm::KeyboardCommunicator::instance());
    for (const SendListEntry &entry : std::as_const(m_sendList)) {
        m_running.add();
        if (entry.receive)
            registerReceive(this, entry.item, ListReceiveName, SLOT(sendReceiveFinish(QVariant)),
                            m_ui->receiveCancel);
        else
            registerSend(this, entry.item, checker, m_ui->sendCancel);
    }
}

void MultipleTransferForCheckWidget::sendStart(const QVariant &)
{
    trace("Send Start", 0);
}

void MultipleTransferForCheckWidget::sendFinish(const QVariant &result)
{
    // The count is traced before it is raised: the first finished send shows 0, the second 1.
    trace("Send Finish", m_sendFinishCount++);
    endCommand();
    finishSend(result);
}

void MultipleTransferForCheckWidget::sendProgress(int done, int total)
{
    trace("Send Progress: ", done, ":", total);
}

void MultipleTransferForCheckWidget::sendReceiveFinish(const QVariant &result)
{
    trace("Send Receive Finish: ", result);
    endCommand();
    const auto received = finishReceive(result);
    if (!received)
        return;
    // Collected without a redraw; the second list's text and index box change when
    // showSendReceiveList() runs.
    m_sendReceiveList.append({received->category, received->memoryType, received->number, received->data});
}

void MultipleTransferForCheckWidget::on_receiveSuspend_clicked()
{
    emit receiveSuspend(toggleSuspend(m_ui->receiveSuspend));
    trace("Receive Suspend");
}

void MultipleTransferForCheckWidget::on_sendSuspend_clicked()
{
    emit sendSuspend(toggleSuspend(m_ui->sendSuspend));
    trace("Send Susupend");
}

void MultipleTransferForCheckWidget::on_dispSendList_clicked()
{
    showSendList();
}

// Writes the page's chosen memory type and number into the selected entry; its category and data
// stay. With three entries and index 1, the second one changes. The redraw then rebuilds the index
// box, which moves the selection back to entry 0.
void MultipleTransferForCheckWidget::on_setSendList_clicked()
{
    if (m_sendListIndex < 0 || m_sendListIndex >= m_sendList.size())
        return;
    SendListEntry &entry = m_sendList[m_sendListIndex];
    entry.item.memType = m_sendListMemoryType;
    entry.item.number = m_sendListNumber;
    entry.receive = m_ui->isReceive->isChecked();
    showSendList();
}

// Empties the receive log along with the send list; the second list is kept. The list must be
// empty before the redraw, which reads it.
void MultipleTransferForCheckWidget::on_clearSendList_clicked()
{
    m_receiveLog.clear();
    m_ui->receiveText->setPlainText(QString());
    m_sendList.clear();
    showSendList();
}

void MultipleTransferForCheckWidget::on_dispSendReceiveList_clicked()
{
    showSendReceiveList();
}

void MultipleTransferForCheckWidget::on_clearSendReceiveList_clicked()
{
    m_sendReceiveList.clear();
    showSendReceiveList();
}

// Retargets one entry like on_setSendList_clicked(), but these entries have no receive mark and
// can only be sent.
void MultipleTransferForCheckWidget::on_setSendReceiveList_clicked()
{
    if (m_sendReceiveListIndex < 0 || m_sendReceiveListIndex >= m_sendReceiveList.size())
        return;
    comm::BulkDataItem &item = m_sendReceiveList[m_sendReceiveListIndex];
    item.memType = m_sendReceiveListMemoryType;
    item.number = m_sendReceiveListNumber;
    showSendReceiveList();
}

void MultipleTransferForCheckWidget::on_sendReceiveButton_clicked()
{
    auto *checker = new etc::AlwaysYesChecker(this);
    for (const comm::BulkDataItem &item : std::as_const(m_sendReceiveList)) {
        m_running.add();
        registerSend(this, item, checker, m_ui->sendCancel);
    }
}

// Must run once for each m_running.add(). With three commands queued, the first two ends stay
// silent and the third raises commandsEnded().
void MultipleTransferForCheckWidget::endCommand()
{
    if (m_running.end())
        emit commandsEnded();
}

void MultipleTransferForCheckWidget::sendReceiveIndexChanged(int index)
{
    trace(index);
    if (index < 0) {
        m_sendReceiveListIndex = 0;
        return;
    }
    m_sendReceiveListIndex = index;
    applySendReceiveRange();
}

void MultipleTransferForCheckWidget::sendReceiveMemTypeChanged(int index)
{
    m_sendReceiveListMemoryType = m_ui->sendReceiveMemType->itemData(index).toInt();
    applySendReceiveRange();
}

void MultipleTransferForCheckWidget::sendReceivePsNumberChanged(quint64 value)
{
    m_sendReceiveListNumber = int(value);
}

void MultipleTransferForCheckWidget::applyReceiveRange()
{
    m_ui->receiveButton->setEnabled(
        applyNumberRange(m_ui->receivePsNumber, categoryInfo(m_receiveCategory), m_receiveMemoryType));
}

// Combines the entry's category with the memory type chosen in the box, not the one stored in the
// entry. The bound check covers an empty list, where index 0 names no entry.
void MultipleTransferForCheckWidget::applySendRange()
{
    if (m_sendListIndex < m_sendList.size())
        applyEntryRange(m_sendList.at(m_sendListIndex).item, m_ui->sendPsNumber, m_ui->setSendList,
                        m_sendListMemoryType);
}

void MultipleTransferForCheckWidget::applySendReceiveRange()
{
    if (m_sendReceiveListIndex < m_sendReceiveList.size())
        applyEntryRange(m_sendReceiveList.at(m_sendReceiveListIndex), m_ui->sendReceivePsNumber,
                        m_ui->setSendReceiveList, m_sendReceiveListMemoryType);
}

void MultipleTransferForCheckWidget::showSendList()
{
    QStringList lines;
    for (const SendListEntry &entry : std::as_const(m_sendList))
        lines.append(itemText(entry.item) + (entry.receive ? QStringLiteral(" Receive") : QString()));
    showList(m_ui->sendIndex, m_ui->sendText, lines);
}

void MultipleTransferForCheckWidget::showSendReceiveList()
{
    QStringList lines;
    for (const comm::BulkDataItem &item : std::as_const(m_sendReceiveList))
        lines.append(itemText(item));
    showList(m_ui->sendReceiveIndex, m_ui->sendReceiveText, lines);
}

// Clearing a filled box reports index -1, and the first item added to the empty box becomes
// current and reports 0. The index slots therefore run during this call, so the list behind the
// lines must already be in its final state. Two lines A and B give "0: A" and "1: B", numbered by
// list position.
void MultipleTransferForCheckWidget::showList(QComboBox *indexBox, QTextEdit *text, const QStringList &lines)
{
    indexBox->clear();
    QString shown;
    for (int i = 0; i < lines.size(); ++i) {
        shown += QString::number(i) + QStringLiteral(": ") + lines.at(i) + QLatin1Char('\n');
        indexBox->addItem(QString::number(i), i);
    }
    text->setPlainText(shown);
}

} // namespace kez::dman::gui
