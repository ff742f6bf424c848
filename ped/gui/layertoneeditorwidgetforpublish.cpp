#include "layertoneeditorwidgetforpublish.h"

#include "layertoneoscunitwidgetforpublish.h"
#include "psitemstringtable.h"
#include "publishresourcelists.h"
#include "tonecommontakeover.h"
#include "ui_layertoneeditorwidget.h"

#include <QHBoxLayout>

namespace kez::ted::gui {

namespace {

// The UI number a layer's wave selector edits.
constexpr int kPublishLayerToneUiNumberItem = 2;

} // namespace

LayerToneEditorWidgetForPublish::LayerToneEditorWidgetForPublish(QWidget *parent)
    : PublishTabFrame(QStringLiteral("ZevLayerEdit"), parent)
{
}

void LayerToneEditorWidgetForPublish::attachToneEditor(ToneEditorWidget *toneEditor)
{
    takeOverToneCommonInTab(toneEditor, commonTab(), false);
}

void LayerToneEditorWidgetForPublish::registerSplitNumberNames()
{
    const LayerToneSplitList &list = loadLayerToneSplitList();
    data::PsItemStringTable::setItems(dman::sysex::PS::LayerTone, kPublishLayerToneUiNumberItem, list.names,
                                      list.uiNumbers);
}

LayerToneOscUnitWidget *LayerToneEditorWidgetForPublish::createOscUnit(int index)
{
    // Made inside the units' area it stays in: moving the styled unit there
    // would restyle all of it.
    return new LayerToneOscUnitWidgetForPublish(index, this, m_ui->oscillators);
}

QLayout *LayerToneEditorWidgetForPublish::createOscUnitLayout(QWidget *container)
{
    return new QHBoxLayout(container);
}

void LayerToneEditorWidgetForPublish::placeOscUnit(QLayout *layout, QWidget *unit, int)
{
    layout->addWidget(unit);
}

void LayerToneEditorWidgetForPublish::finishOscUnitLayout()
{
    installTabFrame(m_ui->root);
    for (int index = 0; index < OscCount; ++index)
        addTabPage(tr("Layer %1").arg(index + 1), m_oscUnits.at(index)->oscWidget());
    addTabPage(tr("ETC"), m_ui->etcWidget);
    addCommonTab();
    addUnitSyncButtons(OscCount);
}

} // namespace kez::ted::gui
