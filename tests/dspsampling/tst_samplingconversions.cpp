/*
 * Checks the arithmetic that turns stored sampling parameters into editor values and back. Each
 * data-driven slot takes its rows from the function of the same name with _data appended and
 * fetches one row per run. The slots share no state, so each can run alone and in any order.
 */
#include "samplingfunctions.h"

#include <QTest>

using namespace kez::ted::gui;

// The pure conversions the DSP and sampling editors share: pans, wave points
// and the set numbers of user-sampling tones.
class TestSamplingConversions : public QObject
{
    Q_OBJECT
private slots:
    void stereoPanSplit_data();
    void stereoPanSplit();
    void panRoundTrip();
    void channelPansUnclamped();
    void wavePoints_data();
    void wavePoints();
    void toneNumbers_data();
    void toneNumbers();
};

void TestSamplingConversions::stereoPanSplit_data()
{
    QTest::addColumn<uint>("pan");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The two pans together amount to pan + 64. The right one fills first while the left rests at
    // 0, until it is full at pan 63; from 64 on the left takes the rest, so 127 gives 64 and 127.
    QTest::newRow("hard left") << 0u << 0 << 64;
    QTest::newRow("63") << 63u << 0 << 127;
    QTest::newRow("centre") << 64u << 1 << 127;
    QTest::newRow("hard right") << 127u << 64 << 127;
}

void TestSamplingConversions::stereoPanSplit()
{
    QFETCH(uint, pan);
    QFETCH(int, left);
    QFETCH(int, right);
    int l = -1;
    int r = -1;
    stereoPanToChannelPans(pan, &l, &r);
    QCOMPARE(l, left);
    QCOMPARE(r, right);
    QCOMPARE(channelPansToStereoPan(left, right), int(pan));
}

void TestSamplingConversions::panRoundTrip()
{
    for (uint pan = 0; pan <= 127; ++pan) {
        int left = -1;
        int right = -1;
        stereoPanToChannelPans(pan, &left, &right);
        QVERIFY2(left >= 0 && left <= 127 && right >= 0 && right <= 127, qPrintable(QString::number(pan)));
        QCOMPARE(channelPansToStereoPan(left, right), int(pan));
    }
}

void TestSamplingConversions::channelPansUnclamped()
{
    // No pan splits into these pairs, and the result is not held to 0..127: 0 + 0 - 64 = -64 and
    // 127 + 127 - 64 = 190.
    QCOMPARE(channelPansToStereoPan(0, 0), -64);
    QCOMPARE(channelPansToStereoPan(127, 127), 190);
}

void TestSamplingConversions::wavePoints_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<uint>("stored");
    QTest::addColumn<uint>("point");
    QTest::addColumn<bool>("stores"); // the point is stored back as exactly this value
    // A start or end value is twice the point plus 4, and values below 4 read as point 0. Point 0
    // goes back as 4, so of 0 to 5 only 4 survives the trip.
    for (uint stored = 0; stored <= 5; ++stored)
        QTest::addRow("start, stored %u", stored) << false << stored << 0u << (stored == 4);
    QTest::newRow("start, stored 6") << false << 6u << 1u << true;
    QTest::newRow("end, stored 7 rounds down") << false << 7u << 1u << false;
    // For a loop the same reckoning fits the value shifted down by 8 bits: 0x0600 gives 6, and (6
    // - 4) / 2 = 1.
    QTest::newRow("loop, stored 0x0600") << true << 0x0600u << 1u << true;
    QTest::newRow("loop, stored 0x0400") << true << 0x0400u << 0u << true;
    QTest::newRow("loop, stored 0x03ff") << true << 0x03ffu << 0u << false;
    QTest::newRow("loop, low byte ignored") << true << 0x06ffu << 1u << false;
    QTest::newRow("start, large") << false << 200004u << 100000u << true;
}

void TestSamplingConversions::wavePoints()
{
    QFETCH(bool, loop);
    QFETCH(uint, stored);
    QFETCH(uint, point);
    QFETCH(bool, stores);
    QCOMPARE(wavePointFromParameter(loop, stored), point);
    QCOMPARE(wavePointToParameter(loop, int(point)) == stored, stores);
}

void TestSamplingConversions::toneNumbers_data()
{
    QTest::addColumn<uint>("tone");
    QTest::addColumn<bool>("sampling");
    QTest::newRow("0") << 0u << false;
    QTest::newRow("625") << 625u << false;
    QTest::newRow("626") << 626u << true;
    QTest::newRow("627") << 627u << true;
    QTest::newRow("628") << 628u << true;
    QTest::newRow("629") << 629u << false;
    QTest::newRow("largest") << 0xffffffffu << false;
}

void TestSamplingConversions::toneNumbers()
{
    QFETCH(uint, tone);
    QFETCH(bool, sampling);
    QCOMPARE(isSamplingToneNumber(tone), sampling);
    QCOMPARE(samplingNumberOfToneNumber(tone), ushort(sampling ? 1 : 0));
    QCOMPARE(waveParamNumberOfToneNumber(tone), ushort(sampling ? 10 : 0));
}

QTEST_GUILESS_MAIN(TestSamplingConversions)
#include "tst_samplingconversions.moc"
