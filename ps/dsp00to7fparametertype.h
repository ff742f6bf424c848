#pragma once

#include "dspparametertype.h"

namespace kez::ted::data {

// A dial over the raw range: values are their own indexes and have no text.
// Range, default and display offset come from the parameter line.
class Dsp00to7FParameterType : public DspParameterType
{
public:
    bool isEnumerated() const override { return false; }
    QString text(int) const override { return QString(); }
    int indexOfValue(int value) const override { return value; }
    int valueOfIndex(int index) const override { return index; }
    QPair<int, int> valueRange(int) const override { return {0, 0}; }
};

// The registered dials; they differ only by their type id.
class DspDefaultParameterType final : public Dsp00to7FParameterType {};
class DspMinusPlusParameterType final : public Dsp00to7FParameterType {};
class DspWahResoParameterType final : public Dsp00to7FParameterType {};
class DspDelayTimeParameterType final : public Dsp00to7FParameterType {};

} // namespace kez::ted::data
