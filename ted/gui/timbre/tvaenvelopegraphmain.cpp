#include "tvaenvelopegraphmain.h"

#include "envelopetiming.h"
#include "tvaenvelopegraph.h"

#include <QLineF>
#include <QPainter>

namespace kez::ted::gui {

namespace {

// Segments are clipped this far beyond the area's edges, so that the pen's
// width never shows a cut end.
constexpr double kCurveClipMargin = 8.0;

struct EnvelopeCurvePoint
{
    double seconds;
    double fraction;
};

QList<EnvelopeCurvePoint> envelopeCurvePoints(const QList<TvaEnvelopeGraphBase::Step> &steps)
{
    QList<EnvelopeCurvePoint> points;
    uint previous = levelToAmplitude(uint(steps.first().level));
    points.append({0.0, amplitudeToFraction(previous)});
    for (qsizetype i = 1; i < steps.size(); ++i) {
        const uint amplitude = levelToAmplitude(uint(steps.at(i).level));
        const double seconds = points.last().seconds + segmentSeconds(previous, amplitude, uint(steps.at(i).rate));
        points.append({seconds, amplitudeToFraction(amplitude)});
        previous = amplitude;
    }
    return points;
}

// The part of the line between `left` and `right`, its ends' heights
// interpolated; false when nothing of it is in there. Computed in double and
// converted afterwards, as a far point's pixel does not fit an int.
bool clipEnvelopeSegment(QLineF *line, double left, double right)
{
    QPointF p0 = line->p1();
    QPointF p1 = line->p2();
    if (p1.x() < left || p0.x() > right)
        return false;
    const auto heightAt = [&](double x) { return p0.y() + (p1.y() - p0.y()) * (x - p0.x()) / (p1.x() - p0.x()); };
    if (p0.x() < left)
        p0 = QPointF(left, heightAt(left));
    if (p1.x() > right)
        p1 = QPointF(right, heightAt(right));
    *line = QLineF(p0, p1);
    return true;
}

} // namespace

TvaEnvelopeGraphMain::TvaEnvelopeGraphMain(QWidget *parent)
    : QWidget(parent)
    , m_graph(qobject_cast<TvaEnvelopeGraph *>(parent))
{
}

const std::array<QColor, 7> &TvaEnvelopeGraphMain::segmentPalette()
{
    static const std::array<QColor, 7> palette = {
            QColor(Qt::black),   QColor(Qt::red),      QColor(Qt::darkGreen),  QColor(Qt::blue),
            QColor(Qt::magenta), QColor(Qt::darkCyan), QColor(Qt::darkYellow),
    };
    return palette;
}

void TvaEnvelopeGraphMain::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_graph || m_graph->steps().isEmpty())
        return;
    const QList<EnvelopeCurvePoint> points = envelopeCurvePoints(m_graph->steps());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const double pixelsPerSecond = m_graph->pixelsPerSecond();
    const double scrollOffset = m_graph->scrollOffset();
    const double areaHeight = height();
    const auto pixelOf = [&](const EnvelopeCurvePoint &point) {
        return QPointF(pixelsPerSecond * point.seconds - scrollOffset, areaHeight - point.fraction * areaHeight);
    };
    const auto &palette = segmentPalette();
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        QLineF line(pixelOf(points.at(i)), pixelOf(points.at(i + 1)));
        if (!clipEnvelopeSegment(&line, -kCurveClipMargin, width() + kCurveClipMargin))
            continue;
        painter.setPen(QPen(palette.at(size_t(i) % palette.size()), 4));
        // Whole pixels, cut toward zero.
        painter.drawLine(int(line.x1()), int(line.y1()), int(line.x2()), int(line.y2()));
    }
    m_totalSeconds = points.last().seconds;
}

} // namespace kez::ted::gui
