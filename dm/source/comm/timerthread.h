#pragma once

#include <QElapsedTimer>
#include <QThread>

namespace kez::dman::etc {

// A thread that emits timeout() every `interval` milliseconds from its own event
// loop. It waits in short bounded slices, so a quit() is seen within a few ms.
class TimerThread : public QThread
{
    Q_OBJECT
public:
    explicit TimerThread(int intervalMilliseconds);

Q_SIGNALS:
    void proceed();
    void timeout();

protected:
    void run() override;

private Q_SLOTS:
    void loop();

private:
    static constexpr int MaxWaitSlice = 5; // ms

    const int m_interval;
    QThread *const m_ownerThread;
    QElapsedTimer m_clock;
};

} // namespace kez::dman::etc
