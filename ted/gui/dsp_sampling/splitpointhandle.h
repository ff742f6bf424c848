#pragma once

#include "splitpointtype.h"

#include <QWidget>

namespace kez::ted::gui {

class SplitPointBar;
class SplitPointEditor;

// The 40-pixel strip of one split with its start, loop and end markers. It
// keeps each marker's range from the strip's outer limits (set by the editor
// from the neighbouring splits) and the other two points, shades what lies
// beyond the usable length, and announces each point with its kind.
class SplitPointHandle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StripHeight = 40;

    explicit SplitPointHandle(SplitPointEditor *editor);

    SplitPointEditor *editor() const { return m_editor; }
    SplitPointBar *startBar() const { return m_startBar; }
    SplitPointBar *loopBar() const { return m_loopBar; }
    SplitPointBar *endBar() const { return m_endBar; }
    // The marker of a kind; null for any other value.
    SplitPointBar *bar(SplitPointType::E type) const;
    double startPosition() const;
    double loopPosition() const;
    double endPosition() const;
    double capacityFraction() const { return m_capacityFraction; }
    // The editor's unit step; the position unchanged without an editor.
    double shiftedByUnits(double position, qint64 units) const;

    // Sets the markers' ranges from the outer limits and the current points.
    void setPositionInfo(double lower, double upper);
    // The same with the current outer limits; every marker move calls it.
    void refreshPositionInfo();
    // A programmatic point, used unchanged; another kind is ignored.
    void setPoint(SplitPointType::E type, double position);
    void setCapacityFraction(double fraction);

Q_SIGNALS:
    void pointChanged(SplitPointType::E type, double position);
    void positionInfoUpdated(double lower, double upper);
    void toolTipRequired(const QPoint &globalPosition, double position);
    void mouseButtonStateChanged(SplitPointType::E type, bool pressed);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void onStartPointChanged(double position);
    void onLoopPointChanged(double position);
    void onEndPointChanged(double position);
    void onBarMouseButtonStateChanged(bool pressed);

private:
    SplitPointBar *m_startBar = nullptr;
    SplitPointBar *m_loopBar = nullptr;
    SplitPointBar *m_endBar = nullptr;
    SplitPointEditor *m_editor;
    double m_capacityFraction = 1.0;
};

} // namespace kez::ted::gui
