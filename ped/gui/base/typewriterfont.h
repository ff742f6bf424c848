#pragma once

#include <QFont>

namespace kez::ped::gui {

// The fixed-pitch system font hinted as a typewriter face: area labels and
// data names line up in columns with it.
QFont typewriterFont();

} // namespace kez::ped::gui
