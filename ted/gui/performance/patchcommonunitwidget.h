#pragma once

#include "editorwidgetbase.h"

namespace Ui {
class PatchCommonUnitWidget;
}

namespace kez::ted::gui {

// The panel of the performance values that belong to no part: the analog
// input strip, the DSP output strip and the master section, each with its own
// copy and paste group, and one group over the whole performance. Its value
// texts are the performance page's. No page places it. GUI thread only.
class PatchCommonUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchCommonUnitWidget(QWidget *parent = nullptr);
    ~PatchCommonUnitWidget() override;

    void setupParts() override;
    Category psCategory() const override;

private:
    void registerCommonParts();
    void addCopyAndPasteGroups();

    Ui::PatchCommonUnitWidget *m_ui;
};

} // namespace kez::ted::gui
