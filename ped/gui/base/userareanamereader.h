#pragma once

#include <QString>

namespace kez::ped::gui {

// Reads the name of one user area from the instrument in the calling (GUI)
// thread, through the tone editor's communicator: the area is selected with
// three system parameter writes, then its name is read in two runs of eight
// characters. `psCategory` is the category under which the instrument
// addresses the area (Tone for every tone kind) and `number` the area's
// number in it. Empty when either read gets no answer.
QString readUserAreaNameSync(int psCategory, int number);

} // namespace kez::ped::gui
