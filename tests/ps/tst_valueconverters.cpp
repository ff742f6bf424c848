/*
 * Pins the arithmetic that turns 16-bit parameter values into positions or display numbers for the
 * editor's controls, and back again. Tables of rows fix the edges of each conversion: the centre,
 * the clamps, the sign wrap and input beyond 16 bits. Loops then run whole ranges through both
 * directions, since a pair can pass its rows and still disagree in between. Negative values are
 * stored in two's complement, so -512 appears as 0xFE00. The slider conversions rest on two lookup
 * tables, which are checked directly at the end.
 */
#include "centeredvalueconverter.h"
#include "coarsefineconverter.h"
#include "scaledpositionconverter.h"
#include "stepcoarsefineconverter.h"
#include "valueconversions.h"

#include <QTest>

#include <climits>

using namespace kez::ted::data;

class TestValueConverters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coarseFine_data();
    void coarseFine();
    void stepCoarseFine_data();
    void stepCoarseFine();
    void coarseFineRoundTrips();
    void centeredValue_data();
    void centeredValue();
    void scaledToValue_data();
    void scaledToValue();
    void scaledToPosition_data();
    void scaledToPosition();
    void scaledRoundTrip();
    void centered512ToHalf_data();
    void centered512ToHalf();
    void halfToCentered512_data();
    void halfToCentered512();
    void sliderPosToValue_data();
    void sliderPosToValue();
    void valueToSliderPos_data();
    void valueToSliderPos();
    void sliderRoundTrip();
    void sliderTables();
};

namespace {
void addSplitColumns()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<qint64>("coarse");
    QTest::addColumn<qint64>("fine");
}

void addSplitRow(int value, qint64 coarse, qint64 fine)
{
    // The row is named after its value in hex, so a failure report shows which value broke.
    QTest::addRow("0x%04x", value) << value << coarse << fine;
}

// Splits the row's value with `Converter` and joins the row's positions back.
template <typename Converter, typename ValueArgument>
void checkSplitAndJoin()
{
    QFETCH(int, value);
    QFETCH(qint64, coarse);
    QFETCH(qint64, fine);

    const Converter converter;
    // No row expects -1, so an output that split() leaves unset is noticed.
    qint64 splitCoarse = -1;
    qint64 splitFine = -1;
    converter.split(ValueArgument(value), &splitCoarse, &splitFine);
    QCOMPARE(splitCoarse, coarse);
    QCOMPARE(splitFine, fine);
    // The join uses the row's positions and not the split results, so each direction is tested by
    // itself. The result must be in 0 to 65535, never a negative number.
    QCOMPARE(converter.join(coarse, fine), qint64(value));
}
} // namespace

// The rows fit value = (coarse - 64) * 512 + (fine - 512), taken modulo 65536. For 0x0101 that is
// 512 - 255 = 257. A value halfway between two coarse steps stays on the lower one: 0x0100 gives
// 64 and 768.
void TestValueConverters::coarseFine_data()
{
    addSplitColumns();
    addSplitRow(0x0000, 64, 512);
    addSplitRow(0x0100, 64, 768);
    addSplitRow(0x0101, 65, 257);
    // Coarse ends at 127 and 1, so at the extremes fine takes up the rest: 63 * 512 + 511 = 32767
    // here, and -63 * 512 - 512 = -32768 in the next row.
    addSplitRow(0x7FFF, 127, 1023);
    addSplitRow(0x8000, 1, 0);
    addSplitRow(0xFFFF, 64, 511);
    addSplitRow(0x7E00, 127, 512);
    addSplitRow(0xFE00, 63, 512);
    addSplitRow(0xFF01, 64, 257);
}

void TestValueConverters::coarseFine()
{
    checkSplitAndJoin<CoarseFineConverter, uint>();
}

// Here the value counts as unsigned: value = coarse * 512 + (fine - 512). 0xFFFF is 128 * 512 - 1,
// hence 128 and 511. The halfway value goes to the upper step, unlike in the other converter:
// 0x0100 gives 1 and 256.
void TestValueConverters::stepCoarseFine_data()
{
    addSplitColumns();
    addSplitRow(0x0000, 0, 512);
    addSplitRow(0x0100, 1, 256);
    addSplitRow(0x8000, 64, 512);
    addSplitRow(0x8101, 65, 257);
    addSplitRow(0xFFFF, 128, 511);
    addSplitRow(0x7F00, 64, 256);
    addSplitRow(0x7EFF, 63, 767);
}

void TestValueConverters::stepCoarseFine()
{
    checkSplitAndJoin<StepCoarseFineConverter, int>();
}

void TestValueConverters::coarseFineRoundTrips()
{
    const CoarseFineConverter coarseFine;
    const StepCoarseFineConverter stepCoarseFine;
    // All 65536 values are tried, so each one must have a split that joins back to itself.
    for (int value = 0; value <= 0xFFFF; ++value) {
        qint64 coarse = 0;
        qint64 fine = 0;
        coarseFine.split(uint(value), &coarse, &fine);
        // These are the ranges of the two controls. The step converter keeps fine within 256 of
        // its centre, while this one may use the whole fine range at the ends.
        QVERIFY(coarse >= 1 && coarse <= 127 && fine >= 0 && fine <= 1023);
        // A plain comparison with QFAIL builds the message only on failure and names the value,
        // which QCOMPARE in a loop would not.
        if (coarseFine.join(coarse, fine) != value)
            QFAIL(qPrintable(QStringLiteral("coarse/fine 0x%1").arg(value, 4, 16)));
        stepCoarseFine.split(value, &coarse, &fine);
        QVERIFY(fine >= 256 && fine <= 768);
        if (stepCoarseFine.join(coarse, fine) != value)
            QFAIL(qPrintable(QStringLiteral("step coarse/fine 0x%1").arg(value, 4, 16)));
    }
}

// Display is raw + 512 with raw held at -512 or above. There is no upper clamp: 32767 gives 33279.
// Going back subtracts 512 and keeps 16 bits, so a clamped -513 comes back as 0xFE00, which is
// -512.
void TestValueConverters::centeredValue_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<qint64>("display");
    QTest::addColumn<qint64>("stored"); // fromDisplay(display)

    QTest::newRow("bottom") << -512 << qint64(0) << qint64(0xFE00);
    QTest::newRow("centre") << 0 << qint64(512) << qint64(0);
    QTest::newRow("top") << 511 << qint64(1023) << qint64(511);
    QTest::newRow("-513 clamped") << -513 << qint64(0) << qint64(0xFE00);
    QTest::newRow("-32768 clamped") << -32768 << qint64(0) << qint64(0xFE00);
    QTest::newRow("32767") << 32767 << qint64(33279) << qint64(32767);
}

void TestValueConverters::centeredValue()
{
    QFETCH(int, raw);
    QFETCH(qint64, display);
    QFETCH(qint64, stored);

    const CenteredValueConverter converter;
    QCOMPARE(converter.toDisplay(short(raw)), display);
    QCOMPARE(converter.fromDisplay(int(display)), stored);
}

// One position is worth 48: position 510 gives (510 - 256) * 48 = 12192. Results are unsigned
// 16-bit patterns, so position 0 gives -12288 as 0xD000. Positions outside 0 to 511 are clamped
// first.
void TestValueConverters::scaledToValue_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<uint>("value");

    QTest::newRow("0") << 0 << 0xD000u;
    QTest::newRow("-10 as 0") << -10 << 0xD000u;
    QTest::newRow("INT_MIN") << INT_MIN << 0xD000u;
    QTest::newRow("256") << 256 << 0u;
    QTest::newRow("510") << 510 << 12192u;
    // By the step rule 511 would give 255 * 48 = 12240. The last position gives 0x3000, which is
    // 12288, so that the control can reach full scale.
    QTest::newRow("511 full scale") << 511 << 0x3000u;
    QTest::newRow("INT_MAX") << INT_MAX << 0x3000u;
}

void TestValueConverters::scaledToValue()
{
    QFETCH(int, position);
    QFETCH(uint, value);
    QCOMPARE(ScaledPositionConverter().toValue(position), value);
}

void TestValueConverters::scaledToPosition_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");

    QTest::newRow("0x3000") << 0x3000 << 511;
    // 12240 is 255 steps above the centre, yet it reads as 510, not 511.
    QTest::newRow("12240") << 12240 << 510;
    QTest::newRow("100") << 100 << 258;
    QTest::newRow("-100") << -100 << 254;
    // The division rounds toward zero, so -47 still reads as the centre, and -100 / 48 = -2 gives
    // 254.
    QTest::newRow("-47") << -47 << 256;
    QTest::newRow("0xD000") << 0xD000 << 0;
    QTest::newRow("-12288") << -12288 << 0;
    QTest::newRow("0x7FFF") << 0x7FFF << 511;
    QTest::newRow("0x8000") << 0x8000 << 0;
    // Only the low 16 bits count, read as signed: 0x10064 is treated as 100, and 100 / 48 = 2
    // gives 258.
    QTest::newRow("low 16 bits only") << 0x10064 << 258;
}

void TestValueConverters::scaledToPosition()
{
    QFETCH(int, value);
    QFETCH(int, position);
    QCOMPARE(ScaledPositionConverter().toPosition(value), position);
}

void TestValueConverters::scaledRoundTrip()
{
    const ScaledPositionConverter converter;
    for (int position = 0; position <= 511; ++position)
        QCOMPARE(converter.toPosition(int(converter.toValue(position))), position);
}

// The low 16 bits are read as signed, clamped to -512 through 512, shifted up by 512 and halved.
// 0x7FFF becomes 512, then 1024, then position 512.
void TestValueConverters::centered512ToHalf_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<quint64>("position");

    QTest::newRow("0xFE00") << 0xFE00 << quint64(0);
    QTest::newRow("0") << 0 << quint64(256);
    QTest::newRow("0x0200") << 0x0200 << quint64(512);
    QTest::newRow("0x8000 clamped") << 0x8000 << quint64(0);
    QTest::newRow("0x7FFF clamped") << 0x7FFF << quint64(512);
    QTest::newRow("low 16 bits only") << 0x1FE00 << quint64(0);
}

void TestValueConverters::centered512ToHalf()
{
    QFETCH(int, stored);
    QFETCH(quint64, position);
    QCOMPARE(kez::ted::data::centered512ToHalf(stored), position);
}

// Up to 510 the result is (position - 256) * 2 in 16 bits. The rows above that fit the same
// formula plus 2, so 511 gives 0x0200 and 512 gives 0x0202. The input is not clamped: LLONG_MAX
// wraps round to 0xFE00.
void TestValueConverters::halfToCentered512_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<quint64>("stored");

    QTest::newRow("0") << qint64(0) << quint64(0xFE00);
    QTest::newRow("256") << qint64(256) << quint64(0);
    QTest::newRow("510") << qint64(510) << quint64(508);
    QTest::newRow("511 reaches the top") << qint64(511) << quint64(0x0200);
    QTest::newRow("512") << qint64(512) << quint64(0x0202);
    QTest::newRow("LLONG_MAX") << qint64(LLONG_MAX) << quint64(0xFE00);
}

void TestValueConverters::halfToCentered512()
{
    QFETCH(qint64, position);
    QFETCH(quint64, stored);
    QCOMPARE(kez::ted::data::halfToCentered512(position), stored);
}

void TestValueConverters::sliderPosToValue_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");

    // The two halves are not mirror images: 512 lies one above the middle of 0 to 1023, so +100
    // adds 511 while -100 takes away 512.
    QTest::newRow("0") << 0 << 512;
    QTest::newRow("+99") << 99 << 1018;
    QTest::newRow("+100") << 100 << 1023;
    QTest::newRow("-99") << -99 << 5;
    QTest::newRow("-100") << -100 << 0;
    QTest::newRow("+101 clamped") << 101 << 1023;
    QTest::newRow("-101 clamped") << -101 << 0;
    QTest::newRow("INT_MIN clamped") << INT_MIN << 0;
}

void TestValueConverters::sliderPosToValue()
{
    QFETCH(int, position);
    QFETCH(int, value);
    QCOMPARE(kez::ted::data::sliderPosToValue(position), value);
}

// Reading a value never gives -100 or 100. Value 0 comes back as -99 and 1023 as 99, though the
// slider accepts both outer positions as input.
void TestValueConverters::valueToSliderPos_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");

    QTest::newRow("0") << 0 << -99;
    QTest::newRow("512") << 512 << 0;
    QTest::newRow("1023") << 1023 << 99;
    QTest::newRow("937") << 937 << 83;
    QTest::newRow("938") << 938 << 84;
    QTest::newRow("-1 clamped") << -1 << -99;
    QTest::newRow("1024 clamped") << 1024 << 99;
    QTest::newRow("INT_MAX clamped") << INT_MAX << 99;
}

void TestValueConverters::valueToSliderPos()
{
    QFETCH(int, value);
    QFETCH(int, position);
    QCOMPARE(kez::ted::data::valueToSliderPos(value), position);
}

void TestValueConverters::sliderRoundTrip()
{
    // Only -99 to 99 can survive the trip, because the outer positions -100 and 100 read back as
    // -99 and 99.
    for (int position = -99; position <= 99; ++position)
        QCOMPARE(kez::ted::data::valueToSliderPos(kez::ted::data::sliderPosToValue(position)), position);
    // Apart from 937, a value reads as the smallest position whose value reaches it.
    for (int value = 0; value < 1024; ++value) {
        // 937 reads as 83, while the search below would stop at 84.
        if (value == 937)
            continue;
        int position = -99;
        // The search stops at 99 even if that position's value is still too small. 1023 therefore
        // gives 99, although sliderPosToValue(99) is only 1018.
        while (position < 99 && kez::ted::data::sliderPosToValue(position) < value)
            ++position;
        QCOMPARE(kez::ted::data::valueToSliderPos(value), position);
    }
}

// The tables use different offsets. kPositionOfValue holds the position plus 99, so its entry 99
// for value 512 means position 0. kValueOfPosition is indexed by the position plus 100, so
// position 0 is entry 100.
void TestValueConverters::sliderTables()
{
    using finetune::kPositionOfValue;
    using finetune::kValueOfPosition;
    // The lambda returns a result and leaves the check to its caller, since a QCOMPARE inside it
    // could end only the lambda and not the test.
    const auto positionsOf = [](int first, int last, int expected) {
        for (int value = first; value <= last; ++value) {
            if (kPositionOfValue[value] != expected)
                return false;
        }
        return true;
    };
    QVERIFY(positionsOf(0, 5, 0));
    QVERIFY(positionsOf(6, 10, 1));
    QCOMPARE(kPositionOfValue[11], 2);
    QCOMPARE(kPositionOfValue[128], 24);
    QCOMPARE(kPositionOfValue[512], 99);
    QCOMPARE(kPositionOfValue[936], 182);
    QCOMPARE(kPositionOfValue[937], 182);
    QCOMPARE(kPositionOfValue[938], 183);
    QCOMPARE(kPositionOfValue[1013], 197);
    QVERIFY(positionsOf(1014, 1023, 198));

    // These entries run from 0 to 16383, sixteen times finer than the slider's values. Entry 199
    // is 16302, and 16302 / 16 rounded down is the 1018 expected for position +99.
    QCOMPARE(kValueOfPosition[0], 0);
    QCOMPARE(kValueOfPosition[1], 82);
    QCOMPARE(kValueOfPosition[6], 492);
    QCOMPARE(kValueOfPosition[100], 8192);
    QCOMPARE(kValueOfPosition[199], 16302);
    QCOMPARE(kValueOfPosition[200], 16383);
}

QTEST_GUILESS_MAIN(TestValueConverters)
#include "tst_valueconverters.moc"
