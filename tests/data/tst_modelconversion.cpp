/*
 * Tests how synth, performance and DSP data files are read and, where the format flag belongs to a
 * different keyboard model, converted. Helpers build parameter maps and small conversion tables,
 * encode the maps to blobs and wrap these in file images for parse(). The tests then decode what
 * the file object holds and compare it with expected values. The current keyboard info is shared
 * state: the synth and performance tests set it before parse(), and cleanup() resets it. The
 * remaining tests read the split tables and compatibility maps straight from the resources.
 */
#include "datafileimages.h"
#include "dataresources.h"
#include "dspdatafile.h"
#include "keyboardinfo.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "psbitplacement.h"
#include "psparameterpath.h"
#include "psresources.h"
#include "qzdspdatafile.h"
#include "qzperformancedatafile.h"
#include "qzsynthdatafile.h"

#include <QTest>

#include <thread>

using namespace kez::dman::data;
using namespace kez::dman::file;
using namespace kez::ted::data;
namespace PS = kez::dman::sysex::PS;
using Synth = QzSynthDataFile;

namespace {

// The block selects the oscillator. In these tests 0 and 1 are synth oscillators, 2 and 3 PCM, 4
// the external one and 5 noise.
QString synthKey(int id, int block)
{
    return makeKey(PS::Synth, id, {quint16(block)}, 0);
}

QString patchKey(int id, int block)
{
    return makeKey(PS::Patch, id, {quint16(block)}, 0);
}

// UI number, split number, type and wave select of an oscillator.
QList<uint> wave(const PsValueMap &values, int block)
{
    return {values.value(synthKey(3, block)), values.value(synthKey(2, block)),
            values.value(synthKey(7, block)), values.value(synthKey(1, block))};
}

// The list must hold four values in the order wave() returns them: {5, 0, 0, 0} stores UI number 5
// and zero for split number, type and wave select. Other keys of the block, such as the on/off key
// 0, are left alone.
void setWave(PsValueMap &values, int block, const QList<uint> &wave)
{
    values.insert(synthKey(3, block), wave[0]);
    values.insert(synthKey(2, block), wave[1]);
    values.insert(synthKey(7, block), wave[2]);
    values.insert(synthKey(1, block), wave[3]);
}

Synth::SplitTable table(std::initializer_list<std::pair<uint, Synth::SplitRow>> rows)
{
    Synth::SplitTable t;
    for (const auto &[ui, row] : rows) {
        // The default starts out negative, so this holds only for the first row. The order of the
        // initializer list therefore decides which wave a failed lookup falls back to: 1 for the
        // first source table below, 101 for its target.
        if (t.defaultNumber < 0)
            t.defaultNumber = ui;
        t.rows.insert(ui, row);
    }
    return t;
}

// Small tables: synth waves 1-6 become 101-103; PCM 20-21 become 200-201.
Synth::ConversionTables fixtureTables()
{
    // Index 0 serves blocks 0 and 1, index 1 blocks 2 and 3, and index 2 block 5. A row holds
    // split number, type and wave select, so its UI number comes from the key and not from the
    // row.
    Synth::ConversionTables tables;
    // Waves 5 and 6 have identical rows, so a lookup by row has to choose between them. Wave 7 is
    // listed here but has no entry in the map.
    tables[0].source = table({{1, {10, 0, 0}}, {2, {11, 0, 0}}, {5, {15, 0, 1}}, {6, {15, 0, 1}}, {7, {16, 0, 0}}});
    tables[0].target = table({{101, {40, 0, 0}}, {102, {41, 0, 1}}, {103, {42, 1, 0}}});
    // A target of -1 marks a wave without a counterpart. Since 5 and 6 lead to different targets,
    // 103 and 101, the result shows which of the two rows was chosen.
    tables[0].map = {{1, 102}, {2, -1}, {5, 103}, {6, 101}};
    tables[1].source = table({{20, {60, 1, 0}}, {21, {61, 1, 1}}});
    tables[1].target = table({{200, {70, 1, 0}}, {201, {71, 1, 1}}});
    tables[1].map = {{20, 201}, {21, -1}};
    tables[2].source = table({{30, {80, 2, 0}}});
    tables[2].target = table({{300, {90, 2, 0}}});
    tables[2].map = {{30, 300}};
    return tables;
}

QByteArray synthBody(const PsValueMap &values)
{
    return encodePsBlob(PS::Synth, values, psBlobAlignment(PS::Synth));
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the test of the same name. initTestCase() runs once before them and cleanup() after each
// test row.
class TestModelConversion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void oscillatorRules_data();
    void oscillatorRules();
    void externalOscillatorCleared();
    void synthFileConverted();
    void synthFlagPairs_data();
    void synthFlagPairs();
    void performanceFlags_data();
    void performanceFlags();
    void performanceKeysCleared();
    void dspCommonFormat();
    void resourceTables_data();
    void resourceTables();
    void unreadablePaths();
    void firstUseFromTwoThreads();
};

void TestModelConversion::initTestCase()
{
    initDataResources();
    kez::dman::sysex::initPsResources();
}

// The current keyboard info is global. Without the reset, a model set by one test would still be
// in force in the next, and results would depend on the order of the tests.
void TestModelConversion::cleanup()
{
    setCurrentKeyboardInfo(nullptr);
}

void TestModelConversion::oscillatorRules_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QList<uint>>("stored");
    QTest::addColumn<QList<uint>>("converted");
    QTest::newRow("listed wave") << 0 << QList<uint>{1, 10, 0, 0} << QList<uint>{102, 41, 0, 1};
    // Wave 2 is in the source table but maps to -1, so the result is the target table's own
    // default, 101, with that row's split number, type and wave select.
    QTest::newRow("no counterpart: target default") << 1 << QList<uint>{2, 11, 0, 0}
                                                    << QList<uint>{101, 40, 0, 0};
    // 999 is not a known UI number, so the other three values are matched against the source rows.
    // 15, 0, 1 fits waves 5 and 6; the smaller one, 5, is taken and maps to 103. Choosing 6 would
    // give 101.
    QTest::newRow("unlisted: smallest matching row") << 0 << QList<uint>{999, 15, 0, 1}
                                                     << QList<uint>{103, 42, 1, 0};
    // Neither the number nor the row is known, so the source default, wave 1, is converted in its
    // place and gives 102. This differs from the -1 case above, which ends at the target default
    // 101.
    QTest::newRow("unlisted, no matching row: default") << 0 << QList<uint>{999, 99, 0, 0}
                                                        << QList<uint>{102, 41, 0, 1};
    // Wave 7 has a source row but no map entry. That counts as unknown and not as "no
    // counterpart", so it also goes through source default 1 to 102.
    QTest::newRow("listed but not mapped: default") << 1 << QList<uint>{7, 16, 0, 0}
                                                    << QList<uint>{102, 41, 0, 1};
    QTest::newRow("PCM oscillator") << 2 << QList<uint>{20, 60, 1, 0} << QList<uint>{201, 71, 1, 1};
    QTest::newRow("PCM no counterpart") << 3 << QList<uint>{21, 61, 1, 1} << QList<uint>{200, 70, 1, 0};
    QTest::newRow("noise oscillator") << 5 << QList<uint>{30, 80, 2, 0} << QList<uint>{300, 90, 2, 0};
}

// The tables are passed in directly, so this needs neither a current keyboard nor the resource
// files. Key 0 is set to 1 beforehand to show that only the four wave keys are rewritten.
void TestModelConversion::oscillatorRules()
{
    QFETCH(int, block);
    QFETCH(QList<uint>, stored);
    QFETCH(QList<uint>, converted);
    PsValueMap values;
    setWave(values, block, stored);
    values.insert(synthKey(0, block), 1); // on/off stays
    Synth::convertOscillators(values, fixtureTables());
    QCOMPARE(wave(values, block), converted);
    QCOMPARE(values.value(synthKey(0, block)), 1u);
}

void TestModelConversion::externalOscillatorCleared()
{
    PsValueMap values;
    setWave(values, 4, {5, 6, 1, 1});
    Synth::ConversionTables empty;
    Synth::convertOscillators(values, empty);
    QCOMPARE(wave(values, 4), (QList<uint>{0, 0, 0, 0}));
    // Without tables every other oscillator falls back to 0.
    QCOMPARE(wave(values, 0), (QList<uint>{0, 0, 0, 0}));
}

// Takes a whole file through the conversion: flag 1 is read while the first model is current, and
// the flag must be 0 afterwards. The exact target waves depend on the resource tables, so the test
// checks ranges and consistency instead of fixed numbers.
void TestModelConversion::synthFileConverted()
{
    PsValueMap values;
    setWave(values, 0, {5, 0, 0, 0}); // the other model's synth wave 5
    // 790 lies in the PCM range of the q70 table, which starts at 781 after 766 synth and 14 noise
    // waves.
    setWave(values, 2, {790, 0, 0, 0});
    setWave(values, 4, {3, 3, 1, 1});
    values.insert(synthKey(0, 1), 1);
    const QByteArray tone(60, 't');
    const QByteArray image = entryTableImage("ZSY", 1, {{9, synthBody(values)}, {3, tone}});
    setCurrentKeyboardInfo(Mxq60Info::instance());
    Synth file;
    QCOMPARE(file.parse(image), 0);
    QCOMPARE(file.formatFlag(), 0);
    QVERIFY(file.validate());
    const auto entries = file.entries();
    QCOMPARE(entries.size(), 2);
    // The image lists entry 9 before entry 3; after a conversion the entries come out ordered by
    // id. The 60-byte tone must pass through unchanged.
    QCOMPARE(entries[0].id, 3);
    QCOMPARE(entries[0].data, tone);
    QCOMPARE(entries[1].id, 9);
    QCOMPARE(entries[1].data.size(), 460);
    const PsValueMap converted = decodePsBlob(PS::Synth, entries[1].data);
    QCOMPARE(wave(converted, 4), (QList<uint>{0, 0, 0, 0}));
    const uint ui = converted.value(synthKey(3, 0));
    QVERIFY2(ui >= 1 && ui <= 311, "a synth wave of this model");
    // The UI number alone is not enough: the split number, type and wave select must come from the
    // same row of this model's table, or the four keys would describe different waves.
    const Synth::SplitRow row = Synth::splitTable(":/q60/SynthOscSplits.txt").rows.value(ui);
    QCOMPARE(wave(converted, 0), (QList<uint>{ui, uint(row.splitNumber), uint(row.oscType), uint(row.waveSelect)}));
    const uint pcm = converted.value(synthKey(3, 2));
    // The q60 PCM table has 2158 rows starting at 326, so its last number is 326 + 2158 - 1 =
    // 2483.
    QVERIFY(pcm >= 326 && pcm <= 2483);
    QCOMPARE(converted.value(synthKey(0, 1)), 1u);
}

void TestModelConversion::synthFlagPairs_data()
{
    QTest::addColumn<bool>("firstModel"); // else the other model
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("flagAfter");
    QTest::newRow("own flag") << true << 0 << 0 << 0;
    // The -1 is a filler: the test returns before looking at the flag when parse() gives a nonzero
    // result.
    QTest::newRow("flag 2 on this model") << true << 2 << 3 << -1;
    QTest::newRow("flag 2 on the other model") << false << 2 << 3 << -1;
    QTest::newRow("flag 0 on the other model") << false << 0 << 0 << 1;
}

void TestModelConversion::synthFlagPairs()
{
    QFETCH(bool, firstModel);
    QFETCH(int, flag);
    QFETCH(int, result);
    QFETCH(int, flagAfter);
    // The cast gives both branches a common type; the conditional operator cannot find the shared
    // base class of two sibling pointers by itself.
    setCurrentKeyboardInfo(firstModel ? static_cast<const KeyboardInfo *>(Mxq60Info::instance())
                                      : Mxq70Info::instance());
    // A table listing the synth set first keeps its order when nothing converts.
    const QByteArray image = entryTableImage("ZSY", flag, {{9, QByteArray(460, '\0')}, {3, QByteArray(60, 'a')}});
    Synth file;
    QCOMPARE(file.parse(image), result);
    if (result != 0)
        return;
    QCOMPARE(file.formatFlag(), flagAfter);
    // An unchanged flag means nothing was converted, and then entry 9 must still come first. The
    // sorted order seen in synthFileConverted() belongs to the converting path.
    if (flag == flagAfter)
        QCOMPARE(file.entries().constFirst().id, 9);
}

void TestModelConversion::performanceFlags_data()
{
    QTest::addColumn<int>("model"); // 0 first model, 1 and 2 the other model's ranges
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("result");
    QTest::newRow("flag 1 on the first model") << 0 << 1 << 3;
    QTest::newRow("flag 2 on the first model") << 0 << 2 << 3;
    QTest::newRow("flag 0 on the other model") << 2 << 0 << 3;
    // Flag 2 is accepted by the other model's first range too, and the body must come back byte
    // for byte.
    QTest::newRow("flag 2 on the first range") << 1 << 2 << 0;
    QTest::newRow("own flag") << 0 << 0 << 0;
}

void TestModelConversion::performanceFlags()
{
    QFETCH(int, model);
    QFETCH(int, flag);
    QFETCH(int, result);
    const KeyboardInfo *models[] = {Mxq60Info::instance(), Mxq70Info::instance(), Mxq70Info2::instance()};
    setCurrentKeyboardInfo(models[model]);
    // A nonzero filler makes a cleared or rewritten field show up in the comparison below.
    const QByteArray body(476, '\x5a');
    QzPerformanceDataFile file;
    QCOMPARE(file.parse(singleBodyImage("ZPF", flag, 2, body)), result);
    if (result == 0) {
        QCOMPARE(file.data(), body);
        QVERIFY(file.validate());
    }
}

// Reading flag 1 on the second range turns the flag into 2 and zeroes keys 182 and 183 in those
// blocks whose key 180 is 5. Here that means blocks 0 and 24; block 7 holds 4 and must keep its 7
// and 9.
void TestModelConversion::performanceKeysCleared()
{
    PsValueMap values;
    for (const auto &[path, value] : decodePsBlobToList(PS::Patch, QByteArray(476, '\0')))
        values.insert(path, uint(qHash(path) % 2));
    for (int block : {0, 7, 24}) {
        values.insert(patchKey(180, block), block == 7 ? 4 : 5);
        values.insert(patchKey(182, block), 7);
        values.insert(patchKey(183, block), 9);
    }
    const QByteArray body = encodePsBlob(PS::Patch, values, 4);
    setCurrentKeyboardInfo(Mxq70Info2::instance());
    QzPerformanceDataFile file;
    QCOMPARE(file.parse(singleBodyImage("ZPF", 1, 2, body)), 0);
    QCOMPARE(file.formatFlag(), 2);
    // The expectation starts from the decoded body and not from the input map, so both sides have
    // been through the same encoding and differ only by the conversion.
    PsValueMap expected = decodePsBlob(PS::Patch, body);
    for (int block : {0, 24}) {
        expected.insert(patchKey(182, block), 0);
        expected.insert(patchKey(183, block), 0);
    }
    QCOMPARE(decodePsBlob(PS::Patch, file.data()), expected);
    QCOMPARE(file.data().size(), 476);
}

// Builds the image by hand: a 12-byte tag, the payload length 84 in little-endian, a big-endian 1,
// 256 zero bytes and then the payload. parse() must return the 84 bytes followed by 01 00, 86 in
// all.
void TestModelConversion::dspCommonFormat()
{
    QByteArray common = "DS7FQZ-N5   ";
    appendInt32Le(common, 84);
    appendInt32Be(common, 1);
    common += QByteArray(256, '\0') + QByteArray(84, 'd');
    QzDspDataFile file;
    QCOMPARE(file.parse(common), 0);
    // The explicit length 2 is needed because the literal contains a zero byte, at which the
    // constructor would otherwise stop.
    QCOMPARE(file.data(), QByteArray(84, 'd') + QByteArray("\x01\x00", 2));
    QCOMPARE(file.formatFlag(), 0);

    QByteArray otherTag = common;
    otherTag.replace(0, 4, "DS8F");
    QCOMPARE(file.parse(otherTag), 3);
    QByteArray damaged = singleBodyImage("DS7", 0, 19, QByteArray(38, 'x'));
    damaged[40] = 'y';
    QCOMPARE(file.parse(damaged), 3);
}

void TestModelConversion::resourceTables_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lines");
    // The meaning depends on the path: the first UI number for a split table, the number of -1
    // targets for a compatibility map.
    QTest::addColumn<int>("first");
    QTest::newRow("q60 synth") << ":/q60/SynthOscSplits.txt" << 311 << 1;
    QTest::newRow("q60 PCM") << ":/q60/PcmOscSplits.txt" << 2158 << 326;
    QTest::newRow("q60 noise") << ":/q60/NoiseOscSplits.txt" << 14 << 312;
    QTest::newRow("q70 synth") << ":/q70/SynthOscSplits.txt" << 766 << 1;
    QTest::newRow("q70 PCM") << ":/q70/PcmOscSplits.txt" << 2046 << 781;
    QTest::newRow("q70 noise") << ":/q70/NoiseOscSplits.txt" << 14 << 767;
    // Maps: lines and "#N/A" targets.
    QTest::newRow("synth q60 to q70") << ":/compatibility/SynthOscSplitsq60toq70.csv" << 311 << 0;
    QTest::newRow("synth q70 to q60") << ":/compatibility/SynthOscSplitsq70toq60.csv" << 766 << 455;
    QTest::newRow("PCM q60 to q70") << ":/compatibility/PcmOscSplitsq60toq70.csv" << 2158 << 462;
    // The q70 PCM table has 2046 rows but this map only 1991 entries, so at least 55 listed waves
    // have no entry and take the route of the "listed but not mapped" case.
    QTest::newRow("PCM q70 to q60") << ":/compatibility/PcmOscSplitsq70toq60.csv" << 1991 << 333;
    QTest::newRow("noise q60 to q70") << ":/compatibility/NoiseOscSplitsq60toq70.csv" << 14 << 0;
    QTest::newRow("noise q70 to q60") << ":/compatibility/NoiseOscSplitsq70toq60.csv" << 14 << 0;
}

void TestModelConversion::resourceTables()
{
    QFETCH(QString, path);
    QFETCH(int, lines);
    QFETCH(int, first);
    if (path.startsWith(":/compatibility/")) {
        const QHash<uint, int> map = Synth::compatibilityMap(path);
        QCOMPARE(map.size(), lines);
        QCOMPARE(int(std::count(map.cbegin(), map.cend(), -1)), first);
        return;
    }
    const Synth::SplitTable t = Synth::splitTable(path);
    QCOMPARE(t.rows.size(), lines);
    QCOMPARE(t.defaultNumber, qint64(first));
    // With the row count already checked, finding each number in the range proves there are no
    // gaps and no strays: 14 rows from 312 must be exactly 312 to 325.
    for (uint ui = uint(first); ui < uint(first + lines); ++ui)
        QVERIFY(t.rows.contains(ui));
}

// A path that cannot be read yields an empty result and a default of -1, not an error, so callers
// have to cope with empty tables.
void TestModelConversion::unreadablePaths()
{
    QCOMPARE(Synth::splitTable(":/q60/Missing.txt").defaultNumber, qint64(-1));
    QVERIFY(Synth::splitTable(":/q60/Missing.txt").rows.isEmpty());
    QVERIFY(Synth::compatibilityMap(":/compatibility/Missing.csv").isEmpty());
}

void TestModelConversion::firstUseFromTwoThreads()
{
    const QString path = ":/q70/PcmOscSplits.txt";
    Synth::SplitTable a;
    Synth::SplitTable b;
    // Each thread writes only its own table, and both are joined before the tables are compared,
    // so splitTable() is the only thing the threads share.
    std::thread first([&] { a = Synth::splitTable(path); });
    std::thread second([&] { b = Synth::splitTable(path); });
    first.join();
    second.join();
    QCOMPARE(a.rows.size(), 2046);
    // Read once: both callers share the one parsed table.
    QVERIFY(a.rows.isSharedWith(b.rows));
}

// The guiless variant creates only a core application, so this test runs without a display.
QTEST_GUILESS_MAIN(TestModelConversion)
#include "tst_modelconversion.moc"
