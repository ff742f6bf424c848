#pragma once

#include "genericchecker.h"

#include <QPointer>
#include <QRecursiveMutex>

#include <functional>

#include <atomic>

namespace kez::dman::midi {
class DeviceHandler;
}

namespace kez::dman::gui {

// Asks the user, on behalf of a bulk send, whether an instrument area that
// holds data may be replaced (Yes, Yes to All, No, No to All). A "to All"
// answer is kept for every later area until clearLastSelected(); each drop
// has a checker of its own, so that the answer holds for that drop only.
//
// check() runs on the communication thread and blocks it until the user has
// answered in the GUI thread; meanwhile it passes the message dialog's
// waitRequired() on as its own, so that the asking transfer stays alive.
class DataReplaceUserConfirmChecker : public etc::GenericChecker
{
    Q_OBJECT
public:
    explicit DataReplaceUserConfirmChecker(QObject *parent = nullptr);

    // The handler whose ports the asking transfers use: a question closes by
    // itself (or never opens), answered No, once the port pair that was open
    // when it was asked is gone. Without a handler, or without open ports,
    // questions wait for the user.
    void setDeviceHandler(midi::DeviceHandler *handler);

    // `subject` holds the BulkSendCommandResult of the area about to be written.
    bool check(const QVariant &subject) override;

public Q_SLOTS:
    // Forgets a "to All" answer. Never waits for an open question.
    void clearLastSelected();

private:
    // While the question about the instrument makes sense: its ports are still those of the asking.
    std::function<bool()> instrumentStillThere() const;

    QPointer<midi::DeviceHandler> m_handler;
    // The last answer as a QMessageBox::StandardButton; 0 when none is kept.
    std::atomic<int> m_lastSelected{0};
    // One question at a time.
    QRecursiveMutex m_mutex;
};

} // namespace kez::dman::gui
