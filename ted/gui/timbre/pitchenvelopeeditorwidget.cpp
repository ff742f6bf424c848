/*
 * Shows a pitch envelope as a row of step units with a graph fed from them. setupParts() starts
 * listening to the container, builds the units and only then lets the graph be drawn. Changes in
 * the container reach reloadGraph(), which filters by category and id before it collects the
 * points; loading draws the graph after the parts have their values.
 */
#include "pitchenvelopeeditorwidget.h"

#include "pitchenvelopegraph.h"
#include "pitchenvelopestepunitwidget.h"
#include "psdatacontainer.h"
#include "ui_pitchenvelopeeditorwidget.h"

#include <QHBoxLayout>

namespace kez::ted::gui {

PitchEnvelopeEditorWidget::PitchEnvelopeEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::PitchEnvelopeEditorWidget>())
    , m_containerListener([this](data::PsDataContainer *container) {
        const auto itemChanged = qOverload<dman::sysex::PS::Category, uint, dman::sysex::BlockNumber, uint>(
                &data::PsDataContainer::changed);
        // The slot takes only the category and id, so Qt drops the signal's last two arguments: a
        // change in any block can redraw the graph.
        return QList<QMetaObject::Connection>{
                connect(container, itemChanged, this,
                        qOverload<dman::sysex::PS::Category, uint>(&PitchEnvelopeEditorWidget::reloadGraph))};
    })
{
    m_ui->setupUi(this);
}

PitchEnvelopeEditorWidget::~PitchEnvelopeEditorWidget() = default;

PitchEnvelopeGraph *PitchEnvelopeEditorWidget::graph() const
{
    return m_ui->graphWidget;
}

void PitchEnvelopeEditorWidget::setPsDataContainer(data::PsDataContainer *container)
{
    EditorWidgetBase::setPsDataContainer(container);
    // Before setup the listener is left alone; setupParts() attaches it to the container held by
    // then.
    if (m_unitsReady)
        m_containerListener.listenTo(container);
}

void PitchEnvelopeEditorWidget::setupParts()
{
    setWindowTitle(editorName());
    m_containerListener.listenTo(m_psDataContainer);
    if (!m_ui->stepBase->layout())
        new QHBoxLayout(m_ui->stepBase);
    for (uint step = 0; step < stepCount(); ++step) {
        auto *unit = new PitchEnvelopeStepUnitWidget(int(step), this);
        addChildEditor(unit);
        m_ui->stepBase->layout()->addWidget(unit);
        m_stepUnits.append(unit);
    }
    // The graph first shows after the next load or pitch change.
    m_unitsReady = true;
}

void PitchEnvelopeEditorWidget::loadAllPartValues()
{
    EditorWidgetBase::loadAllPartValues();
    reloadGraph();
}

void PitchEnvelopeEditorWidget::reload()
{
    loadAllPartValues();
}

void PitchEnvelopeEditorWidget::reloadGraph()
{
    // The window's own category and level id pass the filter, so only m_unitsReady can stop this
    // redraw.
    reloadGraph(psCategory(), levelItemId());
}

void PitchEnvelopeEditorWidget::reloadGraph(dman::sysex::PS::Category category, uint id)
{
    if (!m_unitsReady || category != psCategory() || (id != levelItemId() && id != rateItemId()))
        return;
    // Three steps give points 0, 1 and 2; the hold point goes in at index 2, so the graph gets
    // four, with the third step's point last.
    QList<QPointF> points;
    for (PitchEnvelopeStepUnitWidget *unit : std::as_const(m_stepUnits))
        points.append(unit->graphPoint());
    // The attack level held until the release: the attack's level at rate 0.
    points.insert(2, QPointF(points.at(1).x(), 0.0));
    m_ui->graphWidget->setPoints(points);
    m_ui->graphWidget->update();
}

} // namespace kez::ted::gui
