#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kez::dman::midi {

// Receives what a loopback port delivers to the program's side.
class LoopbackSink
{
public:
    virtual ~LoopbackSink() = default;
    virtual void deliverFromLoopback(const QByteArray &msg) = 0;
};

// One in-process port pair under a name: the program writes to its output and
// reads from its input; the far end (a test instrument) sees what the program
// writes and feeds what the program reads. Messages in both directions are
// delivered in order on a thread of the port's own, like a driver's.
class LoopbackPort
{
public:
    using Receiver = std::function<void(const QByteArray &)>;

    explicit LoopbackPort(const QString &name);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort &) = delete;
    LoopbackPort &operator=(const LoopbackPort &) = delete;

    const QString &name() const { return name_; }

    // Far end: receives the program's messages on the delivery thread. Setting
    // a new receiver (or none) waits for a delivery in progress to end.
    void setFarEndReceiver(Receiver receiver);
    // Far end: queues a message for the program's open inputs.
    void sendToProgram(const QByteArray &msg);
    // Far end: makes the program's writes fail, as on a port whose device
    // went away while it was open.
    void setWritesRefused(bool refused);

    // Program side. Detaching waits for a delivery in progress to end, so a
    // detached sink is never called again.
    void attachInput(LoopbackSink *sink);
    void detachInput(LoopbackSink *sink);
    // False when writes are refused; the message then goes nowhere.
    bool sendToFarEnd(const QByteArray &msg);
    int attachedInputCount();

private:
    struct Task
    {
        bool toProgram;
        QByteArray msg;
    };

    void enqueue(bool toProgram, const QByteArray &msg);
    void run();
    void deliver(const Task &task);

    const QString name_;
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Task> tasks_;
    bool stopping_ = false;

    std::recursive_mutex deliveryMutex_;
    std::vector<LoopbackSink *> sinks_;
    Receiver receiver_;

    std::atomic<bool> writesRefused_{false};
    std::thread thread_;
};

} // namespace kez::dman::midi
