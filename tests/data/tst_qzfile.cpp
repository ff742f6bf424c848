/*
 * Tests the binary data files derived from QzFile: those with a table of several entries and those
 * with a single body. Small images are built in memory, altered at chosen offsets, and passed to
 * parse(), which answers 0 or the refusal code 3. What was accepted is written back with
 * serialise() and compared byte for byte. Further tests cover how setEntries() orders and filters
 * entries, and files that store only some of their possible entries.
 */
#include "datafileimages.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "qzdatafiles.h"
#include "qzdspdatafile.h"
#include "binaryfields.h"
#include "qzsynthdatafile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::data;
using namespace kez::dman::file;

namespace {

// Byte i is seed + 7 * i, cut to 8 bits. Neighbouring bytes differ and each seed gives other
// content, so swapped or shifted entries are noticed.
QByteArray filled(int size, char seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

QByteArray synthImage()
{
    // The header takes 32 + 2 * 8 = 48 bytes, so the data of entry 3 starts at 48 and that of
    // entry 9 at 108.
    return entryTableImage("ZSY", 0, {{3, filled(60, 1)}, {9, filled(460, 2)}});
}

QByteArray dspImage()
{
    return singleBodyImage("DS7", 0, 19, filled(38, 3));
}

QByteArray flipped(QByteArray bytes, int offset)
{
    // The array is passed by value, so the caller's image stays intact. Flipping the lowest bit
    // always gives a different byte.
    bytes[offset] = char(bytes[offset] ^ 1);
    return bytes;
}

QList<int> ids(const QList<QzFile::Entry> &entries)
{
    QList<int> list;
    for (const auto &entry : entries)
        list.append(entry.id);
    return list;
}

} // namespace

class TestQzFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void refusals_data();
    void refusals();
    void roundTrips();
    void flagDecidesValidity();
    void trailingBytesVanish();
    void tableOrderKept();
    void setEntriesReorders();
    void allDataBlocks_data();
    void allDataBlocks();
    void allDataBlockCount();
    void samplingIds();
    void fileWithFewerEntriesLoadsAgain_data();
    void fileWithFewerEntriesLoadsAgain();
};

void TestQzFile::initTestCase()
{
    initDataResources();
}

void TestQzFile::refusals_data()
{
    QTest::addColumn<bool>("synth"); // else the DSP single-body file
    QTest::addColumn<QByteArray>("image");
    const QByteArray s = synthImage();
    const QByteArray d = dspImage();
    QByteArray lower = s;
    // The three type letters start at offset 1 and are matched with their case.
    lower.replace(1, 3, "zsy");
    QTest::newRow("lower-case letters") << true << lower;
    QTest::newRow("class id 0 in a table file") << true << withInt32(s, 8, 0);
    QTest::newRow("class id 1 in a body file") << false << withInt32(d, 8, 1);
    // The entry count sits at offset 20, and from 24 on each table entry has 4 bytes of id and 4
    // of size. That puts the second id at 32 and its size at 36.
    QTest::newRow("count 3") << true << withInt32(s, 20, 3);
    QTest::newRow("count huge") << true << withInt32(s, 20, 0x7FFFFFFF);
    QTest::newRow("count negative") << true << withInt32(s, 20, -2);
    QTest::newRow("ids 3 and 3") << true << withInt32(s, 32, 3);
    QTest::newRow("entry size negative") << true << withInt32(s, 28, -1);
    QTest::newRow("entry size huge") << true << withInt32(s, 28, 0x7FFFFFFF);
    // The two sizes fill the image exactly at 60 + 460, so 461 asks for one byte more than there
    // is.
    QTest::newRow("entry sizes past the end") << true << withInt32(s, 36, 461);
    QTest::newRow("altered entry byte") << true << flipped(s, s.size() - 1);
    // In the body file the category is at offset 20, the length at 24 and the body starts at 28.
    // The length must match the 38 bytes present, neither more nor less.
    QTest::newRow("length one more") << false << withInt32(d, 24, 39);
    QTest::newRow("length one less") << false << withInt32(d, 24, 37);
    QTest::newRow("length huge") << false << withInt32(d, 24, 0x7FFFFFFF);
    // With -28 the 28-byte header and the length add up to 0, so a check of the sum alone could
    // let it pass.
    QTest::newRow("length negative") << false << withInt32(d, 24, -28);
    QTest::newRow("category mismatch") << false << withInt32(d, 20, 2);
    QTest::newRow("altered body byte") << false << flipped(d, 30);
    // The first 20 bytes end just before the count, so parse() must check the length before it
    // reads that field.
    QTest::newRow("table file shorter than its header") << true << s.left(20);
    QTest::newRow("table cut inside") << true << s.left(30);
    QTest::newRow("body file shorter than its header") << false << d.left(22);
    QTest::newRow("empty") << true << QByteArray();
}

void TestQzFile::refusals()
{
    QFETCH(bool, synth);
    QFETCH(QByteArray, image);
    QSharedPointer<QzFile> file;
    if (synth)
        file.reset(new QzSynthDataFile);
    else
        file.reset(new QzDspDataFile);
    QCOMPARE(file->parse(image), 3);
}

void TestQzFile::roundTrips()
{
    for (const QByteArray &image : {synthImage(), dspImage()}) {
        QSharedPointer<QzFile> file;
        // The second byte tells the two images apart: "ZSY" has a Z there, "DS7" a D.
        if (image.at(1) == 'Z')
            file.reset(new QzSynthDataFile);
        else
            file.reset(new QzDspDataFile);
        QCOMPARE(file->parse(image), 0);
        QVERIFY(file->validate());
        QByteArray written;
        QCOMPARE(file->serialise(written), 0);
        QCOMPARE(written, image);
    }
    QzDspDataFile dsp;
    QCOMPARE(dsp.parse(dspImage()), 0);
    QCOMPARE(dsp.headerSize(), 28);
    QCOMPARE(ids(dsp.entries()), QList<int>{19});
    QzSynthDataFile synth;
    QCOMPARE(synth.headerSize(), 48);
}

void TestQzFile::flagDecidesValidity()
{
    // A melody file: no conversion hides the flag.
    const QByteArray melody = entryTableImage("ZTN", 0, {{3, filled(60, 1)}, {5, filled(76, 2)}});
    QzMelodyDataFile file;
    // parse() accepts a flag of 1 and keeps it. Only validate() turns the file down, so callers
    // need both calls.
    QCOMPARE(file.parse(withInt32(melody, 16, 1)), 0);
    QCOMPARE(file.formatFlagValue(), QVariant(1));
    QVERIFY(!file.validate());
    QzDspDataFile dsp;
    QCOMPARE(dsp.parse(withInt32(dspImage(), 16, 1)), 0);
    QVERIFY(!dsp.validate());
}

void TestQzFile::trailingBytesVanish()
{
    const QByteArray image = synthImage();
    QzSynthDataFile synth;
    // The extra bytes need a new checksum at offset 40 to get past parse(). No table entry covers
    // them, so they are missing when the file is written.
    QCOMPARE(synth.parse(withFreshCrc(image + "tail", 40)), 0);
    QByteArray written;
    synth.serialise(written);
    QCOMPARE(written, image);
}

void TestQzFile::tableOrderKept()
{
    const QByteArray image = entryTableImage("ZSY", 0, {{9, filled(460, 2)}, {3, filled(60, 1)}});
    QzSynthDataFile synth;
    QCOMPARE(synth.parse(image), 0);
    QCOMPARE(ids(synth.entries()), (QList<int>{9, 3}));
    QByteArray written;
    synth.serialise(written);
    QCOMPARE(written, image);
    // parse() keeps the order of the table, while setEntries() sorts into the class's own order,
    // so even handing back the same entries changes 9, 3 into 3, 9.
    synth.setEntries(synth.entries());
    QCOMPARE(ids(synth.entries()), (QList<int>{3, 9}));
}

void TestQzFile::setEntriesReorders()
{
    QzSynthDataFile synth;
    // Of the two entries with id 9 the first one wins, and id 5 is dropped because this file type
    // doesn't have it.
    synth.setEntries({{9, "a"}, {3, "b"}, {9, "c"}, {5, "d"}});
    const auto entries = synth.entries();
    QCOMPARE(ids(entries), (QList<int>{3, 9}));
    QCOMPARE(entries[0].data, QByteArray("b"));
    QCOMPARE(entries[1].data, QByteArray("a"));
    // The list replaces the old entries, so id 3 doesn't survive from the call before.
    synth.setEntries({{9, "only"}});
    QCOMPARE(ids(synth.entries()), QList<int>{9});

    QzDspDataFile dsp;
    // A single-body file takes the data whatever the id, here 7 instead of 19. An empty list
    // leaves the body as it was.
    dsp.setEntries({{7, "body"}});
    QCOMPARE(dsp.data(), QByteArray("body"));
    dsp.setEntries({});
    QCOMPARE(dsp.data(), QByteArray("body"));
}

void TestQzFile::allDataBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("pieces");
    // Seven full blocks hold 7 * 131068 = 917476 bytes. With 200000 bytes the second block gets
    // the remaining 68932, and the other five exist but are empty.
    QTest::newRow("full") << 917476 << QList<int>(7, 131068);
    QTest::newRow("short") << 200000 << QList<int>{131068, 68932, 0, 0, 0, 0, 0};
}

void TestQzFile::allDataBlocks()
{
    QFETCH(int, size);
    QFETCH(QList<int>, pieces);
    QzAllDataFile file;
    file.initialise();
    const QByteArray image = filled(size, 5);
    file.setData(image);
    QList<int> sizes;
    for (const auto &entry : file.entries())
        sizes.append(int(entry.data.size()));
    QCOMPARE(sizes, pieces);
    QCOMPARE(file.data(), image);

    QByteArray written;
    file.serialise(written);
    QzAllDataFile reread;
    QCOMPARE(reread.parse(written), 0);
    QCOMPARE(reread.data(), image);
}

void TestQzFile::allDataBlockCount()
{
    // All blocks share id 31, so repeated ids are allowed here, unlike in the synth table. The
    // count must be exactly seven.
    QList<QzFile::Entry> six(6, {31, "x"});
    QzAllDataFile file;
    QCOMPARE(file.parse(entryTableImage("ZAL", 0, six)), 3);
    six.append({31, "y"});
    QCOMPARE(file.parse(entryTableImage("ZAL", 0, six)), 0);
}

void TestQzFile::samplingIds()
{
    QzSamplingDataFile file;
    const QList<int> storage = file.storageIds();
    QCOMPARE(storage.size(), 23);
    QCOMPARE(storage.mid(0, 3), (QList<int>{3, 10, 13}));
    // Positions 12 to 22 hold id 14 ten times and then 15. The entries are listed in the reverse
    // of this storage order.
    QCOMPARE(storage.mid(12, 11), QList<int>(10, 14) << 15);
    QList<int> reversed(storage.rbegin(), storage.rend());
    QCOMPARE(file.entryIds(), reversed);
    QCOMPARE(file.headerSize(), 8 * 23 + 32);
}

QTEST_GUILESS_MAIN(TestQzFile)
#include "tst_qzfile.moc"

void TestQzFile::fileWithFewerEntriesLoadsAgain_data()
{
    QTest::addColumn<QList<QzFile::Entry>>("entries");
    // Each row stores fewer than the two entries a synth file can have. The count in the header
    // must then be 1 or 0, and load() must accept it.
    QTest::newRow("synth set only") << QList<QzFile::Entry>{{9, filled(460, 4)}};
    QTest::newRow("tone set only") << QList<QzFile::Entry>{{3, filled(60, 5)}};
    QTest::newRow("nothing") << QList<QzFile::Entry>{};
}

void TestQzFile::fileWithFewerEntriesLoadsAgain()
{
    QFETCH(QList<QzFile::Entry>, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("part.ZSY"));
    QzSynthDataFile file;
    file.initialise();
    // initialise() may not leave the file empty, so the entries are set after it. Whatever isn't
    // in the list must not reach the saved file.
    file.setEntries(entries);
    QCOMPARE(file.save(path), 0);

    QzSynthDataFile loaded;
    QCOMPARE(loaded.load(path), 0);
    QVERIFY(loaded.validate());
    QCOMPARE(ids(loaded.entries()), ids(entries));
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(loaded.entries().at(i).data, entries.at(i).data);
    QByteArray written;
    loaded.serialise(written);
    QCOMPARE(readInt32Le(written, 20), qint32(entries.size())); // the table lists what is stored
}
