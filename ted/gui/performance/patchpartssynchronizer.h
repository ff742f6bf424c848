#pragma once

#include "partssynchronizer.h"

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class EditorPartsMixin;

// True when `changed` is part 1's tone number and names a drawbar, layer or
// synth tone: such a tone stays on part 1 and is not copied to linked parts.
// A text that is no tone number reads as the parameter's default; a number
// the model does not list belongs to no kind and is copied. False without a
// container.
bool isPart1SynthTimbreTone(data::PsDataContainer *container, EditorPartsMixin *changed);

// The synchroniser of a performance's part units: equal parameters of the
// parts follow each other, except a synth-timbre tone chosen for part 1.
class PatchPartsSynchronizer : public PartsSynchronizer
{
    Q_OBJECT
public:
    using PartsSynchronizer::PartsSynchronizer;

    bool isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target) override;
};

} // namespace kez::ted::gui
