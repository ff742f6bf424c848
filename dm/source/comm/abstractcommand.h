#pragma once

#include "commanderrorcode.h"

#include <QObject>
#include <QVariant>

#include <atomic>

namespace kez::dman::midi {
class DeviceHandler;
}

namespace kez::dman::comm {

// Base of every piece of instrument or card work. Created and wired in the GUI
// thread, queued as a shared pointer and run once by the communication thread,
// which calls execute(). A finish with an error emits cancelRequested(), which
// the communicator relays as a cancel to the rest of the batch.
class AbstractCommand : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultParameterReplyTimeout = 4000; // ms

    // The reply time-out that new commands start with; tests lower it so that
    // commands built inside the communicators fail fast.
    static void setDefaultParameterReplyTimeout(int milliseconds);
    static int defaultParameterReplyTimeout();

    explicit AbstractCommand(midi::DeviceHandler *handler, QObject *parent = nullptr);
    ~AbstractCommand() override;

    void execute();
    // Called by the queue that drops the command unrun; emits dropped().
    void notifyDropped();

    virtual QVariant startInfo() const;
    virtual bool isCancelled() const;

    void setStartInfo(const QVariant &info);
    CommandErrorCode::T errorCode() const;
    // Lines that tell the user more about a failure (empty when there is
    // nothing to add); set and read on the thread that runs the command.
    QString errorDetail() const { return m_errorDetail; }
    // The text of a failure because the instrument can no longer be reached.
    static QString disconnectedText();
    int parameterReplyTimeout() const;
    void setParameterReplyTimeout(int milliseconds);

Q_SIGNALS:
    void progress(int done, int total);
    void started(const QVariant &info);
    void finished(const QVariant &result);
    void finished(const QString &result);
    void cancelRequested();
    void disableCancelRequested();
    // The queue let go of the command before it ran: no other signal follows.
    void dropped();

public Q_SLOTS:
    virtual void cancel();
    void setSuspended(bool suspended);

protected:
    virtual void begin() {}
    virtual void end() {}
    virtual void step() = 0;
    virtual QVariant result() const = 0;
    virtual bool needsInputClear() const = 0;

    void finish();
    bool checkDeviceOpen();

    midi::DeviceHandler *handler() const { return m_handler; }
    // The handler's port pair when the command started: it asks and listens
    // through those ports only.
    quint64 connection() const { return m_connection; }
    // The command's ports are closed, or replaced by others since it started.
    bool portsGone() const;
    // Records the outcome; a cancelled command keeps code 5.
    void setErrorCode(CommandErrorCode::T code);
    void setErrorDetail(const QString &detail) { m_errorDetail = detail; }
    // Adds a line below the detail.
    void appendErrorDetail(const QString &line);
    // Fails the command with a communication error whose detail says that the
    // instrument is gone (its port closed or refusing writes).
    void noteDisconnected();
    bool isSuspended() const { return m_suspended; }
    bool isDone() const { return m_done; }

private:
    midi::DeviceHandler *const m_handler;
    quint64 m_connection = 0;
    bool m_done = false;
    QVariant m_startInfo;
    QString m_errorDetail;
    std::atomic<int> m_errorCode{CommandErrorCode::NoError};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_suspended{false};
    std::atomic<int> m_parameterReplyTimeout{defaultParameterReplyTimeout()};
};

} // namespace kez::dman::comm
