#include "programstart.h"

#include "dataresources.h"
#include "dmguiresources.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "multiplerundetector.h"
#include "psresources.h"
#include "shelllogging.h"
#include "shellresources.h"

#include <QApplication>
#include <QIcon>

namespace kez::dman::gui {

namespace {

constexpr int AlreadyRunningMessage = 5;

// Builds the window with the communicator held busy (the editors then ask the
// instrument nothing while they are built), shows it and runs the event loop.
// The window makes the one search of the start itself, once its splash shows.
int runMainWindow(QApplication &application)
{
    comm::KeyboardCommunicator::setSearchOnCreation(false);
    comm::KeyboardCommunicator *communicator = comm::KeyboardCommunicator::instance();
    communicator->incrementBusy();
    MainWindow window;
    communicator->decrementBusy();
    window.setVisible(true);
    qCDebug(lcShell) << "main window shown," << (window.isConnected() ? "connected" : "disconnected");
    return application.exec();
}

} // namespace

int startProgram(int &argc, char **argv, const ApplicationReadyHook &ready)
{
    QApplication application(argc, argv);
    data::initDataResources();
    initShellResources();
    initDmGuiResources();
    sysex::initPsResources();
    QApplication::setWindowIcon(QIcon(data::KeyboardInfo::supportedList().constFirst()->windowIconPath()));
    if (ready)
        ready(application);
    MessageDialog::createInstance();
    etc::MultipleRunDetector detector;
    if (detector.alreadyRunning()) {
        MessageDialog::instance()->show(AlreadyRunningMessage, QVariant());
        return -1;
    }
    return runMainWindow(application);
}

} // namespace kez::dman::gui
