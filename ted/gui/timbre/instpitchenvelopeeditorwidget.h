#pragma once

#include "pitchenvelopeparameters.h"

namespace kez::ted::gui {

// The window of the Inst set's pitch envelope.
class InstPitchEnvelopeEditorWidget : public DefinedPitchEnvelopeEditorWidget<kInstPitchEnvelopeParameters>
{
    Q_OBJECT
public:
    using DefinedPitchEnvelopeEditorWidget::DefinedPitchEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
