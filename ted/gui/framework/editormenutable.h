#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace kez::ted::gui {

// A value menu as data: its sub-menus and entries in menu order, each after
// the sub-menu holding it, each with the value text it stands for. Cheap to
// build and to share between parts; EditorPartsMenu makes the QMenus from it
// when they are first needed. Never changes once handed over.
class EditorMenuTable
{
public:
    // The parent of the menu's own (top-level) rows.
    static constexpr int Top = -1;

    struct Row
    {
        QString text;
        QString value; // null: carries no value and stands for the empty text
        int parent;    // the sub-menu row holding it, or Top
        bool isMenu;
    };

    // Each returns the new row's index. A submenu entry stands for the
    // empty text unless it is given a value.
    int addMenu(int parent, const QString &text, const QString &value = QString());
    int addEntry(int parent, const QString &text, const QString &value);

    int size() const { return int(m_rows.size()); }
    const Row &at(int row) const { return m_rows[std::size_t(row)]; }
    // The value text the row stands for; never null.
    QString valueAt(int row) const;
    // The last row standing for `value`; -1 for none.
    int rowOf(const QString &value) const { return m_rowsByValue.value(value, -1); }

private:
    int add(Row row);

    std::vector<Row> m_rows;
    QHash<QString, int> m_rowsByValue;
};

} // namespace kez::ted::gui
