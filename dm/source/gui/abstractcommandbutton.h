#pragma once

#include "commandsignalconnections.h"

#include <QToolButton>
#include <QVariant>

namespace kez::dman::comm {
class KeyboardCommunicator;
}

namespace kez::dman::gui {

// Base of the buttons that queue one long-running instrument command (backup,
// restore, package send): holds the communicator and the senders that cancel
// and suspend the command, and relays the command's start, progress and
// finish to the progress indicator through its own signals.
class AbstractCommandButton : public QToolButton
{
    Q_OBJECT
public:
    explicit AbstractCommandButton(QWidget *parent = nullptr);

    void setKeyboardCommunicator(comm::KeyboardCommunicator *communicator) { m_communicator = communicator; }
    comm::KeyboardCommunicator *communicator() const { return m_communicator; }

    // The senders and signal signatures (as made by SIGNAL()) that cancel and
    // suspend the commands this button registers.
    void setCommandControl(QObject *cancelSender, const char *cancelSignal, QObject *suspendSender,
                           const char *suspendSignal);

Q_SIGNALS:
    void commandStarted(const QVariant &title);
    void commandProgress(int done, int total);
    void commandFinished(const QVariant &result);
    void newCommandRegistered();

protected:
    // This button as receiver: the command's start and progress re-emitted as
    // its own signals, its end to `finishedSlot`; with the cancel and suspend
    // senders.
    comm::CommandSignalConnections commandSignalConnections(const char *finishedSlot);

private:
    comm::KeyboardCommunicator *m_communicator = nullptr;
    // The cancel and suspend senders; no receiver. Empty signatures until set.
    comm::CommandSignalConnections m_commandControl{nullptr, nullptr, nullptr, nullptr, nullptr, "", nullptr, ""};
};

} // namespace kez::dman::gui
