#pragma once

#include "layertoneeditorwidget.h"
#include "publishtabframe.h"
#include "timbreeditorwidgetforpublishmixin.h"

namespace kez::ted::gui {

// The layer tone as the parameter-edit page shows it: each layer's controls
// on a detachable tab of its own with a sync lamp for its group ("Layer 1" to
// "Layer 6"), the LFO and detune controls on "ETC", and the tone editor's
// common controls on "Common". The layer units themselves stay in the
// form's hidden units' area. The layers' wave selectors name the UI numbers
// of the model's layer-tone list. GUI thread only.
class LayerToneEditorWidgetForPublish : public PublishTabFrame<LayerToneEditorWidget>,
                                        public TimbreEditorWidgetForPublishMixin
{
    Q_OBJECT
public:
    explicit LayerToneEditorWidgetForPublish(QWidget *parent = nullptr);

    // All four common controls into the "Common" tab.
    void attachToneEditor(ToneEditorWidget *toneEditor) override;

protected:
    void registerSplitNumberNames() override;
    LayerToneOscUnitWidget *createOscUnit(int index) override;
    QLayout *createOscUnitLayout(QWidget *container) override;
    void placeOscUnit(QLayout *layout, QWidget *unit, int index) override;
    // Finishes the tab frame.
    void finishOscUnitLayout() override;

private:
    // The layers' tab pages, made before the layers.
    QList<QWidget *> m_layerPages;
};

} // namespace kez::ted::gui
