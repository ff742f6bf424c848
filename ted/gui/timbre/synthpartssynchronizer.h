#pragma once

#include "partssynchronizer.h"

namespace kez::ted::gui {

// The synchroniser of the synth editor's six oscillator units. Every linked
// parameter follows but the oscillator's wave number, which follows only
// between the two synth oscillators (0 and 1) and between the two PCM
// oscillators (2 and 3).
class SynthPartsSynchronizer : public PartsSynchronizer
{
    Q_OBJECT
public:
    explicit SynthPartsSynchronizer(data::PsDataContainer *container, QObject *parent = nullptr);

    // True when `target` must not take the value of `changed`: a wave number
    // between oscillators of different kinds, or at a path without a block.
    bool isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target) override;
};

} // namespace kez::ted::gui
