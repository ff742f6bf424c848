#pragma once

#include "dspparameterdelegate.h"

namespace kez::ted::gui {

// The same value texts for the DSP block of a tone set, whose algorithm and
// rotary-switch parameter index are items of their own.
class ToneDspParameterDelegate : public DspParameterDelegate
{
public:
    int algorithmItemId() const override { return 11; }
    int assignParameterIndexItemId() const override { return 14; }
};

} // namespace kez::ted::gui
