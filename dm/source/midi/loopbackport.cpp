/*
 * Carries messages both ways between the program and a far end through one queue and one thread.
 * Senders only append a task and wake the thread, which takes tasks in order and hands them to the
 * far-end receiver or the attached sinks. queueMutex_ guards the queue and the stop flag;
 * deliveryMutex_ guards the receiver and the sinks and stays held during the callbacks.
 */
#include "loopbackport.h"

#include <algorithm>

namespace kez::dman::midi {

LoopbackPort::LoopbackPort(const QString &name) : name_(name), thread_(&LoopbackPort::run, this)
{
}

LoopbackPort::~LoopbackPort()
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void LoopbackPort::setFarEndReceiver(Receiver receiver)
{
    std::lock_guard<std::recursive_mutex> lock(deliveryMutex_);
    receiver_ = std::move(receiver);
}

void LoopbackPort::sendToProgram(const QByteArray &msg)
{
    enqueue(true, msg);
}

void LoopbackPort::attachInput(LoopbackSink *sink)
{
    std::lock_guard<std::recursive_mutex> lock(deliveryMutex_);
    // Attaching a sink twice has no effect, so it still gets a message once.
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end())
        sinks_.push_back(sink);
}

void LoopbackPort::detachInput(LoopbackSink *sink)
{
    // Waits for a delivery running on another thread, so the sink is not called after this
    // returns. The recursive mutex lets a sink detach from within its own callback.
    std::lock_guard<std::recursive_mutex> lock(deliveryMutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

int LoopbackPort::attachedInputCount()
{
    std::lock_guard<std::recursive_mutex> lock(deliveryMutex_);
    return int(sinks_.size());
}

void LoopbackPort::setWritesRefused(bool refused)
{
    writesRefused_ = refused;
}

bool LoopbackPort::sendToFarEnd(const QByteArray &msg)
{
    if (writesRefused_)
        return false;
    enqueue(false, msg);
    return true;
}

void LoopbackPort::enqueue(bool toProgram, const QByteArray &msg)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        tasks_.push_back({toProgram, msg});
    }
    queueChanged_.notify_one();
}

void LoopbackPort::run()
{
    std::unique_lock<std::mutex> lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        // Stopping wins over waiting tasks: messages still queued are dropped.
        if (stopping_)
            return;
        const Task task = std::move(tasks_.front());
        tasks_.pop_front();
        // Unlocked during delivery, so a callback can queue a reply without deadlocking on this
        // non-recursive mutex.
        lock.unlock();
        deliver(task);
        lock.lock();
    }
}

void LoopbackPort::deliver(const Task &task)
{
    std::lock_guard<std::recursive_mutex> lock(deliveryMutex_);
    if (!task.toProgram) {
        if (receiver_)
            receiver_(task.msg);
        return;
    }
    // A sink may detach itself while being called; walk a copy.
    const std::vector<LoopbackSink *> sinks = sinks_;
    for (LoopbackSink *sink : sinks) {
        // Checks the current list as well: if sink A detaches sink B during its call, B is
        // skipped.
        if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end())
            sink->deliverFromLoopback(task.msg);
    }
}

} // namespace kez::dman::midi
