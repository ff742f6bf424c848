#include "benchoffscreen.h"
#include "tvaenvelopesimplegraph.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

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
        QImage image(graph.size(), QImage::Format_ARGB32_Premultiplied);
        qint64 repaints = 0;
        QElapsedTimer timer;
        timer.start();
        QBENCHMARK {
            graph.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            ++repaints;
        }
        // QtTest runs the function again until the figure is steady; the last run counts.
        m_simpleMicroseconds = timer.nsecsElapsed() / 1000.0 / qMax<qint64>(repaints, 1);
    }

    void cleanupTestCase()
    {
        qInfo("simple graph 600 x 200: %.1f us per full repaint (goal 2000 us)", m_simpleMicroseconds);
    }

private:
    double m_simpleMicroseconds = 0;
};

QTEST_MAIN(BenchEnvelopeGraph)
#include "bench_envelopegraph.moc"
