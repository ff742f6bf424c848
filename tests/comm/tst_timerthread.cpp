/*
 * Checks that a timer thread ticks repeatedly until told to quit, then ends and belongs to its
 * creator's thread again.
 */
#include "timerthread.h"

#include <QTest>

using kez::dman::etc::TimerThread;

class TestTimerThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ticksUntilQuit();
};

void TestTimerThread::ticksUntilQuit()
{
    TimerThread timer(20);
    int ticks = 0;
    connect(&timer, &TimerThread::timeout, this, [&ticks] { ++ticks; });
    timer.start();
    // Keeps the event loop running, which delivers ticks queued from another thread.
    QTRY_VERIFY(ticks >= 3);
    timer.quit();
    QVERIFY(timer.wait());
    QCOMPARE(timer.thread(), QThread::currentThread()); // handed back for deletion
}

QTEST_GUILESS_MAIN(TestTimerThread)
#include "tst_timerthread.moc"
