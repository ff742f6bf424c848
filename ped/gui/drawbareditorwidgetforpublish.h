#pragma once

#include "drawbareditorwidget.h"
#include "timbreeditorwidgetforpublishmixin.h"

#include <QByteArray>

#include <functional>

namespace kez::ted::gui {

// The drawbar organ as the parameter-edit page shows it. Its values reach
// the instrument only as control changes on channel 1, never as parameter
// messages or a bulk dump: the set stores each edit without sending it, and
// the edited control sends its control change; loading sends nothing, undo
// and redo send the value they bring back. The tone's common controls sit
// in toneBase and the tone's DSP rotary-switch group in rotSwBase.
// GUI thread only.
class DrawbarEditorWidgetForPublish : public DrawbarEditorWidget, public TimbreEditorWidgetForPublishMixin
{
    Q_OBJECT
public:
    using DrawbarEditorWidget::DrawbarEditorWidget;

    // The base's parts; the set then sends nothing of its own, and every
    // part's change goes out as its control change.
    void setupParts() override;
    // One control change per part, in registration order.
    void sendPsDataByBulkDump() override;
    bool isExcludedFromBulkSend() const override;
    void attachToneEditor(ToneEditorWidget *toneEditor) override;
    // A whole load inside a change step (a paste, or the undo or redo of
    // one) also sends the control change of every control it moved, since
    // the set sends nothing of the pasted values itself.
    void loadAllPartValues() override;
    // "Default" also sends the control change of every control it moved.
    void setPartsToDefault(EditorPartsMixin *part) override;

    // Sends the control change of the part for the value text; nothing while
    // values are loaded (but for undo and redo) or for a part without one.
    void sendCc(EditorPartsMixin *part, const QString &text);
    // The three bytes of the control change that gives the part the value;
    // empty for a part without one. Bar positions and data bytes are kept in
    // range.
    static QByteArray controlChangeOf(const EditorPartsMixin *part, int value);

private Q_SLOTS:
    void sendCcByParts(const QString &text);

private:
    // Runs the change, then sends the control change of every control whose
    // shown value it moved.
    void sendControlsMovedBy(const std::function<void()> &change);
};

} // namespace kez::ted::gui
