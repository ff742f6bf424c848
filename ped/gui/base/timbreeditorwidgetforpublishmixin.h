#pragma once

namespace kez::ted::gui {

class ToneEditorWidget;

// Second base of the timbre editors the parameter-edit page builds: the page
// finds it by a dynamic cast of a timbre editor and hands it the tone editor
// placed beside it, whose common controls the timbre editor then takes over.
// It holds no data and is never deleted through this base.
class TimbreEditorWidgetForPublishMixin
{
public:
    virtual void attachToneEditor(ToneEditorWidget *toneEditor) = 0;

protected:
    TimbreEditorWidgetForPublishMixin() = default;
    TimbreEditorWidgetForPublishMixin(const TimbreEditorWidgetForPublishMixin &) = default;
    TimbreEditorWidgetForPublishMixin &operator=(const TimbreEditorWidgetForPublishMixin &) = default;
    ~TimbreEditorWidgetForPublishMixin() = default;
};

} // namespace kez::ted::gui
