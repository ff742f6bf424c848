#pragma once

#include "editorwidgetbase.h"

namespace Ui {
class PatchEtcControllerUnitWidget;
}

namespace kez::ted::gui {

// The controller settings of a performance: the targets of the four knobs,
// the pedal assignment (without the looper entries, which this editor does
// not offer) and the touch curve with its off velocity. GUI thread only.
class PatchEtcControllerUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchEtcControllerUnitWidget(QWidget *parent = nullptr);
    ~PatchEtcControllerUnitWidget() override;

    void setupParts() override;
    Category psCategory() const override;

private:
    void removeLooperPedalEntries();

    Ui::PatchEtcControllerUnitWidget *m_ui;
};

} // namespace kez::ted::gui
