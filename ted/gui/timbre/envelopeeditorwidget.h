#pragma once

#include "containertree.h"
#include "editorwidgetbase.h"

#include <QList>

#include <memory>

class QWheelEvent;

namespace Ui {
class EnvelopeEditorWidget;
}

namespace kez::ted::gui {

class EnvelopeStepUnitWidget;
class TvaEnvelopeGraph;

// The window of one step-envelope family (amplitude or filter) of a set: a
// unit per step with a level and a rate fader, the loop-step fader, the
// envelope-number choice, the all-level shift and the zoomable graph, drawn
// again on every level or rate change of the set's category. Subclasses name
// the parameters. Its owner adds it as a detached child editor.
class EnvelopeEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit EnvelopeEditorWidget(QWidget *parent = nullptr);
    ~EnvelopeEditorWidget() override;

    virtual QString editorName() const = 0;
    virtual uint levelItemId() const = 0;
    virtual uint rateItemId() const = 0;
    virtual uint loopStepItemId() const = 0;
    virtual uint envelopeCount() const = 0;
    virtual uint stepCount() const = 0;

    void setupParts() override;
    // Hands the window another set; once set up it follows that set's changes.
    void setPsDataContainer(data::PsDataContainer *container) override;
    // All parts of the shown envelope, then the graph.
    void loadAllPartValues() override;

    const QList<EnvelopeStepUnitWidget *> &stepUnits() const { return m_stepUnits; }
    TvaEnvelopeGraph *graph() const;
    // The envelope shown, 0 when none is chosen.
    int currentEnvelope() const;

public Q_SLOTS:
    // Shows envelope `number` in every part and the graph; stores nothing.
    virtual void switchEnvelopeNumber(int number);
    void reload();
    void reloadGraph();
    // Draws the shown envelope again when a level or rate of this category changed.
    void reloadGraph(kez::dman::sysex::PS::Category category, uint id);

protected:
    // The wheel over the shift buttons shifts every level, up or down.
    void wheelEvent(QWheelEvent *event) override;

private Q_SLOTS:
    void on_allLevelUp_clicked();
    void on_allLevelDown_clicked();

private:
    std::unique_ptr<Ui::EnvelopeEditorWidget> m_ui;
    PsDataContainerListener m_containerListener;
    QList<EnvelopeStepUnitWidget *> m_stepUnits;
};

} // namespace kez::ted::gui
