#pragma once

#include "editorwidgetbase.h"

#include <QList>

#include <memory>

namespace Ui {
class DrumEditorWidget;
}

namespace kez::ted::gui {

class EditorPartsDial2;
class EditorPartsMixin;

// The editor of a drum set: both LFOs of the set and one instrument at a
// time, the one of the key chosen in the key box. Choosing a key re-addresses
// the instrument parts and shows that key's values inside a write block, so
// nothing is stored or sent, and records the change as an undo step of its
// own; undo and redo select the keys again in the order they were chosen.
//
// The four velocity-range tops of the shown instrument are kept ascending:
// an edited top is raised above the one before it, and later tops below it
// are raised, stored from the highest one down; the edit and its raises are
// one undo step. "Default" on a top is such an edit, and a paste raises the
// pasted tops of each key it wrote the same way, inside its own undo step.
// The shown instrument can be copied and pasted as a block.
//
// Derived editors reach the form through m_ui, fill toneBase and install the
// inst-number texts of their own through registerInstNumberNames().
// GUI thread only.
class DrumEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int SplitCount = 4;

    explicit DrumEditorWidget(QWidget *parent = nullptr);
    ~DrumEditorWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    void registerItemStrings() override;
    // Hides the chorus send and the line select with their labels.
    void hideForParameterEditor() override;
    // The range-top rule for the four top dials; other parts as the base.
    void storePartValue(QWidget *widget, const QString &value) override;
    // A top changes with the later tops it may raise.
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;

    // Installs the texts of the splits' inst numbers: the Inst preset list.
    virtual void registerInstNumberNames();

    // The range-top dials of splits 0 to 3; empty before setupParts().
    const QList<EditorPartsDial2 *> &velocityRangeHiDials() const { return m_velocityRangeHiDials; }

protected:
    bool defaultsAsEdit(EditorPartsMixin *part) const override;
    void orderPastedValues(const QStringList &paths) override;

    std::unique_ptr<Ui::DrumEditorWidget> m_ui;
    QList<EditorPartsDial2 *> m_velocityRangeHiDials;

private Q_SLOTS:
    // Shows the instrument of the key (also on undo and redo of a key change).
    void changeInstBlock(int key);
    void copyCurrentInstBlock();
    void pasteCurrentInstBlock();

private:
    // The parts that follow the key, in the order they are re-addressed.
    QList<EditorPartsMixin *> instParts() const;
    // Raises the stored tops of the key that are not above the one before,
    // as writes of the open paste step.
    void raisePastedTops(ushort key);
};

} // namespace kez::ted::gui
