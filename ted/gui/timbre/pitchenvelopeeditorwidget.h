#pragma once

#include "containertree.h"
#include "editorwidgetbase.h"

#include <QList>

#include <memory>

namespace Ui {
class PitchEnvelopeEditorWidget;
}

namespace kez::ted::gui {

class PitchEnvelopeGraph;
class PitchEnvelopeStepUnitWidget;

// The pitch-envelope window of a set: one unit per step, each with a coarse
// and a fine fader over the step's stored level and a rate fader, and above
// them a small graph of the envelope's shape, drawn again on every level or
// rate change of the set's category. Subclasses name the parameters. Its
// owner adds it as a detached child editor.
class PitchEnvelopeEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PitchEnvelopeEditorWidget(QWidget *parent = nullptr);
    ~PitchEnvelopeEditorWidget() override;

    virtual QString editorName() const = 0;
    virtual uint levelItemId() const = 0;
    virtual uint rateItemId() const = 0;
    // At least 2.
    virtual uint stepCount() const = 0;

    // Builds the step units; stores, loads and draws nothing.
    void setupParts() override;
    // Hands the window another set; once set up it follows that set's changes.
    void setPsDataContainer(data::PsDataContainer *container) override;
    // Every part, then the graph.
    void loadAllPartValues() override;

    const QList<PitchEnvelopeStepUnitWidget *> &stepUnits() const { return m_stepUnits; }
    bool unitsReady() const { return m_unitsReady; }
    PitchEnvelopeGraph *graph() const;

public Q_SLOTS:
    void reload();
    void reloadGraph();
    // Rebuilds the graph's points from the units when a level or rate of
    // this window's category changed; anything else, or a call before the
    // units exist, leaves the graph alone.
    void reloadGraph(kez::dman::sysex::PS::Category category, uint id);

private:
    std::unique_ptr<Ui::PitchEnvelopeEditorWidget> m_ui;
    PsDataContainerListener m_containerListener;
    QList<PitchEnvelopeStepUnitWidget *> m_stepUnits;
    bool m_unitsReady = false;
};

} // namespace kez::ted::gui
