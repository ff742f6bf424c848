/*
 * Settles an edit of a low/high pair: other widgets pass through, a crossing edit is corrected
 * under a write block, and a second comparison tells whether the correction worked.
 */
#include "keyrangeorder.h"

#include "editorpartscombobox.h"
#include "editorwidgetbase.h"
#include "lookupcombobox.h"
#include "writeblockscope.h"

namespace kez::ted::gui {

QString orderedKeyRangeText(EditorWidgetBase *editor, QWidget *edited, LookupComboBox *low, LookupComboBox *high,
                            const QString &value)
{
    if (edited != low && edited != high)
        return value;
    auto *list = static_cast<LookupComboBox *>(edited);
    {
        // The move is shown only: this edit stores what it leaves.
        const WriteBlockScope shownOnly(editor->psDataContainer());
        if (!orderComboBoxIndexes(list, low, high))
            return value;
    }
    // Equal indexes count as unordered too: 5 and 5 reload the stored key.
    if (low->currentIndex() >= high->currentIndex()) {
        editor->reloadPartValue(list);
        return {};
    }
    return list->valueString();
}

} // namespace kez::ted::gui
