/*
 * Checks the number format that the messages share: a value is cut to its bit width and written as
 * 7-bit bytes, lowest bits first. appendValue() and readValue() are tested as a pair against
 * written-out bytes, bit2byteLength() separately. Reading gives an empty optional, not an error,
 * when the bytes are not there.
 */
#include "sysexmessage.h"

#include <QTest>

using namespace kez::dman::sysex;

class TestSysexValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void byteLength_data();
    void byteLength();
    void readTolerance();
};

void TestSysexValues::roundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<quint32>("readBack");
    QTest::addColumn<QByteArray>("bytes");

    // A width of 0 writes no bytes and reads back as 0, whatever the value was.
    QTest::newRow("0 bits") << 0 << 0xFFFFFFFFu << 0u << QByteArray();
    QTest::newRow("1 bit set") << 1 << 1u << 1u << QByteArray::fromHex("01");
    QTest::newRow("1 bit masked") << 1 << 2u << 0u << QByteArray::fromHex("00");
    QTest::newRow("7 bits max") << 7 << 127u << 127u << QByteArray::fromHex("7f");
    QTest::newRow("7 bits masked") << 7 << 128u << 0u << QByteArray::fromHex("00");
    QTest::newRow("8 bits max") << 8 << 255u << 255u << QByteArray::fromHex("7f01");
    // 200 is 1 * 128 + 72, so the bytes are 48 and 01.
    QTest::newRow("14 bits 200") << 14 << 200u << 200u << QByteArray::fromHex("4801");
    QTest::newRow("14 bits max") << 14 << 0x3FFFu << 0x3FFFu << QByteArray::fromHex("7f7f");
    QTest::newRow("14 bits masked") << 14 << 0x4000u << 0u << QByteArray::fromHex("0000");
    QTest::newRow("21 bits max") << 21 << 0x1FFFFFu << 0x1FFFFFu << QByteArray::fromHex("7f7f7f");
    QTest::newRow("28 bits max") << 28 << 0xFFFFFFFu << 0xFFFFFFFu << QByteArray::fromHex("7f7f7f7f");
    QTest::newRow("28 bits zero") << 28 << 0u << 0u << QByteArray::fromHex("00000000");
    QTest::newRow("32 bits all") << 32 << 0xFFFFFFFFu << 0xFFFFFFFFu << QByteArray::fromHex("7f7f7f7f0f");
    // Four bytes carry bits 0 to 27, so bit 31 is bit 3 of the fifth byte, 08.
    QTest::newRow("32 bits top") << 32 << 0x80000000u << 0x80000000u << QByteArray::fromHex("0000000008");
}

void TestSysexValues::roundTrip()
{
    QFETCH(int, width);
    QFETCH(quint32, value);
    QFETCH(quint32, readBack);
    QFETCH(QByteArray, bytes);

    // The two leading bytes show that writing appends and that reading honours its offset.
    QByteArray msg("ab");
    appendValue(msg, quint8(width), value);
    QCOMPARE(msg.mid(2).toHex(), bytes.toHex());
    const std::optional<int> read = readValue(msg, 2, quint8(width));
    QVERIFY(read.has_value());
    // readValue() gives a signed int, so 32 set bits arrive as -1; the cast brings back the
    // unsigned form of the row.
    QCOMPARE(quint32(*read), readBack);
    // One byte short of the number is a read past the end.
    if (!bytes.isEmpty())
        QVERIFY(!readValue(msg.chopped(1), 2, quint8(width)).has_value());
}

void TestSysexValues::byteLength_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bytes");
    // The length is the width divided by 7, rounded up, so the rows sit on both sides of the
    // steps, such as 7 and 8 or 28 and 29. The first pair names the type that the plain braces
    // after it take.
    for (auto [width, bytes] : {std::pair{0, 0}, {1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {28, 4}, {29, 5}, {32, 5}})
        QTest::addRow("%d bits", width) << width << bytes;
}

void TestSysexValues::byteLength()
{
    QFETCH(int, width);
    QFETCH(int, bytes);
    QCOMPARE(bit2byteLength(quint8(width)), bytes);
}

// Top bits are ignored; offsets outside the message give nothing.
void TestSysexValues::readTolerance()
{
    const QByteArray msg = QByteArray::fromHex("c881");
    // c8 and 81 lose their top bits and become 48 and 01, which is 72 + 128.
    QCOMPARE(readValue(msg, 0, 14), std::optional<int>(200));
    QCOMPARE(readValue(msg, 1, 7), std::optional<int>(1));
    // 14 bits need two bytes, but only one is left from offset 1.
    QVERIFY(!readValue(msg, 1, 14).has_value());
    QVERIFY(!readValue(msg, -1, 7).has_value());
    QVERIFY(!readValue(QByteArray(), 0, 7).has_value());
    // A width of 0 needs no byte, so even an empty message can be read.
    QCOMPARE(readValue(QByteArray(), 0, 0), std::optional<int>(0));
}

QTEST_APPLESS_MAIN(TestSysexValues)
#include "tst_sysexvalues.moc"
