#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class DrawbarEditorWidget;
}

namespace kez::ted::gui {

class EditorPartsMixin;

// The editor page of a drawbar organ tone: nine drawbars (stored in data
// order, octave bars first, not in panel order), vibrato, key clicks, the
// organ type and the percussion, whose one parameter the two switches
// "2nd" and "3rd" make together: each switch change stores the text of both
// states, and loading either switch shows both their halves of the stored
// text.
//
// Derived pages reach the form through m_ui: they fill toneBase and
// rotSwBase and recognise each control by its form member. GUI thread only.
class DrawbarEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit DrawbarEditorWidget(QWidget *parent = nullptr);
    ~DrawbarEditorWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    void registerItemStrings() override;
    // The percussion switches store the text of both states; the given text
    // is ignored. Other parts as the base.
    void storePartValue(QWidget *widget, const QString &value) override;
    // A percussion switch shows the stored text on both switches.
    void loadPartValue(EditorPartsMixin *part) override;

protected:
    std::unique_ptr<Ui::DrawbarEditorWidget> m_ui;

private:
    bool isPercussionSwitch(const QObject *widget) const;
};

} // namespace kez::ted::gui
