#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class PianoEditorWidget;
}

namespace kez::ted::gui {

// The editor of a piano set: the vibrato and amplitude LFOs (block-less) and
// two layer units, each a child editor with its own split units. GUI thread
// only.
class PianoEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int LayerCount = 2;

    explicit PianoEditorWidget(QWidget *parent = nullptr);
    ~PianoEditorWidget() override;

    void setupParts() override;
    void registerItemStrings() override;
    Category psCategory() const override;

private:
    std::unique_ptr<Ui::PianoEditorWidget> m_ui;
};

} // namespace kez::ted::gui
