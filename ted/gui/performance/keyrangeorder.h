#pragma once

#include <QString>

class QWidget;

namespace kez::ted::gui {

class EditorWidgetBase;
class LookupComboBox;

// Keeps a low/high pair of key-range lists strictly ordered after an edit of
// `edited` to the text `value`, and gives the text the edit stores: `value`
// while the lists stay in order (and for any other widget); when the edit
// crossed the other list, the edited list moves next to it, shown only, and
// the edit stores that corrected key, so the correction is part of the edit
// (one undo step, also for linked parts). With no room there (the other list
// on the first or the last note) nothing moves, the edited list shows its
// stored key again and a null text says that the edit stores nothing.
QString orderedKeyRangeText(EditorWidgetBase *editor, QWidget *edited, LookupComboBox *low, LookupComboBox *high,
                            const QString &value);

} // namespace kez::ted::gui
