#include "openportwatcher.h"

#include <QTest>

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

using namespace kez::dman::midi;

// Named, not anonymous: the test class below holds members of these types.
namespace openportwatchertest {

using Clock = std::chrono::steady_clock;

PortIdentity alsaPort(const QString &name)
{
    return {PortBackend::RtMidi, RtMidi::LINUX_ALSA, name, 0};
}

PortIdentity jackPort(const QString &name, quint64 run)
{
    return {PortBackend::RtMidi, RtMidi::UNIX_JACK, name, run};
}

// The instrument's ALSA port, a port of another client ahead of it, and a
// second instrument of the same name.
const PortIdentity Instrument = alsaPort(QStringLiteral("QZ-N5:QZ-N5 MIDI 1 24:0"));
const PortIdentity Ahead = alsaPort(QStringLiteral("Keyboard:Keyboard MIDI 1 20:0"));
const PortIdentity Twin = alsaPort(QStringLiteral("QZ-N5:QZ-N5 MIDI 1 28:0"));
// The instrument on the first run of a JACK server: it reads from the
// instrument's output and writes to its input.
const PortIdentity JackIn = jackPort(QStringLiteral("QZ Test Instrument:out"), 1);
const PortIdentity JackOut = jackPort(QStringLiteral("QZ Test Instrument:in"), 1);

PortListing alsaListing(const QList<PortIdentity> &ports)
{
    PortListing listing;
    listing.inputs = ports;
    listing.outputs = ports;
    listing.systemInstances = {{RtMidi::LINUX_ALSA, 0}, {RtMidi::UNIX_JACK, 1}};
    return listing;
}

PortListing jackListing(quint64 run, bool listsInstrument)
{
    PortListing listing;
    if (listsInstrument) {
        listing.inputs = {jackPort(JackIn.portName, run)};
        listing.outputs = {jackPort(JackOut.portName, run)};
    }
    listing.systemInstances = {{RtMidi::LINUX_ALSA, 0}, {RtMidi::UNIX_JACK, run}};
    return listing;
}

// What the MIDI systems show from the `ChangeAt`-th listing on (counted from 0),
// after listings that show the instrument's ports as they were opened.
enum class Change {
    Unreadable,       // every listing warned or failed
    MissingOnce,      // one listing misses the instrument (shifted indices)
    TwinBeside,       // a second instrument of the same name comes
    Gone,             // the instrument is unplugged
    GoneTwinStays,    // unplugged, while a second one of the same name stays
    JackServerStops,  // the JACK server goes, its lists unreadable meanwhile
    JackServerReplaced, // a new JACK server lists ports of the same names
    JackGoneAlsaUnread, // the JACK instrument ends while ALSA cannot be read
};

constexpr int ChangeAt = 2;

bool isJack(Change change)
{
    return change == Change::JackServerStops || change == Change::JackServerReplaced
           || change == Change::JackGoneAlsaUnread;
}

PortListing before(Change change)
{
    return isJack(change) ? jackListing(1, true) : alsaListing({Ahead, Instrument});
}

PortListing after(Change change, int n)
{
    switch (change) {
    case Change::Unreadable: {
        PortListing listing = alsaListing({Ahead});
        listing.unreadApis = {RtMidi::LINUX_ALSA};
        return listing;
    }
    case Change::MissingOnce:
        return alsaListing(n == ChangeAt ? QList<PortIdentity>{Ahead} : QList<PortIdentity>{Ahead, Instrument});
    case Change::TwinBeside:
        return alsaListing({Ahead, Instrument, Twin});
    case Change::Gone:
        return alsaListing({Ahead});
    case Change::GoneTwinStays:
        return alsaListing({Ahead, Twin});
    case Change::JackServerStops: {
        PortListing listing = jackListing(2, false);
        listing.unreadApis = {RtMidi::UNIX_JACK};
        return listing;
    }
    case Change::JackServerReplaced:
        return jackListing(2, true);
    case Change::JackGoneAlsaUnread: {
        PortListing listing = jackListing(1, false);
        listing.unreadApis = {RtMidi::LINUX_ALSA};
        return listing;
    }
    }
    return {};
}

// Hands the watcher the listings of a change and notes when it began and
// when the watcher reported the ports gone.
class ScriptedPorts : public PortListingSource
{
public:
    explicit ScriptedPorts(Change change) : m_change(change) {}

    PortListing listNow() override
    {
        const int n = m_listings.fetch_add(1);
        if (n < ChangeAt)
            return before(m_change);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_changedAt)
            m_changedAt = Clock::now();
        return after(m_change, n);
    }

    void noteLoss(quint64 connection)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lostConnections.append(connection);
        m_lostAt = Clock::now();
    }
    int listings() const { return m_listings; }
    QList<quint64> lostConnections() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lostConnections;
    }
    // From the change to the report of the loss.
    qint64 lossDelayMs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::chrono::duration_cast<std::chrono::milliseconds>(*m_lostAt - *m_changedAt).count();
    }

private:
    const Change m_change;
    std::atomic<int> m_listings{0};
    mutable std::mutex m_mutex;
    std::optional<Clock::time_point> m_changedAt;
    std::optional<Clock::time_point> m_lostAt;
    QList<quint64> m_lostConnections;
};

} // namespace openportwatchertest

using namespace openportwatchertest;
Q_DECLARE_METATYPE(openportwatchertest::Change)

class TestOpenPortWatcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endsOnlySureLosses_data();
    void endsOnlySureLosses();
};

void TestOpenPortWatcher::endsOnlySureLosses_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("lost");
    QTest::newRow("lists warned or failed") << Change::Unreadable << false;
    QTest::newRow("one listing misses the port") << Change::MissingOnce << false;
    QTest::newRow("a same-named port comes") << Change::TwinBeside << false;
    QTest::newRow("unplugged") << Change::Gone << true;
    QTest::newRow("unplugged, a same-named port stays") << Change::GoneTwinStays << true;
    QTest::newRow("jack server stops") << Change::JackServerStops << true;
    QTest::newRow("jack server replaced, same names") << Change::JackServerReplaced << true;
    QTest::newRow("jack port ends, alsa unreadable") << Change::JackGoneAlsaUnread << true;
}

// The watcher at its usual pace: it ends a connection whose ports are surely
// gone within two seconds of their going, and no other.
void TestOpenPortWatcher::endsOnlySureLosses()
{
    QFETCH(Change, change);
    QFETCH(bool, lost);
    constexpr quint64 Connection = 7;
    auto source = std::make_unique<ScriptedPorts>(change);
    ScriptedPorts *ports = source.get();
    OpenPortWatcher watcher([ports](quint64 connection) { ports->noteLoss(connection); }, std::move(source));
    if (isJack(change))
        watcher.watch(Connection, JackIn, JackOut);
    else
        watcher.watch(Connection, Instrument, Instrument);
    if (lost) {
        QTRY_VERIFY_WITH_TIMEOUT(!ports->lostConnections().isEmpty(), 10000);
        QCOMPARE(ports->lostConnections(), QList<quint64>{Connection});
        QVERIFY2(ports->lossDelayMs() < 2000, qPrintable(QString::number(ports->lossDelayMs())));
    } else {
        // Well past the change, every listing after it read (the watcher
        // reads no more once it reported a loss).
        QTRY_VERIFY_WITH_TIMEOUT(ports->listings() >= ChangeAt + 6 || !ports->lostConnections().isEmpty(), 10000);
        QCOMPARE(ports->lostConnections(), QList<quint64>());
    }
}

QTEST_GUILESS_MAIN(TestOpenPortWatcher)
#include "tst_openportwatcher.moc"
