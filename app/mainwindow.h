#pragma once

#include "commanderrorcode.h"
#include "reconnectschedule.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>

class QEventLoop;

namespace Ui {
class MainWindow;
}

namespace kez::dman::comm {
class KeyboardCommunicator;
}

namespace kez::dman::data {
class KeyboardInfo;
}

namespace kez::dman::gui {

class AbstractCommandButton;
class BaseTreeView;
class ConnectionAttempt;
class DeviceNotifier;
class ReloadButton;
class SplashWindow;

// The program's only top-level window: a column of mode buttons beside a stack
// of mode pages. Its constructor is the program's start-up: it builds every
// page and makes the first connection attempt.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The window's title while an instrument is connected.
    static const QString title;
    // Shown in place of the instrument's name while none is connected.
    static const QString disconnectedText;
    // Delay of the first attempt after a device arrival, and between retries.
    static constexpr int ArrivalDelayMs = 1000;
    static constexpr int RetryDelayMs = 3000;
    static constexpr int MaxRetries = 4;
    // The delays new windows use; tests shorten them, as they do the
    // commands' reply time-outs.
    static void setReconnectDelays(int arrivalMs, int retryMs);
    // The delays of the attempts made while the instrument's ports are listed
    // but it is not connected (empty: ReconnectSchedule's own).
    static void setListedPortsRetryDelays(const QList<int> &delaysMs);
    // Whether new windows build the parameter-edit page's editors at start
    // (the default). Tests of the other pages leave them out, since they take
    // most of the start-up time; the page then stays empty.
    static void setParameterEditorBuilt(bool built);

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    bool isConnected() const { return m_connected; }
    // A timed reconnection attempt is due.
    bool isReconnectPending() const { return m_reconnectTimer.isActive(); }
    DeviceNotifier *deviceNotifier() const { return m_deviceNotifier; }

Q_SIGNALS:
    void constructed();
    void transferModeTransitioned();
    void backupModeTransitioned();
    void packageEditModeTransitioned();
    void packageTransferModeTransitioned();
    void userWaveConvertModeTransitioned();
    void audioModeTransitioned();
    void parameterEditModeTransitioned();
    void preferenceModeTransitioned();
    void midiDeviceConnectionSucceeded();
    void midiDeviceConnectionFailed();

public Q_SLOTS:
    void showError(kez::dman::comm::CommandErrorCode::T code, const QString &text);
    // Opens the ports (stored names or automatic search) and asks for the
    // instrument's model name; the answer arrives at reconnectResult().
    void reconnect(bool unused);
    void reconnect();
    // Takes the reported model name; true when a supported model was identified.
    bool reconnectResult(const QString &name);
    void on_aboutQtButton_clicked();
    void on_stackedWidget_currentChanged(int index);
    void emitModeTransitionedSignal(QWidget *page);
    void reconnectByReloadButton();
    void challengeReconnect();
    void devicePluggedEvent();
    void deviceUnpluggedEvent();
    // The connection ended because its ports vanished, noticed off the
    // window's thread while it may have been busy.
    void devicePortsVanishedEvent();
    void enableBackupMode();
    void disableBackupMode();
    void enablePackageTransferMode();
    void disablePackageTransferMode();
    void enableModeChange();
    void disableModeChange();
    void onClickModeButton();
    void slotParameterEditorInitializeProgress(double fraction);
    // The transfer page's memory bar: its percentage, or "<Error>".
    void setNormalTextToKeyboardProgressBar();
    void setErrorTextToKeyoardProgressBar();

private Q_SLOTS:
    // Tells the user, once per run, that the settings file at `path` could not be written.
    void reportSettingsNotSaved(const QString &path);
    // The attempt under way got its model name (empty: none).
    void attemptAnswered(const QString &name);
    // The attempt's request was dropped unrun: the attempt ends without an
    // answer, and the next follows on the schedule.
    void attemptDropped();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // One mode: its button, its page and the signal a change to it emits.
    struct Mode
    {
        QWidget *button;
        QWidget *page;
        void (MainWindow::*transitioned)();
    };

    QList<Mode> modes() const;
    void makeConnections();
    // The page's reload button: a click also checks the connection, and the
    // page's `shown` signal asks for a refill.
    void connectPageReloadButton(ReloadButton *button, void (MainWindow::*shown)());
    void connectPackageEditPage();
    void connectPackageEditPageReload();
    void connectBackupPage();
    void connectKeyboardTreeView();
    void connectPackageTransferPage();
    void setUpKeyboardWidgets();
    void selectCurrentModel();
    void restoreGeometry();
    void initializeEditorTables();
    void initializeParameterEditor();
    void restoreDetachedTabs();
    void connectModeButtons();
    // Releases the heavy-work lock (mode buttons, backup and package-transfer
    // pages) and the notifier's close watch whenever the sender emits the signal.
    template<class Sender, class Signal>
    void connectHeavyWorkRelease(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, &MainWindow::endTransferWatch);
        connect(sender, signal, this, &MainWindow::enableModeChange);
        connect(sender, signal, this, &MainWindow::enableBackupMode);
        connect(sender, signal, this, &MainWindow::enablePackageTransferMode);
    }
    void endTransferWatch();
    void hideUnusedModeButtons();
    void setSplashProgress(int phase, double fraction);
    // Wires a command source (a view or a button; they share no base class)
    // to the progress indicator: its start signal to `startSlot`, its
    // progress, finish and registration to the indicator's counting.
    void connectCommandSource(QObject *source, const char *startSlot);
    void connectCommandSource(QObject *source);
    void connectCommandSourceWithoutTotalProgress(QObject *source);
    // The indicator's cancel and suspend signals become the view's command control.
    void setIndicatorSignalsTo(BaseTreeView *view);
    // The same for a command button.
    void setIndicatorSignalsTo(AbstractCommandButton *button);
    void connectAudioPage();
    // True (and the attempt put off until the indicator hides) while a
    // command batch runs.
    bool deferReconnectionWhileBusy();
    void connectAndWaitForTheAnswer();
    void setDisconnectedState();
    // The instrument name labels of the pages: a model name or disconnectedText.
    void showKeyboardName(const QString &name);
    // The instrument side of the pages: enabled only while one is connected.
    void setKeyboardWidgetsEnabled(bool enabled);
    void startReconnectTimer(int milliseconds);
    // Schedules the next timed attempt while retries are left.
    void retryLater();
    // After an attempt nobody answered: schedules the next one while the
    // ports it would try are listed, unless one is due already.
    void retryWhileListed();
    // Opens the ports (by search or by the stored names) on a thread of its
    // own while the window goes on.
    bool openPorts(bool bySearch);
    // The attempt under way is over: another may start.
    void endAttempt();
    // Starts at once an attempt asked for while the one that ended ran.
    void followAttempt();
    void checkMidiSyncModeError();
    void storeOpenedPortNames();
    void saveWindowState();
    // The model description of the connected instrument; null when it is not supported.
    const data::KeyboardInfo *identify(const QString &name, uint *revision);
    static void keepInsideDesktop(QWidget *widget);

    std::unique_ptr<Ui::MainWindow> m_ui;
    bool m_connected = false;
    QTimer m_reconnectTimer;
    int m_reconnectRetryCount = 0;
    // The pending timed attempt follows a device arrival (not the schedule
    // of listed ports).
    bool m_timerAfterArrival = false;
    ReconnectSchedule m_listedPortsSchedule;
    // The connection attempt under way, from the opening of its ports to
    // its model name's answer: no other starts meanwhile, so each ends by
    // its own time-outs and the next counts from that end.
    QPointer<ConnectionAttempt> m_attempt;
    // An attempt was asked for while one ran.
    bool m_attemptWanted = false;
    // A timed attempt opened the ports: a lost identification retries.
    bool m_identificationRetryDue = false;
    // The instrument is being asked whether it is still there.
    bool m_checkingConnection = false;
    const int m_arrivalDelayMs;
    const int m_retryDelayMs;
    SplashWindow *m_splashWindow = nullptr;
    bool m_modelNameAnswered = false;
    comm::KeyboardCommunicator *m_communicator = nullptr;
    DeviceNotifier *m_deviceNotifier = nullptr;
    QPointer<QEventLoop> m_firstAnswerLoop;
};

} // namespace kez::dman::gui
