/*
 * Checks how the decoder for parameter answers accepts or refuses a message, both armed with the
 * request it waits for and unarmed. request() and answer() build a matching pair with the real
 * encoders, and the rows then change one property at a time. An unarmed decoder judges only the
 * message itself, while an armed one also compares it with the request. Results are 0 for accepted
 * and 1 for refused, through decodeResult().
 */
#include "iprencoder.h"
#include "ipsdecoder.h"
#include "ipsencoder.h"
#include "sysexmessage.h"
#include "sysextestutil.h"

#include <QTest>

using namespace kez::dman::sysex;
using sysextest::decodeResult;
using sysextest::encoded;

class TestIpsDecoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void shortMessages();
    void frame_data();
    void frame();
    void fiveByteMessage();
};

namespace {

// Request and matching answer for system parameter 13 (8 bits), number 7, index 2.
QByteArray request(quint16 id = 13, quint16 length = 0)
{
    // The length field holds the number of values less one, so the default 0 asks for a single
    // value and 1 asks for two.
    IPREncoder encoder(PS::System, PS::User);
    encoder.setNumber(7);
    encoder.setId(id);
    encoder.setIndex(2);
    encoder.setLength(length);
    return encoded(encoder);
}

// The defaults mirror request(), so a row names only what it makes different.
QByteArray answer(const QVector<int> &values, quint16 id = 13, quint16 number = 7, quint16 index = 2)
{
    IPSEncoder encoder(PS::System, PS::User);
    encoder.setNumber(number);
    encoder.setId(id);
    encoder.setIndex(index);
    encoder.setValues(values);
    return encoded(encoder);
}

QByteArray withCount(QByteArray msg, int countMinusOne)
{
    // Bytes 22 and 23 hold the count less one, low seven bits first. The value bytes from 24 on
    // stay as they were, which makes count and size disagree.
    msg[22] = char(countMinusOne & 0x7F);
    msg[23] = char(countMinusOne >> 7);
    return msg;
}

} // namespace

void TestIpsDecoder::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("armedResult");
    QTest::addColumn<int>("unarmedResult");
    QTest::addColumn<QVector<int>>("values");

    QTest::newRow("matching") << request() << answer({200}) << 0 << 0 << QVector<int>{200};
    // The message is sound in itself, so the unarmed decoder takes it; only the comparison with
    // the request refuses it. The next two rows work the same way.
    QTest::newRow("other number") << request() << answer({200}, 13, 8) << 1 << 0 << QVector<int>{200};
    QTest::newRow("other index") << request() << answer({200}, 13, 7, 3) << 1 << 0 << QVector<int>{200};
    QTest::newRow("other parameter") << request() << answer({3}, 24) << 1 << 0 << QVector<int>{3};
    QTest::newRow("two values") << request(13, 1) << answer({1, 255}) << 0 << 0 << QVector<int>{1, 255};
    // The count claims two values where the bytes of one are present. This is refused without a
    // request as well, so the size check does not depend on being armed.
    QTest::newRow("count one too large") << request(13, 1) << withCount(answer({1}), 1) << 1 << 1 << QVector<int>{};
    QTest::newRow("count one too small") << request() << withCount(answer({1, 2}), 0) << 1 << 1 << QVector<int>{};
    QTest::newRow("32-bit value") << request(31) << answer({-1}, 31) << 0 << 0 << QVector<int>{-1};
    // Parameter 41 is encoded without value bytes, so the 9 is lost on the way and the decoder
    // gives a single 0.
    QTest::newRow("unlisted parameter") << request(41) << answer({9}, 41) << 0 << 0 << QVector<int>{0};
    QByteArray highBits = answer({200});
    // 200 is sent as 48 01. With the top bits set the bytes are C8 81, and masking them with 7F
    // gives the same value again.
    highBits[24] = char(0xC8);
    highBits[25] = char(0x81);
    QTest::newRow("top bits ignored") << request() << highBits << 0 << 0 << QVector<int>{200};
    QByteArray otherKindByte = answer({200});
    otherKindByte[KindOffset] = 0;
    QTest::newRow("kind 0") << request() << otherKindByte << 1 << 1 << QVector<int>{};
}

void TestIpsDecoder::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, message);
    QFETCH(int, armedResult);
    QFETCH(int, unarmedResult);
    QFETCH(QVector<int>, values);

    IPSDecoder armed;
    armed.setExpectedRequest(request);
    // Without this check a request that failed to arm the decoder would make the rows with result
    // 0 pass for the wrong reason.
    QVERIFY(armed.isArmed());
    QCOMPARE(decodeResult(armed, message), armedResult);
    if (armedResult == 0)
        QCOMPARE(armed.values(), values);

    IPSDecoder unarmed;
    QCOMPARE(decodeResult(unarmed, message), unarmedResult);
    if (unarmedResult == 0)
        QCOMPARE(unarmed.values(), values);
    else
        QVERIFY(unarmed.values().isEmpty());
}

// Every truncation of a valid answer below 25 bytes fails before any field is read.
void TestIpsDecoder::shortMessages()
{
    // The full answer has 27 bytes, with its value at 24 and 25. The loop stops at 24 bytes, one
    // less than the frame without values.
    const QByteArray full = answer({200});
    IPSDecoder armed;
    armed.setExpectedRequest(request());
    IPSDecoder unarmed;
    for (int length = 0; length <= 24; ++length) {
        QByteArray msg = full.left(length);
        if (length > 0)
            msg[length - 1] = SysExEnd;
        // The last byte is F7 at each length above 0, so the refusal comes from the size and not
        // from the end byte.
        QVERIFY2(decodeResult(armed, msg) == 1, qPrintable(QString::number(length)));
        QVERIFY2(decodeResult(unarmed, msg) == 1, qPrintable(QString::number(length)));
    }
    // A decoder armed with a truncated request accepts nothing.
    IPSDecoder broken;
    // The answer is the one that matches the whole request, so the refusal here is due to the
    // request being cut.
    broken.setExpectedRequest(request().left(10));
    QCOMPARE(decodeResult(broken, full), 1);
}

void TestIpsDecoder::frame_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("result");

    const QByteArray valid = answer({200});
    QByteArray otherMaker = valid;
    otherMaker[1] = 0x41;
    QByteArray noEnd = valid;
    noEnd.chop(1);
    QByteArray wrongEnd = valid;
    wrongEnd[wrongEnd.size() - 1] = 0x7F;
    QByteArray byte4 = valid;
    // Byte 4 is the one header byte changed here that the decoder lets pass; a different byte 1 or
    // byte 2 is refused.
    byte4[4] = 0x12;
    QByteArray byte2 = valid;
    byte2[2] = 0x17;

    QTest::newRow("valid") << valid << 0;
    QTest::newRow("another maker") << otherMaker << 1;
    QTest::newRow("protocol byte 2") << byte2 << 1;
    QTest::newRow("no F7") << noEnd << 1;
    QTest::newRow("other last byte") << wrongEnd << 1;
    QTest::newRow("byte 4 not 7F") << byte4 << 0;
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("one byte") << QByteArray(1, SysExStart) << 1;
    // The end byte is in place, but a parameter of 8 bits takes two value bytes and here there are
    // three.
    QTest::newRow("one byte longer") << valid.chopped(1) + QByteArray::fromHex("00f7") << 1;
}

void TestIpsDecoder::frame()
{
    QFETCH(QByteArray, message);
    QFETCH(int, result);
    // The decoder is left unarmed, so the result depends on the message alone.
    IPSDecoder decoder;
    QCOMPARE(decodeResult(decoder, message), result);
}

void TestIpsDecoder::fiveByteMessage()
{
    const QByteArray five = QByteArray::fromHex("f07d16037f");
    // Five bytes are enough for the header check, which looks at neither the kind nor the end
    // byte. It reports a fault by throwing, so returning is the pass.
    Decoder::checkHeader(five);
    QVERIFY_THROWS_EXCEPTION(msg_error, messageKind(five));
    // The kind is the sixth byte, right after the header, which is why the five bytes alone made
    // messageKind() throw.
    QCOMPARE(messageKind(five + char(MsgKind::ESS)), int(MsgKind::ESS));
    QVERIFY_THROWS_EXCEPTION(msg_error, Decoder::checkHeader(five.left(4)));
}

QTEST_APPLESS_MAIN(TestIpsDecoder)
#include "tst_ipsdecoder.moc"
