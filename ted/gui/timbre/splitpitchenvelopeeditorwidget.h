#pragma once

#include "pitchenvelopeeditorspec.h"

namespace kez::ted::gui {

// The window of the Split set's pitch envelope.
class SplitPitchEnvelopeEditorWidget : public SpecifiedPitchEnvelopeEditorWidget<kSplitPitchEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedPitchEnvelopeEditorWidget::SpecifiedPitchEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
