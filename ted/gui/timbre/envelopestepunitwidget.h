#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class EnvelopeStepUnitWidget;
}

namespace kez::ted::gui {

class EnvelopeEditorWidget;
class SimpleFader;

// One step of an envelope window: its name, a level fader and a rate fader
// (the initial step has no rate). Levels are stored on 14 bits and shown on
// 7: a stored s shows s >> 7, a shown v is stored as v << 7.
class EnvelopeStepUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr uint MaxShownLevel = 127;
    static constexpr int LevelShift = 7;

    // Takes the owner's container.
    EnvelopeStepUnitWidget(int stepIndex, EnvelopeEditorWidget *owner);
    ~EnvelopeStepUnitWidget() override;

    // "Initial", "Attack", "Decay 1" to "Decay 3", "Release 1", "Release 2".
    static const QStringList &stepNames();

    Category psCategory() const override;
    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    void loadPartValue(EditorPartsMixin *part) override;

    int stepIndex() const { return m_stepIndex; }
    SimpleFader *levelFader() const;
    SimpleFader *rateFader() const;

public Q_SLOTS:
    // Re-addresses the parts to the step of envelope `number`; loads nothing.
    void switchEnvelopeNumber(uint number);
    // One level up; a level already at the top is left as it is.
    void increaseLevel();
    // One level down; a level at 0 is left as it is.
    void decreaseLevel();

private:
    std::unique_ptr<Ui::EnvelopeStepUnitWidget> m_ui;
    EnvelopeEditorWidget *m_owner;
    int m_stepIndex;
};

} // namespace kez::ted::gui
