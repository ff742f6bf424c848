#pragma once

#include "envelopeeditorspec.h"

namespace kez::ted::gui {

// The window of the Inst set's amplitude envelope.
class InstTvaEnvelopeEditorWidget : public SpecifiedEnvelopeEditorWidget<kInstTvaEnvelopeSpec>
{
    Q_OBJECT
public:
    using SpecifiedEnvelopeEditorWidget::SpecifiedEnvelopeEditorWidget;
};

} // namespace kez::ted::gui
