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

    // The tab page that the layer's controls go to once they are set up,
    // before the unit is measured: styled only there, they never move again.
    void setTabPage(QWidget *page) { m_tabPage = page; }
    void setupParts() override;
    void loadPartValue(EditorPartsMixin *part) override;

protected:
    uint splitNumberItemId() const override;

private:
    QWidget *m_tabPage = nullptr;
};

} // namespace kez::ted::gui
