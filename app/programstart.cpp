#include "programstart.h"

#include "dataresources.h"
#include "keyboardcommunicator.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "psresources.h"
#include "shellresources.h"

#include <QApplication>

namespace kez::dman::gui {

int startProgram(int &argc, char **argv, const ApplicationReadyHook &ready)
{
    QApplication application(argc, argv);
    data::initDataResources();
    initShellResources();
    sysex::initPsResources();
    if (ready)
        ready(application);
    MessageDialog::createInstance();
    comm::KeyboardCommunicator::instance();
    MainWindow window;
    window.setVisible(true);
    return application.exec();
}

} // namespace kez::dman::gui
