#pragma once

#include "drumeditorwidget.h"
#include "timbreeditorwidgetforpublishmixin.h"

namespace kez::ted::gui {

// The drum set as the parameter-edit page shows it: the drum editor whose
// instrument selectors name the model's drum instruments, in the order of
// the model's list, with the tone's common controls in toneBase. GUI thread
// only.
class DrumEditorWidgetForPublish : public DrumEditorWidget, public TimbreEditorWidgetForPublishMixin
{
    Q_OBJECT
public:
    using DrumEditorWidget::DrumEditorWidget;

    // The model's drum list, read once per process, its blank instrument
    // named "OFF"; a list that cannot be read leaves the selectors empty.
    void registerInstNumberNames() override;
    // The common controls into toneBase, which then takes its size hint.
    void attachToneEditor(ToneEditorWidget *toneEditor) override;
};

} // namespace kez::ted::gui
