/*
 * Measures how long refreshing the input and output port lists takes against a live JACK server.
 * initTestCase() secures a server and keeps a client with four ports open on it; the benchmark
 * times one first refresh alone and then passes of repeated ones, and cleanupTestCase() closes the
 * client before it stops a server started here. A non-null m_ports means a server answered, while
 * the state of m_server tells whether it belongs to this run.
 */
#include "benchspread.h"
#include "deviceinfolist.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <jack/jack.h>

using namespace kez::dman::midi;

namespace {

constexpr int Passes = 9;
constexpr int RefreshesPerPass = 50;

void quiet(const char *)
{
}

// A client with a few MIDI ports, so that the lists have something to hold.
jack_client_t *openPortOwner()
{
    // Silences libjack for the whole process, as failed attempts are expected while a server is
    // still coming up.
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    jack_status_t status;
    // JackNoStartServer makes the open fail when no server runs, so a null client can serve as the
    // test for one.
    jack_client_t *client = jack_client_open("QZ Bench Ports", JackNoStartServer, &status);
    if (!client)
        return nullptr;
    for (const char *name : {"in 1", "in 2"})
        jack_port_register(client, name, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    for (const char *name : {"out 1", "out 2"})
        jack_port_register(client, name, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_activate(client);
    return client;
}

} // namespace

// What one refresh of both port lists costs with a JACK server running (the
// device notifier does one a second; the handler one before every open).
// Uses the JACK server of JACK_DEFAULT_SERVER when one answers, otherwise
// starts one of its own with the dummy driver.
class BenchPortRefresh : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_ports = openPortOwner();
        if (m_ports)
            return;
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty())
            QSKIP("no JACK server answers and jackd is not installed");
        // The process id in the name keeps servers of parallel runs apart.
        const QByteArray name = "qzbench-" + QByteArray::number(QCoreApplication::applicationPid());
        // libjack takes the server name from this variable when a client is opened without one, so
        // it must be set before the polling below.
        qputenv("JACK_DEFAULT_SERVER", name);
        m_server.start(jackd, {QStringLiteral("-n"), QString::fromLatin1(name), QStringLiteral("--no-realtime"),
                               QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
                               QStringLiteral("48000"), QStringLiteral("-p"), QStringLiteral("256")});
        QVERIFY(m_server.waitForStarted(10000));
        // A started process does not yet accept clients, so opening is retried for up to ten
        // seconds; the attempt that succeeds also leaves its client in m_ports.
        QVERIFY(QTest::qWaitFor([this] { return (m_ports = openPortOwner()) != nullptr; }, 10000));
    }

    void cleanupTestCase()
    {
        if (m_ports)
            jack_client_close(m_ports);
        // A server that was already running never went through m_server, so it is left alone here.
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(10000);
        }
    }

    void refreshBothLists()
    {
        InDeviceInfoList inputs;
        OutDeviceInfoList outputs;
        QElapsedTimer first;
        first.start();
        inputs.refresh();
        outputs.refresh();
        const double firstMs = double(first.nsecsElapsed()) / 1e6;
        QVERIFY(inputs.isComplete() && outputs.isComplete());

        QList<double> wallMs;
        QList<double> cpuMs;
        for (int pass = 0; pass < Passes; ++pass) {
            QElapsedTimer clock;
            clock.start();
            const qint64 cpuStart = threadCpuNs();
            for (int i = 0; i < RefreshesPerPass; ++i) {
                inputs.refreshNow();
                outputs.refreshNow();
            }
            // Nanoseconds to milliseconds, then per refresh of both lists: 50,000,000 ns over 50
            // rounds is 1 ms.
            cpuMs.append(double(threadCpuNs() - cpuStart) / 1e6 / RefreshesPerPass);
            wallMs.append(double(clock.nsecsElapsed()) / 1e6 / RefreshesPerPass);
        }
        const BenchSpread wall = BenchSpread::of(wallMs);
        const BenchSpread cpu = BenchSpread::of(cpuMs);
        qInfo("port refresh with JACK: %.3f ms per refresh of both lists, median of %d passes "
              "(range %.3f-%.3f; CPU %.3f ms, range %.3f-%.3f); %lld inputs, %lld outputs; "
              "first refresh, reaching the server, %.1f ms",
              wall.median, Passes, wall.min, wall.max, cpu.median, cpu.min, cpu.max,
              qlonglong(inputs.size()), qlonglong(outputs.size()), firstMs);
    }

private:
    QProcess m_server;
    jack_client_t *m_ports = nullptr;
};

QTEST_GUILESS_MAIN(BenchPortRefresh)
#include "bench_portrefresh.moc"
