#pragma once

#include "containertree.h"
#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class WaveSplitEditorWidget;
}

namespace kez::ted::gui {

class WaveSplitUnitWidget;

// The window of a split set's sixteen wave splits: four units at a time,
// chosen by a page box, and the key ranges of all sixteen over a keyboard.
// After every stored change of the set the ranges are normalised so that
// they tile the keyboard: each upper key at least one above the one before,
// the last one 127, each lower key one above the previous upper key; only
// the keys this moves are written and sent. The changes of one paste, undo or
// redo step are answered once, after the last of them. GUI thread only.
class WaveSplitEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int WaveSplitCount = 16;
    static constexpr int UnitCount = 4;

    explicit WaveSplitEditorWidget(QWidget *parent = nullptr);
    ~WaveSplitEditorWidget() override;

    const QList<WaveSplitUnitWidget *> &units() const { return m_units; }
    void setupParts() override;
    // Hands the window another set; once set up it follows that set's changes.
    void setPsDataContainer(data::PsDataContainer *container) override;
    void loadAllPartValues() override;
    Category psCategory() const override;

    // The upper keys of the sixteen splits made ascending and ending at 127
    // (entries may climb above 127 on the way; writing limits them).
    static QList<int> normalisedKeyHighs(const QList<uint> &stored, int maxKey);

private Q_SLOTS:
    void updateKeySplit();
    void changeSplitNumbers(int page);
    void updateKeySplitOnChange();
    void updateKeySplitAfterStep();

private:
    // Stores and sends the key unless it is stored with that value already.
    void writeKeyIfChanged(int key, int id, const QVector<ushort> &block);

    std::unique_ptr<Ui::WaveSplitEditorWidget> m_ui;
    PsDataContainerListener m_containerListener;
    QList<WaveSplitUnitWidget *> m_units;
    // Set while a pass runs, so that the changes of its own writes start none.
    bool m_updatingKeySplit = false;
    // A change arrived inside a change step; the pass runs at its end.
    bool m_keySplitPending = false;
};

} // namespace kez::ted::gui
