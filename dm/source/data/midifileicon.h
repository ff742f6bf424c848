#pragma once

#include <QIcon>

namespace kez::dman::gui {

// The system's icon for standard MIDI files (suffix "mid"), looked up once and
// cached; an empty icon when the platform offers none.
QIcon midiFileIcon();

} // namespace kez::dman::gui
