#pragma once

namespace kez::ted::gui {

// Reads from the instrument the tone number of performance part 1 and then that
// tone's timbre type (5 is a synth timbre). Synchronous; -1 when a read fails.
int queryPart1TimbreType();

} // namespace kez::ted::gui
