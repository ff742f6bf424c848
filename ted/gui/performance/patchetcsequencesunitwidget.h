#pragma once

#include "editorwidgetbase.h"

#include <QList>
#include <QPair>

class QAbstractButton;
class QComboBox;

namespace Ui {
class PatchEtcSequencesUnitWidget;
}

namespace kez::ted::gui {

// The sequencer panel of a performance: tempo, step sequencer, arpeggio and
// phrase. The step-sequence pattern, arpeggio type and phrase are bound to
// hidden lists (preset entries, then user entries) and chosen through the
// edit data selector opened from a button, which shows the chosen entry as
// its area label and name. Each key range keeps its low key strictly below
// its high key, and "Beat" is not offered as change timing. The form's
// looper box stays hidden and unbound. GUI thread only.
class PatchEtcSequencesUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchEtcSequencesUnitWidget(QWidget *parent = nullptr);
    ~PatchEtcSequencesUnitWidget() override;

    Ui::PatchEtcSequencesUnitWidget *ui() const { return m_ui; }
    // The 16 controls with their items, in the order they are bound.
    QList<QPair<int, EditorPartsMixin *>> boundParts() const;

    void setupParts() override;
    // A key-range edit that crossed the other key stores the corrected key;
    // one with no room to correct takes nothing.
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;
    Category psCategory() const override;

private Q_SLOTS:
    // Reached by object name from the form.
    void on_stepSeqNumberButton_clicked();
    void on_arpeggioTypeButton_clicked();
    void on_phraseNumberButton_clicked();
    void on_looperNumberButton_clicked();
    void on_stepSeqNumber_currentIndexChanged(int index);
    void on_arpeggioType_currentIndexChanged(int index);
    void on_phraseNumber_currentIndexChanged(int index);
    void on_looperNumber_currentIndexChanged(int index);

private:
    // (number, memory type) of a list index: the category's presets first.
    static void splitAreaIndex(Category category, int index, int *number, dman::sysex::PS::MemType *memType);
    // Opens the data selector on the list's entry; an accepted entry becomes
    // the list's current index, an ordinary edit.
    void selectAreaWithDialog(Category category, QComboBox *combo);
    // "label\nname" of the entry; no entry (-1) leaves the text.
    static void updateNumberButtonText(int index, Category category, QAbstractButton *button);
    // What a key-range edit stores (orderedKeyRangeText()); other widgets: the value.
    QString orderedKeyRangesText(QWidget *widget, const QString &value);
    void removeBeatChangeTiming();

    Ui::PatchEtcSequencesUnitWidget *m_ui;
};

} // namespace kez::ted::gui
