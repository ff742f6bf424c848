#pragma once

#include "dspeditorwidget.h"

namespace kez::ted::gui {

// The DSP editor of the parameter-edit page: it gets the instrument ready for
// an algorithm change only on models with user-interface mode control; on
// the others nothing reaches the instrument before the change.
class DspEditorWidgetForPublish : public DspEditorWidget
{
    Q_OBJECT
public:
    using DspEditorWidget::DspEditorWidget;

    void prepareInstrumentForDspEdit() override;
};

} // namespace kez::ted::gui
