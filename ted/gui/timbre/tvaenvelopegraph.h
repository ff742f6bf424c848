#pragma once

#include "tvaenvelopegraphbase.h"

#include <memory>

namespace Ui {
class TvaEnvelopeGraph;
}

namespace kez::ted::gui {

class TvaEnvelopeGraphMain;

// The zoomable, scrollable envelope drawing of the step-envelope windows: a
// curve area with a time and a level ruler, a horizontal scroll bar and a
// magnification fader (pixels per second, 1 to 1,000,000). The scroll
// position is kept in pixels when the magnification changes.
class TvaEnvelopeGraph : public TvaEnvelopeGraphBase
{
    Q_OBJECT
public:
    static constexpr uint InitialPixelsPerSecond = 500;
    static constexpr uint MaxPixelsPerSecond = 1000000;

    explicit TvaEnvelopeGraph(QWidget *parent = nullptr);
    ~TvaEnvelopeGraph() override;

    // Keeps a copy of the steps and updates the scroll range; the owner calls
    // update() to repaint.
    void setSteps(const QList<Step> &steps) override;
    void setPixelsPerSecond(uint pixelsPerSecond) override;
    void setScrollOffset(int offset) override;

    const QList<Step> &steps() const { return m_steps; }
    uint pixelsPerSecond() const { return m_pixelsPerSecond; }
    int scrollOffset() const { return m_scrollOffset; }

    // Scroll range from the end of the curve painted last (none before the
    // first painting): the end may scroll to the left edge of the curve area.
    // The maximum is clamped to the largest int.
    void updateScrollRange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void onRatioFader(quint64 value);
    void onHorizontalScroll(int value);

private:
    std::unique_ptr<Ui::TvaEnvelopeGraph> m_ui;
    QList<Step> m_steps;
    uint m_pixelsPerSecond = 10000;
    int m_scrollOffset = 0;
};

} // namespace kez::ted::gui
