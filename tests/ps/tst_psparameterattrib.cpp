#include "pscategoryinfo.h"
#include "psparameterattrib.h"

#include <QTest>

using namespace kez::dman::sysex;

Q_DECLARE_METATYPE(PsParameterAttrib)

namespace {

PsParameterAttrib attrib(quint16 elements, quint8 bits, quint32 min, quint32 max, quint32 def,
                         quint32 offset = 0, PsBlockSizes blocks = {})
{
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

const PsParameterAttrib Fallback;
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
};

void TestPsParameterAttrib::tellingRecords_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("id");
    QTest::addColumn<PsParameterAttrib>("expected");
    QTest::newRow("tone name") << 3 << 7 << attrib(16, 7, 0, 127, 32);
    QTest::newRow("system vacant") << 0 << 41 << Vacant;
    QTest::newRow("system current ps name") << 0 << 33 << attrib(16, 8, 0, 127, 32);
    QTest::newRow("system max ps number") << 0 << 35 << attrib(1, 14, 0, 65535, 0);
    QTest::newRow("system 32-bit") << 0 << 31 << attrib(1, 32, 0, 4294967295u, 0);
    QTest::newRow("scaletune blocks") << 18 << 0 << attrib(1, 16, 32256, 33279, 32768, 0, {12});
    QTest::newRow("keyscanner curve") << 17 << 4 << attrib(256, 8, 0, 255, 128);
    QTest::newRow("lcd screen") << 48 << 0 << attrib(279, 8, 0, 255, 0);
    QTest::newRow("directory name") << 36 << 0 << attrib(16, 7, 32, 127, 32);
    QTest::newRow("directory address") << 40 << 1 << attrib(1, 32, 0, 16777215, 0);
    QTest::newRow("dsp panel switch") << 19 << 5 << attrib(1, 4, 0, 8, 0, 0, {2});
}

void TestPsParameterAttrib::tellingRecords()
{
    QFETCH(int, category);
    QFETCH(int, id);
    QFETCH(PsParameterAttrib, expected);
    const PsParameterAttrib &record = PsGetParameterAttrib(PS::Category(category), id);
    QCOMPARE(record.elementCount, expected.elementCount);
    QCOMPARE(record.bitWidth, expected.bitWidth);
    QCOMPARE(record.min, expected.min);
    QCOMPARE(record.max, expected.max);
    QCOMPARE(record.defaultValue, expected.defaultValue);
    QCOMPARE(record.displayOffset, expected.displayOffset);
    QCOMPARE(record.blockSizes.toVector(), expected.blockSizes.toVector());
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
    QCOMPARE(PsGetParameterTableSize(PS::Category(11)), 0);
}

void TestPsParameterAttrib::copyIsIndependent()
{
    const PsParameterAttrib &table = PsGetParameterAttrib(PS::Tone, 7);
    PsParameterAttrib copy = table;
    copy.max = 200;
    QCOMPARE(table.max, 127u);
    QVERIFY(copy != table);
}

QTEST_GUILESS_MAIN(TestPsParameterAttrib)
#include "tst_psparameterattrib.moc"
