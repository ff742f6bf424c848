#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class SynthLfoUnitWidget;
}

namespace kez::ted::gui {

// The unit that edits one of the two LFOs of a synth tone: wave, sync, clock
// sync and five dials, all at the block of its LFO. Its LFO block can be
// copied and pasted into either unit (the clipboard belongs to the root
// editor); a paste is stored and sent as one undo step. The first LFO
// cannot sync to itself: its sync box leaves that entry out, also after the
// list items are reloaded, while a stored sync to the first LFO stays stored.
// The value texts come from the synth editor. GUI thread only.
class SynthLfoUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // The parent editor is the unit's Qt parent; addChildEditor() makes it
    // the unit's parent editor.
    SynthLfoUnitWidget(int lfoIndex, QWidget *parentEditor = nullptr);
    ~SynthLfoUnitWidget() override;

    Category psCategory() const override;
    void setupParts() override;

public Q_SLOTS:
    void copyLfoBlock();
    void pasteLfoBlock();

private:
    // Leaves the first LFO's sync box without its sync to the first LFO.
    void dropSelfSyncEntry();

    std::unique_ptr<Ui::SynthLfoUnitWidget> m_ui;
    int m_lfoIndex;
};

} // namespace kez::ted::gui
