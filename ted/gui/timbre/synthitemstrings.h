#pragma once

#include <QStringList>

namespace kez::ted::gui {

// Installs the value texts of the synth tone set in the process-wide value
// text table: on/off switches, the LFO waves and syncs, the beat clocks, the
// filter and oscillator types, the note names of the key-follow bases and the
// sources, destinations and destination indexes of the virtual controllers.
// A later call installs the same tables anew. GUI thread only.
void registerSynthItemStrings();

// The controller destinations that address all oscillators at once, in their
// order at the end of the destination list.
QStringList synthOscAllIdNames();

} // namespace kez::ted::gui
