#pragma once

namespace kez::ted::gui {

// Puts the instrument into user-interface mode 5 with selected-mode state 0,
// which sampling-wave edits need: asks for the mode and, when it is another,
// steps the user interface ten times, waits 500 ms and asks again. True when
// the instrument ends in that mode. False at once, with nothing sent, when no
// model is chosen or the chosen one has no user-interface mode control; false
// on any failed read (callers report it). Synchronous, GUI thread.
bool ensureInstrumentUiMode();

// Makes sure the sampled wave of part 1's tone is in the instrument's RAM:
// true when its wave format reads 2, at once or after the instrument was put
// into user-interface mode 5 and told twice, 2000 ms apart, to load it.
// False on any failed read or when the mode cannot be reached.
bool prepareSamplingWave();

// Gets the instrument ready for a DSP algorithm change: asks for its
// user-interface mode (request 3) and, in mode 16 with state 0 or mode 17
// with state 1, sends the user-interface event 15 with both event parameters
// 0. A failed read counts as mode 0, so nothing follows the first message.
// Sends are queued; the reads wait. GUI thread.
void prepareInstrumentUiForDspEdit();

} // namespace kez::ted::gui
