#pragma once

#include "synthenvelopeeditorwidget.h"

namespace kez::ted::gui {

// The window of the synth tone's pitch envelope of one oscillator (drawn with a centre line).
class SynthOscPitchEnvelopeEditorWidget : public SpecifiedSynthEnvelopeEditorWidget<kSynthOscPitchEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedSynthEnvelopeEditorWidget::SpecifiedSynthEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
