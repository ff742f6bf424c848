#pragma once

#include <QList>
#include <QVector>

namespace kez::ted::gui {

class EditorPartsMixin;
class EditorWidgetBase;

// Shows another block of a repeated parameter group: gives each part the
// block path and reloads it from the editor's container inside one write
// block, so that showing the block stores, sends and records nothing.
void showBlock(EditorWidgetBase &editor, const QList<EditorPartsMixin *> &parts, const QVector<ushort> &blocks);

} // namespace kez::ted::gui
