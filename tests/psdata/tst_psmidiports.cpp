/*
 * Checks how a pair of MIDI ports is opened by name, either from names passed in or from names
 * kept in the settings. Loopback instruments provide the ports, two of them under the same name,
 * and the device handler of the shared communicator tells what is open. The ports live for the
 * whole run, while init closes the devices before each test and each data row. This matters
 * because an open request succeeds for whatever names it gets once the devices are open.
 */
#include "devicehandler.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "psdatacontainer.h"
#include "psmidiports.h"
#include "toneeditorsettings.h"

#include <QTest>

#include <memory>

using kez::ted::comm::KeyboardCommunicatorTed;
using namespace kez::ted::data;

class TestPsMidiPorts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void openByNames_data();
    void openByNames();
    void sameNameOpensTheFirstPort();
    void settingsNameThePorts();

private:
    // Usable from initTestCase until cleanupTestCase, as the communicator pointer is null before
    // and deleted after.
    kez::dman::midi::DeviceHandler *handler() const { return m_communicator->deviceHandler(); }

    std::unique_ptr<qztest::LoopbackInstrument> m_alpha;
    std::unique_ptr<qztest::LoopbackInstrument> m_beta;
    std::unique_ptr<qztest::LoopbackInstrument> m_twinFirst;
    std::unique_ptr<qztest::LoopbackInstrument> m_twinSecond;
    KeyboardCommunicatorTed *m_communicator = nullptr;
};

void TestPsMidiPorts::initTestCase()
{
    m_alpha = std::make_unique<qztest::LoopbackInstrument>("Alpha Port");
    m_beta = std::make_unique<qztest::LoopbackInstrument>("Beta Port");
    // The order of these two matters: sameNameOpensTheFirstPort expects the one created first to
    // be opened.
    m_twinFirst = std::make_unique<qztest::LoopbackInstrument>("Twin Port");
    m_twinSecond = std::make_unique<qztest::LoopbackInstrument>("Twin Port");
    m_communicator = KeyboardCommunicatorTed::instance();
}

void TestPsMidiPorts::cleanupTestCase()
{
    // The communicator goes first, so that its device handler no longer exists when the ports it
    // may have open disappear.
    delete m_communicator;
    m_twinSecond.reset();
    m_twinFirst.reset();
    m_beta.reset();
    m_alpha.reset();
}

void TestPsMidiPorts::init()
{
    closeMidiDevices();
    QVERIFY(!handler()->isOpen());
}

void TestPsMidiPorts::openByNames_data()
{
    QTest::addColumn<QString>("openFirst"); // ports opened before, by name; empty: none
    QTest::addColumn<QString>("inName");
    QTest::addColumn<QString>("outName");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("openAfter"); // empty: closed
    // Different names for IN and OUT show that the two are looked up separately.
    QTest::newRow("both names known") << "" << "Alpha Port" << "Beta Port" << true << "Alpha Port";
    // The IN name exists here, but a failure on the OUT side must not leave the handler half open.
    // The next row tests the opposite case.
    QTest::newRow("unknown OUT name") << "" << "Alpha Port" << "Gamma Port" << false << "";
    QTest::newRow("unknown IN name") << "" << "Gamma Port" << "Alpha Port" << false << "";
    QTest::newRow("case differs") << "" << "alpha port" << "Alpha Port" << false << "";
    // Neither name could be opened, yet the result is true and Beta Port stays, because open
    // devices are kept as they are.
    QTest::newRow("already open, other names") << "Beta Port" << "Gamma Port" << "" << true << "Beta Port";
}

void TestPsMidiPorts::openByNames()
{
    QFETCH(QString, openFirst);
    QFETCH(QString, inName);
    QFETCH(QString, outName);
    QFETCH(bool, result);
    QFETCH(QString, openAfter);
    if (!openFirst.isEmpty())
        QVERIFY(openMidiDevices(openFirst, openFirst));

    QCOMPARE(openMidiDevices(inName, outName), result);

    QCOMPARE(handler()->isOpen(), !openAfter.isEmpty());
    QCOMPARE(handler()->inName(), openAfter);
}

void TestPsMidiPorts::sameNameOpensTheFirstPort()
{
    QVERIFY(openMidiDevices("Twin Port", "Twin Port"));
    const QByteArray marker = QByteArray::fromHex("bf7800");
    QVERIFY(handler()->send(marker));
    QVERIFY(m_twinFirst->instrument().waitForReceived(-2, 1, 2000));
    // Anything sent to the second namesake has reached it once a probe queued
    // behind it on its port has.
    QVERIFY(m_twinSecond->settle(2000));
    // The probe itself doesn't show in the transcript, so an empty one means that the marker went
    // to the first port alone.
    QCOMPARE(m_twinSecond->instrument().transcript().size(), 0);
}

void TestPsMidiPorts::settingsNameThePorts()
{
    ToneEditorSettings settings(QString(), false);
    g_toneEditorSettings = &settings;
    QVERIFY(!openMidiDevicesFromSettings()); // both keys empty
    // The test hasn't set this key, but after the attempt the cache holds it.
    QVERIFY(settings.cache.contains("MidiInDevice"));

    // The names are crossed compared with openByNames_data, so that swapped directions or a fixed
    // port would be noticed.
    settings.cache["MidiInDevice"] = "Beta Port";
    settings.cache["MidiOutDevice"] = "Alpha Port";
    QVERIFY(openMidiDevicesFromSettings());
    QCOMPARE(handler()->inName(), QStringLiteral("Beta Port"));
    QCOMPARE(handler()->outName(), QStringLiteral("Alpha Port"));

    // Empty names failed above while the devices were closed, so success now can only come from
    // their being open.
    settings.cache["MidiInDevice"] = QString();
    settings.cache["MidiOutDevice"] = QString();
    QVERIFY(openMidiDevicesFromSettings()); // both open: true for any names

    // The global points to a local object and is cleared before that goes out of scope.
    g_toneEditorSettings = nullptr;
    // Open devices would make the next call independent of names, so they are closed to test the
    // lack of settings.
    closeMidiDevices();
    QVERIFY(!openMidiDevicesFromSettings()); // no settings at all
}

QTEST_GUILESS_MAIN(TestPsMidiPorts)
#include "tst_psmidiports.moc"
