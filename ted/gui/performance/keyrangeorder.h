#pragma once

class QWidget;

namespace kez::ted::gui {

class EditorWidgetBase;
class LookupComboBox;

// Keeps a low/high pair of key-range lists strictly ordered after an edit of
// `edited` (any other widget is left alone and gives false). When the edit
// crossed the other list, the edited list moves next to it, and that move
// stores the corrected key as an edit of its own; with no room there (the
// other list on the first or the last note) nothing moves and the edited list
// shows its stored key again. True when the edit itself must store nothing.
bool keepKeyRangeOrdered(EditorWidgetBase *editor, QWidget *edited, LookupComboBox *low, LookupComboBox *high);

} // namespace kez::ted::gui
