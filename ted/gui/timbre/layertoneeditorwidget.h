#pragma once

#include "editorwidgetbase.h"

#include <QList>

#include <memory>

class QLayout;

namespace Ui {
class LayerToneEditorWidget;
}

namespace kez::ted::gui {

class LayerToneOscUnitWidget;

// The editor of a layer tone: the tone-level pitch and amp LFOs and detune,
// and six layer units (block {0} to {5}) laid out two rows of three. The
// layers share a synchroniser that links a parameter across the layers whose
// groups are switched on. Variants lay the units out and name the layers'
// splits their own way through the protected hooks. GUI thread only.
class LayerToneEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int OscCount = 6;

    explicit LayerToneEditorWidget(QWidget *parent = nullptr);
    ~LayerToneEditorWidget() override;

    Category psCategory() const override;
    void registerItemStrings() override;
    void setupParts() override;

    // The six layer units in index order, once set up.
    const QList<LayerToneOscUnitWidget *> &oscUnits() const { return m_oscUnits; }

protected:
    // The texts of the layers' split number.
    virtual void registerSplitNumberNames();
    virtual LayerToneOscUnitWidget *createOscUnit(int index);
    // The layout the units go into, on `container`.
    virtual QLayout *createOscUnitLayout(QWidget *container);
    virtual void placeOscUnit(QLayout *layout, QWidget *unit, int index);
    // Shows the units' area in the form once every unit is placed.
    virtual void finishOscUnitLayout();

    Ui::LayerToneEditorWidget *form() const { return m_ui.get(); }

    QList<LayerToneOscUnitWidget *> m_oscUnits;
    std::unique_ptr<Ui::LayerToneEditorWidget> m_ui;

private:
    void registerToneLevelParts();
};

} // namespace kez::ted::gui
