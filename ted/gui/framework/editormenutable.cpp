/*
 * Both adders go through add(), which stores the row and indexes it by its value text, a null
 * value under the empty text.
 */
#include "editormenutable.h"

namespace kez::ted::gui {

int EditorMenuTable::addMenu(int parent, const QString &text, const QString &value)
{
    return add({text, value, parent, true});
}

int EditorMenuTable::addEntry(int parent, const QString &text, const QString &value)
{
    return add({text, value, parent, false});
}

QString EditorMenuTable::valueAt(int row) const
{
    const QString &value = at(row).value;
    return value.isNull() ? QStringLiteral("") : value;
}

int EditorMenuTable::add(Row row)
{
    // The size before the append is the new row's index; valueAt() below needs the row already
    // stored.
    const int index = size();
    m_rows.push_back(std::move(row));
    // Of two rows with one value the later one wins.
    m_rowsByValue.insert(valueAt(index), index);
    return index;
}

} // namespace kez::ted::gui
