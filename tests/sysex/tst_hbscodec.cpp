/*
 * Checks the bulk data packet in both directions, and the 8-to-7-bit packing and checksum it is
 * built from. Packets come from the real encoder through packet(); the damage tests alter single
 * bytes of such a packet, and resealed() renews the checksum where the fault has to get past it.
 * The decoder's result is read as a number: 0 for accepted, 1 for a malformed message, 2 for one
 * whose checksum does not match. Expected bytes are written out by hand, so that an error shared
 * by encoder and decoder still shows.
 */
#include "bitpacking.h"
#include "crc32.h"
#include "hbsdecoder.h"
#include "hbsencoder.h"
#include "pstypes.h"
#include "sysexmessage.h"
#include "sysextestutil.h"

#include <QTest>

#include <zlib.h>

using namespace kez::dman::sysex;
using sysextest::decodeResult;
using sysextest::encoded;

class TestHbsCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packing_data();
    void packing();
    void packingRoundTrip();
    void packetLengths_data();
    void packetLengths();
    void checksum();
    void damagedPackets_data();
    void damagedPackets();
    void shortMessages();
};

namespace {

// Multiplying by the odd number 37 keeps the values distinct for the first 256 bytes, so a
// swapped, lost or repeated byte changes the result. The sequence begins 11, 48, 85.
QByteArray sampleData(int length)
{
    QByteArray data;
    for (int i = 0; i < length; ++i)
        data.append(char((i * 37 + 11) & 0xFF));
    return data;
}

// The target is fixed because the expected header in packetLengths() and the altered number byte
// in damagedPackets_data() depend on it. Number 200 needs both of its 7-bit bytes, 48 01.
QByteArray packet(const QByteArray &data)
{
    HBSEncoder encoder(PS::Tone, PS::User, 200);
    encoder.setData(data);
    return encoded(encoder);
}

// Sets the 14-bit length field without touching the checksum.
QByteArray withLengthField(QByteArray msg, int length)
{
    // The low seven bits go first: 21 becomes 15 00 and 0x3FFF becomes 7f 7f.
    msg[10] = char(length & 0x7F);
    msg[11] = char(length >> 7);
    return msg;
}

// Recomputes the checksum, as a sender that built the packet so would.
QByteArray resealed(QByteArray msg)
{
    // The last six bytes are the five checksum bytes and F7. The sum starts at byte 1, so F0 is
    // not covered: in a 41-byte packet it runs over bytes 1 to 34.
    const int checksumOffset = int(msg.size()) - 6;
    QByteArray sum;
    appendValue(sum, 32, crc32(msg.mid(1, checksumOffset - 1)));
    msg.replace(checksumOffset, 5, sum);
    return msg;
}

} // namespace

void TestHbsCodec::packing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("packed");
    // Bits are taken lowest first across byte borders. 01 02 03 is the number 0x030201, whose
    // 7-bit groups from the bottom are 01, 04, 0c and 00.
    QTest::newRow("01 02 03") << QByteArray::fromHex("010203") << QByteArray::fromHex("01040c00");
    QTest::newRow("seven FF") << QByteArray(7, char(0xFF)) << QByteArray(8, 0x7F);
    // The eighth bit of a lone byte moves into a second output byte, so 80 becomes 00 01.
    QTest::newRow("one byte 80") << QByteArray::fromHex("80") << QByteArray::fromHex("0001");
    QTest::newRow("one byte FF") << QByteArray::fromHex("ff") << QByteArray::fromHex("7f01");
    QTest::newRow("one byte 35") << QByteArray::fromHex("35") << QByteArray::fromHex("3500");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestHbsCodec::packing()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, packed);
    QCOMPARE(packBits(data).toHex(' '), packed.toHex(' '));
    // The original length has to be passed in, since the padding bits in the last packed byte do
    // not tell where the data ended.
    QCOMPARE(unpackBits(packed, 0, int(data.size())).toHex(' '), data.toHex(' '));
}

void TestHbsCodec::packingRoundTrip()
{
    // 152 is also the largest data length in packetLengths_data(); the run covers every remainder
    // of the length modulo 7, and so every amount of padding.
    for (int length = 1; length <= 152; ++length) {
        const QByteArray data = sampleData(length);
        const QByteArray packed = packBits(data);
        QCOMPARE(packed.size(), packedLength(length));
        QCOMPARE(unpackBits(packed, 0, length), data);

        HBSDecoder decoder;
        QCOMPARE(decodeResult(decoder, packet(data)), 0);
        QCOMPARE(decoder.data(), data);
    }
}

void TestHbsCodec::packetLengths_data()
{
    QTest::addColumn<int>("dataLength");
    QTest::addColumn<int>("messageLength");
    // The length is 18 fixed bytes plus the data bits divided by 7, rounded up: 152 * 8 / 7 gives
    // 174, and 174 + 18 = 192.
    QTest::newRow("152") << 152 << 192;
    QTest::newRow("76") << 76 << 105;
    QTest::newRow("38") << 38 << 62;
    QTest::newRow("32") << 32 << 55;
    QTest::newRow("0") << 0 << 18;
}

void TestHbsCodec::packetLengths()
{
    QFETCH(int, dataLength);
    QFETCH(int, messageLength);
    const QByteArray msg = packet(sampleData(dataLength));
    QCOMPARE(msg.size(), messageLength);
    QCOMPARE(HBSEncoder::messageLength(dataLength), messageLength);
    // Six header bytes ending in the kind 05, then category 03, memory 00, number 48 01 and the
    // two length bytes, low seven bits first.
    QCOMPARE(msg.left(12).toHex(' '), (QByteArray::fromHex("f07d16037f0503004801") + char(dataLength & 0x7F)
                                       + char(dataLength >> 7)).toHex(' '));
    QCOMPARE(msg.back(), SysExEnd);
}

void TestHbsCodec::checksum()
{
    // 0xCBF43926 is the standard check value of CRC-32 for these nine digits.
    QCOMPARE(crc32("123456789"), 0xCBF43926u);
    QCOMPARE(crc32(QByteArray()), 0u);

    const QByteArray msg = packet(sampleData(40));
    const int checksumOffset = int(msg.size()) - 6;
    const QByteArray covered = msg.mid(1, checksumOffset - 1);
    // The zlib function serves as an independent reference over the same bytes; the leading ::
    // picks it rather than the codec's own crc32.
    const auto zlibSum = quint32(::crc32(0L, reinterpret_cast<const Bytef *>(covered.constData()), uInt(covered.size())));
    QCOMPARE(quint32(readValue(msg, checksumOffset, 32).value()), zlibSum);

    HBSDecoder decoder;
    QCOMPARE(decodeResult(decoder, packet(QByteArray())), 0);
    QVERIFY(decoder.data().isEmpty());
}

void TestHbsCodec::damagedPackets_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("result");

    const QByteArray valid = packet(sampleData(20));
    QByteArray badSum = valid;
    // Flipping a low bit keeps the byte below 0x80, so the packet stays well formed and only the
    // sum differs.
    badSum[valid.size() - 4] = char(badSum[valid.size() - 4] ^ 0x01);
    QByteArray badData = valid;
    badData[15] = char(badData[15] ^ 0x40);
    QByteArray badNumber = valid;
    badNumber[8] = 0x49;
    QByteArray noEnd = valid;
    noEnd[valid.size() - 1] = 0;
    QByteArray otherMaker = valid;
    otherMaker[1] = 0x43;

    QTest::newRow("valid") << valid << 0;
    QTest::newRow("checksum byte") << badSum << 2;
    QTest::newRow("data byte") << badData << 2;
    QTest::newRow("number byte") << badNumber << 2;
    // 20 data bytes pack into 23, while 21 would need 24 and 19 only 22, so either neighbour
    // contradicts the message size. The result is 1 although the checksum is wrong too: the size
    // counts first.
    QTest::newRow("length field +1") << withLengthField(valid, 21) << 1;
    QTest::newRow("length field -1") << withLengthField(valid, 19) << 1;
    QTest::newRow("resealed length +1") << resealed(withLengthField(valid, 21)) << 1;
    QTest::newRow("resealed length -1") << resealed(withLengthField(valid, 19)) << 1;
    // The largest length the field can hold must be refused by comparing sizes, before any data is
    // read by it.
    QTest::newRow("resealed huge length") << resealed(withLengthField(valid, 0x3FFF)) << 1;
    QTest::newRow("no F7") << noEnd << 1;
    QTest::newRow("another maker") << otherMaker << 1;
    QTest::newRow("extra byte") << valid.chopped(1) + QByteArray::fromHex("00f7") << 1;
}

void TestHbsCodec::damagedPackets()
{
    QFETCH(QByteArray, message);
    QFETCH(int, result);
    HBSDecoder decoder;
    QCOMPARE(decodeResult(decoder, message), result);
    if (result != 0)
        QVERIFY(decoder.data().isEmpty());
}

// Every truncation of a valid packet fails as malformed, never reads past it.
void TestHbsCodec::shortMessages()
{
    const QByteArray valid = packet(sampleData(10));
    HBSDecoder decoder;
    for (int length = 0; length < valid.size(); ++length) {
        QByteArray msg = valid.left(length);
        if (length > 0)
            msg[length - 1] = SysExEnd;
        // The cut message ends in F7 again, so it is the length that gives it away and not a
        // missing end byte. The decoder is reused, so one failure must not affect the next.
        QVERIFY2(decodeResult(decoder, msg) == 1, qPrintable(QString::number(length)));
    }
}

QTEST_APPLESS_MAIN(TestHbsCodec)
#include "tst_hbscodec.moc"
