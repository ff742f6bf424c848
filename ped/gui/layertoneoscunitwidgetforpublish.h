#pragma once

#include "layertoneoscunitwidget.h"

namespace kez::ted::gui {

// One layer of the parameter-edit page's layer-tone editor: its wave
// selector edits the layer's UI number with the names of the model's
// layer-tone list. A stored UI number the list does not name is derived from
// the layer's split number and stored. GUI thread only.
class LayerToneOscUnitWidgetForPublish : public LayerToneOscUnitWidget
{
    Q_OBJECT
public:
    using LayerToneOscUnitWidget::LayerToneOscUnitWidget;

    void loadPartValue(EditorPartsMixin *part) override;

protected:
    uint splitNumberItemId() const override;
};

} // namespace kez::ted::gui
