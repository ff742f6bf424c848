#include "tvaenvelopesimplegraph.h"

#include <QImage>
#include <QLineF>
#include <QTest>

#include <memory>

using kez::ted::gui::TvaEnvelopeGraphBase;
using kez::ted::gui::TvaEnvelopeSimpleGraph;
using Step = TvaEnvelopeGraphBase::Step;
using StepList = QList<Step>;
using PointList = QList<QPointF>;

namespace {

// A colour the graph never paints: whatever still shows it was left undrawn.
constexpr QRgb Sentinel = qRgb(0, 255, 0);
constexpr QRgb Background = TvaEnvelopeSimpleGraph::backgroundColor;
constexpr QRgb Curve = TvaEnvelopeSimpleGraph::curveColor;
constexpr QRgb CenterLine = TvaEnvelopeSimpleGraph::centerLineColor;
// Sample points closer than this to a point's centre lie inside its dot.
constexpr double InsideDot = 4.5;
// Along a segment, samples closer than this to either end may touch a dot.
constexpr double ClearOfDots = 9.0;

StepList steps(const QList<int> &levels, const QList<int> &rates)
{
    StepList list;
    for (int i = 0; i < levels.size(); ++i)
        list.append({levels.at(i), rates.at(i)});
    return list;
}

// An envelope as the synthesizer windows hand it over: attack, decay to the
// sustain level, and two release stages, every point apart from the others.
StepList typicalEnvelope()
{
    return steps({1500, 11000, 7000, 4000, 1500}, {1023, 600, 500, 500, 400});
}

bool sameSteps(const StepList &a, const StepList &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Step &x, const Step &y) {
        return x.level == y.level && x.rate == y.rate;
    });
}

// Renders the graph alone, without the window background, over the sentinel.
QImage rendered(QWidget &graph)
{
    QImage image(graph.size(), QImage::Format_RGB32);
    image.fill(Sentinel);
    graph.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QPoint pixelOf(QPointF at)
{
    return QPoint(qFloor(at.x()), qFloor(at.y()));
}

QRgb pixelAt(const QImage &image, QPointF at)
{
    return image.pixel(pixelOf(at));
}

// A filled dot centred on `centre`: every sample within the dot's radius, in
// eight directions, that falls inside the image shows the curve colour. A
// line of the curve alone, 4 pixels wide, covers at most two of them.
bool dotAt(const QImage &image, QPointF centre)
{
    for (int direction = 0; direction < 8; ++direction) {
        const QPointF sample = centre + QLineF::fromPolar(InsideDot, 45.0 * direction).p2();
        if (image.valid(pixelOf(sample)) && pixelAt(image, sample) != Curve)
            return false;
    }
    return true;
}

// The number of separate dots: pixels whose whole 7 x 7 neighbourhood, as far
// as it lies in the image, shows the curve colour lie inside a dot (a line is
// too thin for that, even along an edge), counted as connected areas.
int dotCount(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    auto isCore = [&](int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (image.valid(px, py) && image.pixel(px, py) != Curve)
                    return false;
            }
        return true;
    };
    QList<bool> core(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            core[y * w + x] = isCore(x, y);
    int count = 0;
    for (int start = 0; start < w * h; ++start) {
        if (!core.at(start))
            continue;
        ++count;
        QList<int> open{start};
        core[start] = false;
        while (!open.isEmpty()) {
            const int at = open.takeLast();
            const int x = at % w;
            const int y = at / w;
            for (const QPoint &d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const int nx = x + d.x();
                const int ny = y + d.y();
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && core.at(ny * w + nx)) {
                    core[ny * w + nx] = false;
                    open.append(ny * w + nx);
                }
            }
        }
    }
    return count;
}

bool anyPixel(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y)) == colour)
                return true;
    return false;
}

// The colours along the middle of a segment, clear of the dots at its ends.
QList<QRgb> alongSegment(const QImage &image, QPointF from, QPointF to)
{
    const QLineF line(from, to);
    QList<QRgb> colours;
    for (double d = ClearOfDots; d <= line.length() - ClearOfDots; d += 0.5)
        colours.append(pixelAt(image, line.pointAt(d / line.length())));
    return colours;
}

double yOfLevel(int level, int height)
{
    return double(TvaEnvelopeSimpleGraph::MaxLevel - level) * height / TvaEnvelopeSimpleGraph::MaxLevel;
}

// Counts its paintings, to see when the graph repaints by itself.
class CountingGraph : public TvaEnvelopeSimpleGraph
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        TvaEnvelopeSimpleGraph::paintEvent(event);
    }
};

} // namespace

class TestTvaEnvelopeSimpleGraph : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnOrNot_data();
    void drawnOrNot();
    void zeroSizePaintsWithoutFault_data();
    void zeroSizePaintsWithoutFault();
    void geometry_data();
    void geometry();
    void plateauDotted();
    void centerLineOnlyInPitchMode();
    void outOfRangeStepsClamped();
    void ownerDrawsThroughBase();
};

void TestTvaEnvelopeSimpleGraph::drawnOrNot_data()
{
    QTest::addColumn<StepList>("steps");
    QTest::addColumn<int>("dots"); // -1: nothing drawn

    const StepList five = typicalEnvelope();
    QTest::newRow("none") << StepList() << -1;
    QTest::newRow("four") << five.mid(0, 4) << -1;
    QTest::newRow("five") << five << 6;
    QTest::newRow("seven") << steps({1500, 11000, 7000, 4000, 2500, 6000, 1500}, {1023, 600, 500, 500, 500, 500, 500})
                           << 8;
}

void TestTvaEnvelopeSimpleGraph::drawnOrNot()
{
    QFETCH(StepList, steps);
    QFETCH(int, dots);
    TvaEnvelopeSimpleGraph graph;
    graph.resize(400, 150);
    graph.setSteps(steps);
    const QImage image = rendered(graph);

    if (dots < 0) {
        QImage untouched(image.size(), image.format());
        untouched.fill(Sentinel);
        QCOMPARE(image, untouched);
        return;
    }
    QVERIFY(!anyPixel(image, Sentinel));
    QCOMPARE(image.pixel(image.width() - 1, 0), Background);
    QCOMPARE(dotCount(image), dots);
}

void TestTvaEnvelopeSimpleGraph::zeroSizePaintsWithoutFault_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("no width") << QSize(0, 150);
    QTest::newRow("no height") << QSize(400, 0);
    QTest::newRow("neither") << QSize(0, 0);
}

void TestTvaEnvelopeSimpleGraph::zeroSizePaintsWithoutFault()
{
    QFETCH(QSize, size);
    QWidget window;
    window.resize(420, 170);
    TvaEnvelopeSimpleGraph graph(&window);
    graph.setGeometry(QRect(QPoint(10, 10), size));
    graph.setSteps(typicalEnvelope());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    graph.pitchMode = true;
    graph.update();
    QImage image(420, 170, QImage::Format_RGB32);
    image.fill(Sentinel);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(!anyPixel(image, Curve));
    QVERIFY(!anyPixel(image, Background));
}

void TestTvaEnvelopeSimpleGraph::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<StepList>("steps");
    QTest::addColumn<PointList>("centres");

    // Full scale at the top edge, level 0 at the bottom edge; a first rate of
    // 1023 and every other rate 0 spread the points a fifth apart, the
    // plateau's end included.
    QTest::newRow("edges, full fifths")
        << QSize(400, 150) << steps({0, 12287, 12287, 0, 0}, {1023, 0, 0, 0, 0})
        << PointList{{0, 150}, {80, 0}, {160, 0}, {240, 0}, {320, 150}, {400, 150}};
    QTest::newRow("mid levels, full fifths")
        << QSize(250, 100) << steps({3000, 9000, 6000, 2000, 5000}, {1023, 0, 0, 0, 0})
        << PointList{{0, yOfLevel(3000, 100)},   {50, yOfLevel(9000, 100)},  {100, yOfLevel(6000, 100)},
                     {150, yOfLevel(6000, 100)}, {200, yOfLevel(2000, 100)}, {250, yOfLevel(5000, 100)}};
    // Every rate 1023: no segment has a length; only the plateau does.
    QTest::newRow("no lengths")
        << QSize(400, 150) << steps({0, 12287, 6000, 3000, 0}, {1023, 1023, 1023, 1023, 1023})
        << PointList{{0, 150}, {0, 0}, {0, yOfLevel(6000, 150)}, {80, yOfLevel(6000, 150)},
                     {80, yOfLevel(3000, 150)}, {80, 150}};
    QTest::newRow("no lengths, other size")
        << QSize(600, 200) << steps({12287, 0, 12287, 9000, 12287}, {1023, 1023, 1023, 1023, 1023})
        << PointList{{0, 0}, {0, 200}, {0, 0}, {120, 0}, {120, yOfLevel(9000, 200)}, {120, 0}};
    // Half-length segments: (1023 - 511) / 1023 of a fifth each.
    const double half = 80.0 * 512 / 1023;
    QTest::newRow("half lengths")
        << QSize(400, 150) << steps({0, 12287, 6000, 3000, 0}, {1023, 511, 511, 511, 511})
        << PointList{{0, 150}, {half, 0}, {2 * half, yOfLevel(6000, 150)}, {2 * half + 80, yOfLevel(6000, 150)},
                     {3 * half + 80, yOfLevel(3000, 150)}, {4 * half + 80, 150}};
}

void TestTvaEnvelopeSimpleGraph::geometry()
{
    QFETCH(QSize, size);
    QFETCH(StepList, steps);
    QFETCH(PointList, centres);
    TvaEnvelopeSimpleGraph graph;
    graph.resize(size);
    graph.setSteps(steps);
    const QImage image = rendered(graph);
    for (const QPointF &centre : centres)
        QVERIFY2(dotAt(image, centre), qPrintable(QStringLiteral("no dot at %1, %2").arg(centre.x()).arg(centre.y())));
    // The check tells a dot from a line: halfway along the last segment there is none.
    QVERIFY(!dotAt(image, (centres.at(4) + centres.at(5)) / 2));
}

void TestTvaEnvelopeSimpleGraph::plateauDotted()
{
    TvaEnvelopeSimpleGraph graph;
    graph.resize(400, 150);
    // Every segment a full fifth, so that each has room between its dots.
    graph.setSteps(steps({0, 12287, 6000, 3000, 0}, {1023, 0, 0, 0, 0}));
    const QImage image = rendered(graph);
    const PointList points{{0, 150}, {80, 0}, {160, yOfLevel(6000, 150)}, {240, yOfLevel(6000, 150)},
                           {320, yOfLevel(3000, 150)}, {400, 150}};
    for (int i = 0; i + 1 < points.size(); ++i) {
        const QList<QRgb> colours = alongSegment(image, points.at(i), points.at(i + 1));
        QVERIFY(!colours.isEmpty());
        if (i == 2) {
            QVERIFY2(colours.contains(Background), "the plateau shows no gaps");
            QVERIFY2(colours.contains(Curve), "the plateau is not drawn");
        } else {
            QVERIFY2(!colours.contains(Background), qPrintable(QStringLiteral("segment %1 has gaps").arg(i)));
            QCOMPARE(colours.count(Curve), colours.size());
        }
    }
}

void TestTvaEnvelopeSimpleGraph::centerLineOnlyInPitchMode()
{
    TvaEnvelopeSimpleGraph graph;
    graph.resize(400, 150);
    graph.setSteps(typicalEnvelope());
    const QImage plain = rendered(graph);
    graph.pitchMode = true;
    const QImage pitch = rendered(graph);

    // Right of the curve's end, where nothing else is drawn.
    for (int x = 360; x < 400; x += 13) {
        for (int y : {74, 75}) {
            QCOMPARE(plain.pixel(x, y), Background);
            const QRgb colour = pitch.pixel(x, y);
            // Antialiased, the one-pixel line at y = 75 is spread over the rows on both sides of it.
            QVERIFY(qBlue(colour) > qBlue(Background) && qBlue(colour) <= qBlue(CenterLine));
            QVERIFY(qRed(colour) > qRed(Background) && qRed(colour) <= qRed(CenterLine));
        }
        QCOMPARE(pitch.pixel(x, 72), Background);
        QCOMPARE(pitch.pixel(x, 77), Background);
    }
}

void TestTvaEnvelopeSimpleGraph::outOfRangeStepsClamped()
{
    const StepList wild = steps({-5, 99999, 6000, -5, 99999}, {5000, -1, 5000, -1, 300});
    const StepList clamped = steps({0, 12287, 6000, 0, 12287}, {1023, 0, 1023, 0, 300});
    TvaEnvelopeSimpleGraph graph;
    graph.resize(400, 150);
    graph.setSteps(clamped);
    const QImage expected = rendered(graph);
    graph.setSteps(wild);
    QCOMPARE(rendered(graph), expected);
    // The kept list is the one given.
    QVERIFY(sameSteps(graph.steps(), wild));
}

void TestTvaEnvelopeSimpleGraph::ownerDrawsThroughBase()
{
    auto counting = std::make_unique<CountingGraph>();
    CountingGraph &graph = *counting;
    std::unique_ptr<TvaEnvelopeGraphBase> owner = std::move(counting);
    graph.resize(400, 150);
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    QTRY_VERIFY(graph.paints > 0);
    graph.paints = 0;

    // Handing over the steps alone repaints.
    owner->setSteps(typicalEnvelope());
    QVERIFY(sameSteps(graph.steps(), typicalEnvelope()));
    QTRY_VERIFY(graph.paints > 0);
    const QImage drawn = rendered(graph);
    QCOMPARE(dotCount(drawn), 6);

    owner->setPixelsPerSecond(12345);
    owner->setScrollOffset(-300);
    QCOMPARE(rendered(graph), drawn);
    owner->setPixelsPerSecond(1);
    owner->setScrollOffset(5000);
    QCOMPARE(rendered(graph), drawn);
}

QTEST_MAIN(TestTvaEnvelopeSimpleGraph)
#include "tst_tvaenvelopesimplegraph.moc"
