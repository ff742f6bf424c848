#pragma once

#include "synthenvelopeeditorwidget.h"

namespace kez::ted::gui {

// The window of the synth tone's envelope of the total filter (built with index -1: no block).
class SynthTotalFilterEnvelopeEditorWidget : public SpecifiedSynthEnvelopeEditorWidget<kSynthTotalFilterEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedSynthEnvelopeEditorWidget::SpecifiedSynthEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
