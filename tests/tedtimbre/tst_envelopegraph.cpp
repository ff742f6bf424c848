/*
 * Tests the envelope timing arithmetic first, then the graph widget that draws envelopes with it.
 * Fixed rows and a recomputation in Python pin the level, rate and duration functions; the widget
 * tests then use those same functions to predict where a segment lies on screen. GraphHost sets
 * the steps, renders the curve area and updates the scroll range, in that order, because the total
 * duration read afterwards comes from the rendering. Zoom enters through the ratio fader as pixels
 * per second and scrolling is counted in pixels, so seconds times zoom gives the expected
 * positions.
 */
#include "envelopetiming.h"
#include "grabpicture.h"
#include "pythonrunner.h"
#include "simplefader.h"
#include "tvaenvelopegraph.h"
#include "tvaenvelopegraphhruler.h"
#include "tvaenvelopegraphmain.h"
#include "tvaenvelopegraphvruler.h"
#include "wheelevent.h"

#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <climits>
#include <cmath>

using namespace kez::ted::gui;

namespace {

using Steps = QList<TvaEnvelopeGraphBase::Step>;

// Fill colour standing for "nothing was painted here". It separates an empty envelope, which
// leaves the curve area untouched, from a single step, which turns it white. The curve must not
// use this colour, or allPixels would take painting for no painting.
const QColor Sentinel(0, 255, 0);

// The envelope durations recomputed from their description, by Python's own
// arithmetic: one line per (from level, to level, rate) argument triple.
const char *const EnvelopeJudgeScript = R"(
import math, sys
def amplitude(level):
    group = (level >> 11) & 7
    if group: n, m = (group + 2) % 8, (level >> 7) & 15
    elif (level >> 10) & 1: n, m = 2, (level >> 6) & 15
    else: n, m = (level >> 9) & 1, (level >> 5) & 15
    return [0, 256, 528, 1072, 2160, 4336, 8688, 17392][n] + m * [16, 16, 32, 64, 128, 256, 512, 1024][n]
def code(n, m): return (n << 4) | (m or 1)
def rising(r):
    h = (r >> 6) & 15
    if h == 15: return 0xFF
    if h: return code(h + 1, (r >> 2) & 15)
    return code((r >> 5) & 1, (r >> 1) & 15)
def falling(r):
    h = (r >> 6) & 15
    if h >= 14: return 0xFF
    if h: return code(h + 2, (r >> 2) & 15)
    if (r >> 5) & 1: return code(2, (r >> 1) & 15)
    return code((r >> 4) & 1, r & 15)
def increment(c):
    n, m = c >> 4, c & 15
    if n < 2: return m + 16 * n
    p = 2 ** (n - 1)
    return (m + 16) * p + p - 1
def decay(c):
    n, m = c >> 4, c & 15
    return 4 * m * 2.0 ** -21 if n == 0 else 2.0 ** (n + 1) * (m + 16) * 2.0 ** -21
def seconds(a, b, r):
    if a <= b: return (b - a) * 256 / (increment(rising(r)) * 42819)
    q = b / a if b else (32767 // a) / 4096
    return math.log(q) / math.log(1 - decay(falling(r)) / 16) / 42819
args = [int(x) for x in sys.argv[1:]]
for i in range(0, len(args), 3):
    print(repr(seconds(amplitude(args[i]), amplitude(args[i + 1]), args[i + 2])))
)";

// Empty render flags leave out the window background and the children, which QWidget::render draws
// by default. Only the widget's own paint event then touches the image, so the sentinel survives
// wherever that event draws nothing. The paint event also refreshes totalSeconds().
QImage renderUnpainted(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Sentinel);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// An image without pixels passes too, so the widget needs a real size for the answer to mean
// anything.
bool allPixels(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != color)
                return false;
        }
    }
    return true;
}

// Searches the whole column because the caller knows which segment crosses it but not at what
// height.
bool columnHas(const QImage &image, int x, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == color)
            return true;
    }
    return false;
}

// A graph as an envelope window holds it, shown offscreen.
struct GraphHost
{
    // Held by value; the pointers returned by the functions below belong to its child tree and die
    // with it.
    TvaEnvelopeGraph graph;

    GraphHost()
    {
        graph.resize(620, 260);
        graph.show();
    }
    // Children are found by object name and type. Renaming one in the widget makes its lookup
    // return null, which the tests dereference unchecked.
    TvaEnvelopeGraphMain *main() const { return graph.findChild<TvaEnvelopeGraphMain *>(QStringLiteral("main")); }
    SimpleFader *ratio() const { return graph.findChild<SimpleFader *>(QStringLiteral("ratio")); }
    QScrollBar *scrollBar() const { return graph.findChild<QScrollBar *>(QStringLiteral("horizontalScrollBar")); }
    // The steps, a painting of the curve area, and the scroll range updated
    // from it.
    QImage paint(const Steps &steps)
    {
        // The rendering has to come between the other two calls: it works out the total duration
        // of the new steps, and the scroll range is that duration times the zoom. Updating the
        // range first would use the total of the previous steps.
        graph.setSteps(steps);
        const QImage image = renderUnpainted(main());
        graph.updateScrollRange();
        return image;
    }
};

// Full-scale falls and rises at the slowest rate: about 5,476 s in all.
const Steps SlowSteps = {{12287, 0}, {0, 0}, {12287, 0}, {0, 0}, {12287, 0}, {0, 0}, {12287, 0}};

} // namespace

class TestEnvelopeGraph : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conversions_data();
    void conversions();
    void durations_data();
    void durations();
    void durationsAgreeWithPython();
    void curveArea();
    void segmentColours();
    void ticks();
    void zoomAndScroll();
    void farMagnification();
};

void TestEnvelopeGraph::conversions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<uint>("argument");
    QTest::addColumn<uint>("result");

    // The rows sit on the edges of the formulas. Level 12287 is group 5, step 15: 17392 + 15 *
    // 1024 = 32752, the largest amplitude. Level 12288 enters group 6 and starts again at 0, and
    // 16384 gives 0 because its bit lies above the group bits. Rates 0 and 1 both rise with code
    // 0x01, since a low nibble of 0 is raised to 1. Falling rate 832 gives 0xF1 and 896 already
    // the ceiling 0xFF.
    const struct { const char *function; uint argument; uint result; } rows[] = {
            {"amplitude", 0, 0},          {"amplitude", 511, 240},       {"amplitude", 512, 256},
            {"amplitude", 2048, 1072},    {"amplitude", 12287, 32752},   {"amplitude", 12288, 0},
            {"amplitude", 14336, 256},    {"amplitude", 16384, 0},       {"amplitude", 0xFFFFFFFF, 496},
            {"rising", 0, 0x01},          {"rising", 1, 0x01},           {"rising", 2, 0x01},
            {"rising", 32, 0x11},         {"rising", 64, 0x21},          {"rising", 959, 0xFF},
            {"rising", 0xFFFFFFFF, 0xFF}, {"falling", 16, 0x11},         {"falling", 32, 0x21},
            {"falling", 64, 0x31},        {"falling", 832, 0xF1}, {"falling", 896, 0xFF},
            {"falling", 1023, 0xFF},      {"falling", 0, 0x01},          {"increment", 0x01, 1},
            {"increment", 0x11, 17},      {"increment", 0x21, 35},       {"increment", 0xFF, 524287},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s %u", row.function, row.argument)
                << QString::fromLatin1(row.function) << row.argument << row.result;
    }
}

void TestEnvelopeGraph::conversions()
{
    QFETCH(QString, function);
    QFETCH(uint, argument);
    QFETCH(uint, result);
    // The final branch takes whatever name is left, so a newly tested function needs a branch of
    // its own before it; otherwise its rows would be run through riseIncrement.
    if (function == QLatin1String("amplitude"))
        QCOMPARE(levelToAmplitude(argument), result);
    else if (function == QLatin1String("rising"))
        QCOMPARE(risingRateCode(argument), result);
    else if (function == QLatin1String("falling"))
        QCOMPARE(fallingRateCode(argument), result);
    else
        QCOMPARE(riseIncrement(argument), result);
}

void TestEnvelopeGraph::durations_data()
{
    QTest::addColumn<uint>("from");
    QTest::addColumn<uint>("to");
    QTest::addColumn<uint>("rate");
    QTest::addColumn<double>("seconds");

    // A rise is linear: 32752 * 256 / (1 * 42819) = 195.8129 s at increment 1. A fall is
    // exponential and cannot reach 0 by a ratio, so a target of 0 uses (32767 / 32752, whole part
    // 1) / 4096 instead: ln(1/4096) / ln(1 - 2^-23) / 42819 = 1629.52 s.
    QTest::newRow("slowest rise") << 0u << 32752u << 0u << 195.8129;
    QTest::newRow("fastest rise") << 0u << 32752u << 1023u << 0.00037348;
    QTest::newRow("slowest fall") << 32752u << 0u << 0u << 1629.521;
    QTest::newRow("fastest fall") << 32752u << 0u << 1023u << 0.0031102;
    QTest::newRow("equal, slowest") << 1072u << 1072u << 0u << 0.0;
    QTest::newRow("equal, fastest") << 32752u << 32752u << 1023u << 0.0;
}

void TestEnvelopeGraph::durations()
{
    QFETCH(uint, from);
    QFETCH(uint, to);
    QFETCH(uint, rate);
    QFETCH(double, seconds);
    const double computed = segmentSeconds(from, to, rate);
    // Zero is compared on its own because the relative error below divides by the expected value.
    if (seconds == 0.0)
        QCOMPARE(computed, 0.0);
    else
        QVERIFY2(std::abs(computed / seconds - 1.0) < 1e-4, qPrintable(QString::number(computed, 'g', 12)));
    // These constants do not depend on the row. Code 0xFF gives 2^16 * 31 * 2^-21 = 31/32 =
    // 0.96875, and code 0x01 gives 4 * 2^-21 = 2^-19.
    QCOMPARE(amplitudeToFraction(32752), 32752 / 32767.0);
    QCOMPARE(decayCoefficient(0xFF), 0.96875);
    QCOMPARE(decayCoefficient(0x01), std::ldexp(1.0, -19));
}

void TestEnvelopeGraph::durationsAgreeWithPython()
{
    // Neighbours such as 31 and 32, 511 and 512 or 895 and 896 straddle points where the formulas
    // change. The 10 * 10 * 12 = 1200 triples also cover equal levels and falls to 0.
    const QList<uint> levels = {0, 31, 32, 511, 512, 1500, 2048, 5000, 9000, 12287};
    const QList<uint> rates = {0, 1, 17, 33, 63, 64, 500, 895, 896, 959, 960, 1023};
    QStringList arguments;
    QList<double> computed;
    for (uint from : levels) {
        for (uint to : levels) {
            for (uint rate : rates) {
                // Both lists grow in step: triple i fills arguments 3 * i to 3 * i + 2 and its
                // duration is computed.at(i). The script answers in the same order, which is what
                // lets the lines be compared by index.
                arguments << QString::number(from) << QString::number(to) << QString::number(rate);
                computed << segmentSeconds(levelToAmplitude(from), levelToAmplitude(to), rate);
            }
        }
    }
    const QString answer = runPython(QString::fromLatin1(EnvelopeJudgeScript), arguments);
    if (answer == QLatin1String("skip"))
        QSKIP("no Python 3 to recompute the durations");
    const QStringList lines = answer.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), computed.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double expected = lines.at(i).toDouble();
        // The tolerance is relative, one part in 10^9. For an expected 0 the floor leaves 1e-21,
        // so equal levels must in practice give exactly 0.
        const double tolerance = 1e-9 * std::max(1e-12, std::abs(expected));
        QVERIFY2(std::abs(computed.at(i) - expected) <= tolerance,
                 qPrintable(QStringLiteral("%1 %2 %3: %4, Python %5")
                                    .arg(arguments.at(3 * i), arguments.at(3 * i + 1), arguments.at(3 * i + 2))
                                    .arg(computed.at(i), 0, 'g', 15)
                                    .arg(lines.at(i))));
    }
}

void TestEnvelopeGraph::curveArea()
{
    GraphHost host;
    QVERIFY(host.graph.steps().isEmpty());
    QVERIFY(allPixels(host.paint({}), Sentinel));
    // No steps report -1, while a single step below reports 0: it has a level but no segment to
    // last.
    QCOMPARE(host.main()->totalSeconds(), -1.0);

    // A maximum of 99 is planted so that the 0 checked below must have been written by the update,
    // not left from the start.
    host.scrollBar()->setMaximum(99);
    QVERIFY(allPixels(host.paint({{6000, 300}}), Qt::white));
    QCOMPARE(host.main()->totalSeconds(), 0.0);
    QCOMPARE(host.scrollBar()->maximum(), 0);

    // Levels beyond full scale wrap and still paint.
    host.paint({{16383, 1023}, {0xFFFFF, 0x7FFFFFFF}, {-1, -1}});
    QVERIFY(host.main()->totalSeconds() >= 0.0);
}

void TestEnvelopeGraph::segmentColours()
{
    GraphHost host;
    // Seven steps make six segments. The first step only supplies the starting level; the rate of
    // a later step times the segment that leads to it, so its own rate of 0 has no effect.
    const Steps steps = {{0, 0}, {12287, 700}, {6000, 700}, {10000, 700}, {2000, 700}, {8000, 700}, {4000, 700}};
    host.paint(steps);
    const double total = host.main()->totalSeconds();
    QVERIFY(total > 0.02);
    const int width = host.main()->width();
    const int height = host.main()->height();
    // The first painting supplies the total, the second draws at this zoom. Truncating the
    // quotient keeps the curve's end at or left of width - 20, so the pixel at width - 2 checked
    // at the end lies beyond the curve.
    host.ratio()->setValue(quint64((width - 20) / total));
    const double perSecond = host.graph.pixelsPerSecond();
    const QImage image = host.paint(steps);

    double start = 0;
    for (int i = 0; i + 1 < steps.size(); ++i) {
        const uint from = levelToAmplitude(uint(steps.at(i).level));
        const uint to = levelToAmplitude(uint(steps.at(i + 1).level));
        const double end = start + segmentSeconds(from, to, uint(steps.at(i + 1).rate));
        // The probe is the midpoint of the straight line between the segment's ends. For the first
        // segment, 0 to 32752, the fraction is 16376 / 32767, about 0.4998; it is subtracted from
        // the height because y grows downwards.
        const double midFraction = (amplitudeToFraction(from) + amplitudeToFraction(to)) / 2;
        const QPoint mid(int(perSecond * (start + end) / 2), int(height - midFraction * height));
        QCOMPARE(image.pixelColor(mid), TvaEnvelopeGraphMain::segmentPalette().at(size_t(i)));
        start = end;
    }
    QCOMPARE(image.pixelColor(width - 2, height / 2), QColor(Qt::white));
    // The six segments use palette entries 0 to 5, so the seventh is checked directly.
    QCOMPARE(TvaEnvelopeGraphMain::segmentPalette().at(6), QColor(Qt::darkYellow));
    QVERIFY(!tedtest::saveGrab(host.graph, QStringLiteral("envelopegraph")).isEmpty());
}

void TestEnvelopeGraph::ticks()
{
    using Tick = TvaEnvelopeGraphHRuler::Tick;
    // Ticks lie 50 pixels apart at any zoom; at 500 pixels per second that is 0.1 s.
    const QList<Tick> unscrolled = TvaEnvelopeGraphHRuler::ticks(0, 500, 120);
    QCOMPARE(unscrolled, (QList<Tick>{{0, "0.000"}, {50, "0.100"}, {100, "0.200"}}));
    // A tick's x is its pixel position minus the offset. With an offset of 120 the list starts at
    // 50 - 120 = -70, left of the visible area, and ends at 200 - 120 = 80.
    const QList<Tick> scrolled = TvaEnvelopeGraphHRuler::ticks(120, 500, 100);
    QCOMPARE(scrolled, (QList<Tick>{{-70, "0.100"}, {-20, "0.200"}, {30, "0.300"}, {80, "0.400"}}));
    QCOMPARE(TvaEnvelopeGraphHRuler::ticks(100, 500, 0).first(), (Tick{-100, "0.000"}));

    // Far out, the first tick is found directly.
    const QList<Tick> far = TvaEnvelopeGraphHRuler::ticks(INT_MAX, 1000000, 600);
    // Fourteen ticks run from -97 in steps of 50 to 553; the next would be at 603, past the width
    // of 600.
    QCOMPARE(far.size(), 14);
    QCOMPARE(far.first().x, -97);
    QCOMPARE(far.first().label, QString::number((qint64(INT_MAX) - 97) / 1e6, 'f', 3));
    QVERIFY(far.last().x <= 600);

    const QList<int> levels = TvaEnvelopeGraphVRuler::ticks(200);
    // Ten ticks at tenths of the height, rounded down: for height 15 the second is 1.5, giving 1,
    // and the last 13.5, giving 13. The bottom edge gets none.
    QCOMPARE(levels, (QList<int>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180}));
    QCOMPARE(TvaEnvelopeGraphVRuler::ticks(15), (QList<int>{0, 1, 3, 4, 6, 7, 9, 10, 12, 13}));

    // The time ruler paints its ticks: white at 0 and 50, grey between.
    GraphHost host;
    auto *ruler = host.graph.findChild<TvaEnvelopeGraphHRuler *>(QStringLiteral("horzRuler"));
    QCOMPARE(ruler->height(), 15);
    const QImage image = ruler->grab().toImage();
    QCOMPARE(image.pixelColor(50, 3), QColor(Qt::white));
    QCOMPARE(image.pixelColor(47, 12), QColor(Qt::darkGray));
}

void TestEnvelopeGraph::zoomAndScroll()
{
    GraphHost host;
    QCOMPARE(host.ratio()->value(), quint64(500));
    QCOMPARE(host.ratio()->findChild<QLineEdit *>()->text(), QStringLiteral("500"));
    QCOMPARE(host.graph.pixelsPerSecond(), 500u);
    QCOMPARE(host.graph.scrollOffset(), 0);
    QCOMPARE(host.graph.minimumSize(), QSize(100, 100));

    // The envelope lasts about 0.22 s, nearly all of it the fall, so the scroll maximum is 110 at
    // 500 pixels per second and 112 at 510.
    const Steps steps = {{0, 0}, {12287, 900}, {0, 500}};
    host.paint(steps);
    const double total = host.main()->totalSeconds();
    QCOMPARE(host.scrollBar()->maximum(), int(total * 500));
    QCOMPARE(host.scrollBar()->pageStep(), host.main()->width());

    qztest::sendWheel(host.ratio(), 120);
    QCOMPARE(host.ratio()->value(), quint64(510));
    QCOMPARE(host.graph.pixelsPerSecond(), 510u);
    // No painting happens between the wheel step and this check: a zoom change recomputes the
    // range from the total already known.
    QCOMPARE(host.scrollBar()->maximum(), int(total * 510));

    // The scroll position stays in pixels until the maximum drops below it.
    host.scrollBar()->setValue(host.scrollBar()->maximum());
    const int end = host.graph.scrollOffset();
    QCOMPARE(end, int(total * 510));
    // Zoom 1000 raises the maximum to 220, so the offset of 112 stays. Zoom 10 lowers it to 2, and
    // the offset is pulled down with it.
    host.ratio()->setValue(1000);
    QCOMPARE(host.graph.scrollOffset(), end);
    host.ratio()->setValue(10);
    QCOMPARE(host.graph.scrollOffset(), int(total * 10));
}

void TestEnvelopeGraph::farMagnification()
{
    GraphHost host;
    host.ratio()->setValue(TvaEnvelopeGraph::MaxPixelsPerSecond);
    QImage image = host.paint(SlowSteps);
    QVERIFY(host.main()->totalSeconds() > 5000);
    // About 5,476 s at 1,000,000 pixels per second exceeds what an int can hold, so the maximum is
    // held at INT_MAX and the last part of the envelope lies out of scrolling reach.
    QCOMPARE(host.scrollBar()->maximum(), INT_MAX);
    // The visible width is less than a millisecond at this zoom, far shorter than a segment, so
    // the middle column stands for the whole picture: black for the first segment, dark green for
    // the third.
    const int middle = image.width() / 2;
    QVERIFY(columnHas(image, middle, Qt::black));

    // At the end, INT_MAX pixels = 2147.48 s: the third segment, a fall from
    // full scale that started at 1825.33 s.
    host.scrollBar()->setValue(INT_MAX);
    QCOMPARE(host.graph.scrollOffset(), INT_MAX);
    image = renderUnpainted(host.main());
    QVERIFY(columnHas(image, middle, Qt::darkGreen));
    QVERIFY(!columnHas(image, middle, Qt::black));
    QVERIFY(!tedtest::saveGrab(host.graph, QStringLiteral("envelopegraph-far")).isEmpty());
}

QTEST_MAIN(TestEnvelopeGraph)
#include "tst_envelopegraph.moc"
