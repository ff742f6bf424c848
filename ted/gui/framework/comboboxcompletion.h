#pragma once

class QComboBox;

namespace kez::ted::gui {

// Makes the box editable without adding typed texts, and completes what the
// user types from the items of model column `column`, in any letter case, in a
// pop-up list.
void installItemCompleter(QComboBox *box, int column);

} // namespace kez::ted::gui
