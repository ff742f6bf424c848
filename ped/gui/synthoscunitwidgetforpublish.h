#pragma once

#include "synthoscunitwidget.h"

#include <array>

namespace kez::dman::gui {
class DetachableTabWidget;
}

namespace kez::ted::gui {

// One oscillator of the parameter-edit page's synth editor: once hidden for
// the page, its pitch, filter and amp controls, each beside its envelope,
// and its role's extra controls sit on detachable tabs of its own; the wave
// select and the oscillator type are neither shown nor bound, and the wave
// selector edits the oscillator's UI number with the names of the model's
// list for the oscillator (the external input has none; the noise
// oscillator's reads "Noise Type"). A stored UI number the list does not
// name is derived from the stored split number and stored. GUI thread only.
class SynthOscUnitWidgetForPublish : public SynthOscUnitWidget
{
    Q_OBJECT
public:
    using SynthOscUnitWidget::SynthOscUnitWidget;

    // Builds the unit's tab frame, then hides for the page as the base does.
    void hideForParameterEditor() override;
    void setDetachedWindowVisibles(bool visible) override;
    void loadPartValue(EditorPartsMixin *part) override;

    // The unit's tabs, made with the envelope windows; filled once hidden
    // for the page.
    dman::gui::DetachableTabWidget *tabWidget() const { return m_tabWidget; }

protected:
    // The envelope's place beside its controls on the unit's tabs, made with
    // the tabs; the noise oscillator's pitch envelope, which has no tab, stays
    // with the unit.
    QWidget *envelopeWindowHost(EnvelopeWindow window) override;
    data::PsItemStringTable::Delegate *createSplitNumberDelegate() override;
    void registerWaveParts() override;
    uint splitNumberItemId() const override;

private:
    void hideWaveControls();
    // The tabs and their empty pages, once.
    void createTabPages();
    // A page whose content, when `withEnvelope`, is a row that takes the
    // controls and the envelope beside them; the page's grid otherwise.
    QWidget *addTabPage(const QString &title, bool withEnvelope);
    void fillTabPages();

    dman::gui::DetachableTabWidget *m_tabWidget = nullptr;
    // Where each envelope sits beside its controls; null for the noise
    // oscillator's pitch envelope.
    std::array<QWidget *, 3> m_envelopeRows = {};
    // The "Etc" page, for the roles that have one.
    QWidget *m_etcPage = nullptr;
    // Whether the page is filled (hidden for the parameter-edit page).
    bool m_tabPagesFilled = false;
};

} // namespace kez::ted::gui
