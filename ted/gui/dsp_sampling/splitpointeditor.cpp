#include "splitpointeditor.h"

#include "splitpointbar.h"
#include "splitpointhandle.h"
#include "splitpointscale.h"

#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kez::ted::gui {

namespace {

constexpr int kSplitContentSpacing = 6;
constexpr int kSplitContentMargin = 9;
// The content is this much narrower than the editor times the magnification.
constexpr double kSplitContentWidthLoss = 10.0;
// Sample units kept between any point of a split and any point of its neighbours.
constexpr qint64 kSplitGapUnits = 4;
// Sample units each split needs: its start, one unit to its end and the gap.
constexpr uint kSplitReservedUnits = 5;

double lowestPoint(const SplitPointHandle *strip)
{
    return std::min({strip->startPosition(), strip->loopPosition(), strip->endPosition()});
}

double highestPoint(const SplitPointHandle *strip)
{
    return std::max({strip->startPosition(), strip->loopPosition(), strip->endPosition()});
}

} // namespace

SplitPointEditor::SplitPointEditor(QWidget *parent) : QScrollArea(parent), m_scale(new SplitPointScale(this))
{
    // Shown once createHandles() puts it into the content.
    m_scale->hide();
}

void SplitPointEditor::createHandles()
{
    if (!m_handles.isEmpty())
        return;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(kSplitContentSpacing);
    layout->setContentsMargins(kSplitContentMargin, kSplitContentMargin, kSplitContentMargin,
                               kSplitContentMargin);
    layout->addWidget(m_scale);
    m_scale->show();
    for (int i = 0; i < SplitCount; ++i) {
        auto *strip = new SplitPointHandle(this);
        layout->addWidget(strip);
        strip->setProperty(SplitNumberProperty, i);
        m_handles.append(strip);
        connect(strip, &SplitPointHandle::positionInfoUpdated, this,
                &SplitPointEditor::updateAllHandlePositionInfo);
        connect(strip, &SplitPointHandle::pointChanged, this, &SplitPointEditor::onSplitPointChanged);
        connect(strip, &SplitPointHandle::toolTipRequired, this, &SplitPointEditor::showPointToolTip);
        connect(strip, &SplitPointHandle::mouseButtonStateChanged, this,
                &SplitPointEditor::onHandleMouseButtonStateChanged);
        strip->setCapacityFraction(m_scale->capacityFraction());
    }
    // The placeholder set before, if any, is destroyed here.
    setWidget(content);
    resizeContent();
}

void SplitPointEditor::setMagnification(double magnification)
{
    m_magnification = magnification;
    resizeContent();
}

void SplitPointEditor::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    resizeContent();
}

void SplitPointEditor::resizeContent()
{
    QWidget *content = widget();
    if (!content)
        return;
    // The editor's own width, not the viewport's; kept within what a widget can be.
    const double wanted = std::trunc(width() * m_magnification - kSplitContentWidthLoss);
    const int contentWidth = std::isnan(wanted) ? 0 : int(std::clamp(wanted, 0.0, double(QWIDGETSIZE_MAX)));
    content->resize(contentWidth, std::max(0, content->minimumSizeHint().height()));
    content->update();
}

void SplitPointEditor::setResolution(uint resolution)
{
    m_resolution = resolution;
    m_scale->setResolution(resolution);
    // A capacity set while the resolution was 0 is shaded from now on.
    if (m_capacity != 0)
        setCapacity(m_capacity);
    update();
}

void SplitPointEditor::setCapacity(uint capacity)
{
    m_capacity = capacity;
    // No shading while the resolution is 0; setResolution() computes it again.
    const double fraction = m_resolution == 0 ? 1.0 : double(capacity) / double(m_resolution);
    for (SplitPointHandle *strip : std::as_const(m_handles))
        strip->setCapacityFraction(fraction);
    m_scale->setCapacityFraction(fraction);
}

void SplitPointEditor::setSplitsEnabled(bool enabled)
{
    for (SplitPointHandle *strip : std::as_const(m_handles))
        strip->setEnabled(enabled);
    m_scale->setEnabled(enabled);
}

void SplitPointEditor::setSplitPoint(uint split, SplitPointType::E type, double position)
{
    if (split >= uint(m_handles.size()) || !SplitPointType::isValid(type))
        return;
    m_handles.at(int(split))->setPoint(type, position);
}

double SplitPointEditor::shiftedByUnits(double position, qint64 units) const
{
    if (m_resolution == 0)
        return position;
    const double n = m_resolution;
    return std::clamp((position * n + double(units)) / n, 0.0, 1.0);
}

void SplitPointEditor::updateAllHandlePositionInfo()
{
    // Each strip's update announces itself and comes back here.
    if (m_updatingPositionInfo)
        return;
    m_updatingPositionInfo = true;
    const int n = m_handles.size();
    for (int i = 0; i < n; ++i) {
        const double lower = i == 0 ? 0.0 : shiftedByUnits(highestPoint(m_handles.at(i - 1)), kSplitGapUnits);
        const double upper = i == n - 1 ? 1.0 : shiftedByUnits(lowestPoint(m_handles.at(i + 1)), -kSplitGapUnits);
        m_handles.at(i)->setPositionInfo(lower, upper);
    }
    m_updatingPositionInfo = false;
}

void SplitPointEditor::constrainAllPoints()
{
    if (m_capacity == 0 || m_resolution == 0)
        return;
    constrainLowerBounds();
    constrainUpperBounds();
    constrainLowerBoundsWithRoom();
    updateAllHandlePositionInfo();
}

// Forward: each split starts at least 4 units after the previous end, its
// end at least 1 unit after its start and its loop between its lower bound and its end.
void SplitPointEditor::constrainLowerBounds()
{
    const int n = m_handles.size();
    for (int i = 0; i < n; ++i) {
        SplitPointHandle *strip = m_handles.at(i);
        const double lo = i == 0 ? 0.0 : shiftedByUnits(m_handles.at(i - 1)->endPosition(), kSplitGapUnits);
        if (lo > strip->startPosition())
            strip->startBar()->setPosition(lo);
        if (shiftedByUnits(strip->startPosition(), 1) > strip->endPosition())
            strip->endBar()->setPosition(shiftedByUnits(strip->startPosition(), 1));
        if (strip->loopPosition() > strip->endPosition())
            strip->loopBar()->setPosition(strip->endPosition());
        if (lo > strip->loopPosition())
            strip->loopBar()->setPosition(lo);
    }
}

// Forward: each split ends before the room the later splits need below the
// capacity and 4 units before the next start.
void SplitPointEditor::constrainUpperBounds()
{
    const int n = m_handles.size();
    for (int i = 0; i < n; ++i) {
        SplitPointHandle *strip = m_handles.at(i);
        // Saturated: a capacity smaller than the later splits' room bounds at 0.
        const uint room = kSplitReservedUnits * uint(n - 1 - i);
        const uint top = m_capacity > room ? m_capacity - room : 0;
        double upper = double(top) / double(m_resolution);
        if (i < n - 1)
            upper = std::min(upper, shiftedByUnits(m_handles.at(i + 1)->startPosition(), -kSplitGapUnits));
        if (strip->endPosition() > upper)
            strip->endBar()->setPosition(upper);
        if (strip->loopPosition() > strip->endPosition())
            strip->loopBar()->setPosition(strip->endPosition());
        if (strip->startPosition() > shiftedByUnits(strip->endPosition(), -1))
            strip->startBar()->setPosition(shiftedByUnits(strip->endPosition(), -1));
    }
}

// Backward: the lower bounds again, now with 5 units per earlier split.
void SplitPointEditor::constrainLowerBoundsWithRoom()
{
    for (int i = m_handles.size() - 1; i >= 0; --i) {
        SplitPointHandle *strip = m_handles.at(i);
        double lower = double(kSplitReservedUnits) * i / double(m_resolution);
        if (i > 0)
            lower = std::max(lower, shiftedByUnits(m_handles.at(i - 1)->endPosition(), kSplitGapUnits));
        if (lower > strip->startPosition())
            strip->startBar()->setPosition(lower);
        if (lower > strip->loopPosition())
            strip->loopBar()->setPosition(lower);
        if (shiftedByUnits(strip->startPosition(), 1) > strip->endPosition())
            strip->endBar()->setPosition(shiftedByUnits(strip->startPosition(), 1));
    }
}

void SplitPointEditor::onSplitPointChanged(SplitPointType::E type, double position)
{
    const auto *strip = qobject_cast<const SplitPointHandle *>(sender());
    if (!strip)
        return;
    bool isNumber = false;
    const uint split = strip->property(SplitNumberProperty).toUInt(&isNumber);
    if (!isNumber)
        return;
    emit splitPointChanged(split, type, position);
    emit splitPointChanged(split, int(type), position);
}

QString SplitPointEditor::pointToolTipText(double position) const
{
    if (m_resolution == 0)
        return {};
    // Halves rounded away from zero.
    return QString::number(std::llround(position * m_resolution));
}

void SplitPointEditor::showPointToolTip(const QPoint &globalPosition, double position)
{
    const QString text = pointToolTipText(position);
    if (!text.isEmpty())
        QToolTip::showText(globalPosition, text);
}

void SplitPointEditor::onHandleMouseButtonStateChanged(SplitPointType::E type, bool pressed)
{
    const int split = m_handles.indexOf(qobject_cast<SplitPointHandle *>(sender()));
    if (split >= 0)
        emit mouseButtonStateChanged(uint(split), type, pressed);
}

} // namespace kez::ted::gui
