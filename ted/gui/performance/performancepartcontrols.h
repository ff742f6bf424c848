#pragma once

#include "sendholdscope.h"
#include "synchronizationsuspendscope.h"
#include "undobuffer.h"

#include <QList>
#include <QString>

namespace kez::ted::gui {

class EditorPartsMixin;
class EditorWidgetBase;

// The part parameters that both the performance page's part units and the
// mixer's part strips show, and the rules they share about them.
struct PerformancePartControls
{
    EditorPartsMixin *tone = nullptr;
    EditorPartsMixin *fineTune = nullptr;
    EditorPartsMixin *volume = nullptr;
    EditorPartsMixin *pan = nullptr;
    EditorPartsMixin *chorusSend = nullptr;
    EditorPartsMixin *reverbSend = nullptr;
    EditorPartsMixin *dsp = nullptr;

    // The control of a part item, or null for any other item.
    EditorPartsMixin *ofItem(uint id) const;
    // The controls one DSP line ties together: volume, pan, reverb send.
    QList<EditorPartsMixin *> dspLineLinked() const { return {volume, pan, reverbSend}; }
    // What an edit of `part` records in its undo step: the DSP switch with
    // this part's three linked controls; a linked control with the same
    // control of every sibling (in their order, this part's included). Empty
    // for any other control.
    QList<EditorPartsMixin *> changedWith(EditorPartsMixin *part,
                                          const QList<PerformancePartControls> &siblings) const;

    // A value of part `part` from elsewhere, stored unsent and unlinked into
    // `unit`'s set and shown; another part than `ownPart`, or an item without
    // a control here, changes nothing.
    void storeDataUnsent(EditorWidgetBase &unit, int ownPart, uint part, uint item, const QString &text) const;
};

// Held around a change that was made elsewhere: nothing is sent, copied to
// linked parts or recorded for undo meanwhile.
class UnsentPartChangeScope
{
public:
    explicit UnsentPartChangeScope(EditorWidgetBase &unit);

private:
    SendHoldScope m_unsent;
    SynchronizationSuspendScope m_unlinked;
    UndoBuffer::SuspendScope m_unrecorded;
};

} // namespace kez::ted::gui
