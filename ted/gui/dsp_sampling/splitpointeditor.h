#pragma once

#include "splitpointtype.h"

#include <QList>
#include <QScrollArea>

namespace kez::ted::gui {

class SplitPointHandle;
class SplitPointScale;

// The graphical editor of the five splits' start, loop and end points: a
// scroll area holding a ruler above one strip per split. Positions (0..1)
// stand for `resolution()` sample units; the content is the editor's width
// times the magnification, so the horizontal scroll bar reaches every part.
// User drags keep 4 units between neighbouring splits; the constraint pass
// moves points until every split and gap has its minimum size. Every point
// change is announced with its split's index.
class SplitPointEditor : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int SplitCount = 5;
    // The dynamic property of each strip that holds its split index.
    static constexpr const char *SplitNumberProperty = "SPLIT_NUMBER";

    explicit SplitPointEditor(QWidget *parent = nullptr);

    double magnification() const { return m_magnification; }
    uint resolution() const { return m_resolution; }
    uint capacity() const { return m_capacity; }
    SplitPointScale *scale() const { return m_scale; }
    const QList<SplitPointHandle *> &handles() const { return m_handles; }

    // Replaces the content (a form's placeholder) by the ruler and the five
    // strips; once.
    void createHandles();
    void setResolution(uint resolution);
    // The usable length in sample units; what lies beyond it is shaded.
    void setCapacity(uint capacity);
    void setSplitsEnabled(bool enabled);
    // Moves points so that every split and gap keeps its minimum size; nothing
    // while the capacity or the resolution is 0.
    void constrainAllPoints();
    // The position moved by `units` sample units, clamped into 0..1; unchanged
    // while the resolution is 0.
    double shiftedByUnits(double position, qint64 units) const;
    // The sample number a position shows in the tool tip; empty while the resolution is 0.
    QString pointToolTipText(double position) const;

public Q_SLOTS:
    void setMagnification(double magnification);
    // A programmatic point, unclamped, announced before the call returns; an
    // unknown split or kind is ignored.
    void setSplitPoint(uint split, SplitPointType::E type, double position);

Q_SIGNALS:
    void splitPointChanged(uint split, SplitPointType::E type, double position);
    void splitPointChanged(uint split, int type, double position);
    void mouseButtonStateChanged(uint split, SplitPointType::E type, bool pressed);

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void updateAllHandlePositionInfo();
    void onSplitPointChanged(SplitPointType::E type, double position);
    void showPointToolTip(const QPoint &globalPosition, double position);
    void onHandleMouseButtonStateChanged(SplitPointType::E type, bool pressed);

private:
    void resizeContent();
    void constrainLowerBounds();
    void constrainUpperBounds();
    void constrainLowerBoundsWithRoom();

    double m_magnification = 1.0;
    SplitPointScale *m_scale;
    QList<SplitPointHandle *> m_handles;
    bool m_updatingPositionInfo = false;
    uint m_resolution = 0;
    uint m_capacity = 0;
};

} // namespace kez::ted::gui
