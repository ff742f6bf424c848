#pragma once

// What a test of the built main window sets up once per process: no system
// MIDI ports, the resources the window loads, the message dialog and a short
// parameter reply time-out.

#include "abstractcommand.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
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
}
