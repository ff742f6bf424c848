/*
 * Keeps the steps, magnification and scroll position from which the curve area and the time ruler
 * paint, and turns moves of the fader and the scroll bar into new values followed by a repaint.
 */
#include "tvaenvelopegraph.h"

#include "ui_tvaenvelopegraph.h"

#include <climits>

namespace kez::ted::gui {

TvaEnvelopeGraph::TvaEnvelopeGraph(QWidget *parent)
    : TvaEnvelopeGraphBase(parent)
    , m_ui(std::make_unique<Ui::TvaEnvelopeGraph>())
{
    m_ui->setupUi(this);
    connect(m_ui->ratio, qOverload<quint64>(&SimpleFader::valueChanged), this, &TvaEnvelopeGraph::onRatioFader);
    connect(m_ui->horizontalScrollBar, &QScrollBar::valueChanged, this, &TvaEnvelopeGraph::onHorizontalScroll);
    // Range before value, so that the start value is checked against 1 to 1,000,000. The signal is
    // already connected, so a change it reports puts 500 in place of the member's initial 10000.
    m_ui->ratio->setRange(1, MaxPixelsPerSecond);
    m_ui->ratio->setDragStep(100);
    m_ui->ratio->setWheelStep(10);
    m_ui->ratio->setValue(InitialPixelsPerSecond);
    setMinimumSize(100, 100);
}

TvaEnvelopeGraph::~TvaEnvelopeGraph() = default;

void TvaEnvelopeGraph::setSteps(const QList<Step> &steps)
{
    m_steps = steps;
    updateScrollRange();
}

void TvaEnvelopeGraph::setPixelsPerSecond(uint pixelsPerSecond)
{
    m_pixelsPerSecond = pixelsPerSecond;
}

void TvaEnvelopeGraph::setScrollOffset(int offset)
{
    m_scrollOffset = offset;
}

void TvaEnvelopeGraph::updateScrollRange()
{
    const double totalSeconds = m_ui->main->totalSeconds();
    if (totalSeconds < 0)
        return;
    // In double: at high magnification the curve is far wider than an int.
    const double maximum = qMin(totalSeconds * m_pixelsPerSecond, double(INT_MAX));
    // For example, a curve of 2.5 s at 500 pixels per second gives a maximum of 1250.
    m_ui->horizontalScrollBar->setRange(0, int(maximum));
    m_ui->horizontalScrollBar->setPageStep(m_ui->main->width());
}

void TvaEnvelopeGraph::resizeEvent(QResizeEvent *event)
{
    TvaEnvelopeGraphBase::resizeEvent(event);
    update();
    updateScrollRange();
}

void TvaEnvelopeGraph::showEvent(QShowEvent *event)
{
    TvaEnvelopeGraphBase::showEvent(event);
    update();
    updateScrollRange();
}

void TvaEnvelopeGraph::onRatioFader(quint64 value)
{
    setPixelsPerSecond(uint(value));
    // The range is computed from the magnification just stored. If it ends before the present
    // position, the bar moves its value back, which arrives in onHorizontalScroll().
    updateScrollRange();
    update();
}

void TvaEnvelopeGraph::onHorizontalScroll(int value)
{
    setScrollOffset(value);
    update();
}

} // namespace kez::ted::gui
