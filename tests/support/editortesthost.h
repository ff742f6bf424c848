#pragma once

// The shared host of editor tests: the tone-editor communicator opened on a
// virtual instrument behind a loopback port pair (InstrumentRig), and the
// steps an editor frame takes before the user edits (driveAsFrame), so that
// editors not yet placed in a frame can be tested as the program will drive
// them. It also holds what timbre editor tests share: a whole set at its
// defaults (fillWithDefaults), tone-editor settings with small name lists
// (ListSettings), the action with a given text (actionWithText) and a picture
// of a widget beside the test binary (saveGrab).

#include "abstractcommand.h"
#include "actionwithtext.h"
#include "defaultcontainer.h"
#include "grabpicture.h"
#include "listsettings.h"
#include "editorwidgetbase.h"
#include "heardmessages.h"
#include "ipsencoder.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "parametermessage.h"
#include "psdatacontainer.h"
#include "psresources.h"
#include "sysexmessage.h"

#include <memory>

namespace tedtest {

struct InstrumentRig
{
    std::unique_ptr<qztest::LoopbackInstrument> loopback;
    kez::ted::comm::KeyboardCommunicatorTed *communicator = nullptr;

    // False when the communicator did not open on the instrument.
    bool start()
    {
        kez::dman::sysex::initPsResources();
        loopback = std::make_unique<qztest::LoopbackInstrument>();
        communicator = kez::ted::comm::KeyboardCommunicatorTed::instance();
        return communicator->isOpened();
    }
    void stop()
    {
        delete communicator;
        communicator = nullptr;
        loopback.reset();
    }
    // Before each test: a well-behaved instrument that has heard everything
    // queued before, an empty transcript and the usual reply time-out; false
    // when the queue did not drain.
    bool reset()
    {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(
                kez::dman::comm::AbstractCommand::DefaultParameterReplyTimeout);
        instrument().setFaults({});
        return heard() != QList<QByteArray>{"marker missing"};
    }
    qztest::VirtualInstrument &instrument() { return loopback->instrument(); }

    // What the instrument heard since the last call (of one kind, or all).
    QList<QByteArray> heard(int kind = -1) { return qztest::heardBeforeMarker(*communicator, instrument(), kind); }
    QList<QByteArray> heardParameters() { return heard(kez::dman::sysex::MsgKind::IPS); }
};

using qztest::parameterMessage;

// The message that sets a Patch parameter of one part block.
inline QByteArray message(int id, int block, int value)
{
    return parameterMessage(kez::dman::sysex::PS::Patch, id, {ushort(block)}, 0, value);
}

// What an editor frame does before the user edits: container attached, value
// texts installed, parts registered and the container's write block lowered
// once. Nothing is loaded yet.
inline void driveAsFrame(kez::ted::gui::EditorWidgetBase &editor, kez::ted::data::PsDataContainer &container)
{
    editor.attachPsDataContainer(&container);
    editor.reloadListItems();
    editor.setupParts();
    container.decrementWriteBlock();
}

} // namespace tedtest
