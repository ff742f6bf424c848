#pragma once

#include <QList>
#include <QWidget>

#include <climits>

namespace kez::ted::gui {

// The ruler above the split strips: sample units every 50 pixels from 0 at
// x = 6, the resolution itself at x = width − 6, and the zone beyond the
// usable length shaded.
class SplitPointScale : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ScaleHeight = 50;
    // The ruler's and the strips' inset at either end: half a marker.
    static constexpr int EdgeInset = 6;
    static constexpr int TickSpacing = 50;

    // One label of the ruler: its x less the inset, the value it shows and
    // how far its text is shifted left of the tick.
    struct Tick
    {
        int pos;
        qint64 value;
        int shift;
        bool operator==(const Tick &other) const
        {
            return pos == other.pos && value == other.value && shift == other.shift;
        }
    };

    explicit SplitPointScale(QWidget *parent = nullptr);

    uint resolution() const { return m_resolution; }
    double capacityFraction() const { return m_capacityFraction; }
    void setResolution(uint resolution);
    void setCapacityFraction(double fraction);

    // The labels of a ruler `width` pixels wide whose tick x (pos + inset)
    // lies in fromX..toX; none when the ruler is no wider than its two insets.
    static QList<Tick> ticks(int width, uint resolution, int fromX = 0, int toX = INT_MAX);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint m_resolution = 205000;
    double m_capacityFraction = 1.0;
};

} // namespace kez::ted::gui
