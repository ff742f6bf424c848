#include "benchspread.h"
#include "bulksendcommand.h"
#include "devicehandler.h"
#include "loopbackinstrument.h"
#include "pstypes.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::comm;

// The program's time per packet round trip of a bulk send: one 64 KB item to
// the virtual instrument, which answers at once on a loopback port pair.
// Several passes; the median and the range of them are reported.
class BenchBulkSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packetRoundTrip()
    {
        constexpr int Passes = 7;
        qztest::LoopbackInstrument instrument;
        midi::DeviceHandler handler;
        QVERIFY(handler.open(instrument.portName(), instrument.portName()));
        const QByteArray data(64 * 1024, '\x5A');
        const qint64 packets = (data.size() + BulkDumpCommand::DefaultPacketSize - 1)
                               / BulkDumpCommand::DefaultPacketSize;
        QList<double> programUs;
        QList<double> wallUs;
        for (int pass = 0; pass < Passes; ++pass) {
            instrument->removeArea(sysex::PS::Melody, sysex::PS::Store, 0);
            instrument->clearTranscript();
            QBuffer buffer;
            buffer.setData(data);
            BulkSendCommand command(&handler, sysex::PS::Melody, 0, &buffer);
            QElapsedTimer clock;
            clock.start();
            const qint64 cpuStart = threadCpuNs();
            command.execute();
            // No LCD image, no open session and no suspension: the run holds
            // none of the command's fixed pauses, so nothing is subtracted.
            programUs.append(double(threadCpuNs() - cpuStart) / 1000.0 / double(packets));
            wallUs.append(double(clock.nsecsElapsed()) / 1000.0 / double(packets));
            QCOMPARE(command.errorCode(), CommandErrorCode::NoError);
        }
        const BenchSpread program = BenchSpread::of(programUs);
        const BenchSpread wall = BenchSpread::of(wallUs);
        qInfo("bulk send: program %.1f us per packet round trip, median of %d passes (range %.1f-%.1f); "
              "wall clock with the instrument and port threads %.1f us (range %.1f-%.1f); %lld packets a pass",
              program.median, Passes, program.min, program.max, wall.median, wall.min, wall.max, packets);
    }
};

QTEST_GUILESS_MAIN(BenchBulkSend)
#include "bench_bulksend.moc"
