#pragma once

#include "bulkdataitem.h"
#include "transfercheck.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

class QComboBox;
class QTextEdit;

namespace Ui {
class MultipleTransferForCheckWidget;
}

namespace kez::dman::gui {

// One entry of the send list: a received set and whether "send" is to
// receive it again instead of sending it.
struct SendListEntry
{
    comm::BulkDataItem item;
    bool receive = false;
};

// An operator page that queues several bulk dumps in one go. Each successful
// receive joins the send list; its entries can be given another memory type
// and number and be marked as receives, and "send" runs the list in order.
// What the marked receives bring back collects in a second list that can be
// retargeted and sent back the same way. Everything is traced (debug,
// "qz.dmgui.check"); the page reads and writes no files.
class MultipleTransferForCheckWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MultipleTransferForCheckWidget(QWidget *parent = nullptr);
    ~MultipleTransferForCheckWidget() override;

Q_SIGNALS:
    void receiveSuspend(bool suspended);
    void sendSuspend(bool suspended);
    // The last command the page queued has ended, whatever its outcome: the
    // window's heavy-work lock, which this page's commands take, is released.
    void commandsEnded();

private Q_SLOTS:
    void receiveCategoryChange(int index);
    void receiveMemTypeChanged(int index);
    void receivePsNumberChanged(quint64 value);
    void sendIndexChanged(int index);
    void sendMemTypeChanged(int index);
    void sendPsNumberChanged(quint64 value);
    void on_receiveButton_clicked();
    void receiveStart(const QVariant &info);
    void receiveFinish(const QVariant &result);
    void receiveProgress(int done, int total);
    void on_sendButton_clicked();
    void sendStart(const QVariant &info);
    void sendFinish(const QVariant &result);
    void sendProgress(int done, int total);
    void sendReceiveFinish(const QVariant &result);
    void on_receiveSuspend_clicked();
    void on_sendSuspend_clicked();
    void on_dispSendList_clicked();
    void on_setSendList_clicked();
    void on_clearSendList_clicked();
    void on_dispSendReceiveList_clicked();
    void on_clearSendReceiveList_clicked();
    void on_setSendReceiveList_clicked();
    void on_sendReceiveButton_clicked();
    void sendReceiveIndexChanged(int index);
    void sendReceiveMemTypeChanged(int index);
    void sendReceivePsNumberChanged(quint64 value);

private:
    void applyReceiveRange();
    void applySendRange();
    void applySendReceiveRange();
    void showSendList();
    void showSendReceiveList();
    // Lists the lines in the text field and offers their numbers in the box.
    static void showList(QComboBox *indexBox, QTextEdit *text, const QStringList &lines);

    void endCommand();

    std::unique_ptr<Ui::MultipleTransferForCheckWidget> m_ui;
    transfercheck::RunningCommands m_running;
    QList<SendListEntry> m_sendList;
    int m_sendListIndex = 0;
    int m_sendListMemoryType = 0;
    int m_sendListNumber = 0;
    QList<comm::BulkDataItem> m_sendReceiveList;
    int m_sendReceiveListIndex = 0;
    int m_sendReceiveListMemoryType = 0;
    int m_sendReceiveListNumber = 0;
    QStringList m_receiveLog;
    int m_receiveCategory = 3;
    int m_receiveMemoryType = 0;
    int m_receiveNumber = 0;
    int m_sendFinishCount = 0; // over the page's whole life
};

} // namespace kez::dman::gui
