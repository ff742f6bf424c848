#pragma once

#include "pitchenvelopeeditorspec.h"

namespace kez::ted::gui {

// The window of the Inst set's pitch envelope.
class InstPitchEnvelopeEditorWidget : public SpecifiedPitchEnvelopeEditorWidget<kInstPitchEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedPitchEnvelopeEditorWidget::SpecifiedPitchEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
