#pragma once

#include <QStringList>

namespace kez::ted::data {

// Names of the 128 MIDI notes, four characters each: the pitch in two
// ("C ", "C#", "Eb") and the octave right-aligned in two ("-1", " 4"); note 60
// is "C  4". Built once; callers get a copy.
QStringList noteNames();

} // namespace kez::ted::data
