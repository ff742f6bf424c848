#pragma once

// What the tests of the built main window on a loopback instrument share.

#include "devicenotifier.h"
#include "heardmessages.h"
#include "keyboardcommunicator.h"
#include "loopbackinstrument.h"
#include "mainwindow.h"
#include "parametereditorrootwidget.h"
#include "pstypes.h"
#include "settings.h"
#include "windowtestprocess.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace loopbackwindow {

// Once per test program: the window test set-up with short parameter
// time-outs, and the communicator opened on a new loopback instrument; null
// when it did not open.
inline std::unique_ptr<qztest::LoopbackInstrument> openInstrument()
{
    prepareWindowTestProcess(500);
    auto instrument = std::make_unique<qztest::LoopbackInstrument>();
    if (!kez::dman::comm::KeyboardCommunicator::instance()->isOpened())
        return {};
    return instrument;
}

// Settings for the next window: this main data folder, the instrument found
// by search.
inline void useDataFolder(const QString &path)
{
    kez::dman::etc::Settings *settings = kez::dman::etc::Settings::instance();
    settings->mainDataDirectory = path;
    settings->midiAutoSearch = true;
    settings->save();
}

// Returns once the reads the window's lists queued have ended and the lists
// have taken their answers: a read queued behind them has returned. A test
// that faults the instrument for an action of its own waits for them first,
// so that the lists' reads do not meet the fault.
inline void waitForQueuedListReads()
{
    using namespace kez::dman;
    comm::KeyboardCommunicator::instance()->readAreaNameSync(sysex::PS::PhraseDir, 0, sysex::PS::Store);
    QCoreApplication::processEvents();
}

// The texts of a list's first column, row by row.
inline QStringList listedNames(const QAbstractItemView *view)
{
    QStringList names;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// The life of a window test on the loopback instrument: the instrument once
// per program (a new one after a test that unplugged it), a fresh main data
// folder per test and a window built on it, and after each test the
// instrument idle, well-behaved and empty, its transcript too.
struct WindowRig
{
    std::unique_ptr<qztest::LoopbackInstrument> loopback;
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<kez::dman::gui::MainWindow> window;
    // Whether build() makes the parameter-edit page's editors; only the tests
    // of that page need them, and they are most of a window's start-up.
    bool withParameterEditor = false;

    // For initTestCase(); false when the communicator did not open.
    bool start()
    {
        loopback = openInstrument();
        return loopback != nullptr;
    }
    // For cleanupTestCase().
    void stop()
    {
        window.reset();
        delete kez::dman::comm::KeyboardCommunicator::instance();
        loopback.reset();
    }
    // For init(): a new instrument in place of one the last test unplugged.
    void prepare()
    {
        if (loopback->hasVanished())
            loopback = std::make_unique<qztest::LoopbackInstrument>();
        data = std::make_unique<QTemporaryDir>();
        QVERIFY(data->isValid());
        useDataFolder(data->path());
    }
    // For cleanup().
    void tearDown()
    {
        // The window goes first, with what it still had to ask: nothing of
        // this case reaches the instrument after the wait, to be answered
        // under the next case's faults (a late answer to a stale list read
        // would hold up the next window's connection behind it). A command
        // still running (the reject after a failed drop pauses before it is
        // sent) ends first.
        window.reset();
        kez::dman::comm::KeyboardCommunicator *communicator = kez::dman::comm::KeyboardCommunicator::instance();
        communicator->clearQueue();
        QVERIFY(sentAllArrived(*communicator));
        QVERIFY(instrument().waitIdle(5000));
        instrument().setFaults({});
        instrument().setBulkSessionState(1);
        instrument().removeAllAreas();
        // A test counts only what its own case sent.
        instrument().clearTranscript();
        data.reset();
    }
    // A shown window, connected to the instrument.
    void build() { buildWindow(false); }
    // The same, built as the program's start builds it: with the communicator
    // held busy, so that the editors ask the instrument nothing while they
    // are built.
    void buildAsTheProgramStarts() { buildWindow(true); }
    void buildWindow(bool communicatorBusy)
    {
        // The ports closed, as the program starts: the window's first
        // connection opens them, and nothing reads the instrument before it
        // is identified (the communicator of the process opened them, or the
        // last window left them open).
        kez::dman::comm::KeyboardCommunicator *communicator = kez::dman::comm::KeyboardCommunicator::instance();
        communicator->clearQueue();
        communicator->close();
        kez::dman::gui::MainWindow::setParameterEditorBuilt(withParameterEditor);
        if (communicatorBusy)
            communicator->incrementBusy();
        window = std::make_unique<kez::dman::gui::MainWindow>();
        if (communicatorBusy)
            communicator->decrementBusy();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->isConnected());
    }
    // For initTestCase() of the parameter-edit page's tests whose instrument
    // vanishes, after start(): the window, shown on that page, on an
    // instrument whose memory is full. It connects again soon after a
    // connection is lost, and notices a new instrument soon after it arrives.
    void buildForVanishing()
    {
        kez::dman::gui::MainWindow::setReconnectDelays(100, 500);
        prepare();
        instrument().fillMemory();
        build();
        openParameterEditor();
        window->deviceNotifier()->setPollInterval(50);
    }
    // For init() after a test whose instrument vanished: a new one, its
    // memory full, arrives and the window connects to it (a window whose
    // device notifier looks often). One that is still there calls off a
    // vanishing still to come.
    void replaceVanishedInstrument()
    {
        // The window notices an instrument that arrives and connects to it.
        constexpr int reconnectMs = 30000;
        if (!loopback->hasVanished()) {
            loopback->vanishAfter(0);
            return;
        }
        loopback = std::make_unique<qztest::LoopbackInstrument>();
        instrument().fillMemory();
        QTRY_VERIFY_WITH_TIMEOUT(window->isConnected(), reconnectMs);
        QVERIFY(!window->windowTitle().contains(kez::dman::gui::MainWindow::disconnectedText));
    }
    qztest::VirtualInstrument &instrument() { return loopback->instrument(); }
    // Whether everything the communicator sent or still sends, the command it
    // runs included, has reached the instrument: a probe queued behind it on
    // open ports, or on the port pair itself once the ports are closed (an
    // instrument that went hears nothing more).
    bool sentAllArrived(kez::dman::comm::KeyboardCommunicator &communicator)
    {
        if (loopback->hasVanished())
            return true;
        if (!communicator.isOpened() || communicator.stoppedAnswering())
            return loopback->settle(5000);
        return qztest::heardBeforeMarker(communicator, instrument(), -1, 60000) != QList<QByteArray>{"marker missing"};
    }
    // The window's parameter-edit page.
    kez::ped::gui::ParameterEditorRootWidget *parameterEditorPage() const
    {
        return window->findChild<kez::ped::gui::ParameterEditorRootWidget *>(QStringLiteral("pageParameterEditor"));
    }
    // Switches the window to the parameter-edit page and waits until it shows.
    void openParameterEditor()
    {
        auto *button = window->findChild<QToolButton *>(QStringLiteral("toolButtonParameterEdit"));
        QVERIFY(button);
        button->click();
        QTRY_VERIFY(parameterEditorPage()->isVisible());
    }
};

} // namespace loopbackwindow
