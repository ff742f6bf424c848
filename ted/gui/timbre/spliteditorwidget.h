#pragma once

#include "editorwidgetbase.h"

#include <array>
#include <memory>

namespace Ui {
class SplitEditorWidget;
}

namespace kez::ted::gui {

class SplitPitchEnvelopeEditorWidget;
class SplitTvaEnvelopeEditorWidget;
class SplitTvfEnvelopeEditorWidget;
class WaveSplitEditorWidget;

// The editor of a split set: the pitch as a key and a cent fader, the cent
// per key, the filter and amplifier settings with their tables. The wave
// splits and the three envelopes are edited in four windows the editor owns;
// each opens from a button that stays disabled while its window is shown.
// The cent is stored as a signed 16-bit number and shown -512..+511. GUI
// thread only.
class SplitEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit SplitEditorWidget(QWidget *parent = nullptr);
    ~SplitEditorWidget() override;

    void setupParts() override;
    void attachPsDataContainer(data::PsDataContainer *container) override;
    void storePartValue(QWidget *widget, const QString &value) override;
    void registerItemStrings() override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;

    WaveSplitEditorWidget *waveSplitEditor() const { return m_waveSplitEditor; }
    SplitTvaEnvelopeEditorWidget *tvaEnvelopeEditor() const { return m_tvaEnvelopeEditor; }
    SplitTvfEnvelopeEditorWidget *tvfEnvelopeEditor() const { return m_tvfEnvelopeEditor; }
    SplitPitchEnvelopeEditorWidget *pitchEnvelopeEditor() const { return m_pitchEnvelopeEditor; }

private Q_SLOTS:
    void on_dcoPitchEnvButton_clicked();
    void on_tvfEnvButton_clicked();
    void on_tvaEnvButton_clicked();
    void on_waveSplitButton_clicked();
    void enableWaveSplitButton();

private:
    // The wave split, TVA, TVF and pitch windows, in the order they are added.
    std::array<EditorWidgetBase *, 4> windows() const;
    void showCent();

    std::unique_ptr<Ui::SplitEditorWidget> m_ui;
    WaveSplitEditorWidget *m_waveSplitEditor = nullptr;
    SplitTvaEnvelopeEditorWidget *m_tvaEnvelopeEditor = nullptr;
    SplitTvfEnvelopeEditorWidget *m_tvfEnvelopeEditor = nullptr;
    SplitPitchEnvelopeEditorWidget *m_pitchEnvelopeEditor = nullptr;
};

} // namespace kez::ted::gui
