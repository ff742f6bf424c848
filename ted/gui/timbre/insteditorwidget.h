#pragma once

#include "coarsefinepair.h"
#include "editorwidgetbase.h"

#include <array>
#include <memory>

namespace Ui {
class InstEditorWidget;
}

namespace kez::ted::gui {

class InstPitchEnvelopeEditorWidget;
class InstTvaEnvelopeEditorWidget;
class InstTvfEnvelopeEditorWidget;

// The editor of an instrument set: a wave with its start and loop types, the
// pitch shown as a coarse and a fine fader over one stored value, filter and
// amplifier settings. The three envelopes are edited in windows the editor
// owns; a button shows its window and stays enabled. GUI thread only.
class InstEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit InstEditorWidget(QWidget *parent = nullptr);
    ~InstEditorWidget() override;

    void setupParts() override;
    void attachPsDataContainer(data::PsDataContainer *container) override;
    void storePartValue(QWidget *widget, const QString &value) override;
    void registerItemStrings() override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;

    InstTvaEnvelopeEditorWidget *tvaEnvelopeEditor() const { return m_tvaEnvelopeEditor; }
    InstTvfEnvelopeEditorWidget *tvfEnvelopeEditor() const { return m_tvfEnvelopeEditor; }
    InstPitchEnvelopeEditorWidget *pitchEnvelopeEditor() const { return m_pitchEnvelopeEditor; }

private Q_SLOTS:
    void on_tvaEnvButton_clicked();
    void on_pitchEnvButton_clicked();
    void on_tvfPushButton_clicked();

private:
    // The TVA, TVF and pitch windows, in the order they are added.
    std::array<EditorWidgetBase *, 3> windows() const;

    std::unique_ptr<Ui::InstEditorWidget> m_ui;
    InstTvaEnvelopeEditorWidget *m_tvaEnvelopeEditor = nullptr;
    InstTvfEnvelopeEditorWidget *m_tvfEnvelopeEditor = nullptr;
    InstPitchEnvelopeEditorWidget *m_pitchEnvelopeEditor = nullptr;
    std::unique_ptr<CoarseFinePair> m_pitch;
};

} // namespace kez::ted::gui
