#pragma once

class QObject;

namespace kez::dman::comm {

// How a view wants a registered command wired: its receiver's slots (or
// signals) for started, finished and progress, and the senders whose signals
// cancel or suspend the command. Signatures as made by SLOT() and SIGNAL();
// null entries are not wired.
struct CommandSignalConnections
{
    QObject *receiver = nullptr;
    const char *startedSlot = nullptr;
    const char *finishedSlot = nullptr;
    const char *progressSlot = nullptr;
    QObject *cancelSender = nullptr; // also receives disableCancel()
    const char *cancelSignal = nullptr;
    QObject *suspendSender = nullptr;
    const char *suspendSignal = nullptr;
};

} // namespace kez::dman::comm
