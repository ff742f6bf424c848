#pragma once

#include <QScrollArea>

namespace kez::ted::gui {

// The graphical editor of the five splits' start, loop and end points: a
// scroll area whose positions (0..1) stand for `resolution()` sample units.
class SplitPointEditor : public QScrollArea
{
    Q_OBJECT
public:
    explicit SplitPointEditor(QWidget *parent = nullptr);

    uint resolution() const { return m_resolution; }
    void setResolution(uint resolution);
    // The position moved by `units` sample units, clamped into 0..1; unchanged
    // while the resolution is 0.
    double shiftedByUnits(double position, qint64 units) const;

private:
    uint m_resolution = 0;
};

} // namespace kez::ted::gui
