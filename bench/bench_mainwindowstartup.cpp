#include "benchspread.h"
#include "benchwindowmain.h"
#include "loopbackwindow.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

constexpr int kWindowPairs = 5;

} // namespace

// What the parameter-edit page adds to the program's start-up: the built main
// window, offscreen and connected to the virtual instrument on a loopback port
// pair, made and shown without the page and with it, in alternating pairs
// after one warm-up window. The figure is the growth of the start-up, the
// pairs' median; the first window with the page (cold caches, the heap's
// first growth) is reported beside it.
class BenchMainWindowStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_rig.start()); }
    void cleanupTestCase() { m_rig.stop(); }

    void startupGrowthOfParameterEditor()
    {
        startupMs(false); // warm-up: fonts, styles, the instrument's first answers
        QVERIFY(!QTest::currentTestFailed());
        QList<double> withoutPage;
        QList<double> withPage;
        QList<double> growth;
        for (int pair = 0; pair < kWindowPairs; ++pair) {
            withoutPage.append(startupMs(false));
            withPage.append(startupMs(true));
            QVERIFY(!QTest::currentTestFailed());
            growth.append(withPage.last() - withoutPage.last());
        }
        const BenchSpread without = BenchSpread::of(withoutPage);
        const BenchSpread with = BenchSpread::of(withPage);
        const BenchSpread grown = BenchSpread::of(growth);
        qInfo("Main window start-up: %.1f ms without the parameter-edit page, %.1f ms with it; "
              "growth %.1f ms (range %.1f-%.1f), first window with the page %.1f ms; "
              "median of %d pairs; goal: growth within 300 ms in Release",
              without.median, with.median, grown.median, grown.min, grown.max, growth.first(), kWindowPairs);
    }

private:
    // Wall time from the window's construction until it is shown and
    // connected, in ms; the window is closed again afterwards. A failed step
    // marks the test failed.
    double startupMs(bool withParameterEditor)
    {
        m_rig.prepare();
        m_rig.withParameterEditor = withParameterEditor;
        QElapsedTimer clock;
        clock.start();
        m_rig.build();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        m_rig.tearDown();
        return ms;
    }

    loopbackwindow::WindowRig m_rig;
};

int main(int argc, char *argv[])
{
    return benchWindowMain<BenchMainWindowStartup>(argc, argv);
}
#include "bench_mainwindowstartup.moc"
