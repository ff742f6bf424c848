#pragma once

#include <QFont>

namespace kez::ted::gui {

// The font of note-name lists ("C -1" .. "G  9"), whose names line up only in
// a fixed pitch: the family "MS Gothic" at the default size and weight, with
// the typewriter style hint, so that where the family is missing the font
// matching falls back to the system's fixed-pitch font.
QFont keyNameFont();

} // namespace kez::ted::gui
