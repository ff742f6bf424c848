#pragma once

#include "envelopeeditorspec.h"

namespace kez::ted::gui {

// The window of the Split set's four filter envelopes.
class SplitTvfEnvelopeEditorWidget : public SpecifiedEnvelopeEditorWidget<kSplitTvfEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedEnvelopeEditorWidget::SpecifiedEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
