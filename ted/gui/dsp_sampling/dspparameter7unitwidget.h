#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class DspParameter7UnitWidget;
}

namespace kez::ted::data {
class DspParameter;
}

namespace kez::ted::gui {

class DspEditorWidget;

// One 7-bit parameter of a DSP editor's current algorithm: its name and a
// dial (a numeric parameter) or a list (a parameter of named entries). Both
// are parts of the same element of the editor's parameter-7 item; only the
// shown one is loaded. A child editor of its DSP editor, which tells it its
// parameter on every algorithm change and load. GUI thread only.
class DspParameter7UnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // Made in `parent`, a box of the editor that lays the units out.
    DspParameter7UnitWidget(int index, DspEditorWidget *editor, QWidget *parent);
    ~DspParameter7UnitWidget() override;

    int unitIndex() const { return m_unitIndex; }

    Category psCategory() const override;
    void setupParts() override;
    // Loads a part only while it is shown and enabled in the unit.
    void loadPartValue(EditorPartsMixin *part) override;
    // The stored default of the current algorithm's parameter at this index, as text.
    QString defaultValueOfParts(EditorPartsMixin *part) override;

    // Shows the parameter (null: nothing) with its range and entries; with
    // applyDefault its default reaches the set as a user's change would.
    virtual void setParameter(const data::DspParameter *parameter, bool applyDefault);

    // The shown part (the list, else the dial); null when the unit shows nothing.
    EditorPartsMixin *activePart() const;
    bool isParameterShown() const;

private:
    std::unique_ptr<Ui::DspParameter7UnitWidget> m_ui;
    int m_unitIndex;
    DspEditorWidget *m_dspEditor;
};

} // namespace kez::ted::gui
