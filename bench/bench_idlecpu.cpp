#include "benchwindowmain.h"
#include "loopbackwindow.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace kez::dman;

namespace {

// CPU time of the whole process (every thread) in nanoseconds.
qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

// The processor time the program spends while connected and idle: the built
// main window, offscreen, connected to the virtual instrument on a loopback
// port pair, left alone for 30 s. The figure is the whole process's CPU time
// as a share of one core; the communication thread's turns are reported too.
class BenchIdleCpu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectedIdleWindow()
    {
        constexpr int IdleSeconds = 30;
        loopbackwindow::WindowRig rig;
        QVERIFY(rig.start());
        const QTemporaryDir data;
        loopbackwindow::useDataFolder(data.path());
        rig.build();
        QVERIFY(rig.instrument().waitIdle(5000));
        auto *communicator = comm::KeyboardCommunicator::instance();
        const quint64 turnsStart = communicator->communicationTurnCount();
        const qint64 cpuStart = processCpuNs();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(IdleSeconds * 1000);
        const double cpuShare = double(processCpuNs() - cpuStart) / double(clock.nsecsElapsed()) * 100.0;
        qInfo("connected and idle for %d s: %.2f %% of a core; %llu communication thread turns",
              IdleSeconds, cpuShare, communicator->communicationTurnCount() - turnsStart);
        rig.stop();
    }
};

int main(int argc, char *argv[])
{
    return benchWindowMain<BenchIdleCpu>(argc, argv);
}
#include "bench_idlecpu.moc"
