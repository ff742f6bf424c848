/*
 * Checks the key geometry of KeySplitView and the colours it paints, mostly by rendering the view
 * into an image and reading single pixels. Each test gets a new 750 by 100 view, and the fixed
 * pixel positions depend on that size. keyHighs lists the last note of each range, and a range
 * starts on the note after the previous one's end.
 */
#include "keysplitview.h"

#include <QImage>
#include <QTest>

using kez::ted::gui::KeySplitView;

namespace {

// Lines are recognised by this exact value. It is one step away from pure black, so black pixels
// are not counted as lines.
constexpr QRgb Pen = qRgb(0, 0, 1);
// Black keys end at row 59 in this view, so row 80 crosses white keys alone while row 30 cuts
// through both kinds.
constexpr int BelowBlackKeys = 80;
constexpr int ThroughBlackKeys = 30;

QImage rendered(KeySplitView &view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before the view paints on it.
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

int penPixelsInRow(const QImage &image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += image.pixel(x, y) == Pen;
    return count;
}

// Where a white note's key shows below the black keys.
QPoint belowBlackKeys(const KeySplitView &view, int note)
{
    return QPoint(view.keyRect(note).center().x(), BelowBlackKeys);
}

} // namespace

class TestKeySplitView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void keyNumbers_data();
    void keyNumbers();
    void keyRects_data();
    void keyRects();
    void rangeColorHues();
    void bareKeyboard();
    void tints_data();
    void tints();
    void rangeEndingOnTopNoteStopsTheLoop();

private:
    std::unique_ptr<KeySplitView> m_view;
};

void TestKeySplitView::init()
{
    m_view = std::make_unique<KeySplitView>();
    // White keys are numbered 0 to 74, so a width of 750 makes each one exactly 10 pixels wide.
    m_view->resize(750, 100);
}

void TestKeySplitView::keyNumbers_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<bool>("white");
    QTest::addColumn<int>("whiteNumber");
    QTest::addColumn<int>("blackNumber");
    QTest::newRow("C0") << 0 << true << 0 << -1;
    QTest::newRow("C#0") << 1 << false << -1 << 0;
    QTest::newRow("E0") << 4 << true << 2 << -1;
    QTest::newRow("B0") << 11 << true << 6 << -1;
    // Note 60 starts octave 5, so 5 * 7 = 35 white and 5 * 5 = 25 black keys lie below it. Note
    // 127 is 10 * 12 + 7, which gives white key 10 * 7 + 4 = 74.
    QTest::newRow("C5") << 60 << true << 35 << -1;
    QTest::newRow("C#5") << 61 << false << -1 << 25;
    QTest::newRow("G10") << 127 << true << 74 << -1;
    QTest::newRow("below the keyboard") << -1 << false << -1 << -1;
    QTest::newRow("above the keyboard") << 128 << false << -1 << -1;
}

void TestKeySplitView::keyNumbers()
{
    QFETCH(int, note);
    QFETCH(bool, white);
    QFETCH(int, whiteNumber);
    QFETCH(int, blackNumber);
    QCOMPARE(KeySplitView::isWhiteKey(note), white);
    // isBlackKey() is expected to be the plain opposite of isWhiteKey(), so -1 and 128 answer true
    // here although their blackKeyNumber() is -1. Check the number, too, before using such a note.
    QCOMPARE(KeySplitView::isBlackKey(note), !white);
    QCOMPARE(KeySplitView::whiteKeyNumber(note), whiteNumber);
    QCOMPARE(KeySplitView::blackKeyNumber(note), blackNumber);
}

void TestKeySplitView::keyRects_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<QRect>("rect");
    // A QRect built from two points includes both corners: 0 to 9 is 10 pixels wide, and the black
    // key from 6 to 12 is 7.
    QTest::newRow("C0") << 0 << QRect(QPoint(0, 0), QPoint(9, 99));
    QTest::newRow("C#0") << 1 << QRect(QPoint(6, 0), QPoint(12, 59));
    QTest::newRow("G10") << 127 << QRect(QPoint(740, 0), QPoint(749, 99));
}

void TestKeySplitView::keyRects()
{
    QFETCH(int, note);
    QFETCH(QRect, rect);
    QCOMPARE(m_view->keyRect(note), rect);
}

void TestKeySplitView::rangeColorHues()
{
    // Hues follow (i % 3) * 120 + (i / 3) * 22.5, with i / 3 as whole-number division and the
    // fraction dropped at the end. Index 4 gives 120 + 22.5 = 142.
    const QList<int> hues{0, 120, 240, 22, 142, 262, 45, 165, 285, 67, 187, 307, 90, 210, 330, 112};
    const QList<QColor> &colors = KeySplitView::rangeColors();
    QCOMPARE(colors.size(), hues.size());
    for (int i = 0; i < hues.size(); ++i) {
        QCOMPARE(colors.at(i).hue(), hues.at(i));
        QCOMPARE(colors.at(i).saturation(), 255);
        QCOMPARE(colors.at(i).value(), 255);
        QCOMPARE(colors.at(i).alpha(), 255);
    }
}

void TestKeySplitView::bareKeyboard()
{
    const QImage image = rendered(*m_view);
    for (int x = 10; x <= 740; x += 10) {
        QCOMPARE(image.pixel(x, BelowBlackKeys), Pen);
        QCOMPARE(image.pixel(x + 5, BelowBlackKeys), qRgb(255, 255, 255));
    }
    // Each black key adds its two edges and hides the border line under it.
    QCOMPARE(penPixelsInRow(image, ThroughBlackKeys), penPixelsInRow(image, BelowBlackKeys) + 53);
}

void TestKeySplitView::tints_data()
{
    QTest::addColumn<QList<int>>("keyHighs");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("hue");
    // QTest runs data functions before init(), so m_view may still be null here and a local view
    // of the same size supplies the key positions.
    KeySplitView view;
    view.resize(750, 100);
    QList<int> sixNotesEach;
    for (int i = 0; i < 20; ++i)
        sixNotesEach.append(6 * i + 5);
    QTest::newRow("first range on a white key") << QList<int>{60, 127} << belowBlackKeys(view, 60) << 0;
    QTest::newRow("black key over the previous range's key")
        << QList<int>{60, 127} << QPoint(view.keyRect(61).left() + 1, ThroughBlackKeys) << 120;
    QTest::newRow("second range") << QList<int>{60, 127} << belowBlackKeys(view, 100) << 120;
    // The second range would run from 41 to 40. It paints nothing but still uses up hue 120, so
    // the third range gets 240.
    QTest::newRow("empty range skips its colour") << QList<int>{40, 40, 127} << belowBlackKeys(view, 100) << 240;
    QTest::newRow("range 16 takes colour 0") << sixNotesEach << belowBlackKeys(view, 100) << 0;
}

void TestKeySplitView::tints()
{
    QFETCH(QList<int>, keyHighs);
    QFETCH(QPoint, at);
    QFETCH(int, hue);
    m_view->keyHighs = keyHighs;
    const QColor color = rendered(*m_view).pixelColor(at);
    QVERIFY2(qAbs(color.hue() - hue) <= 2, qPrintable(QString("hue %1").arg(color.hue())));
    // QColor gives hue -1 for greys and white, which would pass the check above when hue 0 is
    // expected. The saturation check rejects such untinted pixels.
    QVERIFY(color.saturation() > 100);
}

void TestKeySplitView::rangeEndingOnTopNoteStopsTheLoop()
{
    // The first range already reaches the top note, so the entry 50 after it must be ignored. Any
    // clearly saturated pixel near hue 120, the second range's colour, would show that it was
    // painted.
    m_view->keyHighs = {127, 50};
    const QImage image = rendered(*m_view);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            QVERIFY(color.saturation() < 100 || qAbs(color.hue() - 120) > 10);
        }
    }
}

QTEST_MAIN(TestKeySplitView)
#include "tst_keysplitview.moc"
