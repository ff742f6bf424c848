/*
 * Runs an envelope window made of a number box, one unit per step and a graph. setupParts() builds
 * the units from the counts and ids of the virtual methods, switchEnvelopeNumber() points the
 * parts and units at one envelope, and reloadGraph() draws the levels and rates read from the
 * container. Container changes redraw the graph through m_containerListener.
 */
#include "envelopeeditorwidget.h"

#include "envelopestepunitwidget.h"
#include "envelopetiming.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "tvaenvelopegraph.h"
#include "ui_envelopeeditorwidget.h"

#include <QWheelEvent>

#include <climits>

namespace kez::ted::gui {

EnvelopeEditorWidget::EnvelopeEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::EnvelopeEditorWidget>())
    , m_containerListener([this](data::PsDataContainer *container) {
        const auto itemChanged = qOverload<dman::sysex::PS::Category, uint, dman::sysex::BlockNumber, uint>(
                &data::PsDataContainer::changed);
        // The signal carries four arguments and the slot takes the first two, so a change in
        // another envelope also redraws the shown one.
        return QList<QMetaObject::Connection>{
                connect(container, itemChanged, this,
                        qOverload<dman::sysex::PS::Category, uint>(&EnvelopeEditorWidget::reloadGraph))};
    })
{
    m_ui->setupUi(this);
}

EnvelopeEditorWidget::~EnvelopeEditorWidget() = default;

TvaEnvelopeGraph *EnvelopeEditorWidget::graph() const
{
    return m_ui->graphWidget;
}

int EnvelopeEditorWidget::currentEnvelope() const
{
    // An empty box has index -1, read here as envelope 0.
    return qMax(m_ui->envelopeNumber->currentIndex(), 0);
}

void EnvelopeEditorWidget::setupParts()
{
    setWindowTitle(editorName());
    // Filled before the box is connected, since the first item selects itself and would load
    // before any step unit exists.
    for (uint number = 0; number < envelopeCount(); ++number)
        m_ui->envelopeNumber->addItem(QString::number(number));
    connect(m_ui->envelopeNumber, &QComboBox::currentIndexChanged, this,
            qOverload<int>(&EnvelopeEditorWidget::switchEnvelopeNumber));
    m_containerListener.listenTo(m_psDataContainer);
    registerParts(m_ui->loopEnvelopeControl, loopStepItemId(), {}, 0);
    for (uint step = 0; step < stepCount(); ++step) {
        auto *unit = new EnvelopeStepUnitWidget(int(step), this);
        addChildEditor(unit);
        m_ui->stepBase->layout()->addWidget(unit);
        m_stepUnits.append(unit);
    }
    switchEnvelopeNumber(m_ui->envelopeNumber->currentIndex());
}

void EnvelopeEditorWidget::setPsDataContainer(data::PsDataContainer *container)
{
    EditorWidgetBase::setPsDataContainer(container);
    // Without units setupParts() has not run yet; it starts the listening itself with the
    // container held by then.
    if (!m_stepUnits.isEmpty())
        m_containerListener.listenTo(container);
}

void EnvelopeEditorWidget::switchEnvelopeNumber(int number)
{
    if (number < 0)
        return;
    // Addresses first, values last: loading earlier would show the envelope chosen before.
    for (EditorPartsMixin *part : std::as_const(m_parts))
        part->setPsBlock({ushort(number)});
    for (EnvelopeStepUnitWidget *unit : std::as_const(m_stepUnits))
        unit->switchEnvelopeNumber(uint(number));
    loadAllPartValues();
}

void EnvelopeEditorWidget::loadAllPartValues()
{
    EditorWidgetBase::loadAllPartValues();
    reloadGraph();
}

void EnvelopeEditorWidget::reload()
{
    loadAllPartValues();
}

void EnvelopeEditorWidget::reloadGraph()
{
    reloadGraph(psCategory(), levelItemId());
}

void EnvelopeEditorWidget::reloadGraph(dman::sysex::PS::Category category, uint id)
{
    // Other parameters do not appear in the graph, so their changes stop here.
    if (category != psCategory() || (id != levelItemId() && id != rateItemId()) || !m_psDataContainer)
        return;
    const ushort envelope = ushort(currentEnvelope());
    const double maximum = PsGetParameterAttrib(psCategory(), int(levelItemId())).max;
    QList<TvaEnvelopeGraphBase::Step> steps;
    for (uint step = 0; step < stepCount(); ++step) {
        const dman::sysex::BlockNumber blocks{envelope, ushort(step)};
        const uint level = m_psDataContainer->valueTextAsUInt(int(levelItemId()), blocks, 0);
        const uint rate = m_psDataContainer->valueTextAsUInt(int(rateItemId()), blocks, 0);
        // To the graph's full scale; a level beyond the maximum keeps its
        // excess, which the graph wraps as the instrument does.
        const double scaled = maximum > 0 ? level * double(EnvelopeMaxLevel) / maximum : 0.0;
        // The cap keeps the double within qint32, as a larger one would make the conversion
        // undefined; the mask keeps the low ten bits of the rate, so 1025 becomes 1.
        steps.append({qint32(qMin(scaled, double(INT_MAX))), qint32(rate & 0x3FF)});
    }
    m_ui->graphWidget->setSteps(steps);
    m_ui->graphWidget->update();
}

void EnvelopeEditorWidget::on_allLevelUp_clicked()
{
    for (EnvelopeStepUnitWidget *unit : std::as_const(m_stepUnits))
        unit->increaseLevel();
}

void EnvelopeEditorWidget::on_allLevelDown_clicked()
{
    for (EnvelopeStepUnitWidget *unit : std::as_const(m_stepUnits))
        unit->decreaseLevel();
}

void EnvelopeEditorWidget::wheelEvent(QWheelEvent *event)
{
    // The editor's own lookup: it needs no window under the pointer.
    const QWidget *under = childAt(event->position().toPoint());
    const int delta = event->angleDelta().y();
    // A sideways scroll has no vertical delta and shifts nothing.
    if ((under == m_ui->allLevelUp || under == m_ui->allLevelDown) && delta != 0)
        (delta < 0 ? m_ui->allLevelDown : m_ui->allLevelUp)->click();
    // Accepted in any case, so the wheel does not pass on to a parent widget. One event gives at
    // most one click, whatever the size of its delta.
    event->accept();
}

} // namespace kez::ted::gui
