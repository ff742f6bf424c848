#include "benchoffscreen.h"
#include "benchspread.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "messagedialog.h"
#include "parametereditorrootwidget.h"
#include "psitemstringtable.h"
#include "psresources.h"
#include "dataresources.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

using kez::dman::comm::KeyboardCommunicator;

namespace {

constexpr int kPageBuildPasses = 7;

// QZ_BENCH_PASSES=n runs n passes instead (one pass under a profiler);
// QZ_BENCH_DRAIN delivers the events a pass left posted before the next one,
// so a profile of initialize() holds none of the previous pass's.
int pageBuildPasses()
{
    const int asked = qEnvironmentVariableIntValue("QZ_BENCH_PASSES");
    return asked > 0 ? asked : kPageBuildPasses;
}

} // namespace

// The main window's parameter-edit page built and initialised as the window
// does it at start-up: offscreen, with the communicator's busy counter raised
// so that building reads nothing from the (loopback) instrument.
class BenchParameterEditorPage : public QObject
{
    Q_OBJECT
public:
    static void initMain() { benchOffscreenByDefault(); }

private Q_SLOTS:
    void initTestCase()
    {
        kez::dman::sysex::initPsResources();
        kez::dman::data::initDataResources();
        kez::dman::data::setCurrentKeyboardInfo(kez::dman::data::keyboardInfoInUse());
        kez::ted::data::PsItemStringTable::initialize();
        kez::dman::gui::MessageDialog::createInstance();
        m_instrument = std::make_unique<qztest::LoopbackInstrument>();
        QVERIFY(KeyboardCommunicator::instance()->isOpened());
    }
    void cleanupTestCase()
    {
        delete KeyboardCommunicator::instance();
        m_instrument.reset();
    }

    void buildAndInitialize()
    {
        KeyboardCommunicator *communicator = KeyboardCommunicator::instance();
        QList<double> buildMs;
        QList<double> initializeMs;
        const int passes = pageBuildPasses();
        const bool drain = qEnvironmentVariableIsSet("QZ_BENCH_DRAIN");
        for (int pass = 0; pass < passes; ++pass) {
            communicator->incrementBusy();
            QElapsedTimer clock;
            clock.start();
            auto page = std::make_unique<kez::ped::gui::ParameterEditorRootWidget>();
            const qint64 built = clock.nsecsElapsed();
            // Where the time goes: the elapsed time at each progress value.
            QStringList steps;
            connect(page.get(), &kez::ped::gui::ParameterEditorRootWidget::signalInitializeProgress, this,
                    [&steps, &clock, built](double value) {
                        steps.append(QStringLiteral("%1@%2").arg(value, 0, 'f', 2)
                                             .arg(double(clock.nsecsElapsed() - built) / 1e6, 0, 'f', 0));
                    });
            page->initialize();
            if (pass == passes - 1)
                qInfo("progress@ms: %s", qPrintable(steps.join(QLatin1Char(' '))));
            const qint64 initialized = clock.nsecsElapsed();
            communicator->decrementBusy();
            if (drain)
                QCoreApplication::sendPostedEvents();
            buildMs.append(double(built) / 1e6);
            initializeMs.append(double(initialized - built) / 1e6);
        }
        const BenchSpread build = BenchSpread::of(buildMs);
        const BenchSpread init = BenchSpread::of(initializeMs);
        qInfo("Parameter-edit page: %.1f ms to build the page, %.1f ms for initialize() (range %.1f-%.1f), "
              "median of %d passes; goal 300 ms in Release",
              build.median, init.median, init.min, init.max, passes);
    }

private:
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
};

QTEST_MAIN(BenchParameterEditorPage)
#include "bench_parametereditorpage.moc"
