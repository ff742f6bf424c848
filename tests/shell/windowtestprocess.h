#pragma once

// What a test of the built main window sets up once per process: no system
// MIDI ports, the resources the window loads, the message dialog, a short
// parameter reply time-out, and windows without the parameter-edit page's
// editors (most of a window's start-up; that page's tests ask for them).

#include "abstractcommand.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "psresources.h"
#include "shellresources.h"

inline void prepareWindowTestProcess(int parameterReplyTimeoutMs)
{
    kez::dman::midi::setSystemPortsEnabled(false);
    kez::dman::data::initDataResources();
    kez::dman::gui::initShellResources();
    kez::dman::gui::initDmGuiResources();
    kez::dman::sysex::initPsResources();
    kez::dman::gui::MessageDialog::createInstance();
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(parameterReplyTimeoutMs);
    kez::dman::gui::MainWindow::setParameterEditorBuilt(false);
}
