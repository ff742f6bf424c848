/*
 * Gives every part its new block before reloading the first, because loading one part may read or
 * move another, as coarse and fine faders do.
 */
#include "showblock.h"

#include "editorpartsmixin.h"
#include "editorwidgetbase.h"
#include "writeblockscope.h"

namespace kez::ted::gui {

void showBlock(EditorWidgetBase &editor, const QList<EditorPartsMixin *> &parts, const QVector<ushort> &blocks)
{
    WriteBlockScope block(editor.psDataContainer());
    for (EditorPartsMixin *part : parts)
        part->setPsBlock(blocks);
    for (EditorPartsMixin *part : parts)
        editor.reloadPartValue(part);
}

} // namespace kez::ted::gui
