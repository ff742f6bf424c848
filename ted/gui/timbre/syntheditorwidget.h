#pragma once

#include "editorwidgetbase.h"

#include <QList>

#include <memory>

class QBoxLayout;

namespace Ui {
class SynthEditorWidget;
}

namespace kez::ted::gui {

class SynthLfoUnitWidget;
class SynthOscUnitWidget;
class SynthTotalFilterEnvelopeEditorWidget;

// The editor page of a synth tone. The page itself edits the total filter;
// the rest of the set is edited by units it creates and owns: six oscillator
// units in windows of their own, opened by the page's oscillator buttons, two
// LFO units on the page, the total filter's envelope window and the window of
// the eight virtual-controller slots. The oscillators follow each other
// through the page's synchroniser while their groups are switched on; the
// wave number only between the two synth and between the two PCM
// oscillators.
//
// The page gives the EXT oscillator's amp level and amp envelope attack and
// sustain levels their maximum as default, and shows the pitch envelope
// levels of every oscillator around 64 (default 64, shown as 0). These
// attribute overrides hold for the whole process.
//
// Variants rearrange the finished page in arrangeUnits(), through the form
// and the unit members. GUI thread only.
class SynthEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int OscCount = 6;
    static constexpr int LfoCount = 2;
    static constexpr int VirtualControllerCount = 8;

    explicit SynthEditorWidget(QWidget *parent = nullptr);
    ~SynthEditorWidget() override;

    Category psCategory() const override;
    void registerItemStrings() override;
    // Builds the units and windows and binds the total filter; once, after
    // the container is attached.
    void setupParts() override;

    // The units and windows, once set up.
    const QList<SynthOscUnitWidget *> &oscUnits() const { return m_oscUnits; }
    const QList<SynthLfoUnitWidget *> &lfoUnits() const { return m_lfoUnits; }
    SynthTotalFilterEnvelopeEditorWidget *totalFilterEnvelopeEditor() const { return m_totalFilterEnvelopeEditor; }
    QWidget *virtualControllerWindow() const { return m_virtualControllerWindow; }

Q_SIGNALS:
    // The owner emits it when the instrument is connected; each
    // virtual-controller slot then asks the model about its "All OSC" entry.
    void keyboardConnected();

protected:
    // The unit of one oscillator; variants build their own.
    virtual SynthOscUnitWidget *createOscUnit(int index);
    // The widget that holds the virtual-controller slots: a window of the
    // page here; variants may make it where it stays.
    virtual QWidget *createVirtualControllerWindow();
    // The row the LFO units are made in and laid out by: the form's LFO box
    // here; variants may make it where the units stay.
    virtual QBoxLayout *createLfoRow();
    // Called once by setupParts(), when every unit, window and total-filter
    // part exists and before the copy and paste groups are added; variants
    // rearrange the page here. Empty on this class.
    virtual void arrangeUnits();

    Ui::SynthEditorWidget *form() const { return m_ui.get(); }

    std::unique_ptr<Ui::SynthEditorWidget> m_ui;
    QList<SynthOscUnitWidget *> m_oscUnits;
    QList<SynthLfoUnitWidget *> m_lfoUnits;
    SynthTotalFilterEnvelopeEditorWidget *m_totalFilterEnvelopeEditor = nullptr;
    QWidget *m_virtualControllerWindow = nullptr;

private Q_SLOTS:
    void on_totalFilterEnvelope_clicked();

private:
    static void setAttribOverrides(const data::PsDataContainer &container);
    void addOscUnits();
    void addLfoUnits();
    void addTotalFilterEnvelopeEditor();
    void addVirtualControllerWindow();
    void registerTotalFilterParts();
    void addCopyAndPasteGroups();
};

} // namespace kez::ted::gui
