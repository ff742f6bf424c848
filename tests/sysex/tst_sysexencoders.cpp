/*
 * Pins the bytes each message encoder writes, and the size limits that parameter requests and
 * sends must keep. The expected bytes are spelled out in hex and not computed, so no decoder is
 * involved. systemRequest() and systemSend() build the parameter messages, leaving number, index
 * and block path unset. The later tests cover how encode() treats the array it is given: it
 * appends on success and leaves the array alone when it refuses.
 */
#include "errencoder.h"
#include "exiencoder.h"
#include "iprencoder.h"
#include "ipsencoder.h"
#include "sbsencoder.h"
#include "scmencoder.h"
#include "sysextestutil.h"

#include <QRegularExpression>
#include <QTest>

using namespace kez::dman::sysex;
using sysextest::encoded;

class TestSysexEncoders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exactBytes_data();
    void exactBytes();
    void encodeAppends();
    void sizeLimits();
    void oversizedNotEncoded();
};

namespace {

// The length is the number of values less one, so 0 asks for one value and 21 asks for 22.
IPREncoder systemRequest(quint16 id, quint16 length = 0)
{
    IPREncoder request(PS::System, PS::User);
    request.setId(id);
    request.setLength(length);
    return request;
}

// The count is not passed in, because it follows from the values; an empty list is possible and is
// what the refusal tests use.
IPSEncoder systemSend(quint16 id, const QVector<int> &values)
{
    IPSEncoder send(PS::System, PS::User);
    send.setId(id);
    send.setValues(values);
    return send;
}

} // namespace

void TestSysexEncoders::exactBytes_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("EXI") << encoded(EXIEncoder()) << QByteArray::fromHex("f07d16037f09f7");
    QTest::newRow("SBS 2") << encoded(SBSEncoder(2)) << QByteArray::fromHex("f07d16037f0802f7");
    QTest::newRow("SBS 3") << encoded(SBSEncoder(3)) << QByteArray::fromHex("f07d16037f0803f7");
    for (int code = 0; code <= 2; ++code) {
        // The code supplies the second hex digit of its byte, so this way of building the text
        // works for codes 0 to 9 only.
        QTest::addRow("ERR %d", code)
            << encoded(ERREncoder(code)) << QByteArray::fromHex("f07d16037f0f0" + QByteArray::number(code) + "f7");
    }
    // Numbers are sent as two 7-bit bytes, low one first: 200 is 1 * 128 + 72, which gives 48 01.
    QTest::newRow("ACK 200") << encoded(ACKEncoder(PS::Tone, PS::User, 200))
                             << QByteArray::fromHex("f07d16037f0a03004801f7");
    // 16384 is 1 shifted left by 14, just above the two 7-bit bytes, so nothing of it remains.
    QTest::newRow("ACK 16384 masked") << encoded(ACKEncoder(PS::Tone, PS::User, 16384))
                                      << QByteArray::fromHex("f07d16037f0a03000000f7");
    QTest::newRow("RJC") << encoded(RJCEncoder(PS::Dsp, PS::Preset, 0x3FFF))
                         << QByteArray::fromHex("f07d16037f0b13017f7ff7");
    QTest::newRow("ESS") << encoded(ESSEncoder(PS::Patch, PS::Store, 1))
                         << QByteArray::fromHex("f07d16037f0d02020100f7");
    QTest::newRow("EBS") << encoded(EBSEncoder(PS::All, PS::Reset, 128))
                         << QByteArray::fromHex("f07d16037f0e1f030001f7");
    QTest::newRow("HBR") << encoded(HBREncoder(PS::Synth, PS::User, 5))
                         << QByteArray::fromHex("f07d16037f0409000500f7");

    // After the six header bytes come category and memory, the number, eight bytes of block path
    // from offset 10, the parameter id at 18, the index and the count less one. With F7 that makes
    // 25 bytes.
    QTest::newRow("IPR status") << encoded(systemRequest(24))
                                << QByteArray::fromHex("f07d16037f00" "0000" "0000" "0000000000000000"
                                                       "1800" "0000" "0000" "f7");
    IPREncoder blocks = systemRequest(24);
    blocks.setBlockNumbers(1, 2, 0, 0);
    // The path is stored last block first: block 1 stands in the final pair, block 2 before it.
    QTest::newRow("IPR block path") << encoded(blocks).mid(10, 8) << QByteArray::fromHex("0000000002000100");
    IPSEncoder sendBlocks = systemSend(13, {0});
    sendBlocks.setBlockNumbers({1, 2});
    QTest::newRow("IPS block path") << encoded(sendBlocks).mid(10, 8) << QByteArray::fromHex("0000000002000100");
    sendBlocks.setBlockNumbers({1, 2, 3, 4, 5});
    // The path has room for four blocks, so the fifth is dropped and the other four keep their
    // places.
    QTest::newRow("IPS five blocks") << encoded(sendBlocks).mid(10, 8) << QByteArray::fromHex("0400030002000100");
    QTest::newRow("IPS 8-bit 200") << encoded(systemSend(13, {200}))
                                   << QByteArray::fromHex("f07d16037f01" "0000" "0000" "0000000000000000"
                                                          "0d00" "0000" "0000" "4801" "f7");
    // This parameter is one bit wide, so 3 is cut to 1. Values start at offset 24.
    QTest::newRow("IPS masked to width") << encoded(systemSend(29, {3})).mid(24)
                                         << QByteArray::fromHex("01f7");
    // The 32 set bits fill four 7-bit bytes and leave four bits for the fifth, 0f.
    QTest::newRow("IPS 32-bit") << encoded(systemSend(31, {-1})).mid(24)
                                << QByteArray::fromHex("7f7f7f7f0ff7");
    // A parameter the tables do not know has no width, so the message ends right after the count.
    QTest::newRow("IPS unknown parameter") << encoded(systemSend(41, {5})).mid(18)
                                           << QByteArray::fromHex("29000000" "0000" "f7");
}

void TestSysexEncoders::exactBytes()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual.toHex(' '), expected.toHex(' '));
}

void TestSysexEncoders::encodeAppends()
{
    QByteArray msg("x");
    QVERIFY(EXIEncoder().encode(msg));
    QCOMPARE(msg, QByteArray("x") + QByteArray::fromHex("f07d16037f09f7"));
    // 24 bytes before the values, two for an 8-bit value and the end byte.
    QCOMPARE(encoded(systemSend(13, {200})).size(), 27);
}

// The limits that keep parameter messages within 48 bytes.
void TestSysexEncoders::sizeLimits()
{
    // 22 one-byte values may be asked for, not 23; 11 two-byte ones, not 12.
    QVERIFY(systemRequest(24, 21).withinSizeLimit());
    // Length 22 means 23 values, one byte more than a request may ask for, although a send may
    // carry 23.
    QVERIFY(!systemRequest(24, 22).withinSizeLimit());
    QVERIFY(systemRequest(33, 10).withinSizeLimit());
    // Length 11 means twelve values of two bytes, 24 in all, against the limit of 22.
    QVERIFY(!systemRequest(33, 11).withinSizeLimit());
    // Length 3 means four values, and a 32-bit value takes five bytes.
    QCOMPARE(systemRequest(31, 3).answerValueBytes(), 20);

    // A send holds at most 23 value bytes and at least one value.
    QVERIFY(systemSend(24, QVector<int>(23, 1)).withinSizeLimit());
    QCOMPARE(systemSend(24, QVector<int>(23, 1)).messageLength(), 48);
    QVERIFY(!systemSend(24, QVector<int>(24, 1)).withinSizeLimit());
    QVERIFY(systemSend(31, QVector<int>(4, 1)).withinSizeLimit());
    // Four 32-bit values take 20 bytes and fit in 23; a fifth makes 25.
    QVERIFY(!systemSend(31, QVector<int>(5, 1)).withinSizeLimit());
    QVERIFY(!systemSend(24, {}).withinSizeLimit());
}

// Every build refuses, with a warning, a message outside its size limits: an
// oversized one and a send without values.
void TestSysexEncoders::oversizedNotEncoded()
{
    QByteArray msg("keep");
    // The expected warning has to be announced before the call. Qt Test fails the function if it
    // never comes, so this checks the warning too.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("size limit")));
    QVERIFY(!systemSend(24, QVector<int>(24, 1)).encode(msg));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("size limit")));
    QVERIFY(!systemRequest(24, 22).encode(msg));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("size limit")));
    QVERIFY(!systemSend(24, {}).encode(msg));
    // Compared after all three refusals, so a partly written message from any of them would show.
    QCOMPARE(msg, QByteArray("keep"));
}

QTEST_GUILESS_MAIN(TestSysexEncoders)
#include "tst_sysexencoders.moc"
