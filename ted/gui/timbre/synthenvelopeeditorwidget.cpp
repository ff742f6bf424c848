/*
 * Puts nine level and time dials and a clock trigger on a synth envelope's parameter ids and
 * redraws a five-point graph from the stored values. The ids and the title come from virtual
 * methods of the subclass, so they are first asked for in setupParts(), not in the constructor. A
 * change in the data container reaches updateGraphOnChange(), which lets the window's own values
 * through to updateGraph(); that scales them with graphLevel() and graphRate(). The container has
 * to be attached before setupParts(), or the change signal stays unconnected.
 */
#include "synthenvelopeeditorwidget.h"

#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "tvaenvelopesimplegraph.h"
#include "ui_synthenvelopeeditorwidget.h"

#include <QHBoxLayout>

#include <algorithm>

namespace kez::ted::gui {

namespace {

// The drawing has no size of its own; without a floor the window, sized to
// its controls when it is added, would leave it no height at all.
constexpr int kSynthEnvelopeGraphMinimumHeight = 100;

} // namespace

SynthEnvelopeEditorWidget::SynthEnvelopeEditorWidget(int index, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::SynthEnvelopeEditorWidget>())
{
    m_ui->setupUi(this);
    // An index of -1 leaves the block number empty, which the subclass title also reads as "no
    // oscillator number".
    if (index >= 0)
        m_blocks.append(quint16(index));
    m_graph = new TvaEnvelopeSimpleGraph(this);
    m_graph->setMinimumHeight(kSynthEnvelopeGraphMinimumHeight);
    auto *graphLayout = new QHBoxLayout(m_ui->graphBase);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    graphLayout->addWidget(m_graph);
}

SynthEnvelopeEditorWidget::~SynthEnvelopeEditorWidget() = default;

bool SynthEnvelopeEditorWidget::isCenterLineVisible() const
{
    return false;
}

EditorWidgetBase::Category SynthEnvelopeEditorWidget::psCategory() const
{
    return dman::sysex::PS::Synth;
}

// The order must match the dial list in setupParts(), which pairs the two by position. The clock
// trigger is left out, so changing it does not redraw the graph.
QList<int> SynthEnvelopeEditorWidget::levelAndTimeIds() const
{
    return {initLevelId(),  attackTimeId(),    attackLevelId(),  decayTimeId(),    sustainLevelId(),
            release1TimeId(), release1LevelId(), release2TimeId(), release2LevelId()};
}

void SynthEnvelopeEditorWidget::setupParts()
{
    setWindowTitle(title());
    m_graph->pitchMode = isCenterLineVisible();
    m_graph->update();

    const QList<EditorPartsMixin *> dials = {m_ui->initLevel,    m_ui->attackTime,    m_ui->attackLevel,
                                             m_ui->decayTime,    m_ui->sustainLevel,  m_ui->release1Time,
                                             m_ui->release1Level, m_ui->release2Time, m_ui->release2Level};
    const QList<int> ids = levelAndTimeIds();
    for (int i = 0; i < dials.size(); ++i)
        registerParts(dials.at(i), uint(ids.at(i)), m_blocks, 0);
    registerParts(m_ui->clockTrigger, uint(clockTriggerId()), m_blocks, 0);

    // The unique connection keeps a repeated call from redrawing twice for one change.
    if (m_psDataContainer) {
        connect(m_psDataContainer,
                qOverload<dman::sysex::PS::Category, uint, dman::sysex::BlockNumber, uint>(
                        &data::PsDataContainer::changed),
                this, &SynthEnvelopeEditorWidget::updateGraphOnChange,
                Qt::UniqueConnection);
    }
    updateGraph();
}

// The dials are loaded first, then the graph is redrawn from the container.
void SynthEnvelopeEditorWidget::loadAllPartValues()
{
    EditorWidgetBase::loadAllPartValues();
    updateGraph();
}

void SynthEnvelopeEditorWidget::hideForParameterEditor()
{
    layout()->setContentsMargins(0, 0, 0, 0);
    EditorWidgetBase::hideForParameterEditor();
}

int SynthEnvelopeEditorWidget::graphLevel(uint value, uint maximum)
{
    if (maximum == 0)
        return 0;
    // The 64-bit type keeps the product below from overflowing for large maxima. With a maximum of
    // 127, a value of 64 gives 64 * 12287 / 127 = 6191, rounded down.
    const quint64 level = std::min(value, maximum);
    return int(level * quint64(TvaEnvelopeSimpleGraph::MaxLevel) / maximum);
}

int SynthEnvelopeEditorWidget::graphRate(uint value, uint maximum)
{
    if (maximum == 0)
        return TvaEnvelopeSimpleGraph::MaxRate;
    // Clamping first keeps the unsigned subtraction from wrapping. With a maximum of 127, a time
    // of 27 leaves 100 and gives the rate 100 * 1023 / 127 = 805.
    const quint64 remaining = maximum - std::min(value, maximum);
    return int(remaining * quint64(TvaEnvelopeSimpleGraph::MaxRate) / maximum);
}

// A change of another envelope's values (another oscillator's, or another
// kind's) leaves this drawing as it is.
void SynthEnvelopeEditorWidget::updateGraphOnChange(dman::sysex::PS::Category category, uint id,
                                                    const dman::sysex::BlockNumber &blocks)
{
    if (category == psCategory() && blocks == m_blocks && levelAndTimeIds().contains(int(id)))
        updateGraph();
}

void SynthEnvelopeEditorWidget::updateGraph()
{
    if (!m_psDataContainer)
        return;
    // The initial level's maximum scales all five levels and the attack time's maximum all four
    // times, so the envelope's items are taken to share these ranges.
    const uint maxLevel = PsGetParameterAttrib(psCategory(), initLevelId()).max;
    const uint maxTime = PsGetParameterAttrib(psCategory(), attackTimeId()).max;
    const auto stored = [this](int item) { return m_psDataContainer->valueTextAsUInt(item, m_blocks, 0); };
    const auto step = [&](int levelId, int timeId) {
        // The first point has no time of its own; -1 stands for time 0, which becomes the fastest
        // rate.
        const uint time = timeId < 0 ? 0 : stored(timeId);
        return TvaEnvelopeGraphBase::Step{graphLevel(stored(levelId), maxLevel), graphRate(time, maxTime)};
    };
    m_graph->setSteps({step(initLevelId(), -1), step(attackLevelId(), attackTimeId()),
                       step(sustainLevelId(), decayTimeId()), step(release1LevelId(), release1TimeId()),
                       step(release2LevelId(), release2TimeId())});
    m_graph->update();
}

} // namespace kez::ted::gui
