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
    // Made inside the units' area it stays in, its controls taken to their
    // tab as soon as they are set up: moving a styled widget restyles all of it.
    auto *unit = new LayerToneOscUnitWidgetForPublish(index, this, m_ui->oscillators);
    unit->setTabPage(m_layerPages.value(index));
    return unit;
}

QLayout *LayerToneEditorWidgetForPublish::createOscUnitLayout(QWidget *container)
{
    // The layers' tabs come first; their pages wait for the layers' controls.
    for (int index = 0; index < OscCount; ++index)
        m_layerPages.append(addTabPage(tr("Layer %1").arg(index + 1)));
    return new QHBoxLayout(container);
}

void LayerToneEditorWidgetForPublish::placeOscUnit(QLayout *layout, QWidget *unit, int)
{
    layout->addWidget(unit);
}

void LayerToneEditorWidgetForPublish::finishOscUnitLayout()
{
    installTabFrame(m_ui->root);
    addTabPage(tr("ETC"), m_ui->etcWidget);
    addCommonTab();
    addUnitSyncButtons(OscCount);
}

} // namespace kez::ted::gui
