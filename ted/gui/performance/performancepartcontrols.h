#pragma once

#include <QList>

namespace kez::ted::gui {

class EditorPartsMixin;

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
};

} // namespace kez::ted::gui
