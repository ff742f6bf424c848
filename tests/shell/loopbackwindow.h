#pragma once

// What the tests of the built main window on a loopback instrument share.

#include "keyboardcommunicator.h"
#include "loopbackinstrument.h"
#include "settings.h"
#include "windowtestprocess.h"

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

} // namespace loopbackwindow
