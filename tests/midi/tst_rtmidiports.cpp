#include "deviceinfo.h"
#include "devicefactory.h"
#include "devicehandler.h"

#include <QFile>
#include <QTest>

#include <rtmidi/RtMidi.h>

using namespace kez::dman::midi;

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

QTEST_GUILESS_MAIN(TestRtMidiPorts)
#include "tst_rtmidiports.moc"
