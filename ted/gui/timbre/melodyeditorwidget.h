#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class MelodyEditorWidget;
}

namespace kez::ted::gui {

// The editor of a melody tone: basic settings, the vibrato and amplitude
// LFOs, the edit parameters (all block-less) and eight split units, each a
// child editor of one split's number, key range and velocity range.
// GUI thread only.
class MelodyEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int SplitCount = 8;

    explicit MelodyEditorWidget(QWidget *parent = nullptr);
    ~MelodyEditorWidget() override;

    void setupParts() override;
    void registerItemStrings() override;
    Category psCategory() const override;

protected:
    std::unique_ptr<Ui::MelodyEditorWidget> m_ui;
};

} // namespace kez::ted::gui
