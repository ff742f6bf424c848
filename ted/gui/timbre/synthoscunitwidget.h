#pragma once

#include "editorwidgetbase.h"
#include "psitemstringtable.h"

#include <memory>

namespace Ui {
class SynthOscUnitWidget;
}

namespace kez::ted::gui {

class SynthEditorWidget;
class SynthOscAmpEnvelopeEditorWidget;
class SynthOscFilterEnvelopeEditorWidget;
class SynthOscPitchEnvelopeEditorWidget;

// The unit that edits one of the six oscillators of a synth tone (block
// {index}): 0 and 1 are synth oscillators with pulse-width modulation (1 also
// syncs to the other), 2 and 3 PCM oscillators, 4 the external input with its
// tone-level controls, 5 the noise oscillator without portamento controls.
// The unit shows only the controls of its role, opens three envelope windows
// of its oscillator, shows pitch and detune on narrowed dials, and puts all
// its parts, the windows' included, into the sync group named after its
// index. Its wave box lists the names of the wave select's category and is
// refilled whenever the wave select changes; its context menu copies and
// pastes the whole oscillator. GUI thread only.
class SynthOscUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // The pitch dial's positions either side of its centre.
    static constexpr int PitchHalfRange = 256;

    // The synth editor is the unit's Qt parent unless a `host` widget inside
    // it is given; adding the unit to the editor attaches the container and
    // sets the unit up.
    SynthOscUnitWidget(int index, SynthEditorWidget *parent, QWidget *host = nullptr);
    ~SynthOscUnitWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    // Installs the wave box's value texts and refills the box.
    void registerItemStrings() override;
    // A wave select's store re-selects the wave in the new list; both are
    // this edit's undo step.
    void storePartValue(QWidget *widget, const QString &value) override;
    void loadPartValue(EditorPartsMixin *part) override;
    // The wave select changes with the wave box.
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;

    int oscIndex() const { return m_oscIndex; }
    SynthEditorWidget *synthEditor() const { return m_synthEditor; }
    SynthOscPitchEnvelopeEditorWidget *pitchEnvelopeEditor() const { return m_pitchEnvelopeEditor; }
    SynthOscFilterEnvelopeEditorWidget *filterEnvelopeEditor() const { return m_filterEnvelopeEditor; }
    SynthOscAmpEnvelopeEditorWidget *ampEnvelopeEditor() const { return m_ampEnvelopeEditor; }

protected:
    // The three envelope windows, in the order they are made.
    enum EnvelopeWindow { PitchEnvelopeWindow, FilterEnvelopeWindow, AmpEnvelopeWindow };
    // The Qt parent that an envelope window is made in: the unit itself here.
    // One made in the unit stays a window; one made elsewhere is placed there.
    virtual QWidget *envelopeWindowHost(EnvelopeWindow window);
    // The value texts of the wave box; a new one on every call, owned by the caller.
    virtual data::PsItemStringTable::Delegate *createSplitNumberDelegate();
    // Binds the wave select, the wave box and the oscillator type.
    virtual void registerWaveParts();
    // The parameter the wave box edits.
    virtual uint splitNumberItemId() const;

    Ui::SynthOscUnitWidget *form() const { return m_ui.get(); }
    QVector<ushort> oscBlock() const { return {ushort(m_oscIndex)}; }

    std::unique_ptr<Ui::SynthOscUnitWidget> m_ui;
    SynthOscPitchEnvelopeEditorWidget *m_pitchEnvelopeEditor = nullptr;
    SynthOscFilterEnvelopeEditorWidget *m_filterEnvelopeEditor = nullptr;
    SynthOscAmpEnvelopeEditorWidget *m_ampEnvelopeEditor = nullptr;

private Q_SLOTS:
    void on_pitchEnvelope_clicked();
    void on_filterEnvelope_clicked();
    void on_ampEnvelope_clicked();
    // The oscillator's block (all but the controller parameters) and its
    // controller parameters, through the tree's clipboard.
    void copyOscBlock();
    void pasteOscBlock();
    void copyOscCtrl();
    void pasteOscCtrl();
    // Refills the wave box from the wave select's list and selects the
    // entry at the same position again, when the new list has one.
    void reloadSplitNumberWidget();
    void onPsDataChanged(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                         uint index);

private:
    void createEnvelopeWindows();
    void addEnvelopeWindow(EditorWidgetBase *envelope);
    void hideAreasOfOtherRoles();
    void registerRoleParts();
    void registerOscillatorParts();
    void setUpConvertedDials();
    void joinSyncGroup();
    void showPitch();
    void showDetune();
    void addCopyActions();
    // Refills the wave box without storing; gives the number of entries.
    int refillSplitNumberWidget();
    // The category whose editor the wave box opens.
    int waveListCategory() const;
    void pasteOscClip(const QString &key);
    void storeCopiedWaveSelectUnsent(const QString &key);

    const int m_oscIndex;
    SynthEditorWidget *const m_synthEditor;
    // While a paste writes the block, the wave box waits for the reload after it.
    bool m_waveListReloadHeld = false;
};

} // namespace kez::ted::gui
