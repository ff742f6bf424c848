#include "abstractcommand.h"
#include "communicationthread.h"

#include <QSemaphore>
#include <QTest>

using namespace kez::dman::comm;

namespace {

// Releases a semaphore as soon as it runs.
class SignalCommand : public AbstractCommand
{
public:
    explicit SignalCommand(QSemaphore *ran) : AbstractCommand(nullptr), m_ran(ran) {}

protected:
    void step() override
    {
        m_ran->release();
        finish();
    }
    QVariant result() const override { return {}; }
    bool needsInputClear() const override { return false; }

private:
    QSemaphore *m_ran;
};

} // namespace

// How long a command queued to an idle communication thread waits before it runs.
class BenchCommandStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void idleThreadStartLatency()
    {
        CommunicationThread thread;
        thread.start();
        QSemaphore ran;
        QBENCHMARK {
            thread.queue().enqueue(3, QSharedPointer<SignalCommand>::create(&ran));
            ran.acquire();
        }
        thread.stop();
        thread.wait();
    }
};

QTEST_GUILESS_MAIN(BenchCommandStart)
#include "bench_commandstart.moc"
