/*
 * Measures how fast the tree view fills in area names that it queries from a loopback instrument.
 * The instrument must exist before the communicator, which is expected to be open right after
 * construction. Each run reloads the category, which puts the loading text back, then starts the
 * queries and waits in a local event loop until no row shows that text. The summed times are
 * divided by runs times areas.
 */
#include "abstractcommand.h"
#include "datacategories.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "keyboardtreeview.h"
#include "loopbackinstrument.h"
#include "pstypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

using namespace kez::dman;

namespace {

constexpr int Runs = 10;

class BenchCommunicator : public comm::KeyboardCommunicator
{
public:
    // Puts itself in s_instance, so code that uses the shared pointer reaches this object.
    BenchCommunicator() : KeyboardCommunicator(QCoreApplication::instance()) { s_instance = this; }
};

bool allNamed(const QStandardItemModel *model)
{
    // Scanning upwards meets a still-loading row at once when names arrive from the top down,
    // which keeps this check cheap inside the timed handler.
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        if (model->item(row, 1)->text() == gui::KeyboardTreeView::LoadingText)
            return false;
    }
    return true;
}

} // namespace

// Names of a whole category read from the test virtual instrument on a
// loopback port pair, every row in sight: the time from the view's first
// query to the last name shown, per area.
class BenchKeyboardTreeView : public QObject
{
    Q_OBJECT
public:
    static void initMain() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

private Q_SLOTS:
    void reloadNamedCategory()
    {
        midi::setSystemPortsEnabled(false);
        data::initDataResources();
        gui::initDmGuiResources();
        data::setCurrentKeyboardInfo(data::keyboardInfoInUse());
        qztest::LoopbackInstrument instrument;
        auto *communicator = new BenchCommunicator;
        QVERIFY(communicator->isOpened());

        const data::DataCategory *category = data::ArpeggioDataCategory::instance();
        const int areas = data::keyboardInfoInUse()->areaCount(category);
        for (int area = 0; area < areas; ++area) {
            // The mask keeps the fill within MIDI's seven data bits: area 130 is filled with 2.
            instrument->setArea(sysex::PS::ArpeggioDir, sysex::PS::Store, area, QByteArray(120, char(area & 0x7F)),
                                QStringLiteral("Arpeggio %1").arg(area, 3, 10, QLatin1Char('0')));
        }

        QWidget window;
        auto *view = new gui::KeyboardTreeView(&window);
        view->setKeyboardCommunicator(communicator);
        // Tall enough for every row.
        window.resize(480, (areas + 4) * 26);
        view->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        qint64 elapsedNs = 0;
        for (int run = 0; run < Runs; ++run) {
            view->reload(category);
            // Stopped by the change that names the last row, not by polling.
            QEventLoop loop;
            QElapsedTimer clock;
            // Negative means not finished; the handler writes it once, so later item changes
            // cannot move the time.
            qint64 namedNs = -1;
            const auto named = connect(view->standardModel(), &QStandardItemModel::itemChanged, &loop, [&] {
                if (namedNs < 0 && allNamed(view->standardModel())) {
                    namedNs = clock.nsecsElapsed();
                    loop.quit();
                }
            });
            // Ends a stalled run after 60 s with namedNs still at -1, which fails the check below.
            // The loop is the context object, so the timer cannot fire into a later run.
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            clock.start();
            // Invoking the slot by name starts the queries now, keeping the view's own timer delay
            // out of the figure.
            QMetaObject::invokeMethod(view, "areaDataLoadTimerSlot");
            loop.exec();
            disconnect(named);
            QVERIFY(namedNs >= 0);
            elapsedNs += namedNs;
            QCOMPARE(view->standardModel()->item(areas - 1, 1)->text(),
                     QStringLiteral("Arpeggio %1").arg(areas - 1, 3, 10, QLatin1Char('0')));
        }
        qInfo("instrument list: %.3f ms per area from the first query to the last name shown "
              "(%d areas in sight, %d reloads)",
              double(elapsedNs) / 1e6 / double(Runs * areas), areas, Runs);
        // Its parent is the application, which would otherwise keep it alive after the local
        // instrument is gone.
        delete communicator;
    }
};

QTEST_MAIN(BenchKeyboardTreeView)
#include "bench_keyboardtreeview.moc"
