#pragma once

#include "commanderrorcode.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

namespace Ui {
class MainWindow;
}

namespace kez::dman::comm {
class KeyboardCommunicator;
}

namespace kez::dman::gui {

class DeviceNotifier;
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

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    bool isConnected() const { return m_connected; }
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
    void on_stackedWidget_currentChanged(int index);
    void emitModeTransitionedSignal(QWidget *page);
    void enableBackupMode();
    void disableBackupMode();
    void enablePackageTransferMode();
    void disablePackageTransferMode();
    void enableModeChange();
    void disableModeChange();
    void onClickModeButton();
    void slotParameterEditorInitializeProgress(double fraction);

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
    void selectCurrentModel();
    void restoreGeometry();
    void initializeEditorTables();
    void restoreDetachedTabs();
    void connectModeButtons();
    void hideUnusedModeButtons();
    void setSplashProgress(int phase, double fraction);
    static void keepInsideDesktop(QWidget *widget);

    std::unique_ptr<Ui::MainWindow> m_ui;
    bool m_connected = false;
    QTimer m_reconnectTimer;
    int m_reconnectRetryCount = 0;
    SplashWindow *m_splashWindow = nullptr;
    bool m_modelNameAnswered = false;
    comm::KeyboardCommunicator *m_communicator = nullptr;
    DeviceNotifier *m_deviceNotifier = nullptr;
};

} // namespace kez::dman::gui
