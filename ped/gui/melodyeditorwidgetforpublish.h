#pragma once

#include "editorwidgetbase.h"
#include "timbreeditorwidgetforpublishmixin.h"

#include <memory>

namespace Ui {
class MelodyEditorWidgetForPublish;
}

namespace kez::ted::gui {

// The melody tone as the parameter-edit page shows it: only the twelve
// settings a player changes (envelope times, cutoff, octave, touch and the
// vibrato), beside the tone's common controls. The other melody settings
// stay in the set as loaded. The texts and ranges are the global ones; the
// modulation and aftertouch vibrato depths start at 64 and read from 0
// there. GUI thread only.
class MelodyEditorWidgetForPublish : public EditorWidgetBase, public TimbreEditorWidgetForPublishMixin
{
    Q_OBJECT
public:
    explicit MelodyEditorWidgetForPublish(QWidget *parent = nullptr);
    ~MelodyEditorWidgetForPublish() override;

    Category psCategory() const override;
    void setupParts() override;
    void registerItemStrings() override;
    // The common controls into toneBase, which then takes its size hint.
    void attachToneEditor(ToneEditorWidget *toneEditor) override;

private:
    std::unique_ptr<Ui::MelodyEditorWidgetForPublish> m_ui;
};

} // namespace kez::ted::gui
