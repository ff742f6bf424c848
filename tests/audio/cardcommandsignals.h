#pragma once

// The two ends a view wires a card command to: a receiver of its started,
// finished and progress signals, and the progress indicator's cancel and
// suspend requests; and a recorder of a command run on a test thread.

#include "abstractcommand.h"
#include "commandsignalconnections.h"
#include "filecopycommandresult.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>

namespace cardtest {

// Receives what the registered commands announce, in the GUI thread.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<QVariant> started;
    QList<kez::dman::comm::FileCopyCommandResult> finished;
    QList<QPair<int, int>> progress;
    QList<QByteArray> finishedTypeNames;

public Q_SLOTS:
    void onStarted(const QVariant &info) { started.append(info); }
    void onFinished(const QVariant &result)
    {
        finishedTypeNames.append(result.metaType().name());
        finished.append(kez::dman::comm::FileCopyCommandResult::fromVariant(result));
    }
    void onProgress(int done, int total) { progress.append({done, total}); }
};

// Stands in for the progress indicator: asks for cancel and suspension.
class ProgressSender : public QObject
{
    Q_OBJECT
public:
    int disableCancelCalls = 0;

Q_SIGNALS:
    void cancelRequested();
    void suspendRequested(bool suspended);

public Q_SLOTS:
    void disableCancel() { ++disableCancelCalls; }
};

// The wiring a view hands to a registration.
inline kez::dman::comm::CommandSignalConnections wiring(Receiver *receiver, ProgressSender *sender)
{
    kez::dman::comm::CommandSignalConnections c;
    c.receiver = receiver;
    c.startedSlot = SLOT(onStarted(QVariant));
    c.finishedSlot = SLOT(onFinished(QVariant));
    c.progressSlot = SLOT(onProgress(int,int));
    c.cancelSender = sender;
    c.cancelSignal = SIGNAL(cancelRequested());
    c.suspendSender = sender;
    c.suspendSignal = SIGNAL(suspendRequested(bool));
    return c;
}

// Counts the command's started and finished signals into `reports` and keeps
// its result, in the thread that runs it, for as long as `context` lives.
template <typename Reports>
void recordStartAndFinish(kez::dman::comm::AbstractCommand &command, QObject &context, Reports &reports)
{
    using kez::dman::comm::AbstractCommand;
    QObject::connect(&command, &AbstractCommand::started, &context, [&reports] { ++reports.started; },
                     Qt::DirectConnection);
    QObject::connect(
        &command, qOverload<const QVariant &>(&AbstractCommand::finished), &context,
        [&reports](const QVariant &v) {
            ++reports.finished;
            reports.result = kez::dman::comm::FileCopyCommandResult::fromVariant(v);
        },
        Qt::DirectConnection);
}

} // namespace cardtest
