#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class MelodySplitUnitWidget;
}

namespace kez::ted::gui {

class MelodyEditorWidget;

// One split of a melody tone: the split set it plays (whose editor its box
// can ask for), its key range and its velocity range, all at the block path
// {index}. A split can be copied and pasted into another; the eight units of
// an editor share one copy. GUI thread only.
class MelodySplitUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // The clipboard key under which the units keep a copied split.
    static constexpr const char *SplitClipKey = "Split";

    MelodySplitUnitWidget(int index, MelodyEditorWidget *parent);
    ~MelodySplitUnitWidget() override;

    int index() const { return m_index; }
    void setupParts() override;
    Category psCategory() const override;

private Q_SLOTS:
    void copyCurrentSplit();
    // Writes the copied split into this split (stored and sent, one undo step)
    // and shows it; without a copy nothing is written.
    void pasteCurrentSplit();

private:
    std::unique_ptr<Ui::MelodySplitUnitWidget> m_ui;
    const int m_index;
};

} // namespace kez::ted::gui
