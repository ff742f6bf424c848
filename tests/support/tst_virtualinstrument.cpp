#include "devicehandler.h"
#include "errencoder.h"
#include "exiencoder.h"
#include "hbsdecoder.h"
#include "hbsencoder.h"
#include "iprencoder.h"
#include "ipsdecoder.h"
#include "loopbackinstrument.h"
#include "msgerror.h"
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

private:
    QByteArray exchange(const Encoder &encoder);
    QByteArray send(const Encoder &encoder);
    // One send session writing `data` into the area, each step acknowledged.
    void writeArea(PS::Category category, PS::MemType memoryType, int number, const QByteArray &data);

    std::unique_ptr<LoopbackInstrument> instrument_;
    std::unique_ptr<DeviceHandler> handler_;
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

QByteArray sample(int size)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 31 + 7) & 0xFF));
    return data;
}

} // namespace

void TestVirtualInstrument::init()
{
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
    const QByteArray data = sample(200);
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
    (*instrument_)->setArea(category, PS::User, 2, sample(64), QStringLiteral("Old Name"));
    writeArea(psCategory, PS::User, 2, data);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE((*instrument_)->area(category, PS::User, 2).name, reported);
}

void TestVirtualInstrument::receiveSessionYieldsStoredData()
{
    const QByteArray data = sample(333);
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
    (*instrument_)->setArea(PS::Tone, PS::Store, 1, sample(40));
    qztest::InstrumentFaults faults;
    faults.corruptPacket = 0;
    (*instrument_)->setFaults(faults);
    exchange(SBSEncoder(2));
    const QByteArray corrupt = exchange(HBREncoder(PS::Tone, PS::Store, 1));
    HBSDecoder decoder;
    QVERIFY_THROWS_EXCEPTION(msg_error, decoder.decode(corrupt));
    const QByteArray resent = exchange(ERREncoder(2));
    decoder.decode(resent);
    QCOMPARE(decoder.data(), sample(40));
}

void TestVirtualInstrument::errToReceivedPacket()
{
    qztest::InstrumentFaults faults;
    faults.errPacket = 1;
    faults.errCount = 2;
    (*instrument_)->setFaults(faults);
    exchange(SBSEncoder(3));
    HBSEncoder packet(PS::Dsp, PS::User, 2);
    packet.setData(sample(10));
    QCOMPARE(kindOf(exchange(packet)), int(MsgKind::ACK));
    QCOMPARE(exchange(packet).toHex(), QByteArray("f07d16037f0f02f7"));
    QCOMPARE(exchange(packet).toHex(), QByteArray("f07d16037f0f02f7"));
    QCOMPARE(kindOf(exchange(packet)), int(MsgKind::ACK));
    QCOMPARE(kindOf(exchange(ESSEncoder(PS::Dsp, PS::User, 2))), int(MsgKind::ACK));
    QCOMPARE((*instrument_)->area(PS::Dsp, PS::User, 2).data, sample(10) + sample(10));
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

QTEST_GUILESS_MAIN(TestVirtualInstrument)
#include "tst_virtualinstrument.moc"
