/*
 * Adapts the sampling editor through the hooks of its base class: the split units it creates, the
 * numbers it derives from a tone number and the place of the tone editor's common controls. It
 * also stands between the point panel and the split units, which listen to the editor's own signal
 * once a wave-parameter unit is attached to them.
 */
#include "samplingeditorwidgetforpublish.h"

#include "samplingfunctions.h"
#include "samplingsplitpointunitwidget.h"
#include "samplingsplitunitwidgetforpublish.h"
#include "tonecommontakeover.h"
#include "ui_samplingeditorwidget.h"

#include <QHBoxLayout>

namespace kez::ted::gui {

namespace {
constexpr int kSamplingToneBaseMargin = 3;
}

SamplingEditorWidgetForPublish::SamplingEditorWidgetForPublish(QWidget *parent)
    : SamplingEditorWidget(parent)
{
}

void SamplingEditorWidgetForPublish::setupParts()
{
    SamplingEditorWidget::setupParts();
    // Connects signal to signal: the press goes out to every listening split unit, and each unit
    // compares the split number with its own index.
    connect(editorForm()->splitPoints, &SamplingSplitPointUnitWidget::mouseButtonStateChanged, this,
            &SamplingEditorWidgetForPublish::splitEditorMouseButtonStateChanged);
}

SamplingSplitUnitWidget *SamplingEditorWidgetForPublish::createSplitUnit(int index)
{
    return new SamplingSplitUnitWidgetForPublish(index, this);
}

ushort SamplingEditorWidgetForPublish::waveParamNumberOfTone(uint toneNumber)
{
    return waveParamNumberOfToneNumber(toneNumber);
}

ushort SamplingEditorWidgetForPublish::samplingNumberOfTone(uint toneNumber)
{
    return samplingNumberOfToneNumber(toneNumber);
}

bool SamplingEditorWidgetForPublish::isSamplingTone(uint toneNumber) const
{
    return isSamplingToneNumber(toneNumber);
}

void SamplingEditorWidgetForPublish::attachToneEditor(ToneEditorWidget *toneEditor)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(kSamplingToneBaseMargin, kSamplingToneBaseMargin, kSamplingToneBaseMargin,
                               kSamplingToneBaseMargin);
    layout->setSpacing(kSamplingToneBaseMargin);
    takeOverToneCommonIntoLayout(toneEditor, editorForm()->toneBase, layout);
}

} // namespace kez::ted::gui
