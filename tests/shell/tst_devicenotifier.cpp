/*
 * Checks when DeviceNotifier reports an instrument as arrived or removed, by changing the port
 * lists it reads and counting its two signals. Most cases call create(), which builds a notifier
 * on a scripted port source and attaches a spy to each signal; the case then edits the lists
 * through m_source and calls poll() by hand, so each step is one comparison with what the notifier
 * knew before. The starting lists must be in place before the notifier is built, as they are what
 * the first poll is compared with. The last case swaps the scripted source for a real
 * DeviceHandler on loopback ports.
 */
#include "devicehandler.h"
#include "devicenotifier.h"
#include "deviceinfolist.h"
#include "loopbackregistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace kez::dman::gui;

// Named, not anonymous: the test class below holds members of these types.
namespace devicenotifiertest {

// Port lists set by the test; the notifier owns the source, the test keeps a
// pointer to change it.
class FakePortSource : public MidiPortSource
{
public:
    // No value means the lists could not be read, which the notifier must tell apart from lists
    // that were read and are empty: with the instrument open, the first reports nothing and the
    // second a removal.
    std::optional<MidiPortNames> availablePorts() override
    {
        if (failing)
            return std::nullopt;
        return available;
    }
    MidiPortNames openPorts() override { return open; }

    // Input names come first and output names second, so {{Instrument}, {Other}} lists the
    // instrument as an input without its output.
    MidiPortNames available;
    MidiPortNames open;
    bool failing = false;
};

// The three names stand for three treatments: Instrument and Other both count as arrivals when
// they appear, Through does not.
const QString Instrument = QStringLiteral("QZ-N5 MIDI 1");
const QString Through = QStringLiteral("Midi Through Port-0");
const QString Other = QStringLiteral("USB Keyboard MIDI 1");

} // namespace devicenotifiertest

using namespace devicenotifiertest;

// Qt Test runs the private slots in declaration order, calls init() before each case and each data
// row, and takes the rows of a case from the slot of the same name ending in _data.
class TestDeviceNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void candidateArrival();
    void openPortsVanish();
    void forgottenPortsArriveAgain();
    void nothingForOthers_data();
    void nothingForOthers();
    void unreadableListsGiveNothing();
    void firstReadableListsAfterUnreadableStart_data();
    void firstReadableListsAfterUnreadableStart();
    void openPortsListed();
    void attemptPortsListed_data();
    void attemptPortsListed();
    void pollsOnItsOwn();
    void pollsOftenerDuringTransfers();
    void followsHandlerPorts();

private:
    // Not owned: it points into the source held by m_notifier, so it is valid only while that
    // notifier lives.
    FakePortSource *m_source = nullptr;
    std::unique_ptr<DeviceNotifier> m_notifier;
    std::unique_ptr<QSignalSpy> m_arrived;
    std::unique_ptr<QSignalSpy> m_removed;
    void create(const MidiPortNames &initial);
};

void TestDeviceNotifier::init()
{
    // A notifier polls on a timer of its own, so the last case's one is dropped here, with the
    // spies on it, rather than left running through a case that builds its own.
    m_arrived.reset();
    m_removed.reset();
    m_notifier.reset();
}

void TestDeviceNotifier::create(const MidiPortNames &initial)
{
    auto source = std::make_unique<FakePortSource>();
    source->available = initial;
    // Taken before the move, which leaves source empty.
    m_source = source.get();
    m_notifier = std::make_unique<DeviceNotifier>(std::move(source));
    m_arrived = std::make_unique<QSignalSpy>(m_notifier.get(), &DeviceNotifier::instrumentArrived);
    m_removed = std::make_unique<QSignalSpy>(m_notifier.get(), &DeviceNotifier::instrumentRemoved);
}

void TestDeviceNotifier::candidateArrival()
{
    // Ports present at the start are no arrival.
    create({{Through, Other}, {Through, Other}});
    m_notifier->poll();
    QCOMPARE(m_arrived->size(), 0);

    // Input and output appearing together are one arrival.
    m_source->available = {{Through, Other, Instrument}, {Through, Other, Instrument}};
    m_notifier->poll();
    QCOMPARE(m_arrived->size(), 1);
    // The same lists a second time must not repeat the arrival.
    m_notifier->poll();
    QCOMPARE(m_arrived->size(), 1);
    QCOMPARE(m_removed->size(), 0);
}

// Open ports noticed gone elsewhere, and back before any poll saw them go,
// come back as an arrival; no removal is told again.
void TestDeviceNotifier::forgottenPortsArriveAgain()
{
    create({{Through, Instrument}, {Through, Instrument}});
    m_source->open = {{Instrument}, {Instrument}};
    // The instrument was in the starting lists and stays listed throughout, which alone would be
    // no arrival; the one counted below comes from this call. The ports must still be open here,
    // since the call is given no names.
    m_notifier->forgetOpenPorts();
    m_source->open = {};
    m_notifier->poll();
    QCOMPARE(m_arrived->size(), 1);
    QCOMPARE(m_removed->size(), 0);
}

void TestDeviceNotifier::openPortsVanish()
{
    create({{Through, Instrument}, {Through, Instrument}});
    m_source->open = {{Instrument}, {Instrument}};
    m_source->available = {{Through}, {Through}};
    m_notifier->poll();
    QCOMPARE(m_removed->size(), 1);
    // The source still names the ports as open while they are missing from the lists, yet the
    // removal is told once, not on each poll.
    m_notifier->poll();
    QCOMPARE(m_removed->size(), 1);

    // Plugged in again: an arrival, no further removal.
    m_source->available = {{Through, Instrument}, {Through, Instrument}};
    m_notifier->poll();
    QCOMPARE(m_arrived->size(), 1);
    QCOMPARE(m_removed->size(), 1);
}

// Each row's lists serve as inputs and outputs alike, and keep the open Instrument before and
// after, so neither signal is due.
void TestDeviceNotifier::nothingForOthers_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("through port appears") << QStringList{Instrument} << QStringList{Instrument, Through};
    QTest::newRow("own port appears") << QStringList{Instrument} << QStringList{Instrument, "QZ Data Editor In"};
    QTest::newRow("unrelated port vanishes") << QStringList{Instrument, Other} << QStringList{Instrument};
    // The same names in another order are no change.
    QTest::newRow("nothing changes") << QStringList{Instrument, Other} << QStringList{Other, Instrument};
}

void TestDeviceNotifier::nothingForOthers()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    create({before, before});
    m_source->open = {{Instrument}, {Instrument}};
    m_source->available = {after, after};
    m_notifier->poll();
    QCOMPARE(m_arrived->size(), 0);
    QCOMPARE(m_removed->size(), 0);
}

void TestDeviceNotifier::unreadableListsGiveNothing()
{
    create({{Instrument}, {Instrument}});
    m_source->open = {{Instrument}, {Instrument}};
    m_source->failing = true;
    // Taken as empty lists, this failed read would report the open instrument as removed.
    m_notifier->poll();
    QCOMPARE(m_removed->size(), 0);
    QCOMPARE(m_arrived->size(), 0);

    // Once readable again, what changed meanwhile is reported.
    m_source->failing = false;
    m_source->available = {{}, {}};
    m_notifier->poll();
    QCOMPARE(m_removed->size(), 1);
}

// Lists that could not be read at the start (a MIDI system not reached yet)
// count as empty: the program's first search could not see the instrument
// either, so finding it in the first readable lists is an arrival.
void TestDeviceNotifier::firstReadableListsAfterUnreadableStart_data()
{
    QTest::addColumn<QStringList>("firstReadable");
    QTest::addColumn<int>("arrivals");
    QTest::newRow("instrument already there") << QStringList{Other, Instrument} << 1;
    QTest::newRow("through port only") << QStringList{Through} << 0;
}

void TestDeviceNotifier::firstReadableListsAfterUnreadableStart()
{
    QFETCH(QStringList, firstReadable);
    QFETCH(int, arrivals);
    // Built without create(), because the source has to fail already while the notifier is
    // constructed.
    auto source = std::make_unique<FakePortSource>();
    source->failing = true;
    m_source = source.get();
    m_notifier = std::make_unique<DeviceNotifier>(std::move(source));
    QSignalSpy arrived(m_notifier.get(), &DeviceNotifier::instrumentArrived);
    m_notifier->poll();
    QCOMPARE(arrived.size(), 0);
    m_source->failing = false;
    m_source->available = {firstReadable, firstReadable};
    m_notifier->poll();
    QCOMPARE(arrived.size(), arrivals);
    m_notifier->poll();
    QCOMPARE(arrived.size(), arrivals);
    // In the through-port row the count goes from 0 to 1 here, one arrival for two new ports; in
    // the other row these ports are already known and it stays 1.
    m_source->available = {{Other, Instrument}, {Other, Instrument}};
    m_notifier->poll();
    QCOMPARE(arrived.size(), 1);
}

void TestDeviceNotifier::openPortsListed()
{
    create({{Instrument}, {Instrument}});
    QVERIFY(m_notifier->openPortsListed()); // nothing open
    m_source->open = {{Instrument}, {Instrument}};
    QVERIFY(m_notifier->openPortsListed());
    // One missing direction is enough: the input is still listed, the output is not.
    m_source->available = {{Instrument}, {Other}};
    QVERIFY(!m_notifier->openPortsListed());
    // Lists that cannot be read tell nothing against the open ports.
    m_source->failing = true;
    QVERIFY(m_notifier->openPortsListed());
}

// Empty names stand for a search, which needs a candidate in both directions; given names must
// themselves be listed. Unreadable lists answer true, so that a failed read does not rule out an
// attempt.
void TestDeviceNotifier::attemptPortsListed_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QString>("inName");
    QTest::addColumn<QString>("outName");
    QTest::addColumn<bool>("listed");
    const QStringList instrument{Through, Instrument};
    const QString none;
    QTest::newRow("search: candidates both ways") << instrument << instrument << false << none << none << true;
    QTest::newRow("search: through ports only") << QStringList{Through} << QStringList{Through} << false << none << none
                                                << false;
    QTest::newRow("search: no output candidate") << instrument << QStringList{Through} << false << none << none
                                                 << false;
    QTest::newRow("search: nothing listed") << QStringList() << QStringList() << false << none << none << false;
    QTest::newRow("search: unreadable") << QStringList() << QStringList() << true << none << none << true;
    QTest::newRow("named: both listed") << instrument << instrument << false << Instrument << Instrument << true;
    QTest::newRow("named: output missing") << instrument << QStringList{Other} << false << Instrument << Instrument
                                           << false;
    // Other would count as a candidate in a search, but does not stand in for a port asked for by
    // name.
    QTest::newRow("named: other ports only") << QStringList{Other} << QStringList{Other} << false << Instrument
                                             << Instrument << false;
}

void TestDeviceNotifier::attemptPortsListed()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, outputs);
    QFETCH(bool, failing);
    QFETCH(QString, inName);
    QFETCH(QString, outName);
    QFETCH(bool, listed);
    create({inputs, outputs});
    // Set after construction and with no poll in between, so the unreadable row passes only if the
    // call reads the lists afresh.
    m_source->failing = failing;
    QCOMPARE(m_notifier->attemptPortsListed(inName, outName), listed);
}

void TestDeviceNotifier::pollsOnItsOwn()
{
    create({{}, {}});
    m_notifier->setPollInterval(5);
    m_source->available = {{Instrument}, {Instrument}};
    // Nothing calls poll() here; QTRY_COMPARE runs the event loop while it waits, which lets the
    // notifier's timer fire.
    QTRY_COMPARE(m_arrived->size(), 1);
}

void TestDeviceNotifier::pollsOftenerDuringTransfers()
{
    create({{}, {}});
    QCOMPARE(m_notifier->pollInterval(), int(DeviceNotifier::DefaultPollIntervalMs));
    m_notifier->setTransferRunning(true);
    QCOMPARE(m_notifier->pollInterval(), int(DeviceNotifier::TransferPollIntervalMs));
    m_notifier->setTransferRunning(false);
    QCOMPARE(m_notifier->pollInterval(), int(DeviceNotifier::DefaultPollIntervalMs));
    // A shorter interval of its own stays.
    m_notifier->setPollInterval(5);
    m_notifier->setTransferRunning(true);
    QCOMPARE(m_notifier->pollInterval(), 5);
}

// The real port lists and handler, with in-process loopback ports standing in
// for plugged devices.
void TestDeviceNotifier::followsHandlerPorts()
{
    using namespace kez::dman::midi;
    LoopbackRegistry &ports = LoopbackRegistry::instance();
    setSystemPortsEnabled(false); // only the loopback ports take part
    DeviceHandler handler;
    // Declared after the handler it reads, so it is destroyed first. No loopback port of this case
    // is registered yet, so the ones below are all new to it.
    DeviceNotifier notifier(&handler);
    QSignalSpy arrived(&notifier, &DeviceNotifier::instrumentArrived);
    QSignalSpy removed(&notifier, &DeviceNotifier::instrumentRemoved);

    const std::shared_ptr<LoopbackPort> through = ports.registerPort(Through);
    notifier.poll();
    QCOMPARE(arrived.size(), 0);

    const std::shared_ptr<LoopbackPort> instrument = ports.registerPort(Instrument);
    notifier.poll();
    QCOMPARE(arrived.size(), 1);

    // The instrument's port was registered after the handler was created, so the handler's lists
    // are refreshed before it is opened by name.
    handler.refreshDeviceInfoLists();
    QVERIFY(handler.open(Instrument, Instrument));
    // Any new candidate is worth a search; its vanishing is not a removal.
    const std::shared_ptr<LoopbackPort> other = ports.registerPort(Other);
    notifier.poll();
    ports.unregisterPort(other);
    notifier.poll();
    // One arrival for Instrument and one for Other; Other was never opened, so its going leaves
    // removed at 0.
    QCOMPARE(arrived.size(), 2);
    QCOMPARE(removed.size(), 0);

    // This port is open in the handler, so its loss is a removal, told once over two polls.
    ports.unregisterPort(instrument);
    notifier.poll();
    notifier.poll();
    QCOMPARE(removed.size(), 1);
    handler.close();
    // The registry is shared by the whole process, so the port is taken out again rather than left
    // for later users.
    ports.unregisterPort(through);
}

// The port tests need no window system, but the timer case needs the event loop of the core
// application this creates.
QTEST_GUILESS_MAIN(TestDeviceNotifier)
#include "tst_devicenotifier.moc"
