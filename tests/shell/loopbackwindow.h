#pragma once

// What the tests of the built main window on a loopback instrument share.

#include "abstractcommand.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "keyboardcommunicator.h"
#include "loopbackinstrument.h"
#include "messagedialog.h"
#include "psresources.h"
#include "settings.h"
#include "shellresources.h"

#include <memory>

namespace loopbackwindow {

// Once per test program: the resources, the message dialog, short parameter
// time-outs and the communicator opened on a new loopback instrument; null
// when it did not open.
inline std::unique_ptr<qztest::LoopbackInstrument> openInstrument()
{
    using namespace kez::dman;
    midi::setSystemPortsEnabled(false);
    data::initDataResources();
    gui::initShellResources();
    sysex::initPsResources();
    gui::MessageDialog::createInstance();
    comm::AbstractCommand::setDefaultParameterReplyTimeout(500);
    auto instrument = std::make_unique<qztest::LoopbackInstrument>();
    if (!comm::KeyboardCommunicator::instance()->isOpened())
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

} // namespace loopbackwindow
