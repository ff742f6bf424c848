#pragma once

#include "editorwidgetbase.h"

#include <QStringList>

#include <memory>

namespace Ui {
class PianoLayerWidget;
}

namespace kez::ted::gui {

// The 128 key names of the piano editor, "C-1" for key 0 to "G9" for key 127:
// pitch name and octave without a blank.
const QStringList &pianoKeyNames();

// One layer of a piano set: its switch, pitch, volume and pan at {layer},
// and four split units of key split 0. A switched-off layer greys out its
// box, split units included. The key fader and key box choose nothing: they
// are bound to no parameter, and every split unit stays on key split 0.
// GUI thread only.
class PianoLayerWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int SplitCount = 4;

    PianoLayerWidget(int layerIndex, QWidget *parent);
    ~PianoLayerWidget() override;

    int layerIndex() const { return m_layerIndex; }
    void setupParts() override;
    Category psCategory() const override;

private Q_SLOTS:
    // Unticked (0) disables the layer's box, ticked (2) enables it; a partly
    // ticked box (1) changes nothing.
    void syncGroupBoxEnabled(int state);

private:
    std::unique_ptr<Ui::PianoLayerWidget> m_ui;
    const int m_layerIndex;
};

} // namespace kez::ted::gui
