#pragma once

#include "samplingsplitunitwidget.h"
#include "samplingsplitwaveparamunitwidget.h"

#include <QPointer>

namespace kez::ted::gui {

// The split unit of the released sampling layout: it carries the
// wave-parameter unit a page attaches (its point dials placed, hidden, in the
// unit's "Points" group), passes point positions and the stereo flag to it,
// relays its point changes and drives its dials from the point panel's
// marker presses of this split.
class SamplingSplitUnitWidgetForPublish : public SamplingSplitUnitWidget
{
    Q_OBJECT
public:
    explicit SamplingSplitUnitWidgetForPublish(int index, QWidget *parent = nullptr);

    // `unit` is a SamplingSplitWaveParamUnitWidget; other objects are ignored.
    void attachWaveParamUnit(QObject *unit);
    SamplingSplitWaveParamUnitWidget *waveParamUnit() const { return m_waveParamUnit; }

    void setPoint(SplitPointType::E type, double position) override;
    void setStereo(bool stereo) override;

public Q_SLOTS:
    void performMouseButtonToSplitPointParts(uint split, kez::ted::gui::SplitPointType::E type, bool pressed);

private:
    QPointer<SamplingSplitWaveParamUnitWidget> m_waveParamUnit;
};

} // namespace kez::ted::gui
