#pragma once

namespace kez::ted::data {
class DspParameter;
}

namespace kez::ted::gui {

// The stored 7-bit value a DSP parameter defaults to. A dial stores its
// default as it is; a selector stores the spread value of its default entry
// (entry = default - minimum). The value texts and the parameter units both
// take their default from here, so "Default" and the dial always agree.
int dspStoredDefault(const kez::ted::data::DspParameter &parameter);

} // namespace kez::ted::gui
