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
#include "pstypes.h"
#include "sbsencoder.h"
#include "scmencoder.h"
#include "sysexmessage.h"

#include <QTest>

using namespace kez::dman::midi;
using namespace kez::dman::sysex;
using qztest::LoopbackInstrument;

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
    void fixedValuesWinOverWrites();

private:
    QByteArray exchange(const Encoder &encoder);
    QByteArray send(const Encoder &encoder);
    // One send session writing `data` into the area, each step acknowledged.
    void writeArea(PS::Category category, PS::MemType memoryType, int number, const QByteArray &data);
    // One parameter value read as the editors read it; -1 without an answer.
    int read(int category, int id, int number = 0, const QList<int> &blocks = {});
    // One parameter value written as the editors write it, once handled.
    void write(int category, int id, int value, int number = 0, const QList<int> &blocks = {});

    std::unique_ptr<LoopbackInstrument> instrument_;
    std::unique_ptr<DeviceHandler> handler_;
    int writes_ = 0;
    int answerWaitMs_ = 3000;
};

namespace {

constexpr int ReplyTimeoutMs = 3000;

int kindOf(const QByteArray &msg)
{
    try {
        return messageKind(msg);
    } catch (const msg_error &) {
        return -1;
    }
}

QByteArray instrumentSample(int size)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 31 + 7) & 0xFF));
    return data;
}

} // namespace

void TestVirtualInstrument::init()
{
    writes_ = 0;
    answerWaitMs_ = ReplyTimeoutMs;
    instrument_ = std::make_unique<LoopbackInstrument>();
    handler_ = std::make_unique<DeviceHandler>();
    QVERIFY(handler_->open(instrument_->portName(), instrument_->portName()));
}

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
    IPREncoder status(PS::System, PS::User);
    status.setId(24);
    QCOMPARE(exchange(status).toHex(), QByteArray("f07d16037f0100000000000000000000000018000000000005f7"));

    IPREncoder model(PS::System, PS::User);
    model.setLength(7);
    QByteArray request;
    model.encode(request);
    IPSDecoder decoder;
    decoder.setExpectedRequest(request);
    handler_->send(request);
    decoder.decode(handler_->takeReceived(ReplyTimeoutMs));
    QByteArray name;
    for (int value : decoder.values())
        name.append(char(value));
    QCOMPARE(name, QByteArray("QZ-N5   "));
}

void TestVirtualInstrument::writeArea(PS::Category category, PS::MemType memoryType, int number,
                                      const QByteArray &data)
{
    QCOMPARE(kindOf(exchange(SBSEncoder(3))), int(MsgKind::ACK));
    for (int offset = 0; offset < data.size(); offset += 152) {
        HBSEncoder packet(category, memoryType, number);
        packet.setData(data.mid(offset, 152));
        QCOMPARE(kindOf(exchange(packet)), int(MsgKind::ACK));
    }
    QCOMPARE(kindOf(exchange(ESSEncoder(category, memoryType, number))), int(MsgKind::ACK));
    send(EXIEncoder());
    QVERIFY((*instrument_)->waitForReceived(MsgKind::EXI, 1, ReplyTimeoutMs));
    QVERIFY((*instrument_)->waitIdle(ReplyTimeoutMs));
}

void TestVirtualInstrument::sendSessionStoresData()
{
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
    QTest::newRow("tone, blank-padded") << int(PS::Tone) << "TONE_NAME" << "Grand   " << "Grand";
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
    for (int i = 0; i < written.size(); ++i)
        values.insert(QStringLiteral("|%1|%2").arg(nameParameter).arg(i), written.at(i).unicode());
    const QByteArray data = kez::ted::data::encodePsBlob(psCategory, values, 4);
    QVERIFY(!data.isEmpty());
    (*instrument_)->setArea(category, PS::User, 2, instrumentSample(64), QStringLiteral("Old Name"));
    writeArea(psCategory, PS::User, 2, data);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE((*instrument_)->area(category, PS::User, 2).name, reported);
}

void TestVirtualInstrument::receiveSessionYieldsStoredData()
{
    const QByteArray data = instrumentSample(333);
    (*instrument_)->setArea(PS::Synth, PS::User, 5, data, QStringLiteral("Synth 005"));
    QCOMPARE(kindOf(exchange(SBSEncoder(2))), int(MsgKind::ACK));
    QByteArray reply = exchange(HBREncoder(PS::Synth, PS::User, 5));
    QByteArray received;
    int packets = 0;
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
    QVERIFY(handler_->takeReceived().isEmpty());
}

void TestVirtualInstrument::corruptPacketIsResentAfterErr()
{
    (*instrument_)->setArea(PS::Tone, PS::Store, 1, instrumentSample(40));
    qztest::InstrumentFaults faults;
    faults.corruptPacket = 0;
    (*instrument_)->setFaults(faults);
    exchange(SBSEncoder(2));
    const QByteArray corrupt = exchange(HBREncoder(PS::Tone, PS::Store, 1));
    HBSDecoder decoder;
    QVERIFY_THROWS_EXCEPTION(msg_error, decoder.decode(corrupt));
    const QByteArray resent = exchange(ERREncoder(2));
    decoder.decode(resent);
    QCOMPARE(decoder.data(), instrumentSample(40));
}

void TestVirtualInstrument::errToReceivedPacket()
{
    qztest::InstrumentFaults faults;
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
    QCOMPARE(read(PS::Tone, 6, 1, {4}), 3);
    QCOMPARE(read(PS::Patch, 105, 0, {2, 1}), 627);
    QCOMPARE(read(PS::Patch, 105, 0, {2}), 0);

    write(PS::WaveParam, 4, 7, 10, {3});
    QCOMPARE(read(PS::WaveParam, 4, 10, {3}), 7);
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
    QTest::newRow("never") << 0 << QList<int>(10, 42) << 16;
    QTest::newRow("other events only recorded") << 1 << QList<int>{15, 0, 41} << 16;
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
    write(PS::System, 65, 0);
    QCOMPARE(read(PS::System, 64), mode);
    QCOMPARE(read(PS::System, 66), mode == 5 ? 0 : 1);
}

void TestVirtualInstrument::sampledWaveLoad_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("format");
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
    faults.silentKeys = {{PS::Tone, 24}, {PS::System, 6}};
    instrument.setFaults(faults);
    answerWaitMs_ = 300;
    QCOMPARE(read(PS::Tone, 24), -1);
    QCOMPARE(read(PS::System, 6), -1);
    QCOMPARE(read(PS::System, 24), 5);
    QCOMPARE(read(PS::Tone, 6), 5);
}

// A fixed (category, id) answers its value whatever was written, under any
// set number and block path; another id of the category does not.
void TestVirtualInstrument::fixedValuesWinOverWrites()
{
    qztest::InstrumentFaults faults;
    faults.fixedValues = {{{PS::WaveParam, 8}, 1004}};
    instrument_->instrument().setFaults(faults);
    write(PS::WaveParam, 8, 5004, 3, {0});
    QCOMPARE(read(PS::WaveParam, 8, 3, {0}), 1004);
    QCOMPARE(read(PS::WaveParam, 8, 7, {1}), 1004);
    write(PS::WaveParam, 12, 5004, 3, {0});
    QCOMPARE(read(PS::WaveParam, 12, 3, {0}), 5004);
}

QTEST_GUILESS_MAIN(TestVirtualInstrument)
#include "tst_virtualinstrument.moc"
