#include "benchoffscreen.h"
#include "splitpointeditor.h"
#include "splitpointtype.h"

#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTest>

using kez::ted::gui::SplitPointEditor;
namespace SplitPointType = kez::ted::gui::SplitPointType;

// A full repaint of what an 800-pixel split point editor shows at the largest
// magnification (content about 400,000 pixels wide), scrolled to the middle:
// what each scroll step and point move costs while zoomed in.
class BenchSplitPointEditor : public QObject
{
    Q_OBJECT
public:
    static void initMain() { benchOffscreenByDefault(); }

private Q_SLOTS:
    void zoomedRepaint()
    {
        SplitPointEditor editor;
        editor.resize(800, 320);
        editor.createHandles();
        editor.setResolution(205000);
        editor.setCapacity(180000);
        for (uint split = 0; split < 5; ++split) {
            const double base = 0.2 * split;
            editor.setSplitPoint(split, SplitPointType::Start, base + 0.01);
            editor.setSplitPoint(split, SplitPointType::Loop, base + 0.05);
            editor.setSplitPoint(split, SplitPointType::End, base + 0.15);
        }
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor))
            QSKIP("the editor was not shown");
        editor.setMagnification(500.0);
        QScrollBar *bar = editor.horizontalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
        qint64 repaints = 0;
        QElapsedTimer timer;
        timer.start();
        QBENCHMARK {
            editor.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            ++repaints;
        }
        // QtTest runs the function again until the figure is steady; the last run counts.
        m_microseconds = timer.nsecsElapsed() / 1000.0 / qMax<qint64>(repaints, 1);
        m_contentWidth = editor.widget()->width();
    }

    void cleanupTestCase()
    {
        qInfo("split point editor 800 px at magnification 500 (content %d px), scrolled to the middle: "
              "%.1f us per full repaint (goal 2000 us)",
              m_contentWidth, m_microseconds);
    }

private:
    double m_microseconds = 0;
    int m_contentWidth = 0;
};

QTEST_MAIN(BenchSplitPointEditor)
#include "bench_splitpointeditor.moc"
