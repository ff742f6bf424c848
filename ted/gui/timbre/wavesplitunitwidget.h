#pragma once

#include "editorwidgetbase.h"

#include <memory>

class QAction;

namespace Ui {
class WaveSplitUnitWidget;
}

namespace kez::ted::gui {

// One wave split of a split set: its upper key, its wave with start and loop
// types, and its TVF and TVA offsets and envelope numbers, all at the block
// path {splitIndex}. The window re-addresses it when the page changes. A
// split's items but its two keys can be copied and pasted into another
// split. GUI thread only.
class WaveSplitUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // The clipboard key under which the units keep a copied wave split.
    static constexpr const char *BlockClipKey = "WaveSplitBlock";

    WaveSplitUnitWidget(int index, QWidget *parent);
    ~WaveSplitUnitWidget() override;

    int splitIndex() const { return m_splitIndex; }
    // Shows the wave split of the index (0 to 15) without writing anything.
    void setSplitNumber(int index);
    void reloadKeyRangeHigh();

    void setupParts() override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;

private Q_SLOTS:
    void copyWaveSplitBlock();
    // Writes the copied items into this split (stored and sent, one undo
    // step) and shows them; without a copy nothing is written.
    void pasteWaveSplitBlock();

private:
    void renewActionTexts();

    std::unique_ptr<Ui::WaveSplitUnitWidget> m_ui;
    int m_splitIndex;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
};

} // namespace kez::ted::gui
