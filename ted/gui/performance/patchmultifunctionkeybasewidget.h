#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class PatchMultiFunctionKeyBaseWidget;
}

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class PatchMultiFunctionKeyUnitWidget;

// The multi-function key panel of a performance: the enable switch, the
// lowest key of the range ("C  5" to "C  7") and a 5 × 5 grid of key units.
// Keys 11 and 23 show their phrase-stop face while a phrase key in their range
// plays that phrase. No page places the panel.
class PatchMultiFunctionKeyBaseWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchMultiFunctionKeyBaseWidget(QWidget *parent = nullptr);
    ~PatchMultiFunctionKeyBaseWidget() override;

    Category psCategory() const override;
    void registerItemStrings() override;
    void setupParts() override;

    const QList<PatchMultiFunctionKeyUnitWidget *> &keyUnits() const { return m_keyUnits; }

Q_SIGNALS:
    // For an owner to emit when an instrument connects; every unit takes the
    // model's argument flag again.
    void keyboardConnected();

private Q_SLOTS:
    void assignPhraseOffToKeyUnit();
    void onPsDataChanged(kez::ted::data::PsDataContainer *container, const QString &key);

private:
    void trimKeyRangeLow();
    // True when a unit of the keys first..last has the target value.
    bool anyKeyTargets(int first, int last, int target) const;

    std::unique_ptr<Ui::PatchMultiFunctionKeyBaseWidget> m_ui;
    QList<PatchMultiFunctionKeyUnitWidget *> m_keyUnits;
};

} // namespace kez::ted::gui
