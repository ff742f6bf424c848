#pragma once

#include <functional>

namespace kez::dman::gui {

// Runs `work` on a thread of its own while the calling (GUI) thread goes on
// with its events: windows paint and timers fire; user input waits until the
// work is done. Returns what `work` returned. Never returns before the work
// has ended, also when the application quits meanwhile.
bool runKeepingEventsGoing(const std::function<bool()> &work);

} // namespace kez::dman::gui
