#pragma once

#include "editorwidgetbase.h"

#include <QList>
#include <QPair>

namespace Ui {
class PatchPartUnitWidget;
}

namespace kez::ted::gui {

class PartsSyncButton;
struct PerformancePartControls;

// One of the four part-and-zone columns of the performance page: part `part`
// (0..3, its block) with its tone, fine tune, sends, pan, volume and DSP line,
// and the zone of the same number with its switch, key range, bend range,
// shifts and controller switches. The fine tune is shown as -99..+99 of its
// stored 0..1023; the low key always stays below the high key. The unit's
// parts form the sync group named by its part index on the page's
// synchroniser. Values of its part made elsewhere are applied without sending
// them again (the WithoutSend slots). GUI thread only.
class PatchPartUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // `patchEditor` is the performance page whose units and synchroniser the
    // unit uses; `parent` is the unit's Qt parent, the page itself when null.
    PatchPartUnitWidget(int part, QWidget *patchEditor, QWidget *parent = nullptr);
    ~PatchPartUnitWidget() override;

    Ui::PatchPartUnitWidget *ui() const { return m_ui; }
    int part() const { return m_part; }
    // The performance page the unit belongs to.
    QWidget *patchEditor() const { return m_patchEditor; }
    // Null before setupParts().
    PartsSyncButton *syncButton() const { return m_syncButton; }
    // The parts one master DSP line ties together: volume, pan, reverb send.
    QList<EditorPartsMixin *> dspLineLinkedParts() const;
    // The 23 controls with their items, in the order they are bound.
    QList<QPair<int, EditorPartsMixin *>> boundParts() const;

    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    // A key-range edit that crossed the other key stores the corrected key;
    // one with no room to correct takes nothing.
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;

Q_SIGNALS:
    void allSyncStateChangeRequired(bool on);
    void part1234Changed(uint part, uint item, const QString &text);

public Q_SLOTS:
    void setSyncButtonState(bool on);
    // Part 1 only: the DSP-line lamp (after the part-1 timbre check), stored
    // unsent, unlinked and unrecorded.
    void setPart1DspLineWithoutSend(bool on);
    // A value of this unit's part from elsewhere, stored unsent and shown;
    // another part, or an item without a control here, changes nothing.
    void setPart1234DataWithoutSend(uint part, uint item, const QString &text);
    // Part 1 only: the tone by its index in the tone list, stored unsent,
    // unlinked and unrecorded; an index outside the list is ignored.
    virtual void setPart1ToneAreaWithoutSend(int area);

private Q_SLOTS:
    void copyCurrentPart();
    void pasteCurrentPart();

private:
    void createSyncButton();
    PerformancePartControls sharedControls() const;

    Ui::PatchPartUnitWidget *m_ui;
    QWidget *m_patchEditor;
    int m_part;
    PartsSyncButton *m_syncButton = nullptr;
};

} // namespace kez::ted::gui
