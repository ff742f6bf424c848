#pragma once

#include "transfercheck.h"

#include <QByteArray>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class TransferForCheckWidget;
}

namespace kez::dman::gui {

// An operator page that drives single bulk dumps by hand: receives one
// parameter set (chosen by category, memory type and number) or the whole
// user memory into the page, sends what it holds back to a chosen memory type
// and number, asks whether the instrument accepts bulk sessions, and
// suspends, resumes and cancels the running transfers. Results show in the
// two text fields and as trace lines (debug, "qz.dmgui.check"); the page reads and
// writes no files.
class TransferForCheckWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TransferForCheckWidget(QWidget *parent = nullptr);
    ~TransferForCheckWidget() override;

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
    void sendMemTypeChanged(int index);
    void sendPsNumberChanged(quint64 value);
    void on_receiveButton_clicked();
    void allReceiveStart(const QVariant &info);
    void allReceiveFinish(const QVariant &result);
    void allReceiveProgress(int done, int total);
    void on_sendButton_clicked();
    void allSendStart(const QVariant &info);
    void allSendFinish(const QVariant &result);
    void allSendProgress(int done, int total);
    void on_receiveCancel_clicked();
    void on_sendCancel_clicked();
    void on_receiveSuspend_clicked();
    void on_sendSuspend_clicked();
    void on_sendEnable_clicked();
    void on_allReceiveButton_clicked();
    void on_allSendButton_clicked();
    void receiveStart(const QVariant &info);
    void receiveFinish(const QVariant &result);
    void receiveProgress(int done, int total);
    void sendStart(const QVariant &info);
    void sendFinish(const QVariant &result);
    void sendProgress(int done, int total);

private:
    void receiveSingle();
    void receiveWholeMemory();
    void sendSingle();
    void sendWholeMemory();
    // The held data is now of this category: the send side shows it and
    // offers that category's numbers.
    void holdCategory(int category);
    void applyReceiveRange();
    void applySendRange();

    void endCommand();

    std::unique_ptr<Ui::TransferForCheckWidget> m_ui;
    transfercheck::RunningCommands m_running;
    int m_receiveCategory = 3;
    int m_receiveMemoryType = 0;
    int m_receiveNumber = 0;
    int m_sendDataCategory = 49; // nothing held yet
    int m_sendMemoryType = 0;
    int m_sendNumber = 0;
    QByteArray m_sendData;
    QByteArray m_allData;
};

} // namespace kez::dman::gui
