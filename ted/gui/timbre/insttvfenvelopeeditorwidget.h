#pragma once

#include "envelopeeditorspec.h"

namespace kez::ted::gui {

// The window of the Inst set's filter envelope.
class InstTvfEnvelopeEditorWidget : public SpecifiedEnvelopeEditorWidget<kInstTvfEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedEnvelopeEditorWidget::SpecifiedEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
