#pragma once

// The shared host of editor tests: the tone-editor communicator opened on a
// virtual instrument behind a loopback port pair (InstrumentRig), and the
// steps an editor frame takes before the user edits (driveAsFrame), so that
// editors not yet placed in a frame can be tested as the program will drive
// them. It also holds what timbre editor tests share: a whole set at its
// defaults (fillWithDefaults), tone-editor settings with small name lists
// (ListSettings), the action with a given text (actionWithText) and a picture
// of a widget beside the test binary (saveGrab), and what one step of a test
// did to the set, the instrument and the undo history (effectsOf).

#include "abstractcommand.h"
#include "actionwithtext.h"
#include "defaultcontainer.h"
#include "grabpicture.h"
#include "individualparametercommand.h"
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
#include "undobuffer.h"

#include <memory>

namespace tedtest {

// What one step of a test did: the paths whose stored text changed (a path
// stored or dropped counts), the parameter messages the instrument heard, and
// the undo steps the root editor gained (negative when it lost some).
struct StepEffects
{
    QStringList changedPaths; // in path order
    QList<QByteArray> heard;
    int undoSteps = 0;

    // The step stored, sent and recorded nothing.
    bool none() const { return changedPaths.isEmpty() && heard.isEmpty() && undoSteps == 0; }
};

// The paths whose text differs between two snapshots of a set.
inline QStringList changedPathsBetween(const kez::ted::data::PsDataContainer::ValueMap &before,
                                       const kez::ted::data::PsDataContainer::ValueMap &after)
{
    QStringList paths;
    auto b = before.cbegin();
    auto a = after.cbegin();
    while (b != before.cend() || a != after.cend()) {
        if (a == after.cend() || (b != before.cend() && b.key() < a.key())) {
            paths << b.key();
            ++b;
        } else if (b == before.cend() || a.key() < b.key()) {
            paths << a.key();
            ++a;
        } else {
            if (b.value() != a.value())
                paths << b.key();
            ++b;
            ++a;
        }
    }
    return paths;
}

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
        // An answered read: a reply the last test left unanswered can no
        // longer come, so that no read of this test asks the instrument's
        // status first.
        communicator->getParameterValue(nullptr, kez::dman::sysex::PS::System,
                                        kez::dman::comm::IndividualParameterCommand::DataManagerStatusId);
        return heard() != QList<QByteArray>{"marker missing"};
    }
    qztest::VirtualInstrument &instrument() { return loopback->instrument(); }

    // What the instrument heard since the last call (of one kind, or all).
    QList<QByteArray> heard(int kind = -1) { return qztest::heardBeforeMarker(*communicator, instrument(), kind); }
    QList<QByteArray> heardParameters() { return heard(kez::dman::sysex::MsgKind::IPS); }

    // Runs one step (a click, an action, a call) on an editor whose container
    // is attached, and reports what it did to that container, what the
    // instrument heard of it once the queue was idle, and the undo steps of
    // the editor's root. Whatever was queued before the step is heard and
    // dropped first, so earlier steps never count.
    template <typename Step>
    StepEffects effectsOf(kez::ted::gui::EditorWidgetBase &editor, Step &&step)
    {
        kez::ted::data::PsDataContainer *container = editor.psDataContainer();
        kez::ted::gui::EditorWidgetBase *root = editor.undoRoot();
        const auto undoCount = [root] {
            const kez::ted::gui::UndoBuffer *buffer = root ? root->undoBuffer() : nullptr;
            return buffer ? buffer->count() : 0;
        };
        heardParameters();
        const kez::ted::data::PsDataContainer::ValueMap before =
                container ? container->values() : kez::ted::data::PsDataContainer::ValueMap();
        const int stepsBefore = undoCount();
        step();
        StepEffects effects;
        if (container)
            effects.changedPaths = changedPathsBetween(before, container->values());
        effects.heard = heardParameters();
        effects.undoSteps = undoCount() - stepsBefore;
        return effects;
    }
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
