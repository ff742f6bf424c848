#pragma once

#include "pitchenvelopeparameters.h"

namespace kez::ted::gui {

// The window of the Split set's pitch envelope.
class SplitPitchEnvelopeEditorWidget : public DefinedPitchEnvelopeEditorWidget<kSplitPitchEnvelopeParameters>
{
    Q_OBJECT
public:
    using DefinedPitchEnvelopeEditorWidget::DefinedPitchEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
