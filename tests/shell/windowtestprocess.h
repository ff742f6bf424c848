#pragma once

// What a test of the built main window sets up once per process: no system
// MIDI ports, the resources the window loads, the message dialog, a short
// parameter reply time-out, and windows without the parameter-edit page's
// editors (most of a window's start-up; that page's tests ask for them). The
// loopback instrument takes a performance switch and a store at once, so the
// pauses the program leaves the instrument for them are left out (their
// lengths are tested where they are made).

#include "abstractcommand.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "parametereditorwidget.h"
#include "performanceareaswitchinfo.h"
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
    kez::dman::data::PerformanceAreaSwitchInfo::setSwitchWaits(0, 0);
    kez::ped::gui::ParameterEditorWidget::setStoreSettleTime(0);
}
