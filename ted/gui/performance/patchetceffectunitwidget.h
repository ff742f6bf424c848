#pragma once

#include "editorwidgetbase.h"

#include <QList>
#include <QPair>

namespace Ui {
class PatchEtcEffectUnitWidget;
}

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

// The effect panel of a performance: system reverb and chorus, the master DSP
// line, the DSP entry and the four-band master EQ. The DSP number is bound to
// a hidden list; a button shows the chosen entry as its area label and name
// and asks the host for a new choice (dspSelectRequired()), whose answer comes
// back through setDspNumberWithoutSend(). An undo or redo that changes the DSP
// entry announces it (dspSelected()). With a twin unit on another page every
// change of this unit's set is copied into the twin's set unsent, so both
// pages hold the same performance. GUI thread only.
class PatchEtcEffectUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // True only while the unit asks for a DSP choice.
    static constexpr const char *DspSelectingProperty = "DSP-SELECTING";
    // Entries of the DSP list: "ton", 100 presets, 100 user entries.
    static constexpr int DspEntryCount = 201;

    explicit PatchEtcEffectUnitWidget(QWidget *parent = nullptr);
    ~PatchEtcEffectUnitWidget() override;

    Ui::PatchEtcEffectUnitWidget *ui() const { return m_ui; }
    PatchEtcEffectUnitWidget *linkedEffectUnit() const { return m_linkedEffectUnit; }
    // The twin on the other page; null unlinks.
    void setLinkedEffectUnit(PatchEtcEffectUnitWidget *unit) { m_linkedEffectUnit = unit; }
    // The 17 controls with their items, in the order they are bound.
    QList<QPair<int, EditorPartsMixin *>> boundParts() const;
    // (memory type, number) of a DSP list index: (-1, 0) for "ton", (1, n)
    // for preset n, (2, n) for user entry n.
    static QPair<int, int> dspEntryOfIndex(int index);

    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;
    Category psCategory() const override;

Q_SIGNALS:
    void dspSelectRequired();
    void dspSelected(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType, int number);

public Q_SLOTS:
    void onSentPsData(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                      uint index);
    // Copies the changed key into the twin's set, unsent, and shows it there.
    void onPsDataChanged(kez::ted::data::PsDataContainer *container, const QString &key);
    // The DSP list index chosen elsewhere; unsent, recorded for undo only when
    // it answers this unit's own request. An index outside the list is ignored.
    void setDspNumberWithoutSend(int index);
    // The master DSP line, unsent and unrecorded (after the part-1 timbre check).
    void setDspLineWithoutSend(bool on);

private Q_SLOTS:
    void onDspSelectClicked();
    void updateDspSelectorButtonText();
    void emitDspChangedSignalIfUndoing(int index);

private:
    Ui::PatchEtcEffectUnitWidget *m_ui;
    PatchEtcEffectUnitWidget *m_linkedEffectUnit = nullptr;
    bool m_isCopyingToLinkedUnit = false;
    bool m_isSettingDspNumber = false;
    // Shared by every unit: an announcement under way.
    static bool s_dspChangedSignalEmitting;
    // Shared by every unit: the undo or redo (its application number) that
    // announced its entry last. One undo or redo announces once, also when
    // the twin's copy or a receiver shows the entry again meanwhile.
    static quint64 s_lastAnnouncedApplication;
};

} // namespace kez::ted::gui
