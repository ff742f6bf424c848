#pragma once

#include "samplingeditorwidget.h"
#include "splitpointtype.h"
#include "timbreeditorwidgetforpublishmixin.h"

namespace kez::ted::gui {

// The released layout of the user-sampling editor: publish split units that
// carry the wave-parameter units a page attaches, the set numbers of the
// user-sampling tones, the tone editor's common controls on the "ETC" tab,
// and the point panel's marker presses passed on to the units. Nothing in
// the program builds it yet.
class SamplingEditorWidgetForPublish : public SamplingEditorWidget, public TimbreEditorWidgetForPublishMixin
{
    Q_OBJECT
public:
    explicit SamplingEditorWidgetForPublish(QWidget *parent = nullptr);

    void setupParts() override;
    Q_INVOKABLE SamplingSplitUnitWidget *createSplitUnit(int index) override;
    ushort waveParamNumberOfTone(uint toneNumber) override;
    ushort samplingNumberOfTone(uint toneNumber) override;
    bool isSamplingTone(uint toneNumber) const;
    // The common controls go into the "ETC" tab's tone group.
    void attachToneEditor(ToneEditorWidget *toneEditor) override;

Q_SIGNALS:
    void splitEditorMouseButtonStateChanged(uint split, kez::ted::gui::SplitPointType::E type, bool pressed);
};

} // namespace kez::ted::gui
