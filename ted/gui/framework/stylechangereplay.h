#pragma once

class QWidget;

namespace kez::ted::gui {

// Sends `root` and every widget below it, windows included, a StyleChange
// event, children before their parent, as a new style does; nothing is
// polished again. A styled tree built in its final parent gets the events
// that moving it there would have brought: combo boxes measured before
// their lists were filled measure again, and the layouts drop their cached
// sizes. Far cheaper than restyling the tree. GUI thread only.
void replayStyleChange(QWidget *root);

} // namespace kez::ted::gui
