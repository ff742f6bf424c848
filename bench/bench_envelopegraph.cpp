#include "benchoffscreen.h"
#include "simplefader.h"
#include "tvaenvelopegraph.h"
#include "tvaenvelopesimplegraph.h"

#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTest>

using kez::ted::gui::SimpleFader;
using kez::ted::gui::TvaEnvelopeGraph;
using kez::ted::gui::TvaEnvelopeGraphBase;
using kez::ted::gui::TvaEnvelopeSimpleGraph;

// A full repaint of an envelope drawing, rendered into an image: what every
// change of an envelope parameter costs its window.
class BenchEnvelopeGraph : public QObject
{
    Q_OBJECT
public:
    static void initMain() { benchOffscreenByDefault(); }

private Q_SLOTS:
    void simpleGraphRepaint()
    {
        TvaEnvelopeSimpleGraph graph;
        graph.resize(600, 200);
        graph.pitchMode = true;
        graph.setSteps({{1500, 1023}, {11000, 600}, {7000, 500}, {4000, 500}, {1500, 400}});
        m_simpleMicroseconds = microsecondsPerRepaint(graph);
    }

    // The zoomable graph (curve area and both rulers) at the highest
    // magnification with seven long steps, scrolled to the start and to the
    // far end of its range.
    void zoomableGraphRepaint_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("scroll 0") << false;
        QTest::newRow("far end") << true;
    }

    void zoomableGraphRepaint()
    {
        QFETCH(bool, atEnd);
        TvaEnvelopeGraph graph;
        graph.resize(600, 260);
        graph.show();
        graph.setSteps({{12287, 0}, {0, 0}, {12287, 0}, {0, 0}, {12287, 0}, {0, 0}, {12287, 0}});
        auto *ratio = graph.findChild<SimpleFader *>(QStringLiteral("ratio"));
        auto *scrollBar = graph.findChild<QScrollBar *>(QStringLiteral("horizontalScrollBar"));
        // A first painting gives the curve's end, and so the scroll range.
        QImage first(graph.size(), QImage::Format_ARGB32_Premultiplied);
        graph.render(&first, QPoint(), QRegion(), QWidget::DrawChildren);
        ratio->setValue(TvaEnvelopeGraph::MaxPixelsPerSecond);
        scrollBar->setValue(atEnd ? scrollBar->maximum() : 0);
        m_zoomableMicroseconds[atEnd] = microsecondsPerRepaint(graph);
    }

    void cleanupTestCase()
    {
        qInfo("simple graph 600 x 200: %.1f us per full repaint (goal 2000 us)", m_simpleMicroseconds);
        qInfo("zoomable graph 600 x 260 at 1000000 px/s, scroll 0: %.1f us per full repaint (goal 2000 us)",
              m_zoomableMicroseconds[0]);
        qInfo("zoomable graph 600 x 260 at 1000000 px/s, far end: %.1f us per full repaint (goal 2000 us)",
              m_zoomableMicroseconds[1]);
    }

private:
    // The time of one full repaint of the widget and its children, rendered
    // into an image. QtTest runs the calling function again until the figure
    // is steady; the last run counts.
    static double microsecondsPerRepaint(QWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        qint64 repaints = 0;
        QElapsedTimer timer;
        timer.start();
        QBENCHMARK {
            widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            ++repaints;
        }
        return timer.nsecsElapsed() / 1000.0 / qMax<qint64>(repaints, 1);
    }

    double m_simpleMicroseconds = 0;
    double m_zoomableMicroseconds[2] = {0, 0};
};

QTEST_MAIN(BenchEnvelopeGraph)
#include "bench_envelopegraph.moc"
