/*
 * Checks the common file format through DspDataFile: reading and writing the 276-byte header,
 * refusing wrong sizes, and converting a body from format 0 to format 1. Most tests build an image
 * in memory with commonImage(), parse it, and compare the fields or the bytes written back. A
 * result of 0 means success and 3 a refusal. Parsing looks at sizes only, while the tag is judged
 * separately by validate().
 */
#include "binaryfields.h"
#include "dataresources.h"
#include "dspdatafile.h"
#include "keyboardinfo.h"

#include <QTest>

using namespace kez::dman::file;

namespace {

// Builds the header by hand, so the parser is checked against bytes it didn't write itself. The
// tag takes 4 bytes and the model id 8, padded with spaces; other lengths would shift the fields
// behind them. The body size is then at 12, the flag at 16, the 64 words at 20 and the body at
// 276.
QByteArray commonImage(const QByteArray &tag, const QByteArray &modelId, int flag, const QByteArray &body)
{
    QByteArray out = tag + modelId;
    // The two neighbouring numbers differ in byte order: the size is little endian, the flag big
    // endian.
    appendInt32Le(out, qint32(body.size()));
    appendInt32Be(out, flag);
    // Each word gets a different value, so a shifted or swapped word shows up. The first is -7,
    // which also checks the sign, and word 3 is 3 * 1000 - 7 = 2993.
    for (int i = 0; i < 64; ++i)
        appendInt32Le(out, i * 1000 - 7);
    return out + body;
}

// Makes an 84-byte body with selectors from offset 72 and a switch byte at the last offset, 83. At
// most 11 selectors fit before they reach the switch byte. The filler 0x55 makes untouched bytes
// recognisable.
QByteArray record(std::initializer_list<int> selectors, int switchByte)
{
    QByteArray body(84, '\x55');
    int i = 72;
    for (int value : selectors)
        body[i++] = char(value);
    body[83] = char(switchByte);
    return body;
}

} // namespace

class TestCommonFormatFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void layout();
    void parseSizes_data();
    void parseSizes();
    void keepsHeaderOfRefusedImage();
    void tags();
    void newFileHeader();
    void convertFormat();
    void convertRefusals();
};

void TestCommonFormatFile::initTestCase()
{
    kez::dman::data::initDataResources();
}

void TestCommonFormatFile::layout()
{
    const QByteArray image = commonImage("DS7F", "QZ-N5   ", 1, QByteArray(84, 'b'));
    DspDataFile file;
    QCOMPARE(file.parse(image), 0);
    QCOMPARE(file.formatFlag(), 1);
    QCOMPARE(file.words().size(), 64);
    QCOMPARE(file.words().at(3), 2993);
    QByteArray written;
    QCOMPARE(file.serialise(written), 0);
    QCOMPARE(written, image);
    QCOMPARE(written.mid(16, 4), QByteArray::fromHex("00000001"));
    // The body has 84 bytes, 0x54, with the low byte first. Checking the raw bytes fixes the byte
    // order, which a round trip alone would not.
    QCOMPARE(written.mid(12, 4), QByteArray::fromHex("54000000"));
    QCOMPARE(file.headerSize(), 276);
}

void TestCommonFormatFile::parseSizes_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("result");
    QTest::newRow("empty") << QByteArray() << 3;
    // A size of 0 agrees with the missing body and is still refused; a file needs at least one
    // body byte, as the next row shows.
    QTest::newRow("header only") << commonImage("DS7F", "QZ-N5   ", 0, {}) << 3;
    QTest::newRow("one body byte") << commonImage("DS7F", "QZ-N5   ", 0, "x") << 0;
    QByteArray shortSize = commonImage("DS7F", "QZ-N5   ", 0, "xyz");
    shortSize[12] = 2;
    QTest::newRow("size one less") << shortSize << 3;
    // The largest positive 32-bit size. Adding the header length to it in 32 bits would overflow,
    // so this must be refused without relying on that sum.
    QByteArray huge = commonImage("DS7F", "QZ-N5   ", 0, "xyz");
    huge.replace(12, 4, QByteArray::fromHex("ffffff7f"));
    QTest::newRow("size huge") << huge << 3;
    // The size field is signed. Here -276 and the 276 bytes of the header add up to 0, and the
    // image must still be refused.
    QByteArray negative = huge;
    negative.replace(12, 4, QByteArray::fromHex("ecfeffff")); // -276
    QTest::newRow("size -276") << negative << 3;
}

void TestCommonFormatFile::parseSizes()
{
    QFETCH(QByteArray, image);
    QFETCH(int, result);
    DspDataFile file;
    QCOMPARE(file.parse(image), result);
}

// The size field says 2 while the body has 3 bytes, so parsing fails, but the header fields are
// filled in all the same. Filled fields are therefore no sign of success; the returned code is.
void TestCommonFormatFile::keepsHeaderOfRefusedImage()
{
    QByteArray image = commonImage("ABCD", "MODEL-12", 5, "xyz");
    image[12] = 2;
    DspDataFile file;
    QCOMPARE(file.parse(image), 3);
    QCOMPARE(file.tag(), QStringLiteral("ABCD"));
    QCOMPARE(file.modelId(), QStringLiteral("MODEL-12"));
    QCOMPARE(file.formatFlag(), 5);
    QCOMPARE(file.words().at(0), -7);
}

// Parsing accepts an unknown tag and leaves the verdict to validate(), which in turn accepts any
// text as model id here. The same object is used twice, so the second parse must also replace the
// earlier tag.
void TestCommonFormatFile::tags()
{
    DspDataFile file;
    QCOMPARE(file.parse(commonImage("XXXX", "QZ-N5   ", 0, "x")), 0);
    QVERIFY(!file.validate());
    QCOMPARE(file.parse(commonImage("DS7F", "anything", 0, "x")), 0);
    QVERIFY(file.validate());
}

void TestCommonFormatFile::newFileHeader()
{
    DspDataFile file;
    // A new header replaces the words of an earlier one, however often it is made.
    QCOMPARE(file.parse(commonImage("DS7F", "MODEL-12", 5, "xyz")), 0);
    file.initialise();
    file.initialise();
    QCOMPARE(file.words(), QList<int>(64, 0));
    file.setData("abc");
    QByteArray written;
    file.serialise(written);
    // The first 20 bytes match a fresh image with flag 0, so neither MODEL-12 nor flag 5 survives
    // initialise(). The 64 words are written as 256 zero bytes in front of the body.
    QCOMPARE(written, commonImage("DS7F", "QZ-N5   ", 0, "abc").left(20) + QByteArray(256, '\0') + "abc");
    QVERIFY(file.validate());
}

void TestCommonFormatFile::convertFormat()
{
    DspDataFile file;
    QCOMPARE(file.parse(commonImage("DS7F", "QZ-N5   ", 0, record({0, 1, 2, 3, 4, 5, 0, 2, 3}, 0x13))), 0);
    QCOMPARE(file.convertFormat(QVariant(1)), 0);
    const QByteArray body = file.data();
    // Each selector is mapped by itself: 0 stays 0, 1 stays 1, 2 becomes 4, 3 becomes 8, and both
    // 4 and 5 become 0.
    QCOMPARE(body.mid(72, 9), QByteArray::fromHex("000104080000000408"));
    QCOMPARE(int(body[83]), 2);
    // The conversion also clears bytes 26 and 27, while the 26 bytes ahead of them keep their
    // filler.
    QCOMPARE(body.mid(26, 2), QByteArray(2, '\0'));
    QCOMPARE(body.mid(0, 26), QByteArray(26, '\x55'));
    QCOMPARE(file.formatFlag(), 1);
    // Already format 1: nothing changes.
    QCOMPARE(file.convertFormat(QVariant(1)), 0);
    // Mapping the body a second time would turn the 4s into 0, so the flag has to keep a converted
    // file from being converted again.
    QCOMPARE(file.data(), body);
}

void TestCommonFormatFile::convertRefusals()
{
    DspDataFile file;
    // One byte short: the cut removes the switch byte at offset 83, which the conversion needs.
    // The refusal must leave both body and flag as they were, with nothing half converted.
    const QByteArray shortBody = record({}, 1).left(83);
    QCOMPARE(file.parse(commonImage("DS7F", "QZ-N5   ", 0, shortBody)), 0);
    QCOMPARE(file.convertFormat(QVariant(1)), 3);
    QCOMPARE(file.data(), shortBody);
    QCOMPARE(file.formatFlag(), 0);
    // A target of 2 returns 0 yet changes nothing, so a result of 0 doesn't prove that the file
    // now has the wanted format.
    QCOMPARE(file.convertFormat(QVariant(2)), 0);
    QCOMPARE(file.formatFlag(), 0);
    // markFormat() sets the flag without touching the body, so it succeeds on the same short body
    // that convertFormat() refused.
    QCOMPARE(file.markFormat(QVariant(1)), 0);
    QCOMPARE(file.formatFlag(), 1);
    QCOMPARE(file.data(), shortBody);
}

QTEST_GUILESS_MAIN(TestCommonFormatFile)
#include "tst_commonformatfile.moc"
