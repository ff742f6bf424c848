#include "devicehandler.h"
#include "devicehandlerportsource.h"
#include "devicenotifier.h"
#include "jackportlister.h"
#include "jackserver.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

// Far beyond what a listing takes (it only reads the server's port graph),
// even on a machine loaded by a parallel test run: a listing that hung in
// libjack while the server went away would pass it. How fast a listing is
// belongs to the port-refresh benchmark.
constexpr qint64 ListingBoundMs = 5000;

const QString InstrumentClient = QStringLiteral("QZ Listing Instrument");

// A port of the instrument: the first name holding its client's name.
QString instrumentPort(const QStringList &names)
{
    const auto found = std::find_if(names.begin(), names.end(),
                                    [](const QString &name) { return name.startsWith(InstrumentClient); });
    return found == names.end() ? QString() : *found;
}

} // namespace

// The port lists on a JACK server of the test's own that stops and starts
// again under them, with the instrument's ports open.
class TestJackPortListing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void serverStopsAndStartsUnderTheLists();
    void serverGoingEndsTheConnection_data();
    void serverGoingEndsTheConnection();

private:
    // Reads the lists once and notes how long it took.
    std::optional<MidiPortNames> timedListing(MidiPortSource &source);
    // Starts the instrument on the server and waits until it is ready.
    static bool startInstrument(QProcess &instrument);
    static void endInstrument(QProcess &instrument);
    // Waits until the lists show the instrument's ports; their names.
    bool findInstrumentPorts(MidiPortSource &source, QString *in, QString *out);
    // Starts the instrument and opens its ports; their names.
    bool connectInstrument(QProcess &instrument, midi::DeviceHandler &handler, MidiPortSource &source, QString *in,
                           QString *out);

    // A server no other process uses; asynchronous, as a user's usually is.
    qztest::OwnJackServer m_server{"qzlisting-", {}};
    QProcess m_instrument;
    qint64 m_longestListingMs = 0;
};

void TestJackPortListing::initTestCase()
{
    if (qztest::OwnJackServer::jackd().isEmpty())
        QSKIP("jackd is not installed");
    // libjack's messages through the log.
    QLoggingCategory::setFilterRules(QStringLiteral("qz.*.debug=true"));
    QVERIFY2(m_server.start(), m_server.output().constData());
}

void TestJackPortListing::cleanupTestCase()
{
    endInstrument(m_instrument);
    m_server.stop();
}

bool TestJackPortListing::startInstrument(QProcess &instrument)
{
    instrument.setProgram(QStringLiteral(QZ_TEST_INSTRUMENT));
    instrument.setArguments({QStringLiteral("--api"), QStringLiteral("jack"), QStringLiteral("--client"),
                             InstrumentClient});
    instrument.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    instrument.start();
    return instrument.waitForReadyRead(30000) && instrument.readLine().trimmed() == "ready";
}

void TestJackPortListing::endInstrument(QProcess &instrument)
{
    if (instrument.state() == QProcess::NotRunning)
        return;
    instrument.closeWriteChannel();
    if (!instrument.waitForFinished(10000))
        instrument.kill();
    instrument.waitForFinished(10000);
}

bool TestJackPortListing::findInstrumentPorts(MidiPortSource &source, QString *in, QString *out)
{
    return QTest::qWaitFor(
        [&] {
            const std::optional<MidiPortNames> names = timedListing(source);
            *in = names ? instrumentPort(names->inputs) : QString();
            *out = names ? instrumentPort(names->outputs) : QString();
            return !in->isEmpty() && !out->isEmpty();
        },
        10000);
}

std::optional<MidiPortNames> TestJackPortListing::timedListing(MidiPortSource &source)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<MidiPortNames> names = source.availablePorts();
    m_longestListingMs = std::max(m_longestListingMs, clock.elapsed());
    return names;
}

bool TestJackPortListing::connectInstrument(QProcess &instrument, midi::DeviceHandler &handler,
                                            MidiPortSource &source, QString *in, QString *out)
{
    return startInstrument(instrument) && findInstrumentPorts(source, in, out) && handler.open(*in, *out);
}

void TestJackPortListing::serverStopsAndStartsUnderTheLists()
{
    midi::DeviceHandler handler;
    DeviceHandlerPortSource source(&handler);
    QString in;
    QString out;
    QVERIFY(connectInstrument(m_instrument, handler, source, &in, &out));

    DeviceNotifier notifier(std::make_unique<DeviceHandlerPortSource>(&handler));
    notifier.setPollInterval(3600 * 1000);
    QSignalSpy removed(&notifier, &DeviceNotifier::instrumentRemoved);
    QSignalSpy arrived(&notifier, &DeviceNotifier::instrumentArrived);

    // The server goes away: the lists cannot be read, which is no removal.
    m_server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!timedListing(source).has_value(), 5000);
    notifier.poll();
    QVERIFY(notifier.openPortsListed());
    QCOMPARE(removed.count(), 0);
    QCOMPARE(arrived.count(), 0);

    // A new server: readable again, and the instrument's ports went with the
    // old one.
    QVERIFY2(m_server.start(), m_server.output().constData());
    QTRY_VERIFY_WITH_TIMEOUT(timedListing(source).has_value(), 30000);
    notifier.poll();
    QCOMPARE(removed.count(), 1);
    QVERIFY(!notifier.openPortsListed());

    // Ports of a server that went away close without trouble.
    handler.close();
    QVERIFY2(m_longestListingMs < ListingBoundMs, QByteArray::number(m_longestListingMs));
}

void TestJackPortListing::serverGoingEndsTheConnection_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("server stops") << false;
    QTest::newRow("new server, same port names") << true;
}

// The instrument's ports go with their server, also when a new server of the
// same name comes at once with ports of the same names: the connection ends
// within two seconds.
void TestJackPortListing::serverGoingEndsTheConnection()
{
    QFETCH(bool, replaced);
    if (!qztest::jackServerReachable())
        QVERIFY2(m_server.start(), m_server.output().constData());
    QElapsedTimer clock;
    std::atomic<qint64> lostAtMs{-1};
    QProcess instrument;
    midi::DeviceHandler handler;
    DeviceHandlerPortSource source(&handler);
    QString in;
    QString out;
    QVERIFY(connectInstrument(instrument, handler, source, &in, &out));

    connect(&handler, &midi::DeviceHandler::portsVanished, &handler, [&] { lostAtMs = clock.elapsed(); },
            Qt::DirectConnection);
    QProcess again;
    clock.start();
    {
        // The program's lists reach the new server only once it lists the
        // instrument's ports again, as if it had come back with them at once.
        std::unique_lock<std::mutex> heldOff;
        if (replaced)
            heldOff = midi::JackPortLister::instance().lockClients();
        m_server.stop();
        if (replaced) {
            QVERIFY2(m_server.start(), m_server.output().constData());
            QVERIFY(startInstrument(again));
        }
    }
    if (replaced) {
        QString newIn;
        QString newOut;
        QVERIFY(findInstrumentPorts(source, &newIn, &newOut));
        QCOMPARE(newIn, in);
        QCOMPARE(newOut, out);
    }
    QTRY_VERIFY_WITH_TIMEOUT(lostAtMs >= 0, 10000);
    QVERIFY2(lostAtMs < 2000, QByteArray::number(qint64(lostAtMs)));
    QCOMPARE(handler.connection(), quint64(0));
    handler.close();
    endInstrument(again);
    endInstrument(instrument);
}

QTEST_GUILESS_MAIN(TestJackPortListing)
#include "tst_jackportlisting.moc"
