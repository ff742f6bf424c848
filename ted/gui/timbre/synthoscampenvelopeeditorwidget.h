#pragma once

#include "synthenvelopeeditorwidget.h"

namespace kez::ted::gui {

// The window of the synth tone's amplitude envelope of one oscillator.
class SynthOscAmpEnvelopeEditorWidget : public SpecifiedSynthEnvelopeEditorWidget<kSynthOscAmpEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedSynthEnvelopeEditorWidget::SpecifiedSynthEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
