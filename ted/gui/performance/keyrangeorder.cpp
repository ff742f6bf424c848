#include "keyrangeorder.h"

#include "editorpartscombobox.h"
#include "editorwidgetbase.h"
#include "lookupcombobox.h"

namespace kez::ted::gui {

bool keepKeyRangeOrdered(EditorWidgetBase *editor, QWidget *edited, LookupComboBox *low, LookupComboBox *high)
{
    if (edited != low && edited != high)
        return false;
    if (!orderComboBoxIndexes(static_cast<QComboBox *>(edited), low, high))
        return false;
    if (low->currentIndex() >= high->currentIndex())
        editor->reloadPartValue(edited == low ? low : high);
    return true;
}

} // namespace kez::ted::gui
