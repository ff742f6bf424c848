/*
 * Drives a DeviceHandler through in-process loopback ports, with a FarEnd object playing the
 * instrument on the other side. What the handler sends lands in the far end's record. What the far
 * end pushes back reaches the handler's receive queue, from which a test takes it. Delivery
 * crosses queues and threads, so tests wait for a condition, or for a marker queued behind the
 * traffic, before they check that nothing else came. Log checks share one file in a temporary
 * current directory, which has to be set before the first logged message.
 */
#include "devicehandler.h"
#include "deviceinfolist.h"
#include "ipsencoder.h"
#include "loopbackregistry.h"
#include "pstypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace kez::dman::midi;
using namespace kez::dman::sysex;

namespace {

// Far end of a loopback port: records what the program sends and answers each
// message with what its responder returns.
class FarEnd
{
public:
    using Responder = std::function<QList<QByteArray>(const QByteArray &)>;

    // An empty responder makes a silent far end, which records what it hears and answers nothing.
    explicit FarEnd(const QString &name, Responder responder = {})
        : port_(LoopbackRegistry::instance().registerPort(name)), responder_(std::move(responder))
    {
        // Set in the body, after the mutex, list and responder are constructed, because a message
        // may arrive as soon as the receiver is in place.
        port_->setFarEndReceiver([this](const QByteArray &msg) { onMessage(msg); });
    }
    ~FarEnd()
    {
        // The receiver captures `this`, while the port is shared and may outlive this object, so
        // it has to be detached first. After vanish() the next line unregisters the same port a
        // second time.
        port_->setFarEndReceiver(nullptr);
        LoopbackRegistry::instance().unregisterPort(port_);
    }

    QList<QByteArray> heard() const
    {
        // Messages can arrive while a test is polling, so the list is copied under the lock and
        // the caller compares a stable snapshot.
        QMutexLocker lock(&mutex_);
        return heard_;
    }
    LoopbackPort &port() { return *port_; }
    // The system lists the port no longer, as an unplugged device's.
    void vanish() { LoopbackRegistry::instance().unregisterPort(port_); }

private:
    void onMessage(const QByteArray &msg)
    {
        {
            // The lock covers only the append. The responder and sendToProgram() run without it,
            // so heard() stays callable while an answer is on its way. Since recording comes
            // before answering, whoever has seen an answer will also find its request in heard().
            QMutexLocker lock(&mutex_);
            heard_.append(msg);
        }
        if (responder_) {
            for (const QByteArray &answer : responder_(msg))
                port_->sendToProgram(answer);
        }
    }

    std::shared_ptr<LoopbackPort> port_;
    Responder responder_;
    mutable QMutex mutex_;
    QList<QByteArray> heard_;
};

// Encodes a parameter message as the instrument would send it, with System as the first argument
// and User as the second, so that the tests need no hand-written bytes for it.
QByteArray parameterSend(quint16 id, const QVector<int> &values)
{
    IPSEncoder answer(PS::System, PS::User);
    answer.setId(id);
    answer.setValues(values);
    QByteArray msg;
    answer.encode(msg);
    return msg;
}

// Answers every parameter request with `answers`.
FarEnd::Responder answering(const QList<QByteArray> &answers)
{
    // The list is captured by value because the responder outlives the argument it was built from.
    return [answers](const QByteArray &msg) {
        // The byte at index 5 tells a request (0) from other messages: Exi has 09 there and gets
        // no answer. The size test comes first so that short messages, such as the one-byte
        // Marker, are never indexed out of range.
        return msg.size() > 5 && msg.at(5) == 0 ? answers : QList<QByteArray>();
    };
}

// Lines of the MIDI log that record a sent message.
int loggedSends()
{
    QFile log(QStringLiteral("MidiLog.txt"));
    // No file means nothing has been logged yet, which counts as zero sends.
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count(" : SND : "));
}

const QByteArray Exi = QByteArray::fromHex("f07d16037f09f7");
const QByteArray Ack = QByteArray::fromHex("f07d16037f0a03004801f7");
// Queued to a far end behind what the program wrote: once it is heard, so is all of that.
const QByteArray Marker = QByteArray::fromHex("fe");

} // namespace

class TestDeviceHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openByNames();
    void openSameNameTakesFirst();
    void searchFindsAnsweringPair();
    void searchGivesUpSilentPair();
    void searchWithoutCandidates();
    void searchIgnoresForeignTraffic_data();
    void searchIgnoresForeignTraffic();
    void sendAndReceiveKeepOrder();
    void onlyCompleteSysExIsQueued();
    void waitingTake();
    void readerOfReplacedPortsGivesUp();
    void vanishedPortsEndTheConnection();
    void midiThruSendsAndLogs();
    void undeliveredIsNeitherLoggedNorAnnounced();

private:
    // Has to live as long as the test object, since it is the current directory of the whole run
    // and is deleted with this member.
    QTemporaryDir logDir_;
};

void TestDeviceHandler::initTestCase()
{
    // The process-wide log file goes to the current directory.
    QVERIFY(logDir_.isValid());
    QVERIFY(QDir::setCurrent(logDir_.path()));
    // Only the loopback pairs of the tests take part.
    setSystemPortsEnabled(false);
}

void TestDeviceHandler::openByNames()
{
    FarEnd alpha(QStringLiteral("Alpha"));
    FarEnd beta(QStringLiteral("Beta"));
    DeviceHandler handler;
    QVERIFY(handler.open(QStringLiteral("Alpha"), QStringLiteral("Beta")));
    QVERIFY(handler.isOpen());
    QCOMPARE(handler.inName(), QStringLiteral("Alpha"));
    QCOMPARE(handler.outName(), QStringLiteral("Beta"));
    // Only the input side counts as attached, so opening Alpha for input and Beta for output gives
    // 1 and 0.
    QCOMPARE(alpha.port().attachedInputCount(), 1);
    QCOMPARE(beta.port().attachedInputCount(), 0);

    // No port is called Gamma, so this open fails. It must also give up the earlier connection:
    // Alpha's input count drops from 1 to 0 and sending is refused, rather than the handler
    // staying half open.
    QVERIFY(!handler.open(QStringLiteral("Alpha"), QStringLiteral("Gamma")));
    QVERIFY(!handler.isOpen());
    QCOMPARE(alpha.port().attachedInputCount(), 0);
    QVERIFY(!handler.send(Exi));
}

void TestDeviceHandler::openSameNameTakesFirst()
{
    // Both ports carry the same name, so only the order of registration tells them apart, and the
    // one registered first must win for input and output alike.
    FarEnd first(QStringLiteral("Twin"));
    FarEnd second(QStringLiteral("Twin"));
    DeviceHandler handler;
    QVERIFY(handler.open(QStringLiteral("Twin"), QStringLiteral("Twin")));
    QVERIFY(handler.send(Exi));
    QVERIFY(QTest::qWaitFor([&first] { return first.heard().size() == 1; }));
    QCOMPARE(second.heard().size(), 0);
    QCOMPARE(first.port().attachedInputCount(), 1);
    QCOMPARE(second.port().attachedInputCount(), 0);
}

void TestDeviceHandler::searchFindsAnsweringPair()
{
    // The port is registered with a trailing " 24:0", which inName() is expected to leave out
    // below.
    FarEnd instrument(QStringLiteral("Synth:Synth MIDI 1 24:0"), answering({parameterSend(13, {1})}));
    DeviceHandler handler;
    QVERIFY(handler.openBySearch());
    QVERIFY(handler.isOpen());
    QCOMPARE(handler.inName(), QStringLiteral("Synth:Synth MIDI 1"));
    const QList<QByteArray> heard = instrument.heard();
    // No wait is needed here: the far end records the probe before it answers, so a successful
    // search implies that the probe is already in the list.
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().toHex(), QByteArray("f07d16037f00000000000000000000000000180000000000f7"));
    // The probe's answer was used up by the search, not left for the commands.
    QVERIFY(handler.takeReceived().isEmpty());
}

void TestDeviceHandler::searchGivesUpSilentPair()
{
    FarEnd silent(QStringLiteral("Silent"));
    DeviceHandler handler;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!handler.openBySearch());
    // The search must wait out its time-out for a silent port. The 50 ms of slack absorb timer
    // inaccuracy.
    QVERIFY(timer.elapsed() >= DeviceSearcher::ProbeTimeoutMs - 50);
    QVERIFY(!handler.isOpen());
    QCOMPARE(silent.heard().size(), 1);
    // After a failed probe the candidate's input has to be released again, or it would stay
    // attached to a handler that is closed.
    QCOMPARE(silent.port().attachedInputCount(), 0);
}

void TestDeviceHandler::searchWithoutCandidates()
{
    // This far end would answer a probe, so the search could only fail by passing the port over.
    // Finishing in less than the probe time-out shows that it did not wait for an answer either.
    FarEnd through(QStringLiteral("Midi Through:Midi Through Port-0 14:0"), answering({parameterSend(24, {1})}));
    DeviceHandler handler;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!handler.openBySearch());
    QVERIFY(timer.elapsed() < DeviceSearcher::ProbeTimeoutMs);
    // Whatever the search wrote to the port reaches it before a marker
    // queued behind it there.
    QVERIFY(through.port().sendToFarEnd(Marker));
    QVERIFY(QTest::qWaitFor([&through] { return !through.heard().isEmpty(); }));
    QCOMPARE(through.heard(), QList<QByteArray>{Marker});
}

void TestDeviceHandler::searchIgnoresForeignTraffic_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<bool>("found");
    const QByteArray foreign = QByteArray::fromHex("f043104c00007e00f7");
    QByteArray truncated = parameterSend(13, {1});
    // The first 20 bytes stay as they were, so the message still begins like a genuine answer and
    // has to be turned down for what follows.
    truncated.remove(20, 4);
    QTest::newRow("foreign maker") << QList<QByteArray>{foreign} << false;
    QTest::newRow("truncated send") << QList<QByteArray>{truncated} << false;
    // Begins with the same five bytes as the probe and differs from the sixth on, so matching the
    // common header alone is not enough to accept it.
    QTest::newRow("other kind") << QList<QByteArray>{QByteArray::fromHex("f07d16037f0a00000000f7")} << false;
    QTest::newRow("note on") << QList<QByteArray>{QByteArray::fromHex("903c40")} << false;
    // Unusable messages arrive ahead of the good one, so the search must keep reading after a
    // mismatch instead of giving up on the port.
    QTest::newRow("noise, then answer") << QList<QByteArray>{foreign, truncated, parameterSend(40, {1})} << true;
    QTest::newRow("wide value") << QList<QByteArray>{parameterSend(31, {-1})} << true;
}

void TestDeviceHandler::searchIgnoresForeignTraffic()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(bool, found);
    FarEnd port(QStringLiteral("Port"), answering(answers));
    DeviceHandler handler;
    QCOMPARE(handler.openBySearch(), found);
    QCOMPARE(handler.isOpen(), found);
    // One probe per port whatever comes back: noise must not trigger another.
    QCOMPARE(port.heard().size(), 1);
}

void TestDeviceHandler::sendAndReceiveKeepOrder()
{
    FarEnd port(QStringLiteral("Port"));
    DeviceHandler handler;
    QSignalSpy sent(&handler, &DeviceHandler::sent);
    QSignalSpy received(&handler, &DeviceHandler::received);
    QVERIFY(handler.open(QStringLiteral("Port"), QStringLiteral("Port")));
    QList<QByteArray> messages;
    for (int i = 0; i < 20; ++i)
        messages.append(QByteArray::fromHex("f07d16037f0a030000") + char(i) + char(0xF7));
    for (const QByteArray &msg : messages) {
        QVERIFY(handler.send(msg));
        port.port().sendToProgram(msg);
    }
    // Compared without waiting, so sent() has to be emitted before send() returns.
    QCOMPARE(sent.size(), messages.size());
    QVERIFY(QTest::qWaitFor([&port, &messages] { return port.heard() == messages; }));
    for (const QByteArray &msg : messages)
        QCOMPARE(handler.takeReceived(1000), msg);
    QVERIFY(handler.takeReceived().isEmpty());

    port.port().sendToProgram(Ack);
    port.port().sendToProgram(Exi);
    // Taking messages does not lower the signal count, so the total is 20 + 2 = 22. Waiting for it
    // makes sure that both messages have arrived before clearReceived(); otherwise a late one
    // could turn up after the clearing.
    QVERIFY(QTest::qWaitFor([&received, &messages] { return received.size() == messages.size() + 2; }));
    handler.clearReceived();
    QVERIFY(handler.takeReceived().isEmpty());
}

void TestDeviceHandler::onlyCompleteSysExIsQueued()
{
    FarEnd port(QStringLiteral("Port"));
    DeviceHandler handler;
    QVERIFY(handler.open(QStringLiteral("Port"), QStringLiteral("Port")));
    port.port().sendToProgram(QByteArray());
    port.port().sendToProgram(QByteArray::fromHex("90407f"));
    // An unfinished SysEx and a lone end byte must both be dropped, not joined into f07d1603f7.
    port.port().sendToProgram(QByteArray::fromHex("f07d1603"));
    port.port().sendToProgram(QByteArray::fromHex("f7"));
    port.port().sendToProgram(Exi);
    // Order is kept, so getting Exi first proves that the four earlier inputs were discarded and
    // are not merely late.
    QCOMPARE(handler.takeReceived(1000), Exi);
    QVERIFY(handler.takeReceived().isEmpty());
}

void TestDeviceHandler::waitingTake()
{
    FarEnd port(QStringLiteral("Port"));
    DeviceHandler handler;
    QVERIFY(handler.open(QStringLiteral("Port"), QStringLiteral("Port")));

    // A take with nothing to take waits out its time-out.
    constexpr int EmptyTakeMs = 100;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(handler.takeReceived(EmptyTakeMs).isEmpty());
    QVERIFY(timer.elapsed() >= EmptyTakeMs - 10);

    // The main thread blocks inside takeReceived() and runs no event loop, so the message has to
    // come from another thread and wake the waiting take directly.
    std::thread feeder([&port] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        port.port().sendToProgram(Ack);
    });
    timer.restart();
    const QByteArray msg = handler.takeReceived(10000);
    // Joined before any check, because a failing QCOMPARE returns from the function and destroying
    // a thread that is still joinable terminates the program.
    feeder.join();
    QCOMPARE(msg, Ack);
    // Well under the 10000 ms allowed, so the take ended because of the message and not the
    // time-out.
    QVERIFY(timer.elapsed() < 5000);

    // A closed handler has nothing to wait for.
    handler.close();
    timer.restart();
    QVERIFY(handler.takeReceived(5000).isEmpty());
    QVERIFY(timer.elapsed() < 1000);
}

// Ports closed and opened again (a reconnection) are another connection: a
// reader of the old one takes nothing from the new ports and does not wait,
// sends nothing through them, and expects no late answer on them.
void TestDeviceHandler::readerOfReplacedPortsGivesUp()
{
    FarEnd port(QStringLiteral("Port"));
    DeviceHandler handler;
    // Zero stands for no connection. Each open below must yield a nonzero number, and the second
    // must differ from the first, as readers use it to tell the connections apart.
    QCOMPARE(handler.connection(), quint64(0));
    QVERIFY(handler.open(QStringLiteral("Port"), QStringLiteral("Port")));
    const quint64 old = handler.connection();
    QVERIFY(old != 0);
    handler.close();
    QCOMPARE(handler.connection(), quint64(0));
    QVERIFY(handler.open(QStringLiteral("Port"), QStringLiteral("Port")));
    const quint64 current = handler.connection();
    QVERIFY(current != 0 && current != old);

    QSignalSpy received(&handler, &DeviceHandler::received);
    port.port().sendToProgram(Ack);
    // Ack has to be queued before the old reader tries, or its empty result would prove nothing.
    QVERIFY(received.wait());
    // Far beyond what the old reader may wait: it must not wait at all.
    constexpr int UnreachedTimeoutMs = 60000;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(handler.takeReceived(UnreachedTimeoutMs, old).isEmpty());
    QVERIFY(clock.elapsed() < UnreachedTimeoutMs);
    QVERIFY(!handler.send(Exi, old));
    handler.noteLateAnswerPossible(old);
    QVERIFY(!handler.isLateAnswerPossible());

    // The reader of the new ports gets what came and is heard.
    QCOMPARE(handler.takeReceived(1000, current), Ack);
    QVERIFY(handler.send(Exi, current));
    // Exactly one Exi: the send with the old number never reached the port.
    QVERIFY(QTest::qWaitFor([&port] { return port.heard() == QList<QByteArray>{Exi}; }));
    handler.noteLateAnswerPossible(current);
    QVERIFY(handler.isLateAnswerPossible());
}

// Ports the system stops listing end the connection without anyone asking:
// a reader waiting for an answer gives up at once, nothing more is sent, and
// the port objects stay until the handler closes them.
void TestDeviceHandler::vanishedPortsEndTheConnection()
{
    FarEnd port(QStringLiteral("Port"));
    DeviceHandler handler;
    QVERIFY(handler.open(QStringLiteral("Port"), QStringLiteral("Port")));
    // Read before the ports vanish, because connection() returns 0 afterwards and the reader needs
    // the number it started with.
    const quint64 connection = handler.connection();
    QSignalSpy vanished(&handler, &DeviceHandler::portsVanished);
    port.vanish();
    // Far beyond what the reader may wait once the ports are gone.
    constexpr int UnansweredTimeoutMs = 60000;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(handler.takeReceived(UnansweredTimeoutMs, connection).isEmpty());
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(handler.connection(), quint64(0));
    // The connection number is already 0 at this point, but the signal may need the event loop,
    // which the blocking take did not run, so it is polled for.
    QTRY_COMPARE(vanished.size(), 1);
    QVERIFY(!handler.send(Exi));
    QVERIFY(!handler.send(Exi, connection));
    QVERIFY(port.heard().isEmpty());
    // isOpen() and connection() differ here on purpose: the connection is over, yet the handler
    // counts as open until close(), which must not announce the loss a second time.
    QVERIFY(handler.isOpen());
    handler.close();
    QVERIFY(!handler.isOpen());
    QCOMPARE(vanished.size(), 1);
}

void TestDeviceHandler::midiThruSendsAndLogs()
{
    FarEnd port(QStringLiteral("Thru"));
    DeviceHandler handler;
    handler.setLogEnabled(true);
    handler.setMidiThru(true);
    // Input and output are the same port and the test itself sends nothing, so whatever the far
    // end hears before the marker was passed on by the handler.
    QVERIFY(handler.open(QStringLiteral("Thru"), QStringLiteral("Thru")));
    const QList<QByteArray> messages{Ack, Exi, QByteArray::fromHex("f07d16037f0f01f7")};
    for (const QByteArray &msg : messages)
        port.port().sendToProgram(msg);
    QVERIFY(QTest::qWaitFor([&port, &messages] { return port.heard() == messages; }));
    // Any further echo of what came is queued to the handler by now: taken,
    // it goes to the port before a marker queued behind it there.
    QCoreApplication::sendPostedEvents(&handler, QEvent::MetaCall);
    QVERIFY(port.port().sendToFarEnd(Marker));
    // Three echoes are in already, so a fourth entry shows that the marker has come through. A
    // doubled echo would sit ahead of it and fail the comparison.
    QVERIFY(QTest::qWaitFor([&port, &messages] { return port.heard().size() > messages.size(); }));
    QCOMPARE(port.heard(), messages + QList<QByteArray>{Marker});
    handler.close();

    QFile log(QStringLiteral("MidiLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QStringList sentHex;
    QStringList receivedHex;
    for (const QByteArray &line : lines) {
        if (line.contains(" : SND : "))
            sentHex.append(QString::fromLatin1(line.split(' ').last()));
        else if (line.contains(" : RCV : "))
            receivedHex.append(QString::fromLatin1(line.split(' ').last()));
    }
    const QStringList expected{QString::fromLatin1(Ack.toHex()), QString::fromLatin1(Exi.toHex()),
                               QStringLiteral("f07d16037f0f01f7")};
    // The whole log file is compared, so a test that turns logging on and runs before this one
    // would add lines and break the check.
    QCOMPARE(sentHex, expected);
    QCOMPARE(receivedHex, expected);
}

void TestDeviceHandler::undeliveredIsNeitherLoggedNorAnnounced()
{
    FarEnd port(QStringLiteral("Refusing"));
    DeviceHandler handler;
    handler.setLogEnabled(true);
    QVERIFY(handler.open(QStringLiteral("Refusing"), QStringLiteral("Refusing")));
    QSignalSpy sent(&handler, &DeviceHandler::sent);
    // Earlier tests may have logged to the same file, so only the difference counts. In a full run
    // midiThruSendsAndLogs leaves 3 sends, and 4 are expected at the end.
    const int logged = loggedSends();

    port.port().setWritesRefused(true);
    QVERIFY(!handler.send(Exi));
    port.port().setWritesRefused(false);
    QVERIFY(handler.send(Ack));

    QCOMPARE(sent.size(), 1);
    // The only announcement carries Ack, so the refused Exi caused none.
    QCOMPARE(sent.first().first().toByteArray(), Ack);
    QCOMPARE(loggedSends(), logged + 1);
    // Exi must not turn up later either: a refused message is not kept for another attempt.
    QVERIFY(QTest::qWaitFor([&port] { return port.heard() == QList<QByteArray>{Ack}; }));
}

// Provides a QCoreApplication without a GUI; the signal waits and posted events above depend on
// it.
QTEST_GUILESS_MAIN(TestDeviceHandler)
#include "tst_devicehandler.moc"
