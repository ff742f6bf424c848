#include "devicehandler.h"
#include "devicehandlerportsource.h"
#include "devicenotifier.h"
#include "jackserver.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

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

private:
    // Reads the lists once and notes how long it took.
    std::optional<MidiPortNames> timedListing(MidiPortSource &source);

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
    if (m_instrument.state() != QProcess::NotRunning) {
        m_instrument.closeWriteChannel();
        if (!m_instrument.waitForFinished(10000))
            m_instrument.kill();
    }
    m_server.stop();
}

std::optional<MidiPortNames> TestJackPortListing::timedListing(MidiPortSource &source)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<MidiPortNames> names = source.availablePorts();
    m_longestListingMs = std::max(m_longestListingMs, clock.elapsed());
    return names;
}

void TestJackPortListing::serverStopsAndStartsUnderTheLists()
{
    m_instrument.setProgram(QStringLiteral(QZ_TEST_INSTRUMENT));
    m_instrument.setArguments({QStringLiteral("--api"), QStringLiteral("jack"), QStringLiteral("--client"),
                               InstrumentClient});
    m_instrument.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_instrument.start();
    QVERIFY(m_instrument.waitForReadyRead(30000));
    QCOMPARE(m_instrument.readLine().trimmed(), QByteArray("ready"));

    midi::DeviceHandler handler;
    DeviceHandlerPortSource source(&handler);
    QString in;
    QString out;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 const std::optional<MidiPortNames> names = timedListing(source);
                                 in = names ? instrumentPort(names->inputs) : QString();
                                 out = names ? instrumentPort(names->outputs) : QString();
                                 return !in.isEmpty() && !out.isEmpty();
                             }()),
                             10000);
    QVERIFY(handler.open(in, out));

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

QTEST_GUILESS_MAIN(TestJackPortListing)
#include "tst_jackportlisting.moc"
