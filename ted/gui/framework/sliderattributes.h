#pragma once

#include "psparameterattrib.h"

#include <QAbstractSlider>

#include <algorithm>
#include <climits>

namespace kez::ted::gui {

// A record's unsigned number as a slider value, at most INT_MAX.
inline int sliderInt(quint32 value)
{
    return int(std::min<quint32>(value, INT_MAX));
}

// The record's range on the slider, then its default as the value.
inline void applyRangeAndDefault(QAbstractSlider *slider, const PsParameterAttrib &attrib)
{
    slider->setRange(sliderInt(attrib.min), sliderInt(attrib.max));
    slider->setValue(sliderInt(attrib.defaultValue));
}

} // namespace kez::ted::gui
