/*
 * Puts a layer's controls on a given tab page and has its wave selector edit UI number item 2,
 * reloaded with split number item 1 at hand.
 */
#include "layertoneoscunitwidgetforpublish.h"

#include "splituiconverters.h"
#include "splituinumberreload.h"
#include "ui_layertoneoscunitwidget.h"

namespace kez::ted::gui {

namespace {

// The layer's split number and the UI number its selector edits.
constexpr uint kPublishLayerSplitNumberItem = 1;
constexpr uint kPublishLayerSplitUiNumberItem = 2;

} // namespace

uint LayerToneOscUnitWidgetForPublish::splitNumberItemId() const
{
    return kPublishLayerSplitUiNumberItem;
}

void LayerToneOscUnitWidgetForPublish::setupParts()
{
    LayerToneOscUnitWidget::setupParts();
    // Without a page set beforehand, the controls stay where the base setup left them.
    if (m_tabPage)
        placeChildWidget(m_tabPage, oscWidget(), false);
}

void LayerToneOscUnitWidgetForPublish::loadPartValue(EditorPartsMixin *part)
{
    // The reload below dereferences the container, so without one the base class handles this
    // selector too.
    if (part != m_ui->splitNumber || !m_psDataContainer) {
        LayerToneOscUnitWidget::loadPartValue(part);
        return;
    }
    reloadSplitUiNumber(valueTextOfParts(part), *m_psDataContainer, m_ui->splitNumber, oscIndex(),
                        kPublishLayerSplitNumberItem, kPublishLayerSplitUiNumberItem, LayerToneSplitUiConverter());
}

} // namespace kez::ted::gui
