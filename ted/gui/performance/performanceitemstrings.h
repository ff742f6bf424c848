#pragma once

#include <QStringList>

namespace kez::ted::gui {

// Installs the value texts of the performance set's enumerated parameters in
// the process-wide value-text table: tone numbers, key ranges, memory lists,
// knob assignments, channels, effect and equaliser choices. Every entry is
// replaced, so a second install leaves the same tables. The performance
// editor installs them for every editor of the set, the mixer included.
void installPerformanceItemStrings();

// The numbers first..last, each printed with the printf-style format.
QStringList formattedNumberTexts(int first, int last, const char *format);

} // namespace kez::ted::gui
