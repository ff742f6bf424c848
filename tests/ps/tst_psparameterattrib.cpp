/*
 * Checks the attribute tables of the parameters: for a category and an id, PsGetParameterAttrib
 * has to give a record with element count, bit width, value range, default, display offset and
 * block sizes. Chosen records are compared field by field, ids outside the tables must give an
 * empty record, and a walk over the categories holds the records against general rules and fixed
 * totals. In that walk the name of an id decides whether it counts as used or vacant. The tests
 * share only constant data, so none depends on another having run.
 */
#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psparametername.h"

#include <QMap>
#include <QTest>

using namespace kez::dman::sysex;

// QFETCH and addColumn carry values through Qt's meta-type system, which needs this for a whole
// record to be a column of a data table.
Q_DECLARE_METATYPE(PsParameterAttrib)

namespace {

PsParameterAttrib attrib(quint16 elements, quint8 bits, quint32 min, quint32 max, quint32 def,
                         quint32 offset = 0, PsBlockSizes blocks = {})
{
    // The arguments follow the order elements, bits, min, max, default, offset, blocks. A row such
    // as attrib(1, 7, 0, 24, 2, 0, {16}) therefore has to spell out the offset 0 before it can
    // give block sizes.
    PsParameterAttrib record;
    record.elementCount = elements;
    record.bitWidth = bits;
    record.min = min;
    record.max = max;
    record.defaultValue = def;
    record.displayOffset = offset;
    record.blockSizes = blocks;
    return record;
}

// Table size, values of a whole set and, where fixed, how many ids use each bit width.
struct CategoryFacts
{
    int size;
    // Sum over the named ids of element count times block combinations. LcdController has 280: 279
    // for the elements of id 0 and 1 for id 1.
    int keys;
    // Maps a bit width to the number of named ids using it; an empty map means the widths are not
    // compared. For Patch the counts add up to 106, while the table size is 205, because vacant
    // ids are left out.
    QMap<int, int> widths;
};

const QMap<int, CategoryFacts> &categoryFacts()
{
    static const QMap<int, CategoryFacts> facts = {
        {PS::System, {70, 155, {}}},
        {PS::Patch, {205, 535, {{1, 32}, {2, 2}, {4, 5}, {7, 45}, {8, 18}, {10, 2}, {14, 2}}}},
        {PS::Tone, {19, 59, {}}},
        {PS::Piano, {25, 4124, {{1, 2}, {4, 2}, {7, 15}, {8, 4}, {14, 1}, {16, 1}}}},
        {PS::Melody, {35, 70, {{1, 2}, {4, 2}, {7, 27}, {8, 3}, {14, 1}}}},
        {PS::Drum, {23, 1934, {{1, 1}, {2, 1}, {4, 3}, {7, 14}, {8, 3}, {14, 1}}}},
        {PS::Drawbar, {8, 16, {}}},
        {PS::LayerTone, {35, 132, {{1, 2}, {4, 2}, {5, 1}, {7, 16}, {8, 11}, {16, 3}}}},
        {PS::Synth, {103, 453, {{1, 10}, {2, 2}, {3, 2}, {4, 4}, {7, 75}, {8, 6}, {10, 1}, {16, 3}}}},
        {PS::Sampling, {48, 327, {{1, 4}, {4, 2}, {7, 33}, {8, 3}, {16, 2}, {32, 4}}}},
        {PS::Split, {34, 302, {{1, 1}, {2, 3}, {4, 2}, {7, 16}, {8, 4}, {10, 3}, {14, 3}, {16, 2}}}},
        {PS::Inst, {21, 49, {{1, 1}, {2, 1}, {4, 2}, {7, 8}, {8, 1}, {10, 3}, {14, 3}, {16, 2}}}},
        {PS::WaveParam, {16, 34, {{1, 1}, {3, 2}, {4, 2}, {7, 1}, {8, 1}, {10, 1}, {16, 5}, {24, 2}, {32, 1}}}},
        {PS::WaveData, {3, 3, {}}},
        {PS::Fxu, {1, 19, {}}},
        {PS::Keyscanner, {6, 516, {}}},
        {PS::ScaleTune, {3, 25, {}}},
        {PS::Dsp, {9, 34, {}}},
        {PS::All, {2, 2, {}}},
        {PS::Sequence, {2, 2, {}}},
        {PS::Registration, {2, 2, {}}},
        {PS::Rhythm, {3, 18, {}}},
        {PS::MusicPreset, {3, 14, {}}},
        {PS::StepSeq, {3, 18, {}}},
        {PS::StepSeqChain, {3, 18, {}}},
        {PS::ArpeggioDir, {3, 18, {}}},
        {PS::PhraseDir, {3, 18, {}}},
        {PS::Spec, {83, 83, {{1, 16}, {2, 3}, {3, 1}, {4, 4}, {5, 1}, {7, 22}, {8, 30}, {10, 2}, {14, 2}, {16, 2}}}},
        {PS::LcdController, {2, 280, {}}},
    };
    return facts;
}

bool maxFitsWidth(const PsParameterAttrib &record)
{
    // Shifting a 32-bit value by 32 is undefined in C++, so that width is answered before the
    // shift; any quint32 fits it anyway. For 7 bits the limit is 128: a maximum of 127 fits and
    // 128 does not.
    return record.bitWidth >= 32 || record.max < (quint32(1) << record.bitWidth);
}

// Default-constructed record, which look-ups outside the tables are expected to equal.
const PsParameterAttrib Fallback;
// Filler expected at an unnamed id inside a table. Its width of 0 keeps it apart from named
// records, which need at least 1, and its single element keeps it apart from Fallback, which has
// none.
const PsParameterAttrib Vacant = attrib(1, 0, 0, 1, 0);

} // namespace

class TestPsParameterAttrib : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tellingRecords_data();
    void tellingRecords();
    void outOfRangeGivesFallback_data();
    void outOfRangeGivesFallback();
    void tableSizes();
    void copyIsIndependent();
    void invariants();
    void lfoGroupIsShared();
};

void TestPsParameterAttrib::tellingRecords_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("id");
    QTest::addColumn<PsParameterAttrib>("expected");
    QTest::newRow("tone name") << 3 << 7 << attrib(16, 7, 0, 127, 32);
    QTest::newRow("system vacant") << 0 << 41 << Vacant;
    QTest::newRow("system current ps name") << 0 << 33 << attrib(16, 8, 0, 127, 32);
    // 14 bits hold at most 16383, yet the maximum is 65535. This is one of the two records that
    // invariants() expects to exceed their width.
    QTest::newRow("system max ps number") << 0 << 35 << attrib(1, 14, 0, 65535, 0);
    QTest::newRow("system 32-bit") << 0 << 31 << attrib(1, 32, 0, 4294967295u, 0);
    QTest::newRow("scaletune blocks") << 18 << 0 << attrib(1, 16, 32256, 33279, 32768, 0, {12});
    QTest::newRow("keyscanner curve") << 17 << 4 << attrib(256, 8, 0, 255, 128);
    QTest::newRow("lcd screen") << 48 << 0 << attrib(279, 8, 0, 255, 0);
    QTest::newRow("directory name") << 36 << 0 << attrib(16, 7, 32, 127, 32);
    QTest::newRow("directory address") << 40 << 1 << attrib(1, 32, 0, 16777215, 0);
    QTest::newRow("dsp panel switch") << 19 << 5 << attrib(1, 4, 0, 8, 0, 0, {2});
    // Three block levels give 2 * 128 * 4 = 1024 combinations, so this one id supplies 1024 of the
    // 4124 keys of Piano.
    QTest::newRow("piano key split") << 4 << 7 << attrib(1, 7, 0, 127, 127, 0, {2, 128, 4});
    QTest::newRow("spec tune") << 42 << 4 << attrib(1, 10, 267, 771, 512, 512);
    // The maximum of 128 is one more than 7 bits can hold; this is the second record that
    // invariants() expects to be too wide.
    QTest::newRow("patch knob param") << 2 << 152 << attrib(1, 7, 0, 128, 0, 0, {4});
    QTest::newRow("patch bend range") << 2 << 113 << attrib(1, 7, 0, 24, 2, 0, {16});
    QTest::newRow("patch tempo") << 2 << 160 << attrib(1, 8, 30, 255, 120);
    QTest::newRow("patch midi in") << 2 << 201 << attrib(1, 7, 0, 16, 1, 1, {16});
    QTest::newRow("drum split number") << 6 << 8 << attrib(1, 14, 0, 16383, 0, 0, {128, 4});
    QTest::newRow("layertone touch") << 8 << 12 << attrib(1, 8, 0, 255, 191, 128, {6});
    QTest::newRow("layertone lock") << 8 << 20 << attrib(3, 1, 0, 1, 0);
    QTest::newRow("synth lfo depth") << 9 << 8 << attrib(2, 7, 0, 127, 64, 64, {6});
    QTest::newRow("synth controller") << 9 << 102 << attrib(1, 8, 0, 255, 255, 128, {8});
    QTest::newRow("synth clock") << 9 << 97 << attrib(1, 7, 0, 17, 0, 0, {2});
    QTest::newRow("sampling key follow") << 10 << 7 << attrib(1, 8, 0, 255, 192, 128, {10});
    QTest::newRow("sampling crest point") << 10 << 27 << attrib(1, 32, 0, 4294967295u, 0, 0, {10});
    QTest::newRow("sampling crest value") << 10 << 30 << attrib(1, 32, 0, 4294967295u, 0, 0, {10});
    QTest::newRow("split env level") << 12 << 30 << attrib(1, 14, 0, 16383, 0, 0, {4, 7});
    QTest::newRow("inst env rate") << 13 << 20 << attrib(1, 10, 0, 1023, 0, 0, {1, 7});
    QTest::newRow("waveparam rate") << 14 << 0 << attrib(1, 16, 0, 65535, 46875);
    QTest::newRow("waveparam loop top") << 14 << 12 << attrib(1, 32, 0, 4294967295u, 0, 0, {2});
}

void TestPsParameterAttrib::tellingRecords()
{
    QFETCH(int, category);
    QFETCH(int, id);
    QFETCH(PsParameterAttrib, expected);
    const PsParameterAttrib &record = PsGetParameterAttrib(PS::Category(category), id);
    // Comparing the fields one at a time lets a failure report the field and both values, which a
    // single comparison of whole records would not.
    QCOMPARE(record.elementCount, expected.elementCount);
    QCOMPARE(record.bitWidth, expected.bitWidth);
    QCOMPARE(record.min, expected.min);
    QCOMPARE(record.max, expected.max);
    QCOMPARE(record.defaultValue, expected.defaultValue);
    QCOMPARE(record.displayOffset, expected.displayOffset);
    QCOMPARE(record.blockSizes.toVector(), expected.blockSizes.toVector());
    // Compares addresses, not contents: the look-up must return a reference into the category's
    // own table. Returning a copy would pass the checks above and fail here.
    QCOMPARE(&PsGetCategoryInfo(PS::Category(category)).attribs[id], &record);
}

void TestPsParameterAttrib::outOfRangeGivesFallback_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("id");
    QTest::newRow("no category") << 1 << 0;
    QTest::newRow("category none") << 49 << 0;
    QTest::newRow("negative category") << -1 << 0;
    QTest::newRow("large category") << 200 << 0;
    QTest::newRow("negative id") << 0 << -1;
    // System has 70 records with ids 0 to 69, so 70 is the first id beyond the table. The Patch
    // and Fxu rows probe the same edge for a long table and for a table with one record.
    QTest::newRow("id at table size") << 0 << 70;
    QTest::newRow("id past patch table") << 2 << 205;
    QTest::newRow("id past fxu table") << 16 << 1;
    QTest::newRow("huge id") << 3 << (1 << 30);
}

void TestPsParameterAttrib::outOfRangeGivesFallback()
{
    QFETCH(int, category);
    QFETCH(int, id);
    const PsParameterAttrib &record = PsGetParameterAttrib(PS::Category(category), id);
    QVERIFY(record == Fallback);
    // Fallback follows whatever the default constructor sets, so the comparison above would still
    // pass if those defaults changed. These two checks fix the values themselves: no elements and
    // no block levels.
    QCOMPARE(record.elementCount, quint16(0));
    QVERIFY(record.blockSizes.isEmpty());
}

void TestPsParameterAttrib::tableSizes()
{
    int total = 0;
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos())
        total += PsGetParameterTableSize(info.category);
    QCOMPARE(total, 773);
    QCOMPARE(PsGetParameterTableSize(PS::Patch), 205);
    // The category numbers have gaps; 11 belongs to none, and its table size has to be 0.
    QCOMPARE(PsGetParameterTableSize(PS::Category(11)), 0);
}

void TestPsParameterAttrib::copyIsIndependent()
{
    const PsParameterAttrib &table = PsGetParameterAttrib(PS::Tone, 7);
    PsParameterAttrib copy = table;
    // Changing the copy must leave the table at 127, as the record behind the reference is shared
    // by later look-ups.
    copy.max = 200;
    QCOMPARE(table.max, 127u);
    QVERIFY(copy != table);
}

void TestPsParameterAttrib::invariants()
{
    const QList<PsCategoryInfo> infos = PsGetAllCategoryInfos();
    // Equal sizes here, together with the contains() check for each category below, catch a
    // category that is added or dropped on one side.
    QCOMPARE(infos.size(), categoryFacts().size());
    int records = 0;
    int named = 0;
    for (const PsCategoryInfo &info : infos) {
        const QByteArray where = info.name.toLatin1();
        QVERIFY2(categoryFacts().contains(info.category), where);
        const CategoryFacts &facts = categoryFacts()[info.category];
        QCOMPARE(PsGetParameterTableSize(info.category), facts.size);
        QMap<int, int> widths;
        int keys = 0;
        for (int id = 0; id < facts.size; ++id) {
            const PsParameterAttrib &r = PsGetParameterAttrib(info.category, id);
            const QString name = PsGetParameterName(info.category, id);
            const QByteArray what = where + ' ' + QByteArray::number(id) + ' ' + name.toLatin1();
            ++records;
            if (name.isEmpty()) {
                // An id without a name must hold exactly the filler record. It counts towards the
                // records but adds nothing to the widths or the keys.
                QVERIFY2(r == Vacant, what);
                continue;
            }
            ++named;
            QVERIFY2(r.bitWidth >= 1 && r.bitWidth <= 32, what);
            QVERIFY2(r.elementCount >= 1, what);
            QVERIFY2(r.min <= r.defaultValue && r.defaultValue <= r.max, what);
            // A display offset of 0 is always allowed; any other has to lie within the value
            // range, as 512 does within 267 to 771 for the Spec record at id 4.
            QVERIFY2(r.displayOffset == 0 || (r.min <= r.displayOffset && r.displayOffset <= r.max), what);
            const bool wider = name == "SYSTEM_MAX_PS_NUMBER" || name == "PATCH_ETC_KNOB_PARAM";
            // Works in both directions: the two listed names must exceed their width and every
            // other name must fit. Correcting a maximum in the table therefore means changing this
            // list as well.
            QVERIFY2(maxFitsWidth(r) != wider, what);
            ++widths[r.bitWidth];
            // A parameter without block levels counts as one combination. The Drum record at id 8
            // has one element and blocks {128, 4}, so it adds 512 keys.
            keys += r.elementCount * r.blockSizes.combinations();
        }
        QCOMPARE(keys, facts.keys);
        if (!facts.widths.isEmpty())
            QCOMPARE(widths, facts.widths);
    }
    QCOMPARE(records, 773);
    // The 106 records without a name are 7 in System and 99 in Patch, which leaves 667 of 773.
    QCOMPARE(named, 667);
}

void TestPsParameterAttrib::lfoGroupIsShared()
{
    // Each pair gives the category and the id at which its run of 14 LFO parameters starts.
    const QList<QPair<PS::Category, int>> groups = {
        {PS::Piano, 11}, {PS::Melody, 9}, {PS::Drum, 9}, {PS::LayerTone, 21}, {PS::Sampling, 31}};
    for (const auto &[category, first] : groups) {
        const QString prefix = PsGetCategoryInfo(category).name.toUpper() + "_LFO_";
        for (int i = 0; i < 14; ++i) {
            const QString piano = PsGetParameterName(PS::Piano, 11 + i);
            // Cutting the category's prefix leaves the part to be compared:
            // PIANO_LFO_LFO_AMP_AFTER_DEPTH becomes LFO_AMP_AFTER_DEPTH.
            QCOMPARE(PsGetParameterName(category, first + i).mid(prefix.size()),
                     piano.mid(QStringLiteral("PIANO_LFO_").size()));
            QVERIFY(PsGetParameterAttrib(category, first + i) == PsGetParameterAttrib(PS::Piano, 11 + i));
        }
        // The last id of the run has to be inside the table. Drum just meets this: 9 + 13 = 22 in
        // a table of 23.
        QCOMPARE(PsGetParameterTableSize(category) > first + 13, true);
    }
    // The loop compares the groups with Piano's and would accept a mistake made in all of them.
    // This name and the record below tie the Piano group to fixed values.
    QCOMPARE(PsGetParameterName(PS::Piano, 24), QStringLiteral("PIANO_LFO_LFO_AMP_AFTER_DEPTH"));
    QVERIFY(PsGetParameterAttrib(PS::Piano, 15) == attrib(1, 8, 0, 255, 128, 128));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPsParameterAttrib)
#include "tst_psparameterattrib.moc"
