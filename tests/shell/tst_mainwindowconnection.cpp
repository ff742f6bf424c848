#include "abstractcommand.h"
#include "boxwatcher.h"
#include "commandprogressindicator.h"
#include "datacategorycombobox.h"
#include "dataselectoranswer.h"
#include "dataresources.h"
#include "detachabletabsettings.h"
#include "detachabletabwidget.h"
#include "devicenotifier.h"
#include "devicesearcher.h"
#include "individualparametercommand.h"
#include "iprencoder.h"
#include "deviceinfolist.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "messagecatcher.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "psresources.h"
#include "pstypes.h"
#include "settings.h"
#include "shellresources.h"
#include "sysexmessage.h"
#include "toneareaswitchinfo.h"
#include "windowtestprocess.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

const QString Connected = QStringLiteral("VORNE Data Editor for QZ-N5");
const QString Disconnected = QStringLiteral("VORNE Data Editor for QZ-N5 <Disconnected>");

// Short reconnection delays and reply time-outs keep the tests quick.
constexpr int ArrivalDelayMs = 50;
constexpr int RetryDelayMs = 100;
constexpr int ReplyTimeoutMs = 200;
// A reply time-out no check of a gone instrument could hide in.
constexpr int LongReplyTimeoutMs = 20000;
// A reply time-out far longer than the work of a pick in the parameter
// editors: how many of them a pick waits shows in its duration.
constexpr int PickReplyTimeoutMs = 3000;

etc::Settings *connectionSettings()
{
    return etc::Settings::instance();
}

// How often the instrument was asked for the model name itself.
int modelNameReads(const qztest::VirtualInstrument &instrument)
{
    int count = 0;
    for (const QByteArray &msg : instrument.received(sysex::MsgKind::IPR)) {
        if (msg.at(6) == char(sysex::PS::System) && sysex::parameterIdOf(msg) == 0)
            ++count;
    }
    return count;
}

// Lets every model-name request queued so far answer in the window.
void settleModelNameRequests()
{
    comm::KeyboardCommunicator::instance()->readModelNameSync();
    QCoreApplication::processEvents();
}

} // namespace

class TestMainWindowConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startWithTheInstrument();
    void startWithoutTheInstrument();
    void removalWhileIdle();
    void removalOfThePortsDisconnectsAtOnce();
    void removalWhileStillAnswering();
    void arrivalWhileConnectedDoesNothing();
    void arrivalRetries();
    void lostIdentificationIsRetried_data();
    void lostIdentificationIsRetried();
    void lostFirstAnswerIsRetriedWhileListed();
    void silentInstrumentIsTriedOnTheSchedule();
    void attemptOnNamedPortsEndsByItsOwnTimeOuts();
    void attemptKeepsTheWindowGoing();
    void syncModeMaster();
    void closeKeepsAMaximisedGeometry();
    void closeSavesEveryTab();
    void reconnectionWaitsForTheBatch_data();
    void reconnectionWaitsForTheBatch();
    void closeWhileABatchRuns_data();
    void closeWhileABatchRuns();
    void identifiedModelRefillsTheCategories();
    void pickEndsAtTheFirstUnansweredRequest();

private:
    void build();
    // Shows the window with the parameter-edit page's editors, that page and
    // on it the tab `tabName`, with a reply time-out of PickReplyTimeoutMs.
    kez::ped::gui::ParameterEditorWidget *buildWithParameterEditorTab(const QString &tabName);
    // Shows the window with the progress indicator running a batch.
    CommandProgressIndicator *buildBusy();
    // Parameter requests for (category, id) the instrument received: a model-name
    // request starts with the sync-mode read, a port search sends a probe.
    int requestsReceived(int category, quint16 id) const;
    int modelNameRequests() const { return requestsReceived(sysex::PS::Spec, 63); }
    int searchProbes() const { return requestsReceived(sysex::PS::System, 24); }
    QString preferenceState() const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("midiDeviceStateLabel"))->text();
    }

    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowConnection::initTestCase()
{
    prepareWindowTestProcess(ReplyTimeoutMs);
    MainWindow::setReconnectDelays(ArrivalDelayMs, RetryDelayMs);
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    QVERIFY(comm::KeyboardCommunicator::instance()->isOpened());
}

void TestMainWindowConnection::cleanupTestCase()
{
    m_window.reset();
    delete comm::KeyboardCommunicator::instance();
    m_instrument.reset();
}

void TestMainWindowConnection::init()
{
    if (!m_instrument)
        m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    m_instrument->instrument().setFaults({});
    m_instrument->instrument().setSyncModeMaster(false);
    connectionSettings()->midiAutoSearch = true;
    connectionSettings()->midiIn.clear();
    connectionSettings()->midiOut.clear();
    connectionSettings()->lastConnectedModel.clear();
    connectionSettings()->lastConnectedRevision = 0;
    connectionSettings()->save();
}

void TestMainWindowConnection::cleanup()
{
    m_window.reset();
    comm::AbstractCommand::setDefaultParameterReplyTimeout(ReplyTimeoutMs);
}

void TestMainWindowConnection::build()
{
    m_window = std::make_unique<MainWindow>();
    // The tests drive the notifier's signals themselves.
    m_window->deviceNotifier()->setPollInterval(3600 * 1000);
}

CommandProgressIndicator *TestMainWindowConnection::buildBusy()
{
    build();
    m_window->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_window.get())); }();
    auto *indicator = m_window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    indicator->incrementCommandCountMax();
    indicator->start(QStringLiteral("Sending"));
    [&] { QVERIFY(indicator->isVisible()); }();
    return indicator;
}

kez::ped::gui::ParameterEditorWidget *TestMainWindowConnection::buildWithParameterEditorTab(const QString &tabName)
{
    comm::AbstractCommand::setDefaultParameterReplyTimeout(PickReplyTimeoutMs);
    MainWindow::setParameterEditorBuilt(true);
    build();
    MainWindow::setParameterEditorBuilt(false);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()) || !m_window->isConnected())
        return nullptr;
    m_window->findChild<QToolButton *>(QStringLiteral("toolButtonParameterEdit"))->click();
    auto *page = m_window->findChild<kez::ped::gui::ParameterEditorRootWidget *>(QStringLiteral("pageParameterEditor"));
    auto *tab = page->findChild<kez::ped::gui::ParameterEditorWidget *>(tabName);
    page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(tab);
    return QTest::qWaitFor([tab] { return tab->isVisible(); }) ? tab : nullptr;
}

int TestMainWindowConnection::requestsReceived(int category, quint16 id) const
{
    sysex::IPREncoder encoder(category, sysex::PS::User);
    encoder.setId(id);
    QByteArray request;
    encoder.encode(request);
    return int(m_instrument->instrument().received(sysex::MsgKind::IPR).count(request));
}

void TestMainWindowConnection::startWithTheInstrument()
{
    build();
    QVERIFY(m_window->isConnected());
    QCOMPARE(m_window->windowTitle(), Connected);
    QCOMPARE(connectionSettings()->lastConnectedModel, QStringLiteral("QZ-N5"));
    QCOMPARE(connectionSettings()->lastConnectedRevision, 2474u);
    QCOMPARE(connectionSettings()->midiIn, m_instrument->portName());
    QCOMPARE(connectionSettings()->midiOut, m_instrument->portName());
    QCOMPARE(data::currentKeyboardInfo(), data::KeyboardInfo::find(QStringLiteral("QZ-N5"), 2474));
    // The preference page heard of the success.
    QCOMPARE(preferenceState(), QStringLiteral("Connection OK"));
    QVERIFY(!m_window->isReconnectPending());
}

void TestMainWindowConnection::startWithoutTheInstrument()
{
    comm::KeyboardCommunicator::instance()->close();
    m_instrument.reset();
    connectionSettings()->lastConnectedModel = QStringLiteral("QZ-N5");
    connectionSettings()->lastConnectedRevision = 2474;
    connectionSettings()->save();
    build();
    QVERIFY(!m_window->isConnected());
    QCOMPARE(m_window->windowTitle(), Disconnected);
    QVERIFY(preferenceState().contains(QStringLiteral("Failed to Connect to QZ-N5")));
    QVERIFY(!m_window->isReconnectPending());
    // Nor once the start's model-name request has answered in the window.
    settleModelNameRequests();
    QVERIFY(!m_window->isReconnectPending());
    QCOMPARE(connectionSettings()->lastConnectedModel, QStringLiteral("QZ-N5"));
}

void TestMainWindowConnection::removalWhileIdle()
{
    build();
    QVERIFY(m_window->isConnected());
    QSignalSpy failed(m_window.get(), &MainWindow::midiDeviceConnectionFailed);
    qztest::InstrumentFaults silence;
    silence.silent = true;
    m_instrument->instrument().setFaults(silence);
    // The window goes on with its events while the instrument is asked.
    bool firedWhileAsking = false;
    QTimer::singleShot(0, this, [&] { firedWhileAsking = m_window->isConnected(); });
    emit m_window->deviceNotifier()->instrumentRemoved();
    QVERIFY(firedWhileAsking);
    QVERIFY(!m_window->isConnected());
    QCOMPARE(m_window->windowTitle(), Disconnected);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!comm::KeyboardCommunicator::instance()->isOpened());
    QCOMPARE(connectionSettings()->lastConnectedModel, QStringLiteral("QZ-N5"));
}

// Ports the system no longer lists are gone: the window shows it at once,
// without asking an instrument that cannot answer.
void TestMainWindowConnection::removalOfThePortsDisconnectsAtOnce()
{
    comm::AbstractCommand::setDefaultParameterReplyTimeout(LongReplyTimeoutMs);
    build();
    QVERIFY(m_window->isConnected());
    QSignalSpy failed(m_window.get(), &MainWindow::midiDeviceConnectionFailed);
    m_instrument.reset();
    QElapsedTimer clock;
    clock.start();
    m_window->deviceNotifier()->poll();
    QVERIFY(!m_window->isConnected());
    QVERIFY2(clock.elapsed() < LongReplyTimeoutMs, QByteArray::number(clock.elapsed()));
    QCOMPARE(m_window->windowTitle(), Disconnected);
    QCOMPARE(failed.count(), 1);
}

void TestMainWindowConnection::removalWhileStillAnswering()
{
    build();
    QSignalSpy failed(m_window.get(), &MainWindow::midiDeviceConnectionFailed);
    emit m_window->deviceNotifier()->instrumentRemoved();
    QVERIFY(m_window->isConnected());
    QCOMPARE(m_window->windowTitle(), Connected);
    QCOMPARE(failed.count(), 0);

    // A reload button while connected only checks the instrument.
    QSignalSpy succeeded(m_window.get(), &MainWindow::midiDeviceConnectionSucceeded);
    m_window->reconnectByReloadButton();
    settleModelNameRequests();
    QCOMPARE(succeeded.count(), 0);
    QVERIFY(m_window->isConnected());
}

void TestMainWindowConnection::arrivalWhileConnectedDoesNothing()
{
    build();
    emit m_window->deviceNotifier()->instrumentArrived();
    QVERIFY(!m_window->isReconnectPending());
}

void TestMainWindowConnection::arrivalRetries()
{
    comm::KeyboardCommunicator::instance()->close();
    m_instrument.reset();
    build();
    QVERIFY(!m_window->isConnected());
    // The start's own attempt answers twice as well (at once and with its
    // model-name request); on a busy machine the second answer can come late,
    // so it is settled before the arrivals are counted.
    settleModelNameRequests();
    QSignalSpy failed(m_window.get(), &MainWindow::midiDeviceConnectionFailed);
    // The searches are counted in the window's log: a failed search shows
    // when its model-name request answers, and a retry that comes before
    // that answer (a busy machine) drops the request with the queue.
    MessageCatcher log({QtDebugMsg}, QStringLiteral("qz.shell.debug=true"));
    const auto searches = [&log] {
        return log.texts(QtDebugMsg).filter(QStringLiteral("connection: searching the ports")).size();
    };
    // A second arrival replaces the pending attempt.
    emit m_window->deviceNotifier()->instrumentArrived();
    emit m_window->deviceNotifier()->instrumentArrived();
    QVERIFY(m_window->isReconnectPending());
    // Five searches: four fail and retry; the fifth gives up, at once and
    // once more with its answer.
    QTRY_VERIFY_WITH_TIMEOUT(searches() == MainWindow::MaxRetries + 1 && !m_window->isReconnectPending(), 10000);
    settleModelNameRequests();
    QCOMPARE(searches(), MainWindow::MaxRetries + 1);
    QVERIFY(!m_window->isReconnectPending());
    QVERIFY2(failed.count() >= 2 && failed.count() <= MainWindow::MaxRetries + 2, QByteArray::number(failed.count()));
    QVERIFY(!m_window->isConnected());
}

void TestMainWindowConnection::lostIdentificationIsRetried_data()
{
    QTest::addColumn<int>("lostReplies"); // replies of the model-name read lost
    QTest::addColumn<int>("failures");    // attempts that failed before the connection
    QTest::addColumn<int>("reads");       // model-name reads the instrument heard
    QTest::newRow("one lost: asked once more") << 1 << 0 << 2;
    QTest::newRow("two lost: the attempt fails") << 2 << 1 << 3;
}

// An identification whose reply is lost after a timed attempt opened the
// ports is asked once more, as every read is; lost again, the attempt fails
// and is tried again, like a port that did not open.
void TestMainWindowConnection::lostIdentificationIsRetried()
{
    QFETCH(int, lostReplies);
    QFETCH(int, failures);
    QFETCH(int, reads);
    build();
    qztest::InstrumentFaults silence;
    silence.silent = true;
    m_instrument->instrument().setFaults(silence);
    emit m_window->deviceNotifier()->instrumentRemoved();
    QVERIFY(!m_window->isConnected());

    qztest::InstrumentFaults loseNames;
    loseNames.unansweredRequests = {{0, lostReplies}};
    m_instrument->instrument().setFaults(loseNames);
    m_instrument->instrument().clearTranscript();
    QSignalSpy failed(m_window.get(), &MainWindow::midiDeviceConnectionFailed);
    emit m_window->deviceNotifier()->instrumentArrived();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isConnected(), 5000);
    QCOMPARE(failed.count(), failures);
    QCOMPARE(modelNameReads(m_instrument->instrument()), reads);
    QCOMPARE(m_window->windowTitle(), Connected);
    QVERIFY(!m_window->isReconnectPending());
}

// The instrument's ports are listed from the start (no device arrives), but
// its answer to the first probe is lost: the next attempt of the schedule
// connects, without the user.
void TestMainWindowConnection::lostFirstAnswerIsRetriedWhileListed()
{
    comm::KeyboardCommunicator::instance()->close();
    qztest::InstrumentFaults loseFirstAnswer;
    loseFirstAnswer.dropAnswerKind = sysex::MsgKind::IPR;
    loseFirstAnswer.dropAnswerIndex = 0;
    m_instrument->instrument().setFaults(loseFirstAnswer);
    m_instrument->instrument().clearTranscript();
    build();
    QSignalSpy arrived(m_window->deviceNotifier(), &DeviceNotifier::instrumentArrived);
    QVERIFY(!m_window->isConnected());
    QCOMPARE(m_window->windowTitle(), Disconnected);
    QVERIFY(m_window->isReconnectPending());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isConnected(), 5000);
    QCOMPARE(searchProbes(), 2);
    QCOMPARE(arrived.count(), 0);
    QCOMPARE(m_window->windowTitle(), Connected);
    QVERIFY(!m_window->isReconnectPending());
}

// An instrument that stays silent while its ports are listed is tried again
// and again (1 s, 2 s, 4 s, then every 10 s by default), well beyond the
// retries of an arrival, until it answers; a reload tries at once.
void TestMainWindowConnection::silentInstrumentIsTriedOnTheSchedule()
{
    MainWindow::setListedPortsRetryDelays({20, 40, 60});
    qztest::InstrumentFaults silence;
    silence.silent = true;
    m_instrument->instrument().setFaults(silence);
    build();
    MainWindow::setListedPortsRetryDelays({});
    QVERIFY(!m_window->isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(searchProbes() >= MainWindow::MaxRetries + 3, 10000);
    QVERIFY(!m_window->isConnected());
    QVERIFY(m_window->isReconnectPending());

    m_instrument->instrument().setFaults({});
    m_window->reconnectByReloadButton();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isConnected(), 5000);
    QVERIFY(!m_window->isReconnectPending());
    const int probes = searchProbes();
    QTest::qWait(200);
    QCOMPARE(searchProbes(), probes);
}

// A connection attempt on the named ports of a silent instrument ends by its
// own reply time-outs: it asks the sync mode and, before asking it again, the
// instrument's status, and then nothing more. An arrival or a reload while
// it runs starts no attempt beside it that would cut it short: the next
// attempt follows its end, after the schedule's delay.
void TestMainWindowConnection::attemptOnNamedPortsEndsByItsOwnTimeOuts()
{
    constexpr int scheduleDelayMs = 2 * ReplyTimeoutMs;
    connectionSettings()->midiAutoSearch = false;
    connectionSettings()->midiIn = m_instrument->portName();
    connectionSettings()->midiOut = m_instrument->portName();
    connectionSettings()->save();
    MainWindow::setListedPortsRetryDelays({scheduleDelayMs});
    const auto defaultDelays = qScopeGuard([] { MainWindow::setListedPortsRetryDelays({}); });
    qztest::InstrumentFaults silence;
    silence.silent = true;
    m_instrument->instrument().setFaults(silence);
    m_instrument->instrument().clearTranscript();
    build();
    QVERIFY(!m_window->isConnected());

    const auto syncModeReads = [this] { return modelNameRequests(); };
    QTRY_VERIFY_WITH_TIMEOUT(syncModeReads() == 2, 10000);
    // The second attempt runs: an arrival and a reload ask for more.
    emit m_window->deviceNotifier()->instrumentArrived();
    m_window->reconnectByReloadButton();
    QTRY_VERIFY_WITH_TIMEOUT(syncModeReads() == 4, 10000);

    const QList<qztest::TranscriptEntry> heard = m_instrument->instrument().transcript();
    QStringList story;
    QList<qsizetype> attemptStarts; // where each sync-mode read stands among the messages heard
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const qztest::TranscriptEntry &entry = heard.at(i);
        const int category = quint8(entry.msg.at(sysex::BodyOffset));
        story.append(QStringLiteral("%1:%2/%3@%4")
                         .arg(entry.kind)
                         .arg(category)
                         .arg(sysex::parameterIdOf(entry.msg).value_or(-1))
                         .arg(entry.atMs));
        if (entry.kind == sysex::MsgKind::IPR && category == sysex::PS::Spec)
            attemptStarts.append(i);
    }
    const QByteArray told = story.join(QLatin1Char(' ')).toLatin1();
    QVERIFY2(attemptStarts.size() == 4, told.constData());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const qztest::TranscriptEntry &start = heard.at(attemptStarts.at(attempt));
        const qztest::TranscriptEntry &next = heard.at(attemptStarts.at(attempt + 1));
        // The next attempt starts once this one's two reply time-outs are over.
        QVERIFY2(next.atMs - start.atMs >= 2 * ReplyTimeoutMs, told.constData());
    }
    // The attempts after the first (whose start the window's own first
    // queries may follow) ask the instrument's status once each, and
    // nothing else.
    for (int attempt = 1; attempt < 3; ++attempt) {
        const QList<qztest::TranscriptEntry> asked =
            heard.mid(attemptStarts.at(attempt) + 1, attemptStarts.at(attempt + 1) - attemptStarts.at(attempt) - 1);
        QVERIFY2(asked.size() == 1 && asked.first().kind == sysex::MsgKind::IPR
                     && sysex::parameterIdOf(asked.first().msg)
                         == comm::IndividualParameterCommand::DataManagerStatusId,
                 told.constData());
    }
}

// A search runs beside the window: its timers fire (and it paints) while the
// probe of a silent instrument waits for its answer.
void TestMainWindowConnection::attemptKeepsTheWindowGoing()
{
    qztest::InstrumentFaults silence;
    silence.silent = true;
    m_instrument->instrument().setFaults(silence);
    build();
    QVERIFY(!m_window->isConnected());
    QElapsedTimer clock;
    bool firedDuringTheAttempt = false;
    QTimer::singleShot(0, this, [&] { firedDuringTheAttempt = true; });
    clock.start();
    m_window->reconnectByReloadButton();
    QVERIFY(clock.elapsed() >= midi::DeviceSearcher::ProbeTimeoutMs);
    QVERIFY(firedDuringTheAttempt);
}

void TestMainWindowConnection::syncModeMaster()
{
    m_instrument->instrument().setSyncModeMaster(true);
    QSignalSpy requested(MessageDialog::instance(), qOverload<int>(&MessageDialog::requested));
    BoxWatcher watcher(QMessageBox::Ok);
    build();
    QVERIFY(!m_window->isConnected());
    QCOMPARE(m_window->windowTitle(), Disconnected);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.first().first().toInt(), 11);
    QTRY_COMPARE(watcher.seen.size(), 1);
    // No answer of the attempt still on its way asks again.
    settleModelNameRequests();
    QCOMPARE(requested.count(), 1);
}

void TestMainWindowConnection::closeKeepsAMaximisedGeometry()
{
    const QRect stored(40, 50, 700, 500);
    connectionSettings()->windowGeometry = stored;
    connectionSettings()->save();
    build();
    m_window->showMaximized();
    QVERIFY(m_window->isMaximized());
    QVERIFY(m_window->close());
    QCOMPARE(connectionSettings()->windowGeometry, stored);

    build();
    m_window->show();
    m_window->setGeometry(60, 70, 720, 520);
    QVERIFY(m_window->close());
    QCOMPARE(connectionSettings()->windowGeometry, QRect(60, 70, 720, 520));
}

void TestMainWindowConnection::closeSavesEveryTab()
{
    DetachableTabWidget tabs;
    tabs.setProperty("ID", QStringLiteral("Close"));
    QWidget *docked = new QWidget;
    tabs.addTab(docked, QStringLiteral("Docked"));
    tabs.addTab(new QWidget, QStringLiteral("Apart"));
    tabs.resize(400, 300);
    build();
    tabs.detach(1, false);
    tabs.tabWindow(1)->setGeometry(200, 210, 330, 220);
    QVERIFY(m_window->close());

    DetachableTabSettings saved;
    connectionSettings()->loadDetachableTabSettings(saved, QStringLiteral("Close-Docked"));
    QVERIFY(!saved.detached);
    QCOMPARE(saved.geometry, docked->geometry());
    connectionSettings()->loadDetachableTabSettings(saved, QStringLiteral("Close-Apart"));
    QVERIFY(saved.detached);
    QCOMPARE(saved.geometry, QRect(200, 210, 330, 220));
    m_window.reset();
}

void TestMainWindowConnection::reconnectionWaitsForTheBatch_data()
{
    QTest::addColumn<bool>("removal");
    QTest::newRow("connection requested") << false;
    QTest::newRow("device removed") << true;
}

void TestMainWindowConnection::reconnectionWaitsForTheBatch()
{
    QFETCH(bool, removal);
    // The instrument answers every request: on a busy machine a late answer
    // must not count as none, which would send a second search probe.
    comm::AbstractCommand::setDefaultParameterReplyTimeout(LongReplyTimeoutMs);
    CommandProgressIndicator *indicator = buildBusy();
    QVERIFY(m_window->isConnected());
    comm::KeyboardCommunicator *communicator = comm::KeyboardCommunicator::instance();
    QSignalSpy succeeded(m_window.get(), &MainWindow::midiDeviceConnectionSucceeded);
    m_instrument->instrument().clearTranscript();
    for (int i = 0; i < 2; ++i) {
        if (removal)
            m_window->deviceUnpluggedEvent();
        else
            m_window->challengeReconnect();
    }
    // A request those calls had queued would be answered before this one.
    communicator->readModelNameSync();
    QCOMPARE(modelNameRequests(), 1);
    QCOMPARE(searchProbes(), 0);

    indicator->hide();
    QTRY_COMPARE(succeeded.count(), 1);
    communicator->readModelNameSync();
    QCOMPARE(modelNameRequests(), 3);
    QCOMPARE(searchProbes(), 1);
    QCOMPARE(succeeded.count(), 1);
    QVERIFY(m_window->isConnected());
}

void TestMainWindowConnection::closeWhileABatchRuns_data()
{
    QTest::addColumn<bool>("exit");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestMainWindowConnection::closeWhileABatchRuns()
{
    QFETCH(bool, exit);
    CommandProgressIndicator *indicator = buildBusy();
    QSignalSpy cancelled(indicator, &CommandProgressIndicator::cancelRequested);
    BoxWatcher watcher(exit ? QMessageBox::Yes : QMessageBox::No);
    QCOMPARE(m_window->close(), exit);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Exit?"));
    QCOMPARE(cancelled.count(), exit ? 1 : 0);
    QCOMPARE(m_window->isVisible(), !exit);
    QCOMPARE(indicator->isVisible(), !exit);
}

void TestMainWindowConnection::identifiedModelRefillsTheCategories()
{
    build();
    QVERIFY(m_window->isConnected());
    auto *combo = m_window->findChild<DataCategoryComboBox *>(QStringLiteral("comboBoxNormal"));
    QVERIFY(combo);
    combo->setCurrentIndex(1);
    QSignalSpy announced(combo, &DataCategoryComboBox::currentCategoryChanged);
    QVERIFY(m_window->reconnectResult(QStringLiteral("QZ-N5   ")));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().value<data::const_DataCategory *>(), combo->categoryAt(1));
    QCOMPARE(combo->count(), int(data::currentKeyboardInfo()->categoryTable().size()) - 1);
}

// The instrument stops answering right after it confirmed the switch of a
// tone pick: the pick ends with the first request left unanswered (the
// instrument's status, asked before the request would be asked once more, as
// a live instrument may have missed one reply, goes unanswered too), within
// two reply time-outs, sends the instrument nothing more, and its box tells
// that the instrument was switched.
void TestMainWindowConnection::pickEndsAtTheFirstUnansweredRequest()
{
    namespace PS = sysex::PS;
    kez::ped::gui::ParameterEditorWidget *toneTab = buildWithParameterEditorTab(QStringLiteral("tabTone"));
    QVERIFY(toneTab);

    qztest::VirtualInstrument &instrument = m_instrument->instrument();
    // Every area holds data, which a pick reads after its switch.
    instrument.fillMemory();
    const auto emptied = qScopeGuard([&instrument] { instrument.removeAllAreas(); });
    const data::ToneAreaSwitchInfo toneSwitch(PS::Melody);
    qztest::InstrumentFaults goneAfterSwitch;
    goneAfterSwitch.silenceAfterAnswers = {{{toneSwitch.psCategory(), toneSwitch.parameterId()}, 1}};
    BoxWatcher boxes(QMessageBox::Ok);
    QSignalSpy reported(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    QElapsedTimer clock;
    const auto choosePianoPreset = chooseArea(QStringLiteral("pcm"), 4, QStringLiteral("preset"));
    ModalAnswerer<kez::ped::gui::EditDataSelector> selector({[&](kez::ped::gui::EditDataSelector *dialog) {
        instrument.setFaults(goneAfterSwitch);
        instrument.clearTranscript();
        clock.start();
        choosePianoPreset(dialog);
    }});
    toneTab->findChild<QToolButton *>(QStringLiteral("dataSelect"))->click();
    const qint64 picked = clock.elapsed();
    QCOMPARE(selector.answered(), 1);
    QVERIFY(m_instrument->settle(5000));

    QVERIFY2(picked < 3 * PickReplyTimeoutMs, QByteArray::number(picked));
    // The switch was written and its read-back answered; the request after
    // it went unanswered, and so did the instrument's status, and nothing
    // followed them.
    const QList<qztest::TranscriptEntry> heard = instrument.transcript();
    QStringList kinds;
    for (const qztest::TranscriptEntry &entry : heard)
        kinds.append(QString::number(entry.kind, 16));
    const auto isReadBack = [&toneSwitch](const qztest::TranscriptEntry &entry) {
        return entry.kind == sysex::MsgKind::IPR && uchar(entry.msg.at(sysex::BodyOffset)) == toneSwitch.psCategory()
            && sysex::parameterIdOf(entry.msg) == toneSwitch.parameterId();
    };
    const auto readBack = std::find_if(heard.cbegin(), heard.cend(), isReadBack);
    QVERIFY2(readBack != heard.cend(), qPrintable(kinds.join(QLatin1Char(' '))));
    const QList<qztest::TranscriptEntry> afterSilence(readBack + 1, heard.cend());
    const auto isStatusRead = [](const qztest::TranscriptEntry &entry) {
        return entry.kind == sysex::MsgKind::IPR && uchar(entry.msg.at(sysex::BodyOffset)) == PS::System
            && sysex::parameterIdOf(entry.msg) == comm::IndividualParameterCommand::DataManagerStatusId;
    };
    QVERIFY2(afterSilence.size() == 2 && afterSilence.first().kind == sysex::MsgKind::IPR
                 && isStatusRead(afterSilence.last()),
             qPrintable(kinds.join(QLatin1Char(' '))));

    // One report, that of the pick.
    QCOMPARE(reported.count(), 1);
    QTRY_COMPARE(boxes.seen.size(), 1);
    const QString told = boxes.seen.first().text;
    // The request left unanswered was the read of the tone's sends that
    // follows the switch; the reads after it, such as the DSP tab's, never
    // left and are not told as failed.
    QVERIFY2(told.endsWith(QStringLiteral("The instrument was switched to PCM Melody PNO:P:0-4.\n"
                                          "The instrument stopped answering: it did not answer when asked for the "
                                          "reverb send of a tone.\n"
                                          "The tabs may not show what the instrument holds.")),
             qPrintable(told));

    // The instrument answers again: the next pick asks it as before.
    instrument.setFaults({});
    ModalAnswerer<kez::ped::gui::EditDataSelector> again({choosePianoPreset});
    toneTab->findChild<QToolButton *>(QStringLiteral("dataSelect"))->click();
    QCOMPARE(again.answered(), 1);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(toneTab->memType(), PS::Preset);
    QCOMPARE(toneTab->number(), 4);
    QVERIFY(!toneTab->isParameterEdited());
}

QTEST_MAIN(TestMainWindowConnection)
#include "tst_mainwindowconnection.moc"
