#pragma once

#include "editorwidgetbase.h"

namespace Ui {
class PatchEditorWidget;
}

namespace kez::ted::gui {

class EditorPartsLineEdit;
class PatchEtcEffectUnitWidget;
class PatchEtcMidiUnitContainerWidget;
class PatchEtcSequencesUnitWidget;
class PatchPartUnitWidget;
class PatchEtcControllerUnitWidget;
class PatchZoneMidiOutUnitWidget;

// The editor page of a performance: a detachable tab widget whose pages hold
// the performance's units ("Zone", "Zone MIDI", "Controller", "Sequencers",
// "Effect", "MIDI"), the hidden name part, the synchroniser the part units
// share and the value texts of the whole set. The page is the hub through
// which part-1 tone, DSP-line and part 1 to 4 changes travel between its units
// and its host. GUI thread only.
//
// Driving order as for every editor: attach, reloadListItems(), setupParts()
// once; the "Zone MIDI" page can then be hidden and shown again.
class PatchEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchEditorWidget(QWidget *parent = nullptr);
    ~PatchEditorWidget() override;

    // The hidden part bound to the performance name; null before setupParts().
    EditorPartsLineEdit *nameLineEdit() const { return m_nameLineEdit; }
    // The units of the "Zone MIDI" page, zone 1 first, and of the
    // "Controller" page; empty and null before setupParts().
    const QList<PatchZoneMidiOutUnitWidget *> &zoneMidiOutUnits() const { return m_zoneMidiOutUnits; }
    PatchEtcControllerUnitWidget *controllerUnit() const { return m_controllerUnit; }
    // The unit of the "Sequencers" page; null before setupParts().
    PatchEtcSequencesUnitWidget *sequencesUnit() const { return m_sequencesUnit; }
    // The sixteen parts' MIDI units of the "MIDI" page; null before setupParts().
    PatchEtcMidiUnitContainerWidget *midiUnitContainer() const { return m_midiUnitContainer; }

    // Shows the "Zone MIDI" page right after "Zone" (first when "Zone" is
    // absent) or takes it out; a repeated flag changes nothing.
    void setZoneMidiTabVisible(bool visible);

    // The four part units, part 1 first; empty before setupParts().
    const QList<PatchPartUnitWidget *> &partUnits() const { return m_partUnits; }
    // The effect unit of the "Effect" page; null before setupParts().
    PatchEtcEffectUnitWidget *effectUnit() const { return m_effectUnit; }
    // A new unit of the part (0..3) of this page, made in `parent`.
    virtual PatchPartUnitWidget *createPartUnit(int part, QWidget *parent);

    void setupParts() override;
    void registerItemStrings() override;
    Category psCategory() const override;
    // The part units' sync lamps, part 1 first.
    QList<PartsSyncButton *> syncButtons() const override;

public Q_SLOTS:
    // Detached page windows first, then every child editor.
    void setDetachedWindowVisibles(bool visible) override;

Q_SIGNALS:
    void dspSelectRequired();
    void dspNumberChangedFromExternal(int number);
    void part1ToneAreaChangedFromExternal(int area);
    void masterDspLineChangedFromExternal(bool on);
    void part1DspLineChangedFromExternal(bool on);
    void part1234ChangedFromInternal(uint part, uint item, const QString &text);
    void part1234ChangedFromExternal(uint part, uint item, const QString &text);
    void keyboardConnected();

protected:
    Ui::PatchEditorWidget *ui() const { return m_ui; }
    // A new translator retranslates the form: every present page its own text.
    void changeEvent(QEvent *event) override;

private:
    // The steps of setupParts() that belong to the page itself.
    void installPartsSynchronizer();
    void createPartUnits();
    void connectPartUnit(PatchPartUnitWidget *unit);
    void createEffectUnit();
    void addMidiUnitContainer();
    void setZoneTabIcon();
    void addZoneMidiOutUnits();
    void addControllerUnit();
    void addSequencesUnit();
    // The unit, made in the page and set up, as the only item of a new
    // horizontal box on it.
    static void placeUnitAlone(QWidget *page, QWidget *unit);
    void removeMultiFunctionKeyTab();
    void createNameLineEdit();

    Ui::PatchEditorWidget *m_ui;
    EditorPartsLineEdit *m_nameLineEdit = nullptr;
    QList<PatchPartUnitWidget *> m_partUnits;
    PatchEtcEffectUnitWidget *m_effectUnit = nullptr;
    QList<PatchZoneMidiOutUnitWidget *> m_zoneMidiOutUnits;
    PatchEtcControllerUnitWidget *m_controllerUnit = nullptr;
    PatchEtcSequencesUnitWidget *m_sequencesUnit = nullptr;
    PatchEtcMidiUnitContainerWidget *m_midiUnitContainer = nullptr;
};

} // namespace kez::ted::gui
