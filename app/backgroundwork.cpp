#include "backgroundwork.h"

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>

namespace kez::dman::gui {

bool runKeepingEventsGoing(const std::function<bool()> &work)
{
    std::atomic<bool> result{false};
    std::unique_ptr<QThread> thread(QThread::create([&work, &result] { result = work(); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits; the work may not.
    thread->wait();
    return result;
}

} // namespace kez::dman::gui
