/*
 * Checks a simulated instrument from the program's side of the MIDI link: messages built by the
 * encoders go through a DeviceHandler to a LoopbackInstrument, and its answers come back through
 * the same handler. The helpers read and write cover single parameters, while readArea and
 * writeArea run whole bulk sessions, so tests can change data by one route and look at it by the
 * other. Tests also reach into the simulated instrument directly to set memory, faults and mode,
 * or to inspect its transcript. Messages that draw no answer need a wait on the instrument before
 * its state is checked. Each test starts with a fresh instrument and handler.
 */
#include "dataresources.h"
#include "devicehandler.h"
#include "errencoder.h"
#include "exiencoder.h"
#include "hbsdecoder.h"
#include "hbsencoder.h"
#include "iprencoder.h"
#include "ipsdecoder.h"
#include "loopbackinstrument.h"
#include "msgerror.h"
#include "parametermessage.h"
#include "psbitplacement.h"
#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psparameterid.h"
#include "psparameterpath.h"
#include "psresources.h"
#include "pstypes.h"
#include "sbsencoder.h"
#include "scmencoder.h"
#include "sysexmessage.h"
#include "toneareaswitchinfo.h"

#include <QTest>

using namespace kez::dman::midi;
using namespace kez::dman::sysex;
using qztest::LoopbackInstrument;

// Qt Test pairs a slot with its _data slot by name and runs it once per row. init and cleanup
// surround each row, so stored values, faults and counters do not carry over from one row to the
// next.
class TestVirtualInstrument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void parameterRequest();
    void sendSessionStoresData();
    void writtenDataNamesTheArea_data();
    void writtenDataNamesTheArea();
    void receiveSessionYieldsStoredData();
    void corruptPacketIsResentAfterErr();
    void errToReceivedPacket();
    void toleratesAnything();
    void valuesHeldPerNumberAndPath();
    void uiModeAnswersAsAtLastRequest();
    void uiModeSteps_data();
    void uiModeSteps();
    void sampledWaveLoad_data();
    void sampledWaveLoad();
    void silentKeys();
    void silenceAfterAnswers();
    void fixedValuesWinOverWrites();
    void fullMemoryHoldsEveryArea_data();
    void fullMemoryHoldsEveryArea();
    void parameterAndBulkAgree_data();
    void parameterAndBulkAgree();
    void switchesLoadCurrentData_data();
    void switchesLoadCurrentData();
    void storeWritesUserArea();

private:
    // One receive session reading the set; empty when it holds no data.
    QByteArray readArea(int category, int memoryType, int number);
    // Returns the next message received after sending, or an empty array when the wait runs out.
    QByteArray exchange(const Encoder &encoder);
    // Returns the encoded bytes without waiting for the instrument to handle them.
    QByteArray send(const Encoder &encoder);
    // One send session writing `data` into the area, each step acknowledged.
    void writeArea(PS::Category category, PS::MemType memoryType, int number, const QByteArray &data);
    // One parameter value read as the editors read it; -1 without an answer.
    int read(int category, int id, int number = 0, const QList<int> &blocks = {});
    // One parameter value written as the editors write it, once handled.
    void write(int category, int id, int value, int number = 0, const QList<int> &blocks = {});

    // Declared before handler_ so that it is also destroyed after it, because the handler has this
    // instrument's port open.
    std::unique_ptr<LoopbackInstrument> instrument_;
    std::unique_ptr<DeviceHandler> handler_;
    // Running count of parameter messages sent through write, which waits for that many to arrive.
    // Messages sent directly through handler_ are not counted here.
    int writes_ = 0;
    // How long read waits for an answer. Tests that expect silence shorten it, since each
    // unanswered read uses up the full wait.
    int answerWaitMs_ = 3000;
};

namespace {

// Upper limit for waits that are expected to succeed; waits meant to prove silence pass much
// shorter times.
constexpr int ReplyTimeoutMs = 3000;

// Turns the exception for an unrecognisable message into -1, so a bad reply fails the caller's
// comparison with a MsgKind or ends its packet loop, and does not leave the test as an exception.
int kindOf(const QByteArray &msg)
{
    try {
        return messageKind(msg);
    } catch (const msg_error &) {
        return -1;
    }
}

// Repeatable bytes over the full 8-bit range: 7, 38, 69 and so on, with index 8 giving 255 and
// index 9 wrapping to 30. Because 31 is odd the pattern repeats only after 256 bytes, so lost or
// swapped packets show up in a comparison.
QByteArray instrumentSample(int size)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 31 + 7) & 0xFF));
    return data;
}

} // namespace

// The instrument has to exist first because its port name is what the handler opens, for both
// directions. When the open fails, Qt Test skips the test body.
void TestVirtualInstrument::init()
{
    writes_ = 0;
    answerWaitMs_ = ReplyTimeoutMs;
    instrument_ = std::make_unique<LoopbackInstrument>();
    handler_ = std::make_unique<DeviceHandler>();
    QVERIFY(handler_->open(instrument_->portName(), instrument_->portName()));
}

// Closes in the reverse order of init: the handler lets go of the port before the instrument
// behind it is destroyed.
void TestVirtualInstrument::cleanup()
{
    handler_.reset();
    instrument_.reset();
}

QByteArray TestVirtualInstrument::send(const Encoder &encoder)
{
    QByteArray msg;
    encoder.encode(msg);
    handler_->send(msg);
    return msg;
}

QByteArray TestVirtualInstrument::exchange(const Encoder &encoder)
{
    send(encoder);
    return handler_->takeReceived(ReplyTimeoutMs);
}

void TestVirtualInstrument::parameterRequest()
{
    (*instrument_)->setParameter(PS::System, 24, 0, 5);
    // In the expected answer the id 24 appears as 18 and the value 5 is the last byte before the
    // closing f7.
    IPREncoder status(PS::System, PS::User);
    status.setId(24);
    QCOMPARE(exchange(status).toHex(), QByteArray("f07d16037f0100000000000000000000000018000000000005f7"));

    IPREncoder model(PS::System, PS::User);
    // The length field holds the count less one: 7 is answered with eight characters, five for the
    // name and three blanks.
    model.setLength(7);
    QByteArray request;
    model.encode(request);
    IPSDecoder decoder;
    // The decoder is given the request bytes before it decodes, so that the answer is read against
    // the question it belongs to.
    decoder.setExpectedRequest(request);
    handler_->send(request);
    decoder.decode(handler_->takeReceived(ReplyTimeoutMs));
    QByteArray name;
    for (int value : decoder.values())
        name.append(char(value));
    QCOMPARE(name, QByteArray("QZ-N5   "));
}

// QCOMPARE and QVERIFY leave only the function they stand in, so a failure here returns to the
// caller as if all were well. Callers therefore check QTest::currentTestFailed() before relying on
// the written area.
void TestVirtualInstrument::writeArea(PS::Category category, PS::MemType memoryType, int number,
                                      const QByteArray &data)
{
    // Sessions that send data to the instrument open with 3, those that fetch data from it open
    // with 2.
    QCOMPARE(kindOf(exchange(SBSEncoder(3))), int(MsgKind::ACK));
    // Each packet carries at most 152 data bytes and the last one takes the rest: 200 bytes go out
    // as 152 and 48. Empty data sends no packet, only the opening and closing messages.
    for (int offset = 0; offset < data.size(); offset += 152) {
        HBSEncoder packet(category, memoryType, number);
        packet.setData(data.mid(offset, 152));
        QCOMPARE(kindOf(exchange(packet)), int(MsgKind::ACK));
    }
    QCOMPARE(kindOf(exchange(ESSEncoder(category, memoryType, number))), int(MsgKind::ACK));
    // EXI draws no reply, so the end of the session is seen on the instrument's side: first that
    // it received the message, then that it has finished handling it.
    send(EXIEncoder());
    QVERIFY((*instrument_)->waitForReceived(MsgKind::EXI, 1, ReplyTimeoutMs));
    QVERIFY((*instrument_)->waitIdle(ReplyTimeoutMs));
}

void TestVirtualInstrument::sendSessionStoresData()
{
    // 200 bytes need two packets, which is why HBS stands twice in the expected transcript.
    const QByteArray data = instrumentSample(200);
    writeArea(PS::Synth, PS::User, 7, data);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE((*instrument_)->area(PS::Synth, PS::User, 7).data, data);
    QList<int> kinds;
    for (const qztest::TranscriptEntry &entry : (*instrument_)->transcript())
        kinds.append(entry.kind);
    QCOMPARE(kinds, (QList<int>{MsgKind::SBS, MsgKind::HBS, MsgKind::HBS, MsgKind::ESS, MsgKind::EXI}));
}

void TestVirtualInstrument::writtenDataNamesTheArea_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("nameParameter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reported");
    QTest::newRow("performance") << int(PS::Patch) << "PATCH_ETC_NAME" << "MyGig" << "MyGig";
    // The blanks are part of the written data but not of the reported name, so trailing padding
    // has to be dropped.
    QTest::newRow("tone, blank-padded") << int(PS::Tone) << "TONE_NAME" << "Grand   " << "Grand";
    // With no characters no name key is set at all. The blob must still not be empty, and the old
    // name must give way to an empty one.
    QTest::newRow("cleared") << int(PS::Patch) << "PATCH_ETC_NAME" << "" << "";
}

// After a write the area has the name the new data carries, not its old one.
void TestVirtualInstrument::writtenDataNamesTheArea()
{
    QFETCH(int, category);
    QFETCH(QString, nameParameter);
    QFETCH(QString, written);
    QFETCH(QString, reported);
    const auto psCategory = PS::Category(category);
    kez::ted::data::PsValueMap values;
    // Each character is a parameter value of its own, keyed by name and position: the M of "MyGig"
    // goes under "|PATCH_ETC_NAME|0" and the final g under "|PATCH_ETC_NAME|4".
    for (int i = 0; i < written.size(); ++i)
        values.insert(QStringLiteral("|%1|%2").arg(nameParameter).arg(i), written.at(i).unicode());
    const QByteArray data = kez::ted::data::encodePsBlob(psCategory, values, 4);
    QVERIFY(!data.isEmpty());
    (*instrument_)->setArea(category, PS::User, 2, instrumentSample(64), QStringLiteral("Old Name"));
    writeArea(psCategory, PS::User, 2, data);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE((*instrument_)->area(category, PS::User, 2).name, reported);
}

// Steps through the session by hand, where readArea only collects the data, so that packet size,
// packet count and the closing messages can be checked one by one.
void TestVirtualInstrument::receiveSessionYieldsStoredData()
{
    const QByteArray data = instrumentSample(333);
    (*instrument_)->setArea(PS::Synth, PS::User, 5, data, QStringLiteral("Synth 005"));
    QCOMPARE(kindOf(exchange(SBSEncoder(2))), int(MsgKind::ACK));
    QByteArray reply = exchange(HBREncoder(PS::Synth, PS::User, 5));
    QByteArray received;
    int packets = 0;
    // The request brings the first packet and each ACK the next, until ESS says there is no more.
    // The 333 bytes arrive as 152, 152 and 29, hence three packets.
    while (kindOf(reply) == MsgKind::HBS) {
        QVERIFY(reply.size() <= HBSEncoder::messageLength(152));
        HBSDecoder decoder;
        decoder.decode(reply);
        received.append(decoder.data());
        ++packets;
        reply = exchange(ACKEncoder(PS::Synth, PS::User, 5));
    }
    QCOMPARE(kindOf(reply), int(MsgKind::ESS));
    send(ACKEncoder(PS::Synth, PS::User, 5));
    send(EXIEncoder());
    QCOMPARE(packets, 3);
    QCOMPARE(received, data);
    QVERIFY((*instrument_)->waitForReceived(MsgKind::EXI, 1, ReplyTimeoutMs));
    QVERIFY((*instrument_)->waitIdle(ReplyTimeoutMs));
    // Looked at only after the instrument is idle, so an answer wrongly sent to the last ACK or to
    // EXI would already be waiting here.
    QVERIFY(handler_->takeReceived().isEmpty());
}

void TestVirtualInstrument::corruptPacketIsResentAfterErr()
{
    (*instrument_)->setArea(PS::Tone, PS::Store, 1, instrumentSample(40));
    qztest::InstrumentFaults faults;
    // Packets count from 0, so the first one is damaged. The 40 bytes fit in a single packet, and
    // the resent one must therefore hold the whole area.
    faults.corruptPacket = 0;
    (*instrument_)->setFaults(faults);
    exchange(SBSEncoder(2));
    const QByteArray corrupt = exchange(HBREncoder(PS::Tone, PS::Store, 1));
    HBSDecoder decoder;
    // The decoder must refuse the damaged packet. The same decoder then takes the resent one, and
    // its data must be the 40 bytes alone, with nothing left from the failed attempt.
    QVERIFY_THROWS_EXCEPTION(msg_error, decoder.decode(corrupt));
    const QByteArray resent = exchange(ERREncoder(2));
    decoder.decode(resent);
    QCOMPARE(decoder.data(), instrumentSample(40));
}

void TestVirtualInstrument::errToReceivedPacket()
{
    qztest::InstrumentFaults faults;
    // Index 1 is the second packet: the first is acknowledged, the second is refused twice with
    // ERR 2 and accepted on its third sending.
    faults.errPacket = 1;
    faults.errCount = 2;
    (*instrument_)->setFaults(faults);
    exchange(SBSEncoder(3));
    HBSEncoder packet(PS::Dsp, PS::User, 2);
    packet.setData(instrumentSample(10));
    QCOMPARE(kindOf(exchange(packet)), int(MsgKind::ACK));
    QCOMPARE(exchange(packet).toHex(), QByteArray("f07d16037f0f02f7"));
    QCOMPARE(exchange(packet).toHex(), QByteArray("f07d16037f0f02f7"));
    QCOMPARE(kindOf(exchange(packet)), int(MsgKind::ACK));
    QCOMPARE(kindOf(exchange(ESSEncoder(PS::Dsp, PS::User, 2))), int(MsgKind::ACK));
    // Four packets were sent but only the two acknowledged ones count, giving 20 bytes. A refused
    // packet must leave nothing in the area.
    QCOMPARE((*instrument_)->area(PS::Dsp, PS::User, 2).data, instrumentSample(10) + instrumentSample(10));
}

// Malformed and foreign messages are recorded, never answered; silence holds.
void TestVirtualInstrument::toleratesAnything()
{
    const QList<QByteArray> junk{QByteArray(), QByteArray::fromHex("f0"), QByteArray::fromHex("90407f"),
                                 QByteArray::fromHex("f07d16037f00f7"), QByteArray::fromHex("f043104c00007e00f7"),
                                 QByteArray::fromHex("f07d16037f63f7"), QByteArray::fromHex("f07d16037f05000000000a00f7")};
    for (const QByteArray &msg : junk)
        (*instrument_)->receive(msg);
    // The junk mixes unreadable bytes with messages of recognisable kinds, so -2 must count
    // messages whatever their kind for all seven to be reached.
    QVERIFY((*instrument_)->waitForReceived(-2, int(junk.size()), ReplyTimeoutMs));
    QVERIFY((*instrument_)->waitIdle(ReplyTimeoutMs));
    QCOMPARE((*instrument_)->transcript().size(), junk.size());
    // The too-short data packet is answered with ERR 1, nothing else is answered.
    QCOMPARE(handler_->takeReceived(ReplyTimeoutMs).toHex(), QByteArray("f07d16037f0f01f7"));
    QVERIFY(handler_->takeReceived(100).isEmpty());

    qztest::InstrumentFaults faults;
    faults.silent = true;
    (*instrument_)->setFaults(faults);
    IPREncoder status(PS::System, PS::User);
    status.setId(24);
    send(status);
    QVERIFY(handler_->takeReceived(300).isEmpty());
    QCOMPARE((*instrument_)->received(MsgKind::IPR).size(), 2); // the short one above and this one
}

// Asks for one value of the current data and returns the first one in the answer. Block levels
// missing from the list are sent as 0, so {2} asks for the same path as {2, 0, 0, 0}. Both a
// missing answer and an answer without values give -1.
int TestVirtualInstrument::read(int category, int id, int number, const QList<int> &blocks)
{
    const auto block = [&blocks](int level) { return quint16(level < blocks.size() ? blocks.at(level) : 0); };
    IPREncoder request(category, PS::User);
    request.setId(quint16(id));
    request.setNumber(quint16(number));
    request.setBlockNumbers(block(0), block(1), block(2), block(3));
    QByteArray msg;
    request.encode(msg);
    IPSDecoder decoder;
    decoder.setExpectedRequest(msg);
    handler_->send(msg);
    const QByteArray answer = handler_->takeReceived(answerWaitMs_);
    if (answer.isEmpty())
        return -1;
    decoder.decode(answer);
    return decoder.values().value(0, -1);
}

// A parameter message gets no reply, so the instrument is watched instead. The expected count
// rises with each call, because waiting for just one message would be satisfied by an earlier
// write. The idle wait then makes sure the value has taken effect before the caller reads.
void TestVirtualInstrument::write(int category, int id, int value, int number, const QList<int> &blocks)
{
    BlockNumber path;
    for (int block : blocks)
        path.append(quint16(block));
    handler_->send(qztest::parameterMessage(category, id, path, 0, value, PS::User, number));
    QVERIFY((*instrument_)->waitForReceived(MsgKind::IPS, ++writes_, ReplyTimeoutMs));
    QVERIFY((*instrument_)->waitIdle(ReplyTimeoutMs));
}

// A value held for a set number and block path answers only reads of those;
// a parameter message stores under its own number and path and as the plain
// value; a plain value set later holds for every read.
void TestVirtualInstrument::valuesHeldPerNumberAndPath()
{
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    instrument.setParameter(PS::Tone, 6, 0, 3);
    instrument.setParameter(PS::Tone, 6, 0, 5, 1, {});
    instrument.setParameter(PS::Patch, 105, 0, 627, 0, {2, 1});
    QCOMPARE(read(PS::Tone, 6, 1), 5);
    QCOMPARE(read(PS::Tone, 6, 0), 3);
    // Number 1 matches but the path does not, so the 5 is passed over and the plain value 3
    // answers.
    QCOMPARE(read(PS::Tone, 6, 1, {4}), 3);
    QCOMPARE(read(PS::Patch, 105, 0, {2, 1}), 627);
    // The path {2} goes out as {2, 0} and misses the value held for {2, 1}. No plain value was set
    // for this id, so 0 comes back.
    QCOMPARE(read(PS::Patch, 105, 0, {2}), 0);

    write(PS::WaveParam, 4, 7, 10, {3});
    QCOMPARE(read(PS::WaveParam, 4, 10, {3}), 7);
    // The write for number 10 and block 3 also became the plain value, which a read of number 0
    // without blocks then finds.
    QCOMPARE(read(PS::WaveParam, 4, 0), 7);
    // A plain value set afterwards is what every number and path reads.
    instrument.setParameter(PS::WaveParam, 4, 0, 1);
    QCOMPARE(read(PS::WaveParam, 4, 10, {3}), 1);
    QCOMPARE(read(PS::WaveParam, 4, 10), 1);
}

// Mode and state read as they were when last asked for with 65; a forced
// system value still wins.
void TestVirtualInstrument::uiModeAnswersAsAtLastRequest()
{
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    QCOMPARE(read(PS::System, 64), 0);
    QCOMPARE(read(PS::System, 66), 0);
    instrument.setUiMode(16, 1);
    QCOMPARE(read(PS::System, 64), 16); // not yet asked for: the current ones
    QCOMPARE(read(PS::System, 66), 1);

    // Takes the snapshot of mode 16, state 1 before event 42 changes them. The values 3 here and 0
    // further down both refresh it, so the write counts and not its value.
    write(PS::System, 65, 3);
    write(PS::System, 67, 42); // reaches mode 5, state 0
    QCOMPARE(read(PS::System, 64), 16);
    QCOMPARE(read(PS::System, 66), 1);
    write(PS::System, 65, 0);
    QCOMPARE(read(PS::System, 64), 5);
    QCOMPARE(read(PS::System, 66), 0);

    qztest::InstrumentFaults faults;
    faults.systemValues = {{64, 9}};
    instrument.setFaults(faults);
    // The forced value covers id 64 alone; id 66 still answers the state taken at the last
    // request.
    QCOMPARE(read(PS::System, 64), 9);
    QCOMPARE(read(PS::System, 66), 0);
}

void TestVirtualInstrument::uiModeSteps_data()
{
    QTest::addColumn<int>("steps");        // setUiModeSteps, -1 to keep the default
    QTest::addColumn<QList<int>>("events"); // values written to 67; -1 restarts with setUiMode(16, 1)
    QTest::addColumn<int>("mode");
    QTest::newRow("one step by default") << -1 << QList<int>{42} << 5;
    QTest::newRow("two of three") << 3 << QList<int>{42, 42} << 16;
    QTest::newRow("three of three") << 3 << QList<int>{42, 42, 42} << 5;
    // With 0 steps even ten events leave the mode as it is.
    QTest::newRow("never") << 0 << QList<int>(10, 42) << 16;
    QTest::newRow("other events only recorded") << 1 << QList<int>{15, 0, 41} << 16;
    // setUiMode also clears the events counted so far: one before and one after the restart do not
    // add up to the two required.
    QTest::newRow("restart counts anew") << 2 << QList<int>{42, -1, 42} << 16;
    QTest::newRow("restart, then enough") << 2 << QList<int>{42, -1, 42, 42} << 5;
}

void TestVirtualInstrument::uiModeSteps()
{
    QFETCH(int, steps);
    QFETCH(QList<int>, events);
    QFETCH(int, mode);
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    if (steps >= 0)
        instrument.setUiModeSteps(steps);
    instrument.setUiMode(16, 1);
    for (int event : events) {
        if (event < 0)
            instrument.setUiMode(16, 1);
        else
            write(PS::System, 67, event);
    }
    // Mode reads answer from the last request, so without this write they need not show where the
    // events led.
    write(PS::System, 65, 0);
    QCOMPARE(read(PS::System, 64), mode);
    // Leaving for mode 5 also takes the state from 1 to 0; when the mode stays at 16 the state
    // stays at 1.
    QCOMPARE(read(PS::System, 66), mode == 5 ? 0 : 1);
}

void TestVirtualInstrument::sampledWaveLoad_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("format");
    // The only row in which everything needed comes together; each row after it changes one
    // condition and must leave the format at 1.
    QTest::newRow("mode 5, state 0") << 5 << 0 << true << 0 << 2;
    QTest::newRow("other mode") << 16 << 0 << true << 0 << 1;
    QTest::newRow("other state") << 5 << 1 << true << 0 << 1;
    QTest::newRow("value 1") << 5 << 0 << true << 1 << 1;
    QTest::newRow("loads switched off") << 5 << 0 << false << 0 << 1;
}

// A load in mode 5, state 0 makes the wave format read 2 under every number.
void TestVirtualInstrument::sampledWaveLoad()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(bool, loads);
    QFETCH(int, value);
    QFETCH(int, format);
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    instrument.setParameter(PS::WaveParam, 4, 0, 1);
    // Set after the plain value, because a plain value set later would replace it. Number 10 then
    // has a value of its own, so reading 2 there shows that a load overrides held values as well
    // as the plain one.
    instrument.setParameter(PS::WaveParam, 4, 0, 1, 10, {});
    instrument.setUiMode(mode, state);
    instrument.setSampledWaveLoads(loads);
    write(PS::System, 63, value);
    QCOMPARE(read(PS::WaveParam, 4, 10), format);
    QCOMPARE(read(PS::WaveParam, 4, 0), format);
    QCOMPARE(read(PS::WaveParam, 4, 3), format);
}

// A (category, id) pair is left unanswered; the same id elsewhere is not.
void TestVirtualInstrument::silentKeys()
{
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    instrument.setParameter(PS::System, 24, 0, 5);
    instrument.setParameter(PS::Tone, 6, 0, 5);
    qztest::InstrumentFaults faults;
    // The pairs are crossed on purpose: the values set above sit at System 24 and Tone 6. Matching
    // by id or by category alone would silence those reads too.
    faults.silentKeys = {{PS::Tone, 24}, {PS::System, 6}};
    instrument.setFaults(faults);
    answerWaitMs_ = 300;
    QCOMPARE(read(PS::Tone, 24), -1);
    QCOMPARE(read(PS::System, 6), -1);
    QCOMPARE(read(PS::System, 24), 5);
    QCOMPARE(read(PS::Tone, 6), 5);
}

// The instrument answers the (category, id) so many times, then nothing at
// all, though it still hears every message.
void TestVirtualInstrument::silenceAfterAnswers()
{
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    instrument.setParameter(PS::System, 24, 0, 5);
    instrument.setParameter(PS::Tone, 6, 0, 7);
    qztest::InstrumentFaults faults;
    // Only answers to Tone 6 count towards the limit. The System read between the two Tone reads
    // is still answered, and silence for every key begins after the second Tone answer.
    faults.silenceAfterAnswers = {{{PS::Tone, 6}, 2}};
    instrument.setFaults(faults);
    answerWaitMs_ = 300;
    QCOMPARE(read(PS::Tone, 6), 7);
    QCOMPARE(read(PS::System, 24), 5);
    instrument.clearTranscript();
    QCOMPARE(read(PS::Tone, 6), 7);
    QCOMPARE(read(PS::System, 24), -1);
    QCOMPARE(read(PS::Tone, 6), -1);
    // One answered and two unanswered requests since the transcript was cleared: silence stops the
    // replies, not the recording.
    QCOMPARE(instrument.received(MsgKind::IPR).size(), 3);
}

// A fixed (category, id) answers its value whatever was written, under any
// set number and block path; another id of the category does not.
void TestVirtualInstrument::fixedValuesWinOverWrites()
{
    qztest::InstrumentFaults faults;
    faults.fixedValues = {{{PS::WaveParam, 8}, 1004}};
    instrument_->instrument().setFaults(faults);
    write(PS::WaveParam, 8, 5004, 3, {0});
    // Reads back the very number and path just written, where the 5004 would show if the fixed
    // value did not come first.
    QCOMPARE(read(PS::WaveParam, 8, 3, {0}), 1004);
    QCOMPARE(read(PS::WaveParam, 8, 7, {1}), 1004);
    write(PS::WaveParam, 12, 5004, 3, {0});
    QCOMPARE(read(PS::WaveParam, 12, 3, {0}), 5004);
}


// Whatever is not a data packet ends the loop, so an area without data gives an empty array. The
// final ACK and EXI are sent in that case too, to close the session.
QByteArray TestVirtualInstrument::readArea(int category, int memoryType, int number)
{
    exchange(SBSEncoder(2));
    QByteArray reply = exchange(HBREncoder(category, memoryType, quint16(number)));
    QByteArray received;
    while (kindOf(reply) == MsgKind::HBS) {
        HBSDecoder decoder;
        decoder.decode(reply);
        received.append(decoder.data());
        reply = exchange(ACKEncoder(category, memoryType, quint16(number)));
    }
    send(ACKEncoder(category, memoryType, quint16(number)));
    send(EXIEncoder());
    return received;
}

namespace {

// The value the bit-placement codec finds for a path in a set's data.
uint codecValue(PS::Category category, const QByteArray &data, const QString &key)
{
    return kez::ted::data::decodePsBlob(category, data).value(key, 0xFFFFFFFF);
}

QString keyOf(PS::Category category, const char *name, const BlockNumber &blocks, int index)
{
    return kez::ted::data::makeKey(category, PsGetParameterIdByName(category, QLatin1String(name)), blocks,
                                   uint(index));
}

} // namespace

// Numbers start at 0 and the names at 1, so 99 is "User 100". PS::Store addresses the user areas,
// while PS::User is the current data, which starts out as the first preset.
void TestVirtualInstrument::fullMemoryHoldsEveryArea_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("memoryType");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("first preset performance") << int(PS::Patch) << int(PS::Preset) << 0 << "Preset 001";
    QTest::newRow("last user performance") << int(PS::Patch) << int(PS::Store) << 99 << "User 100";
    QTest::newRow("user synth") << int(PS::Synth) << int(PS::Store) << 4 << "User 005";
    QTest::newRow("preset tone") << int(PS::Tone) << int(PS::Preset) << 619 << "Preset 620";
    QTest::newRow("user DSP") << int(PS::Dsp) << int(PS::Store) << 0 << "User 001";
    QTest::newRow("user arpeggio, from the empty file") << int(PS::ArpeggioDir) << int(PS::Store) << 3 << "User 004";
    QTest::newRow("current settings") << int(PS::Spec) << int(PS::User) << 0 << "Preset 001";
}

// Every area holds its category's defaults under its name, in the data as
// in the area name; areas past the category's count hold nothing.
void TestVirtualInstrument::fullMemoryHoldsEveryArea()
{
    QFETCH(int, category);
    QFETCH(int, memoryType);
    QFETCH(int, number);
    QFETCH(QString, name);
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    instrument.fillMemory();
    const QByteArray data = readArea(category, memoryType, number);
    QVERIFY(!data.isEmpty());
    QCOMPARE(data, instrument.area(category, memoryType, number).data);
    QCOMPARE(instrument.area(category, memoryType, number).name, name);
    const auto psCategory = PS::Category(category);
    const kez::ted::data::PsValueMap values = kez::ted::data::decodePsBlob(psCategory, data);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int id = kez::ted::data::parameterIdOfKey(psCategory, it.key());
        // Name characters are left out because they spell the area's own name and so differ from
        // the category's defaults.
        if (!it.key().contains(QLatin1String("_NAME|")))
            QCOMPARE(it.value(), PsGetParameterAttrib(psCategory, id).defaultValue);
    }
    // Numbers run from 0, so the count itself is the first number past the last user area.
    QVERIFY(readArea(category, PS::Store, PsGetCategoryInfo(psCategory).storeCount).isEmpty());

    // A set area keeps its data; a removed one answers nothing.
    instrument.setArea(category, memoryType, number, instrumentSample(12), QStringLiteral("Given"));
    QCOMPARE(readArea(category, memoryType, number), instrumentSample(12));
    instrument.removeArea(category, memoryType, number);
    QVERIFY(readArea(category, memoryType, number).isEmpty());
    QVERIFY(!instrument.hasArea(category, memoryType, number));
}

void TestVirtualInstrument::parameterAndBulkAgree_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<BlockNumber>("blocks");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::newRow("part volume, 8 bits") << int(PS::Patch) << "PATCH_SG_PART_VOLUME" << BlockNumber{2} << 0 << 77;
    QTest::newRow("fine tune, 10 bits") << int(PS::Patch) << "PATCH_SG_MASTER_FINE_TUNE" << BlockNumber{} << 0
                                        << 611;
    QTest::newRow("part tone, 16 bits") << int(PS::Patch) << "PATCH_SG_PART_TONE_NUM" << BlockNumber{3} << 0
                                        << 9630;
    QTest::newRow("oscillator sync, 1 bit") << int(PS::Synth) << "SYNTH_SYNC_OSC" << BlockNumber{} << 0 << 1;
    QTest::newRow("name character") << int(PS::Tone) << "TONE_NAME" << BlockNumber{} << 3 << int('Q');
}

// A parameter write shows in a bulk read of the current data at the bits the
// codec's tables give; a bulk send shows in parameter reads.
void TestVirtualInstrument::parameterAndBulkAgree()
{
    QFETCH(int, category);
    QFETCH(QString, parameter);
    QFETCH(BlockNumber, blocks);
    QFETCH(int, index);
    QFETCH(int, value);
    const auto psCategory = PS::Category(category);
    const int id = PsGetParameterIdByName(psCategory, parameter);
    const QString key = kez::ted::data::makeKey(psCategory, id, blocks, uint(index));
    // The key must exist before anything is compared; otherwise a misspelt parameter would surface
    // later as a puzzling 0xFFFFFFFF.
    QVERIFY2(kez::ted::data::decodePsBlob(psCategory, {}).contains(key), qPrintable(key));
    QVERIFY(uint(value) <= PsGetParameterAttrib(psCategory, id).max);
    instrument_->instrument().fillMemory();
    const QList<int> path(blocks.cbegin(), blocks.cend());

    handler_->send(qztest::parameterMessage(category, id, blocks, index, value));
    QVERIFY((*instrument_)->waitForReceived(MsgKind::IPS, 1, ReplyTimeoutMs));
    QVERIFY((*instrument_)->waitIdle(ReplyTimeoutMs));
    const QByteArray current = readArea(category, PS::User, 0);
    QCOMPARE(codecValue(psCategory, current, key), uint(value));
    QCOMPARE(instrument_->instrument().currentData(category), current);
    // read asks for no index and returns the first value, so the row with index 3, a character
    // within the name, is checked through the bulk data alone.
    if (index == 0)
        QCOMPARE(read(category, id, 0, path), value);

    // The codec's blob of other values, sent whole, is what single reads answer.
    kez::ted::data::PsValueMap sent = kez::ted::data::decodePsBlob(psCategory, current);
    // Flipping the lowest bit always gives a different value that still fits the field: 77 becomes
    // 76 and 9630 becomes 9631. A read that still returned the old value would fail.
    sent.insert(key, uint(value) ^ 1u);
    writeArea(psCategory, PS::User, 0, kez::ted::data::encodePsBlob(psCategory, sent, 4));
    QVERIFY(!QTest::currentTestFailed());
    if (index == 0)
        QCOMPARE(read(category, id, 0, path), value ^ 1);
    QCOMPARE(codecValue(psCategory, readArea(category, PS::User, 0), key), uint(value) ^ 1u);
}

void TestVirtualInstrument::switchesLoadCurrentData_data()
{
    QTest::addColumn<QByteArray>("switchMessages");
    // Three ways to name the same area: the program byte 02, the data byte 02 of the NRPN, and the
    // number 102. Performance numbers from 100 up are user areas, so all three mean Store area 2.
    QTest::newRow("bank select and program change") << QByteArray::fromHex("b00071b02000c002");
    QTest::newRow("performance NRPN") << QByteArray::fromHex("b06324b06200b00640b02602b0657fb0647f");
    QTest::newRow("performance number write")
        << qztest::parameterMessage(PS::Spec, 0, {}, 0, 102);
}

// Switching to user performance 3 loads it, with its part-1 tone (a user
// synth) and its DSP setting (user 2) following.
void TestVirtualInstrument::switchesLoadCurrentData()
{
    QFETCH(QByteArray, switchMessages);
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    instrument.fillMemory();
    kez::dman::sysex::initPsResources();
    kez::dman::data::initDataResources();
    // Area 106 is 100 plus user synth 6, the Store area whose data is changed below. The result is
    // the tone number a part must hold to select that synth.
    const int userSynth = kez::dman::data::ToneAreaSwitchInfo(PS::Synth).psNumberOfArea(100 + 6);
    kez::ted::data::PsValueMap performance = kez::ted::data::decodePsBlob(PS::Patch, instrument.area(PS::Patch, PS::Store, 2).data);
    performance.insert(keyOf(PS::Patch, "PATCH_SG_PART_VOLUME", {1}, 0), 55);
    // Blocks count parts from 0, so {0} is part 1, whose tone becomes the current synth. The
    // volume 55 goes to part 2, block {1}.
    performance.insert(keyOf(PS::Patch, "PATCH_SG_PART_TONE_NUM", {0}, 0), uint(userSynth));
    // DSP numbers are offset differently from performance numbers: 102 here leads to Store area 1,
    // whereas performance 102 is Store area 2.
    performance.insert(keyOf(PS::Patch, "PATCH_SG_DSP_SETUP_NUMBER", {}, 0), 102);
    const QByteArray patch = kez::ted::data::encodePsBlob(PS::Patch, performance, 4);
    instrument.setArea(PS::Patch, PS::Store, 2, patch, QStringLiteral("Gig"));
    QByteArray synth = instrument.area(PS::Synth, PS::Store, 6).data;
    kez::ted::data::insertBits(synth, 1, 48, 48); // portamento on
    instrument.setArea(PS::Synth, PS::Store, 6, synth);
    const QByteArray dsp = instrument.area(PS::Dsp, PS::Store, 1).data;

    // MIDI channel messages one by one, as the port delivers them.
    if (quint8(switchMessages.at(0)) == 0xF0) {
        handler_->send(switchMessages);
    } else {
        for (int at = 0; at < switchMessages.size();) {
            // Program change has one data byte, the other channel messages in these rows have two.
            // The bank select row is cut into 3, 3 and 2 bytes. The cut relies on each message
            // carrying its own status byte.
            const int size = (quint8(switchMessages.at(at)) & 0xF0) == 0xC0 ? 2 : 3;
            handler_->send(switchMessages.mid(at, size));
            at += size;
        }
    }
    // The rows send different numbers and kinds of messages, so the test waits for the instrument
    // to settle and not for a count of one kind.
    QVERIFY(instrument_->settle(ReplyTimeoutMs));
    QCOMPARE(readArea(PS::Patch, PS::User, 0), patch);
    QCOMPARE(read(PS::Patch, PsGetParameterIdByName(PS::Patch, QStringLiteral("PATCH_SG_PART_VOLUME")), 0, {1}), 55);
    QCOMPARE(read(PS::Spec, 0), 102);
    QCOMPARE(read(PS::Patch, 105, 0, {0}), userSynth);
    QCOMPARE(readArea(PS::Synth, PS::User, 0), synth);
    QCOMPARE(read(PS::Tone, 6), 5); // the part-1 tone is a solo synth
    // The areas filled by fillMemory carry their own names in their data, so landing on a
    // neighbouring DSP area would be noticed.
    QCOMPARE(readArea(PS::Dsp, PS::User, 0), dsp);
    QCOMPARE(instrument.currentData(PS::Dsp), dsp);
}

// What the program stores into a user area is there, and a switch to that
// area brings it back as current data.
void TestVirtualInstrument::storeWritesUserArea()
{
    qztest::VirtualInstrument &instrument = instrument_->instrument();
    instrument.fillMemory();
    const int volumeId = PsGetParameterIdByName(PS::Patch, QStringLiteral("PATCH_SG_PART_VOLUME"));
    // 33 must differ from the parameter's default, or the two volume reads below could not tell
    // the stored area from the preset.
    write(PS::Patch, volumeId, 33, 0, {0});
    const QByteArray edited = readArea(PS::Patch, PS::User, 0);
    writeArea(PS::Patch, PS::Store, 7, edited);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(readArea(PS::Patch, PS::Store, 7), edited);
    write(PS::Spec, 0, 1); // preset 2: the edit is gone from the current data
    QCOMPARE(read(PS::Patch, volumeId, 0, {0}), int(PsGetParameterAttrib(PS::Patch, volumeId).defaultValue));
    // 107 is user area 7, the one written above. The preset loaded in between ensures the 33 comes
    // from that area and is not left over from the edit.
    write(PS::Spec, 0, 107);
    QCOMPARE(read(PS::Patch, volumeId, 0, {0}), 33);
}

// Runs with a core application only, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVirtualInstrument)
#include "tst_virtualinstrument.moc"
