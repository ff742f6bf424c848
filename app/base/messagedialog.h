#pragma once

#include "commanderrorcode.h"
#include "messagetable.h"

#include <QMessageBox>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWaitCondition>

#include <functional>
#include <type_traits>

namespace kez::dman::gui {

// The one place through which the program reports errors and asks yes/no
// questions. Error messages are requested by number from any thread and shown
// in the GUI thread; the questions are static calls that return the answer.
// createInstance() must run once in the GUI thread before anything else.
class MessageDialog : public QObject
{
    Q_OBJECT
public:
    ~MessageDialog() override;

    static void createInstance();
    static MessageDialog *instance();

    // Queue message `id` for the GUI thread; never blocks. A null detail
    // emits the one-argument signal. Requested messages open one after
    // another in the order requested.
    static void request(int id, const QVariant &detail = QVariant());
    static void requestCommandError(comm::CommandErrorCode::T code, const QVariant &detail = QVariant());
    // The message of a failed piece of work of several parts (a drop of
    // several areas) with the lines that tell what became of each below it,
    // whatever the code's message.
    static void requestCommandReport(comm::CommandErrorCode::T code, const QString &report);
    static void requestFileError(int result, const QVariant &detail = QVariant());
    static void requestFileFormatError(const QVariant &detail);
    static void requestMemoryFull();
    static void requestCommunicationError();

    // Connects (or disconnects) one of this object's signals to `receiver`;
    // both are signature strings. Used to forward waitRequired().
    static bool connectRequest(bool doConnect, const char *signal, QObject *receiver, const char *method);

    // Questions, GUI thread only. Each plays the system sound, then shows a
    // modal box without parent.
    static QMessageBox::StandardButton confirmSaveUserWaveTone();
    static QMessageBox::StandardButton confirmSavePackage();
    // The box closes by itself, answered false, when `source` emits `signal`.
    static bool confirmCancel(QObject *source, const char *signal);
    template <typename Sender, typename Signal,
              typename = std::enable_if_t<std::is_member_function_pointer_v<Signal>>>
    static bool confirmCancel(const Sender *source, Signal signal)
    {
        return askCancel([source, signal](QMessageBox *box) {
            return QObject::connect(source, signal, box, &QMessageBox::reject);
        });
    }
    static bool confirmExit();
    static bool confirmReset();
    static bool confirmSendPackage(const QString &name);
    static bool confirmRestore(const QString &name);
    // Asked when received data was not saved anywhere; true drops it.
    static bool confirmDiscardReceivedData();

    // Asks whether to replace `name`. Callable from any thread: a worker
    // thread blocks until the user answers in the GUI thread and meanwhile
    // emits waitRequired() every 10 ms. Always returns Yes, YesToAll, No or
    // NoToAll. A worker's question is withdrawn, answered No, once
    // `stillAsked` (looked at before the question and then every 10 ms)
    // turns false: the box closes by itself, or never opens.
    static QMessageBox::StandardButton confirmReplace(const QString &name,
                                                      const std::function<bool()> &stillAsked = {});

public Q_SLOTS:
    // Shows message `id` at once; GUI thread only.
    void show(int id);
    void show(int id, const QVariant &detail);

Q_SIGNALS:
    void requested(int id);
    void requested(int id, const QVariant &detail);
    void requestedConfirmReplace(const QString &name);
    void confirmReplaceFinished(QMessageBox::StandardButton button);
    void replaceQuestionWithdrawn();
    void waitRequired();

private Q_SLOTS:
    // A requested message: shown now, or after the requested boxes still open.
    void showRequested(int id);
    void showRequested(int id, const QVariant &detail);
    void confirmReplaceEntity(const QString &name);
    void setConfirmReplaceResult(QMessageBox::StandardButton button);
    // Closes the open replace question, answered No.
    void closeReplaceQuestion();

private:
    MessageDialog();
    void showCommunicationError(const QVariant &detail);
    QMessageBox::StandardButton waitForReplaceAnswer(const std::function<bool()> &stillAsked);
    static bool askCancel(const std::function<QMetaObject::Connection(QMessageBox *)> &closeOn);

    QMutex m_replaceMutex;
    QWaitCondition m_replaceAnswered;
    QMessageBox::StandardButton m_confirmReplaceResult = QMessageBox::NoButton;
    // The replace question while it is open (GUI thread).
    QPointer<QMessageBox> m_replaceBox;
    bool m_communicationErrorOpen = false;
    // Requested messages waiting for the open requested box to close.
    QList<std::pair<int, QVariant>> m_pendingRequests;
    bool m_requestedBoxOpen = false;
};

} // namespace kez::dman::gui
