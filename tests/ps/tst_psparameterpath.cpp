/*
 * Checks the text keys that address a single value, written as block numbers joined by colons,
 * parameter name and element index, with a bar between the three fields. makeKey builds such a key
 * and parseKey takes it apart, turning the name back into an id within the given category. Fixed
 * rows cover both directions, including malformed keys, which must still give defined results. Two
 * wider tests then check that building and parsing undo each other, and that keyParts gives
 * directly what a build followed by a parse would give.
 */
#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psparameterid.h"
#include "psparametername.h"
#include "psparameterpath.h"

#include <QTest>

using namespace kez::dman::sysex;
using namespace kez::ted::data;

class TestPsParameterPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void build_data();
    void build();
    void parse_data();
    void parse();
    void everyNamedIdRoundTrips();
    void keyPartsAreWhatParsingFinds_data();
    void keyPartsAreWhatParsingFinds();
};

void TestPsParameterPath::build_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("id");
    QTest::addColumn<BlockNumber>("blocks");
    QTest::addColumn<uint>("index");
    QTest::addColumn<QString>("key");
    // Without block levels the first field is empty, but its bar stays, so the name is always the
    // second field.
    QTest::newRow("top level") << 2 << 0 << BlockNumber{} << 0u << "|PATCH_SG_MASTER_FINE_TUNE|0";
    QTest::newRow("two levels") << 6 << 8 << BlockNumber{0, 12} << 0u << "0:12|DRUM_INSTRUMENTS_SPLITS_NUMBER|0";
    QTest::newRow("element") << 19 << 0 << BlockNumber{} << 1u << "|DSP_DSP_NAME|1";
    // Uses the largest block number, 65535, and the largest 32-bit index, neither of which may be
    // cut or turn negative in the text.
    QTest::newRow("large numbers") << 4 << 7 << BlockNumber{65535, 0, 3} << 4294967295u
                                   << "65535:0:3|PIANO_PIANO_LAYER_KEY_SPLITS_PIANO_SPLITS_RANGE_TOP|4294967295";
    // An id without a name still gives a key with three fields; the id itself is lost, as the text
    // holds no trace of 50.
    QTest::newRow("unnamed id") << 2 << 50 << BlockNumber{1} << 2u << "1||2";
    QTest::newRow("no category") << 49 << 0 << BlockNumber{} << 0u << "||0";
}

void TestPsParameterPath::build()
{
    QFETCH(int, category);
    QFETCH(int, id);
    QFETCH(BlockNumber, blocks);
    QFETCH(uint, index);
    QTEST(makeKey(PS::Category(category), id, blocks, index), "key");
}

void TestPsParameterPath::parse_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::addColumn<BlockNumber>("blocks");
    QTest::addColumn<uint>("index");
    QTest::newRow("top level") << 2 << "|PATCH_SG_MASTER_FINE_TUNE|0" << 0 << BlockNumber{} << 0u;
    QTest::newRow("two levels") << 6 << "0:0|DRUM_INSTRUMENTS_SPLITS_NUMBER|0" << 8 << BlockNumber{0, 0} << 0u;
    // An unknown name gives id 0, but the blocks and the index are still read. An id of 0 alone is
    // therefore no proof that the name was found.
    QTest::newRow("unknown name") << 6 << "3:2|DRUM_NO_SUCH|5" << 0 << BlockNumber{3, 2} << 5u;
    QTest::newRow("other category's name") << 3 << "|DRUM_INSTRUMENTS_PAN|1" << 0 << BlockNumber{} << 1u;
    // The index field must consist of digits alone; a letter, a sign or a blank gives 0 and leaves
    // the id and blocks as read.
    QTest::newRow("index not a number") << 3 << "|TONE_NAME|x" << 7 << BlockNumber{} << 0u;
    QTest::newRow("index signed") << 3 << "|TONE_NAME|-1" << 7 << BlockNumber{} << 0u;
    QTest::newRow("index padded") << 3 << "|TONE_NAME| 3" << 7 << BlockNumber{} << 0u;
    // 4294967296 is one more than 32 bits can hold and gives 0, while the largest value in the
    // next row is kept.
    QTest::newRow("index too large") << 3 << "|TONE_NAME|4294967296" << 7 << BlockNumber{} << 0u;
    QTest::newRow("index largest") << 3 << "|TONE_NAME|4294967295" << 7 << BlockNumber{} << 4294967295u;
    // A block part that is not a number is dropped, not replaced by 0. The parts after it move up
    // a level: a:3 gives {3}.
    QTest::newRow("letter block skipped") << 6 << "a:3|DRUM_INSTRUMENTS_PAN|0" << 4 << BlockNumber{3} << 0u;
    QTest::newRow("empty block part") << 6 << "0::1|DRUM_INSTRUMENTS_PAN|0" << 4 << BlockNumber{0, 1} << 0u;
    // A block number that fits 32 bits is cut to its low 16 bits, so 65536 becomes 0 and still
    // takes up a level. In the next row 4294967296 no longer fits 32 bits and the part is dropped,
    // leaving {2}.
    QTest::newRow("block low 16 bits") << 6 << "65536|DRUM_INSTRUMENTS_PAN|0" << 4 << BlockNumber{0} << 0u;
    QTest::newRow("block past 32 bits") << 6 << "4294967296:2|DRUM_INSTRUMENTS_PAN|0" << 4 << BlockNumber{2} << 0u;
    QTest::newRow("fourth field ignored") << 3 << "|TONE_LEVEL|0|junk" << 8 << BlockNumber{} << 0u;
    QTest::newRow("one field") << 3 << "X" << 0 << BlockNumber{} << 0u;
    // A missing index field counts as 0, and the fields before it are used as usual.
    QTest::newRow("two fields") << 3 << "1|TONE_LEVEL" << 8 << BlockNumber{1} << 0u;
    QTest::newRow("empty") << 3 << "" << 0 << BlockNumber{} << 0u;
    QTest::newRow("no category") << 49 << "|TONE_LEVEL|2" << 0 << BlockNumber{} << 2u;
    // The last field is a digit outside ASCII, which is not accepted as a number, so the index is
    // 0.
    QTest::newRow("non-ascii") << 3 << QString::fromUtf8("\u00e9:1|TONE_\u00c9|\u0663") << 0 << BlockNumber{1} << 0u;
}

void TestPsParameterPath::parse()
{
    QFETCH(int, category);
    QFETCH(QString, key);
    QFETCH(int, id);
    QFETCH(BlockNumber, blocks);
    QFETCH(uint, index);
    // The outputs start with values that no row expects, which shows that parseKey overwrites all
    // three and does not append to the blocks already there.
    int parsedId = -1;
    BlockNumber parsedBlocks{9, 9};
    uint parsedIndex = 99;
    parseKey(PS::Category(category), key, &parsedId, &parsedBlocks, &parsedIndex);
    QCOMPARE(parsedId, id);
    QCOMPARE(parsedBlocks, blocks);
    QCOMPARE(parsedIndex, index);
    PsKeyParts parts;
    // The same trap for the second overload: a leftover 7 would appear in front of the parsed
    // blocks.
    parts.blocks = {7};
    parseKey(PS::Category(category), key, &parts);
    QCOMPARE(parts.id, id);
    QCOMPARE(parts.blocks, blocks);
    QCOMPARE(parts.index, index);
    // The shortcut that gives only the id must agree with the full parse, also for malformed keys.
    QCOMPARE(parameterIdOfKey(PS::Category(category), key), id);
}

void TestPsParameterPath::everyNamedIdRoundTrips()
{
    // The samples ignore how many block levels a parameter really has, since building and parsing
    // a key do not check them against the attribute table.
    const QList<BlockNumber> blockSamples = {{}, {0}, {12, 3}, {65535, 0, 127}};
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        for (int id : PsGetParameterIdList(info.category)) {
            for (const BlockNumber &blocks : blockSamples) {
                for (uint index : {0u, 15u, 4294967295u}) {
                    const QString key = makeKey(info.category, id, blocks, index);
                    PsKeyParts parts;
                    parseKey(info.category, key, &parts);
                    QVERIFY2(parts.id == id && parts.blocks == blocks && parts.index == index, qPrintable(key));
                }
            }
        }
    }
}

void TestPsParameterPath::keyPartsAreWhatParsingFinds_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<BlockNumber>("blocks");
    QTest::addColumn<uint>("index");
    QTest::newRow("patch, top level") << 2 << BlockNumber{} << 0u;
    QTest::newRow("drum, two levels") << 6 << BlockNumber{0, 12} << 3u;
    QTest::newRow("system, large numbers") << 0 << BlockNumber{65535, 0, 3} << 4294967295u;
    QTest::newRow("no category") << 49 << BlockNumber{1} << 2u;
}

// Every id, named, unnamed or out of the table.
void TestPsParameterPath::keyPartsAreWhatParsingFinds()
{
    QFETCH(int, category);
    QFETCH(BlockNumber, blocks);
    QFETCH(uint, index);
    const PS::Category psCategory = PS::Category(category);
    // Runs from one below the table to two past its last id. For a number that is no category the
    // size is 0, which leaves the ids -1, 0 and 1.
    for (int id = -1; id <= PsGetParameterTableSize(psCategory) + 1; ++id) {
        const QString key = makeKey(psCategory, id, blocks, index);
        PsKeyParts parsed;
        parseKey(psCategory, key, &parsed);
        const PsKeyParts made = keyParts(psCategory, id, blocks, index);
        // For an id without a name the parse gives 0, so keyParts has to give 0 as well and not
        // the id it was passed.
        QVERIFY2(made.id == parsed.id && made.blocks == parsed.blocks && made.index == parsed.index, qPrintable(key));
    }
}

QTEST_GUILESS_MAIN(TestPsParameterPath)
#include "tst_psparameterpath.moc"
