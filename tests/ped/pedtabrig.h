#pragma once

// What the tests of the parameter-edit page's tabs start with: the model in
// use chosen, the value-text tables, the message dialog through which the tabs
// report, and, where the data selector reads area names, the program's
// communicator on the loopback instrument.

#include "dataresources.h"
#include "editortesthost.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "messagedialog.h"
#include "psitemstringtable.h"
#include "psresources.h"

#include <memory>

namespace pedtest {

inline void initTabServices()
{
    kez::dman::data::initDataResources();
    kez::dman::data::setCurrentKeyboardInfo(kez::dman::data::keyboardInfoInUse());
    kez::ted::data::PsItemStringTable::initialize();
    kez::dman::gui::MessageDialog::createInstance();
}

// The rig with the program's communicator in place of the editors' own, and
// the tab services; false when the communicator did not open.
inline bool startProgramCommunicatorRig(tedtest::InstrumentRig &rig)
{
    kez::dman::sysex::initPsResources();
    rig.loopback = std::make_unique<qztest::LoopbackInstrument>();
    rig.communicator = kez::dman::comm::KeyboardCommunicator::instance();
    initTabServices();
    return rig.communicator->isOpened();
}

} // namespace pedtest
