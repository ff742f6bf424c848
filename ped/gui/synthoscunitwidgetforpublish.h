#pragma once

#include "synthoscunitwidget.h"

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

    // The unit's tabs, once hidden for the page; null before.
    dman::gui::DetachableTabWidget *tabWidget() const { return m_tabWidget; }

protected:
    data::PsItemStringTable::Delegate *createSplitNumberDelegate() override;
    void registerWaveParts() override;
    uint splitNumberItemId() const override;

private:
    void hideWaveControls();
    void addTabPages();
    // A page whose content holds `controls` and, when given, the envelope beside them.
    void addTabPage(const QString &title, QWidget *controls, QWidget *envelope);

    dman::gui::DetachableTabWidget *m_tabWidget = nullptr;
};

} // namespace kez::ted::gui
