#pragma once

#include <QList>
#include <QWidget>

namespace kez::ted::gui {

// The interface every envelope drawing offers its envelope editor: the editor
// hands over the envelope as a list of steps and may set the horizontal scale
// and scroll position; each drawing decides what of it to use. The base draws
// nothing itself.
class TvaEnvelopeGraphBase : public QWidget
{
    Q_OBJECT
public:
    // One step of the envelope as the instrument stores it: the target level on
    // the graph scale 0 to 12287 (full scale) and the rate, 0 to 1023.
    struct Step
    {
        qint32 level = 0;
        qint32 rate = 0;
    };

    explicit TvaEnvelopeGraphBase(QWidget *parent = nullptr);

    virtual void setSteps(const QList<Step> &steps) = 0;
    virtual void setPixelsPerSecond(uint pixelsPerSecond) = 0;
    virtual void setScrollOffset(int offset) = 0;

    // Set by the owner before painting when the curve is a pitch envelope;
    // each drawing chooses its style by it.
    bool pitchMode = false;
};

} // namespace kez::ted::gui
