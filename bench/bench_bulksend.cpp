#include "bulksendcommand.h"
#include "devicehandler.h"
#include "loopbackinstrument.h"
#include "pstypes.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>

#include <ctime>

using namespace kez::dman;
using namespace kez::dman::comm;

namespace {
// CPU time of the calling thread: the program's own share of a round trip,
// without the time it waits for the instrument.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

// The program's time per packet round trip of a bulk send: one 64 KB item to
// the virtual instrument, which answers at once on a loopback port pair.
class BenchBulkSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packetRoundTrip()
    {
        qztest::LoopbackInstrument instrument;
        midi::DeviceHandler handler;
        QVERIFY(handler.open(instrument.portName(), instrument.portName()));
        const QByteArray data(64 * 1024, '\x5A');
        const qint64 packetsPerRun = (data.size() + BulkDumpCommand::DefaultPacketSize - 1)
                                     / BulkDumpCommand::DefaultPacketSize;
        qint64 elapsedNs = 0;
        qint64 cpuNs = 0;
        qint64 packets = 0;
        QBENCHMARK {
            instrument->removeArea(sysex::PS::Melody, sysex::PS::Store, 0);
            instrument->clearTranscript();
            QBuffer buffer;
            buffer.setData(data);
            BulkSendCommand command(&handler, sysex::PS::Melody, 0, &buffer);
            QElapsedTimer clock;
            clock.start();
            const qint64 cpuStart = threadCpuNs();
            command.execute();
            cpuNs += threadCpuNs() - cpuStart;
            // No LCD image, no open session and no suspension: the run holds
            // none of the command's fixed pauses, so nothing is subtracted.
            elapsedNs += clock.nsecsElapsed();
            packets += packetsPerRun;
            QCOMPARE(command.errorCode(), CommandErrorCode::NoError);
        }
        const double perPacket = 1000.0 * double(qMax<qint64>(packets, 1));
        qInfo("bulk send: program %.1f us per packet round trip (wall clock with the instrument "
              "and port threads %.1f us; %lld packets)",
              double(cpuNs) / perPacket, double(elapsedNs) / perPacket, packets);
    }
};

QTEST_GUILESS_MAIN(BenchBulkSend)
#include "bench_bulksend.moc"
