/*
 * Puts PsDataContainer through writes, links, conversions, defaults and fetches, and compares what
 * it stored, what it signalled (as SignalRecorder lines) and what the loopback instrument heard.
 * One instrument and one communicator serve the whole run, and init() clears the transcript before
 * each test so that a test sees its own traffic. A container starts write-blocked, so most tests
 * get theirs from unblocked(). Value table delegates and attribute overrides are set through
 * static calls, not on one container, so a test that sets them has to mind the tests that run
 * after it.
 */
#include "abstractcommand.h"
#include "encodedmessage.h"
#include "heardmessages.h"
#include "iprencoder.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "parametermessage.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psresources.h"
#include "sysexmessage.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kez::dman;
using sysex::BlockNumber;
using sysex::PS::Category;
using kez::ted::comm::KeyboardCommunicatorTed;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsItemStringTable;
using qztest::parameterMessage;

namespace {

constexpr int ToneLevel = 8;          // 7 bits, default 127, no value texts
constexpr int AssignIndex = 14;       // in a block of 2, 4 bits
constexpr int ModulationDepth = 18;   // default 64
// A key reads blocks|name|index. This one is block 1, index 0 of parameter 14; a parameter without
// blocks leaves the first part empty, as in "|TONE_LEVEL|0".
const QString AssignKey = QStringLiteral("1|TONE_DSP_PANEL_SW_ASSIGN_PARAMETER_INDEX|0");

// Every signal of a container as one line of text, in emission order.
class SignalRecorder
{
public:
    // m_context is the receiver of these connections, so they end with the recorder. Container and
    // recorder live in the same thread, so each line is added during the emit itself, which keeps
    // the lines in emission order. The overloads of changed have to be picked with qOverload, each
    // by its own argument list.
    explicit SignalRecorder(PsDataContainer *container)
    {
        using C = PsDataContainer;
        const auto blocksText = [](const BlockNumber &blocks) { return C::blockNumberToString(blocks); };
        QObject::connect(container, &C::loaded, &m_context, [this] { m_lines << "loaded"; });
        QObject::connect(container, &C::sent, &m_context,
                         [this, blocksText](Category c, uint id, const BlockNumber &b, uint i) {
                             // Tone prints as 3, so parameter 14 in block 1 at index 0 gives "sent
                             // 3 14 1 0". Without blocks the third part is empty and two spaces
                             // meet, as in "sent 3 8  0".
                             m_lines << QStringLiteral("sent %1 %2 %3 %4").arg(c).arg(id).arg(blocksText(b)).arg(i);
                         });
        QObject::connect(container, qOverload<>(&C::changed), &m_context, [this] { m_lines << "changed"; });
        QObject::connect(container, qOverload<const QString &>(&C::changed), &m_context,
                         [this](const QString &name) { m_lines << "changed " + name; });
        QObject::connect(container, qOverload<Category, uint, BlockNumber, uint>(&C::changed), &m_context,
                         [this, blocksText](Category c, uint id, const BlockNumber &b, uint i) {
                             m_lines << QStringLiteral("changed %1 %2 %3 %4").arg(c).arg(id).arg(blocksText(b)).arg(i);
                         });
        QObject::connect(container, qOverload<PsDataContainer *, const QString &>(&C::changed), &m_context,
                         [this, container](PsDataContainer *source, const QString &key) {
                             // The signal carries its source, so a line also shows whether the
                             // container named itself or another one.
                             m_lines << (source == container ? "changed this " : "changed other ") + key;
                         });
    }

    QStringList lines() const { return m_lines; }
    int count(const QString &line) const { return int(m_lines.count(line)); }

private:
    QObject m_context;
    QStringList m_lines;
};

// A value table whose default is its last text; counts its updates.
class CountingDelegate : public PsItemStringTable::NormalDelegate
{
public:
    // The four texts stand for the values 0 to 3. The count goes to an int of the caller, because
    // the test keeps no pointer to the delegate.
    explicit CountingDelegate(int *updates) : m_updates(updates) { setItems({"a", "b", "c", "d"}, {}); }
    void update(PsDataContainer *, BlockNumber, uint) override { ++*m_updates; }
    bool hasDefaultValue() const override { return true; }
    int defaultValue() const override { return 3; }

private:
    int *m_updates;
};

} // namespace

class TestPsDataContainer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void freshContainerIsWriteBlocked();
    void writeSendsAndAnnounces_data();
    void writeSendsAndAnnounces();
    void signalsCrossQueuedConnections();
    void linksRepeatWrites();
    void linkCycleWritesEachOnce();
    void conversionsNeverFail();
    void defaultsPreferOverrideThenTableThenRecord();
    void description_data();
    void description();
    void entriesMatchAnywhere();
    void setAllValuesAnnouncesEveryTemplateKey();
    void unknownNameIsKeptAsGiven();
    void fetchStoresTheInstrumentsAnswer();
    void fetchFailureStoresNothing_data();
    void fetchFailureStoresNothing();
    void changeStepsNest();

private:
    qztest::VirtualInstrument &instrument() { return m_instrument->instrument(); }
    // Everything the instrument heard since init() or the last call: a marker sent last proves
    // that earlier queued messages would have arrived before it.
    QList<QByteArray> heard();
    std::unique_ptr<PsDataContainer> unblocked(Category category);

    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    KeyboardCommunicatorTed *m_communicator = nullptr;
};

void TestPsDataContainer::initTestCase()
{
    sysex::initPsResources();
    // The instrument has to be up before the communicator is asked for, since the check below
    // expects the connection to be open at once, without waiting.
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    m_communicator = KeyboardCommunicatorTed::instance();
    QVERIFY(m_communicator->isOpened());
    // Containers reach the communicator through this static accessor. It must be the same object
    // heard() sends its marker through, or the marker would say nothing about the containers'
    // messages.
    QCOMPARE(PsDataContainer::communicator(), m_communicator);
}

void TestPsDataContainer::cleanupTestCase()
{
    // The communicator goes first, while the instrument at its other end still exists.
    delete m_communicator;
    m_instrument.reset();
}

void TestPsDataContainer::init()
{
    // Wait first, then clear: a late message from the previous test would otherwise land in the
    // fresh transcript and be counted against the next one.
    QVERIFY(instrument().waitIdle(2000));
    instrument().clearTranscript();
}

QList<QByteArray> TestPsDataContainer::heard()
{
    return qztest::heardBeforeMarker(*m_communicator, instrument(), -1, 3000);
}

// Returns a container that accepts writes: one decrement takes its write block from the initial 1
// to 0. Its send block stays as built, so a write that asks to be sent does reach the instrument.
std::unique_ptr<PsDataContainer> TestPsDataContainer::unblocked(Category category)
{
    auto container = std::make_unique<PsDataContainer>(category);
    container->decrementWriteBlock();
    return container;
}

void TestPsDataContainer::freshContainerIsWriteBlocked()
{
    PsDataContainer container(sysex::PS::Tone);
    SignalRecorder recorder(&container);
    QCOMPARE(container.writeBlock(), 1);
    // A blocked write is dropped whole: no value, no signal and no message, even though sending is
    // asked for. Reading still answers with the parameter's default, 127.
    container.setValueText("90", ToneLevel, {}, 0, true);
    QVERIFY(container.values().isEmpty());
    QCOMPARE(container.valueText(ToneLevel, {}, 0), QStringLiteral("127"));
    QVERIFY(container.values().isEmpty()); // reading stores nothing
    QCOMPARE(recorder.lines(), QStringList());
    QCOMPARE(heard(), QList<QByteArray>());

    // The second decrement shows that the counter stops at 0. If it went on to -1, the increment
    // below would bring it only to 0 and the container would stay open to writes.
    container.decrementWriteBlock();
    container.decrementWriteBlock();
    QCOMPARE(container.writeBlock(), 0);
    container.incrementWriteBlock();
    QCOMPARE(container.writeBlock(), 1);
}

void TestPsDataContainer::writeSendsAndAnnounces_data()
{
    QTest::addColumn<QString>("stored");      // text stored before, null for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("sendBlocked");
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<QStringList>("emitted");

    // A write that is sent reports sent ahead of the change signals, and the changes go from the
    // general to the specific: plain, by name, by parameter, by key.
    const QString sent = "sent 3 14 1 0";
    const QStringList changes{"changed", "changed Bright", "changed 3 14 1 0", "changed this " + AssignKey};
    QTest::newRow("new text") << QString() << "5" << true << false << false << true << (QStringList{sent} + changes);
    // Writing the same text again still sends it, but announces no change.
    QTest::newRow("same text again") << "5" << "5" << true << false << false << true << QStringList{sent};
    QTest::newRow("other text, no send") << "4" << "5" << false << false << false << false << changes;
    // A send block holds back the message and the sent signal, not the change signals.
    QTest::newRow("send blocked") << QString() << "5" << true << true << false << false << changes;
    // Suppression silences both the signals and the message, yet the new text is stored.
    QTest::newRow("suppressed") << "4" << "5" << true << false << true << false << QStringList();
    // The empty text does create an entry, as the comparison of values shows, but going from no
    // entry to empty text does not count as a change.
    QTest::newRow("empty text on a new path") << QString() << "" << false << false << false << false
                                              << QStringList();
}

void TestPsDataContainer::writeSendsAndAnnounces()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(bool, send);
    QFETCH(bool, sendBlocked);
    QFETCH(bool, suppressed);
    QFETCH(bool, sends);
    QFETCH(QStringList, emitted);

    auto container = unblocked(sysex::PS::Tone);
    container->setName("Bright");
    container->setMemTypeAndNumber(sysex::PS::Store, 5);
    // isNull() and not isEmpty(): a null text means that nothing was stored before, which is not
    // the same start as a stored empty text.
    if (!stored.isNull())
        container->setValues({{AssignKey, stored}});
    // The send block works the other way round from the write block: here a decrement is what
    // stops the sending.
    if (sendBlocked)
        container->decrementSendBlock();
    container->setSuppressed(suppressed);
    // Attached after the preparation, so that signals from setName() or setValues() do not get
    // into the compared lines.
    SignalRecorder recorder(container.get());

    container->setValueText(text, AssignIndex, {1}, 0, send);

    QCOMPARE(container->values(), (PsDataContainer::ValueMap{{AssignKey, text}}));
    QCOMPARE(recorder.lines(), emitted);
    // The text "5" goes out as the number 5, addressed with the container's own memory type and
    // number, set above to Store and 5.
    const QList<QByteArray> expected{parameterMessage(sysex::PS::Tone, AssignIndex, {1}, 0, 5, sysex::PS::Store, 5)};
    QCOMPARE(heard(), sends ? expected : QList<QByteArray>());
}

void TestPsDataContainer::signalsCrossQueuedConnections()
{
    auto container = unblocked(sysex::PS::Tone);
    container->decrementSendBlock();
    QStringList received;
    QObject context;
    // A queued connection copies the arguments into an event, which Qt can do only for types its
    // meta-type system knows. If Category or BlockNumber were not known to it, the call would
    // never arrive.
    connect(container.get(), qOverload<Category, uint, BlockNumber, uint>(&PsDataContainer::changed), &context,
            [&](Category c, uint id, const BlockNumber &blocks, uint index) {
                received << QStringLiteral("%1 %2 %3 %4").arg(c).arg(id).arg(PsDataContainer::blockNumberToString(blocks)).arg(index);
            }, Qt::QueuedConnection);
    container->setValueText("3", AssignIndex, {1}, 0, true);
    // The slot runs only once the event loop turns, so the check has to keep processing events
    // until the line appears.
    QTRY_COMPARE(received, QStringList{"3 14 1 0"});
}

void TestPsDataContainer::linksRepeatWrites()
{
    PsDataContainer a(sysex::PS::Tone); // stays write-blocked
    auto b = unblocked(sysex::PS::Tone);
    b->decrementSendBlock();
    a.addLinked(b.get());
    SignalRecorder recordA(&a);
    SignalRecorder recordB(b.get());

    // The write block of a guards only its own values: the write is still handed on to b, which is
    // open and stores it.
    a.setValueText("100", ToneLevel, {}, 0, true);

    QVERIFY(a.values().isEmpty());
    QCOMPARE(b->values(), (PsDataContainer::ValueMap{{"|TONE_LEVEL|0", "100"}}));
    QCOMPARE(recordA.lines(), QStringList());
    QCOMPARE(recordB.count("changed"), 1);
    QCOMPARE(recordB.count("changed this |TONE_LEVEL|0"), 1);

    // Suppression travels along the links as well, both when set and when lifted.
    a.setSuppressed(true);
    QVERIFY(b->isSuppressed());
    a.setSuppressed(false);
    QVERIFY(!b->isSuppressed());
}

void TestPsDataContainer::linkCycleWritesEachOnce()
{
    auto a = unblocked(sysex::PS::Tone);
    auto b = unblocked(sysex::PS::Tone);
    // Each container links to the other, so a write passed on blindly would run round for ever. It
    // has to stop once both have taken it.
    a->addLinked(b.get());
    b->addLinked(a.get());
    SignalRecorder recordA(a.get());
    SignalRecorder recordB(b.get());

    a->setValueText("100", ToneLevel, {}, 0, true);

    QCOMPARE(a->valueText(ToneLevel, {}, 0), QStringLiteral("100"));
    QCOMPARE(b->valueText(ToneLevel, {}, 0), QStringLiteral("100"));
    QCOMPARE(recordA.count("sent 3 8  0"), 1);
    QCOMPARE(recordB.count("sent 3 8  0"), 1);
    QCOMPARE(recordA.count("changed"), 1);
    QCOMPARE(recordB.count("changed"), 1);
    // Both containers still have memory type User and number 0, so their two messages are equal
    // byte for byte. The transcript shows that two were sent, not which container came first.
    const QByteArray message = parameterMessage(sysex::PS::Tone, ToneLevel, {}, 0, 100, sysex::PS::User, 0);
    QCOMPARE(heard(), (QList<QByteArray>{message, message}));
}

void TestPsDataContainer::conversionsNeverFail()
{
    auto container = unblocked(sysex::PS::Tone);
    // Values are ints, but their text is that of the same 32 bits read as unsigned: -1 gives
    // 4294967295 and 0x80000000 gives 2147483648.
    QCOMPARE(container->valueToText(sysex::PS::Tone, ToneLevel, -1, {}, 0), QStringLiteral("4294967295"));
    QCOMPARE(container->valueToText(sysex::PS::Tone, "|TONE_LEVEL|0", int(0x80000000u)),
             QStringLiteral("2147483648"));
    // Text that is no number, or is too large for 32 bits, yields the default 127. 4294967295
    // still fits and comes back as -1; 4294967296 is one too many.
    QCOMPARE(container->textToValue("abc", ToneLevel, {}, 0), 127);
    QCOMPARE(container->textToValue("4294967295", "|TONE_LEVEL|0"), -1);
    QCOMPARE(container->textToValue("4294967296", "|TONE_LEVEL|0"), 127);

    // The text is stored as it is, and only reading it as a value falls back. value() then gives
    // the default 127, whereas valueTextAsUInt() gives 0.
    container->setValueText("abc", ToneLevel, {}, 0, false);
    QCOMPARE(container->value(ToneLevel, {}, 0), 127);
    QCOMPARE(container->valueTextAsUInt(ToneLevel, {}, 0), 0u);
    container->setValue(-1, ToneLevel, {}, 0, false);
    QCOMPARE(container->valueText("|TONE_LEVEL|0"), QStringLiteral("4294967295"));
    QCOMPARE(container->valueTextAsUInt(ToneLevel, {}, 0), 4294967295u);

    // A container of no category reads 0 for anything.
    PsDataContainer none(sysex::PS::None);
    QCOMPARE(none.valueText("|ANY|0"), QStringLiteral("0"));
    QCOMPARE(none.valueText(300, {1}, 9), QStringLiteral("0"));
    QCOMPARE(none.textToValue("x", 5, {}, 0), 0);
}

void TestPsDataContainer::defaultsPreferOverrideThenTableThenRecord()
{
    auto container = unblocked(sysex::PS::Tone);
    const QString key = "|TONE_MODULATION_SW_DEPTH|0";
    QCOMPARE(container->defaultValue(key), 64);

    int updates = 0;
    // The table's default now hides the 64 of the parameter record. The count shows that the
    // delegate was asked to update while the default was being looked up.
    PsItemStringTable::setDelegate(sysex::PS::Tone, ModulationDepth, new CountingDelegate(&updates));
    QCOMPARE(container->defaultValue(key), 3);
    QVERIFY(updates > 0);
    QCOMPARE(container->defaultText(key), QStringLiteral("d"));
    // "zz" is not among the texts of the table, so the table's default 3 is returned.
    QCOMPARE(container->textToValue("zz", key), 3);

    PsParameterAttrib attrib = PsGetParameterAttrib(sysex::PS::Tone, ModulationDepth);
    // Only this copy of the record is changed. It takes effect through the override, which is held
    // per key and goes before the table's default of 3.
    attrib.defaultValue = 2;
    PsDataContainer::setAttribOverride(key, attrib);
    QCOMPARE(PsDataContainer::attribOverride(key)->defaultValue, 2u);
    QVERIFY(!PsDataContainer::attribOverride("|TONE_LEVEL|0"));
    QCOMPARE(container->defaultValue(key), 2);
    // The override decides the value, the table still supplies the text: 2 is the third item, "c".
    // Looking it up leaves no entry behind.
    QCOMPARE(container->valueText(key), QStringLiteral("c"));
    QVERIFY(!container->contains(key));
}

void TestPsDataContainer::description_data()
{
    QTest::addColumn<int>("memType");
    QTest::addColumn<QString>("text");
    QTest::newRow("user") << 0 << "Patch<User>(5: Bright)";
    // 7 is cast to a memory type that does not exist. The description has to put a marker in its
    // place and still give number and name.
    QTest::newRow("not a memory type") << 7 << "Patch<##ERROR##>(5: Bright)";
}

void TestPsDataContainer::description()
{
    QFETCH(int, memType);
    PsDataContainer container(sysex::PS::Patch);
    container.setName("Bright");
    container.setMemTypeAndNumber(sysex::PS::MemType(memType), 5);
    QTEST(container.description(), "text");
}

void TestPsDataContainer::entriesMatchAnywhere()
{
    auto container = unblocked(sysex::PS::Tone);
    SignalRecorder recorder(container.get());
    // Three entries set in one call give a single plain change and no signal for each key.
    container->setEntries({{"|TONE_NAME|1", "B"}, {"|TONE_NAME|0", "A"}, {"|TONE_LEVEL|0", "9"}});
    QCOMPARE(recorder.lines(), QStringList{"changed"});
    using Entries = QList<PsDataContainer::Entry>;
    // Matches come back in key order, not in the order they were set: index 0 precedes index 1.
    QCOMPARE(container->entries("NAME"), (Entries{{"|TONE_NAME|0", "A"}, {"|TONE_NAME|1", "B"}}));
    // The filter is a regular expression, so the bar has to be escaped. "LEVEL|0$" would mean
    // LEVEL or a 0 at the end, and would also find "|TONE_NAME|0".
    QCOMPARE(container->entries("LEVEL\\|0$"), (Entries{{"|TONE_LEVEL|0", "9"}}));
    QCOMPARE(container->entries("name"), Entries());
    QCOMPARE(container->entries("("), Entries()); // not a valid expression
}

void TestPsDataContainer::setAllValuesAnnouncesEveryTemplateKey()
{
    auto container = unblocked(sysex::PS::Tone);
    SignalRecorder recorder(container.get());
    container->setAllValues({{"|TONE_LEVEL|0", "1"}});
    QCOMPARE(container->values(), (PsDataContainer::ValueMap{{"|TONE_LEVEL|0", "1"}}));
    // One value is stored, but 59 plain changes are announced. AssignKey is among the keys named
    // although no value was given for it, and nothing is sent to the instrument.
    QCOMPARE(recorder.count("changed"), 59);
    QCOMPARE(recorder.count("changed this " + AssignKey), 1);
    QCOMPARE(heard(), QList<QByteArray>());

    // revert() puts the reference in place of the values. No reference is set yet, so the
    // container ends up empty; the second call below finds one and brings back "2".
    container->revert(false);
    QVERIFY(container->values().isEmpty());
    container->setReference({{"|TONE_LEVEL|0", "2"}});
    container->revert(true);
    QCOMPARE(container->valueText(ToneLevel, {}, 0), QStringLiteral("2"));
    container->clear(true);
    QVERIFY(container->values().isEmpty());
    // 59 from setAllValues() and two more from the four calls since then.
    QCOMPARE(recorder.count("changed"), 61);
}

void TestPsDataContainer::unknownNameIsKeptAsGiven()
{
    auto container = unblocked(sysex::PS::Tone);
    auto linked = unblocked(sysex::PS::Tone);
    container->addLinked(linked.get());
    SignalRecorder recorder(container.get());
    const QString key = "2|TONE_NO_SUCH|3";

    // The key has the right form but a name no parameter has. It is stored and passed on to the
    // linked container, but without a parameter behind it there is nothing to announce, send or
    // fetch.
    container->setValueText(key, "77");
    container->sendValueText(key, "77");
    container->resendValue(key);
    QVERIFY(!container->fetchValue(key, sysex::PS::User, 0));

    const PsDataContainer::ValueMap expected{{key, "77"}};
    QCOMPARE(container->values(), expected);
    QCOMPARE(linked->values(), expected);
    QCOMPARE(container->valueText(key), QStringLiteral("77"));
    QCOMPARE(recorder.lines(), QStringList());
    QCOMPARE(heard(), QList<QByteArray>());

    // A known name in another spelling is written under its own path and sent
    // (by both containers).
    container->setValueText("|TONE_LEVEL|00", "5");
    QCOMPARE(linked->valueText(ToneLevel, {}, 0), QStringLiteral("5"));
    const QByteArray message = parameterMessage(sysex::PS::Tone, ToneLevel, {}, 0, 5, 0, 0);
    QCOMPARE(heard(), (QList<QByteArray>{message, message}));
}

void TestPsDataContainer::fetchStoresTheInstrumentsAnswer()
{
    instrument().setParameter(sysex::PS::Tone, ToneLevel, 0, 99);
    auto container = unblocked(sysex::PS::Tone);
    SignalRecorder recorder(container.get());

    // Store and 3 say only where to read from. The container's own memory type and number stay
    // User and 0.
    QVERIFY(container->fetchValue(ToneLevel, sysex::PS::Store, 3, {}, 0));

    QCOMPARE(container->valueText(ToneLevel, {}, 0), QStringLiteral("99"));
    QCOMPARE(container->memType(), sysex::PS::User);
    QCOMPARE(container->number(), 0);
    QCOMPARE(recorder.count("changed"), 1);
    // A fetched value is announced as a change but is not sent back to the instrument it came
    // from.
    QCOMPARE(recorder.count("sent 3 8  0"), 0);
    sysex::IPREncoder request(sysex::PS::Tone, sysex::PS::Store);
    request.setId(ToneLevel);
    request.setNumber(3);
    QCOMPARE(heard(), QList<QByteArray>{qztest::encodedMessage(request)});

    QVERIFY(container->fetchValue("|TONE_LEVEL|0", sysex::PS::User, 0));
    QCOMPARE(container->valueText(ToneLevel, {}, 0), QStringLiteral("99"));
}

void TestPsDataContainer::fetchFailureStoresNothing_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("communicator busy") << true;
    QTest::newRow("instrument silent") << false;
}

void TestPsDataContainer::fetchFailureStoresNothing()
{
    QFETCH(bool, busy);
    // The instrument holds 99 and the container 12, so an answer stored by mistake would show in
    // the final comparison.
    instrument().setParameter(sysex::PS::Tone, ToneLevel, 0, 99);
    auto container = unblocked(sysex::PS::Tone);
    container->setValues({{"|TONE_LEVEL|0", "12"}});
    qztest::InstrumentFaults faults;
    faults.silent = !busy;
    instrument().setFaults(faults);
    // Shortens the wait for a reply, so that the silent case does not sit through the full default
    // timeout.
    comm::AbstractCommand::setDefaultParameterReplyTimeout(150);
    if (busy)
        m_communicator->incrementBusy();

    const bool fetched = container->fetchValue(ToneLevel, sysex::PS::User, 0, {}, 0);

    // Busy count, timeout and faults are all put back before the first check. A failing QVERIFY
    // returns from the function at once and would leave them in force for the tests that follow.
    if (busy)
        m_communicator->decrementBusy();
    comm::AbstractCommand::setDefaultParameterReplyTimeout(comm::AbstractCommand::DefaultParameterReplyTimeout);
    instrument().setFaults({});
    QVERIFY(!fetched);
    QCOMPARE(container->values(), (PsDataContainer::ValueMap{{"|TONE_LEVEL|0", "12"}}));
    // A silent instrument hears the read and its status, asked before the
    // read would be asked once more.
    QCOMPARE(instrument().received(sysex::MsgKind::IPR).size(), busy ? 0 : 2);
    QCOMPARE(instrument().received(sysex::MsgKind::IPS).size(), 0);
}

// Change steps nest: only the end of the outermost one is announced, and an
// end without a beginning is ignored.
void TestPsDataContainer::changeStepsNest()
{
    PsDataContainer container(kez::dman::sysex::PS::Patch);
    QSignalSpy ended(&container, &PsDataContainer::changeStepEnded);
    // An end at depth 0 must not count down. At -1, the two begins below would reach only 1, and
    // the first end after them would already close the step.
    container.endChangeStep();
    QVERIFY(!container.isInChangeStep());
    container.beginChangeStep();
    container.beginChangeStep();
    container.endChangeStep();
    QVERIFY(container.isInChangeStep());
    QCOMPARE(ended.size(), 0);
    container.endChangeStep();
    QVERIFY(!container.isInChangeStep());
    QCOMPARE(ended.size(), 1);
    container.endChangeStep();
    QCOMPARE(ended.size(), 1);
}

// Provides a QCoreApplication, which is enough for the event loop and needs no display. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPsDataContainer)
#include "tst_psdatacontainer.moc"
