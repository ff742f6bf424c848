#pragma once

#include "partssynchronizer.h"

namespace kez::ted::gui {

// The synchroniser of the mixer's sixteen part strips: equal parameters of
// linked strips follow each other, except a synth-timbre tone chosen for
// part 1, which stays on part 1.
class MixerPartsSynchronizer : public PartsSynchronizer
{
    Q_OBJECT
public:
    using PartsSynchronizer::PartsSynchronizer;

    bool isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target) override;
};

} // namespace kez::ted::gui
