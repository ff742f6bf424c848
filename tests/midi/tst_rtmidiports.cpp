#include "deviceinfo.h"
#include "devicefactory.h"
#include "devicehandler.h"
#include "indexedportlisting.h"

#include <QFile>
#include <QTest>

#include <rtmidi/RtMidi.h>

#include <utility>

using namespace kez::dman::midi;

// Named, not anonymous: the test data holds these types.
namespace rtmidiportstest {

// How a client of an indexed MIDI system behaves during one listing.
enum class Listing {
    Clean,
    Warned,       // the client reports a problem, the names look fine
    NoClient,     // the client cannot be made
    PortAheadGoes // a port ahead of the instrument's goes after the count
};

// A system whose ports the client names by index; the port ahead of the
// instrument's may go after the count was read, as the test says.
class ScriptedClient : public IndexedPortListing::Client
{
public:
    explicit ScriptedClient(Listing listing) : m_listing(listing) {}

    unsigned portCount() override { return unsigned(m_ports.size()); }
    std::string portName(unsigned index) override
    {
        if (m_listing == Listing::PortAheadGoes && index == 1)
            m_ports.removeFirst();
        if (m_listing == Listing::Warned)
            m_problem = true;
        if (index >= unsigned(m_ports.size())) {
            m_problem = true; // as RtMidi warns about an index it cannot look up
            return {};
        }
        return m_ports.at(int(index)).toStdString();
    }
    bool takeProblem() override { return std::exchange(m_problem, false); }

private:
    const Listing m_listing;
    QStringList m_ports{QStringLiteral("Keyboard:Keyboard MIDI 1 20:0"), QStringLiteral("QZ-N5:QZ-N5 MIDI 1 24:0"),
                        QStringLiteral("Synth:Synth MIDI 1 28:0")};
    bool m_problem = false;
};

} // namespace rtmidiportstest

Q_DECLARE_METATYPE(rtmidiportstest::Listing)

class TestRtMidiPorts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stableNames_data();
    void stableNames();
    void candidates_data();
    void candidates();
    void noMidiSystem();
    void untrustedListings_data();
    void untrustedListings();
};

void TestRtMidiPorts::initTestCase()
{
    // No JACK server may answer this process, running or not.
    qputenv("JACK_DEFAULT_SERVER", "qz-test-no-such-server");
}

void TestRtMidiPorts::stableNames_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("name");
    QTest::newRow("numbers") << "Synth:Synth MIDI 1 24:0" << "Synth:Synth MIDI 1";
    QTest::newRow("two-digit port") << "QZ-N5:QZ-N5 MIDI 1 128:12" << "QZ-N5:QZ-N5 MIDI 1";
    QTest::newRow("no numbers") << "Synth:Synth MIDI 1" << "Synth:Synth MIDI 1";
    QTest::newRow("jack name") << "a2j:QZ-N5 [24] (capture): QZ-N5 MIDI 1" << "a2j:QZ-N5 [24] (capture): QZ-N5 MIDI 1";
    QTest::newRow("number inside") << "Port 24:0 Left" << "Port 24:0 Left";
    QTest::newRow("single number") << "Keys 2" << "Keys 2";
    QTest::newRow("empty") << "" << "";
}

void TestRtMidiPorts::stableNames()
{
    QFETCH(QString, portName);
    QFETCH(QString, name);
    QCOMPARE(stablePortName(portName), name);
    QCOMPARE(InDeviceInfo(PortBackend::RtMidi, RtMidi::LINUX_ALSA, 3, portName).name(), name);
}

void TestRtMidiPorts::candidates_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<bool>("candidate");
    QTest::newRow("instrument") << "QZ-N5:QZ-N5 MIDI 1 24:0" << true;
    QTest::newRow("midi through") << "Midi Through:Midi Through Port-0 14:0" << false;
    QTest::newRow("own client") << ownClientName() + ":in 130:0" << false;
    QTest::newRow("own jack client") << ownClientName() + "-01:out" << false;
    QTest::newRow("test instrument") << "QZ Test Instrument:in" << true;
}

void TestRtMidiPorts::candidates()
{
    QFETCH(QString, portName);
    QFETCH(bool, candidate);
    QCOMPARE(isSearchCandidatePort(portName), candidate);
    QCOMPARE(createInDevice(InDeviceInfo(PortBackend::RtMidi, RtMidi::UNIX_JACK, 0, portName))->isUnmapped(),
             candidate);
    QCOMPARE(createOutDevice(OutDeviceInfo(PortBackend::Loopback, 0, 0, portName))->isUnmapped(), candidate);
}

// Without a sequencer or server nothing is listed, nothing opens, nothing throws.
void TestRtMidiPorts::noMidiSystem()
{
    const bool alsa = QFile::exists(QStringLiteral("/dev/snd/seq"));
    DeviceHandler handler;
    handler.refreshDeviceInfoLists();
    if (!alsa) {
        QVERIFY(handler.inDeviceInfoList().isEmpty());
        QVERIFY(handler.outDeviceInfoList().isEmpty());
    }
    for (int api : {int(RtMidi::LINUX_ALSA), int(RtMidi::UNIX_JACK)}) {
        QVERIFY(!handler.open(InDeviceInfo(PortBackend::RtMidi, api, 0, QStringLiteral("Nowhere:in 99:0")),
                              OutDeviceInfo(PortBackend::RtMidi, api, 0, QStringLiteral("Nowhere:out 99:0"))));
        QVERIFY(!handler.isOpen());
    }
    QVERIFY(!handler.open(QStringLiteral("Nowhere:in"), QStringLiteral("Nowhere:out")));
    if (!alsa)
        QVERIFY(!handler.openBySearch());
    QVERIFY(!handler.send(QByteArray::fromHex("f07d16037f09f7")));
    QVERIFY(handler.takeReceived().isEmpty());
}

void TestRtMidiPorts::untrustedListings_data()
{
    using rtmidiportstest::Listing;
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("clean") << Listing::Clean << true;
    QTest::newRow("warned") << Listing::Warned << false;
    QTest::newRow("no client") << Listing::NoClient << false;
    QTest::newRow("port ahead goes") << Listing::PortAheadGoes << false;
}

// A listing the client warned about, or that had no client, is no listing; the
// next one makes a new client and lists every port.
void TestRtMidiPorts::untrustedListings()
{
    using rtmidiportstest::Listing;
    using rtmidiportstest::ScriptedClient;
    QFETCH(Listing, listing);
    QFETCH(bool, trusted);
    int made = 0;
    IndexedPortListing ports(RtMidi::LINUX_ALSA, [&made, listing]() -> std::unique_ptr<IndexedPortListing::Client> {
        const Listing now = made++ == 0 ? listing : Listing::Clean;
        if (now == Listing::NoClient)
            throw RtMidiError("no sequencer", RtMidiError::DRIVER_ERROR);
        return std::make_unique<ScriptedClient>(now);
    });
    QList<RtMidiPort> first;
    QCOMPARE(ports.append(&first), trusted);
    QList<RtMidiPort> second;
    QVERIFY(ports.append(&second));
    QCOMPARE(second.size(), 3);
    QCOMPARE(second.at(1).name, QStringLiteral("QZ-N5:QZ-N5 MIDI 1 24:0"));
    QCOMPARE(second.at(1).api, int(RtMidi::LINUX_ALSA));
    QCOMPARE(made, trusted ? 1 : 2);
}

QTEST_GUILESS_MAIN(TestRtMidiPorts)
#include "tst_rtmidiports.moc"
