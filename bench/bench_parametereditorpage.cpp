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

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using kez::dman::comm::KeyboardCommunicator;

namespace {

constexpr int kPageBuildPasses = 7;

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
        for (int pass = 0; pass < kPageBuildPasses; ++pass) {
            communicator->incrementBusy();
            QElapsedTimer clock;
            clock.start();
            auto page = std::make_unique<kez::ped::gui::ParameterEditorRootWidget>();
            const qint64 built = clock.nsecsElapsed();
            page->initialize();
            const qint64 initialized = clock.nsecsElapsed();
            communicator->decrementBusy();
            buildMs.append(double(built) / 1e6);
            initializeMs.append(double(initialized - built) / 1e6);
        }
        const BenchSpread build = BenchSpread::of(buildMs);
        const BenchSpread init = BenchSpread::of(initializeMs);
        qInfo("Parameter-edit page: %.1f ms to build the page, %.1f ms for initialize() (range %.1f-%.1f), "
              "median of %d passes; goal 300 ms in Release",
              build.median, init.median, init.min, init.max, kPageBuildPasses);
    }

private:
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
};

QTEST_MAIN(BenchParameterEditorPage)
#include "bench_parametereditorpage.moc"
