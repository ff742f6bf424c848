#pragma once

#include "envelopeeditorspec.h"

namespace kez::ted::gui {

// The window of the Split set's four amplitude envelopes.
class SplitTvaEnvelopeEditorWidget : public SpecifiedEnvelopeEditorWidget<kSplitTvaEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedEnvelopeEditorWidget::SpecifiedEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
