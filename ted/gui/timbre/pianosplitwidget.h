#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class PianoSplitWidget;
}

namespace kez::ted::gui {

// One split of a piano layer: its split set, damper switch, velocity range
// top and level, all at {layer, 0, split} (key split 0). GUI thread only.
class PianoSplitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    PianoSplitWidget(int layerIndex, int splitIndex, QWidget *parent);
    ~PianoSplitWidget() override;

    int layerIndex() const { return m_layerIndex; }
    int splitIndex() const { return m_splitIndex; }
    void setupParts() override;
    Category psCategory() const override;

private:
    std::unique_ptr<Ui::PianoSplitWidget> m_ui;
    const int m_layerIndex;
    const int m_splitIndex;
};

} // namespace kez::ted::gui
