#pragma once

#include "synthenvelopeeditorwidget.h"

namespace kez::ted::gui {

// The window of the synth tone's filter envelope of one oscillator.
class SynthOscFilterEnvelopeEditorWidget : public SpecifiedSynthEnvelopeEditorWidget<kSynthOscFilterEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedSynthEnvelopeEditorWidget::SpecifiedSynthEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
