/*
 * Keeps a value menu as numbered rows and maps each row to its action, so a value can be looked up
 * and checked before the actions exist. Either setMenu() clears the old state through reset(); a
 * built menu is then read into rows and bound at once, while a table waits for makeMenus(). A
 * click reaches emitPsDataChangeRequired(), which checks the entry by its value and then asks for
 * that value to be stored. An unknown value clears the checked row but leaves the current row at
 * the last one found.
 */
#include "editorpartsmenu.h"

#include "editormenutable.h"

#include <QAction>
#include <QMenu>

namespace kez::ted::gui {

namespace {

// The rows of a built menu tree, bound to their actions in row order.
void addMenuRows(EditorMenuTable &table, QList<QAction *> &actions, QWidget *menu, int parent,
                 QList<QWidget *> &visited)
{
    // A submenu is walked only once: one met again, or one that contains itself, still gets a row
    // for its entry, but its children are not added a second time, which also ends a cycle.
    visited.append(menu);
    const QList<QAction *> entries = menu->actions();
    for (QAction *action : entries) {
        QMenu *submenu = action->menu();
        const QString value = action->property(EditorPartsMenu::ValueProperty).toString();
        const int row = submenu ? table.addMenu(parent, action->text(), value)
                                : table.addEntry(parent, action->text(), value);
        // Actions are appended in the order of the rows, parent before children, because setMenu()
        // binds by position: entry A, submenu S holding B, then C give positions 0, 1, 2 and 3.
        actions.append(action);
        if (submenu && !visited.contains(submenu))
            addMenuRows(table, actions, submenu, row, visited);
    }
}

} // namespace

EditorPartsMenu::EditorPartsMenu(QWidget *parent)
    : QWidget(parent)
{
}

EditorPartsMenu::~EditorPartsMenu() = default;

QString EditorPartsMenu::valueOf(const QAction *action)
{
    const QString value = action->property(ValueProperty).toString();
    return value.isNull() ? QStringLiteral("") : value;
}

void EditorPartsMenu::reset(QWidget *root, std::shared_ptr<const EditorMenuTable> table)
{
    // A root menu waiting to be made from the rows no longer is.
    if (auto *previous = qobject_cast<QMenu *>(m_rootMenu.data()))
        disconnect(previous, &QMenu::aboutToShow, this, &EditorPartsMenu::makeMenus);
    m_rootMenu = root;
    m_table = std::move(table);
    m_actions.clear();
    m_menusMade = false;
    // Row numbers mean nothing in another table, so the hidden, checked and current rows go with
    // the old one; setRowVisible() therefore has to follow setMenu().
    m_hiddenRows.clear();
    m_checkedRow = -1;
    m_currentRow = -1;
}

void EditorPartsMenu::setMenu(QWidget *menu)
{
    auto table = std::make_shared<EditorMenuTable>();
    QList<QAction *> actions;
    QList<QWidget *> visited;
    if (menu)
        addMenuRows(*table, actions, menu, EditorMenuTable::Top, visited);
    reset(menu, std::move(table));
    m_menusMade = true;
    m_actions.resize(std::size_t(actions.size()));
    for (int row = 0; row < int(actions.size()); ++row)
        bind(row, actions.at(row));
}

void EditorPartsMenu::setMenu(QMenu *root, std::shared_ptr<const EditorMenuTable> table)
{
    reset(root, std::move(table));
    if (root)
        connect(root, &QMenu::aboutToShow, this, &EditorPartsMenu::makeMenus, Qt::UniqueConnection);
}

void EditorPartsMenu::makeMenus()
{
    auto *root = qobject_cast<QMenu *>(m_rootMenu.data());
    if (m_menusMade || !root || !m_table)
        return;
    m_menusMade = true;
    disconnect(root, &QMenu::aboutToShow, this, &EditorPartsMenu::makeMenus);
    m_actions.resize(std::size_t(m_table->size()));
    std::vector<QMenu *> menus(std::size_t(m_table->size()), nullptr);
    for (int row = 0; row < m_table->size(); ++row) {
        const EditorMenuTable::Row &each = m_table->at(row);
        // A submenu's row must come before the rows inside it, since its QMenu is looked up here
        // by the parent's row.
        QMenu *owner = each.parent == EditorMenuTable::Top ? root : menus[std::size_t(each.parent)];
        QAction *action = nullptr;
        if (each.isMenu) {
            menus[std::size_t(row)] = owner->addMenu(each.text);
            action = menus[std::size_t(row)]->menuAction();
        } else {
            action = owner->addAction(each.text);
        }
        if (!each.value.isNull())
            action->setProperty(ValueProperty, each.value);
        bind(row, action);
        if (m_hiddenRows.contains(row))
            action->setVisible(false);
    }
    // A value may have been set while the actions were missing; its path gets its marks now.
    setPathChecked(m_checkedRow, true);
}

void EditorPartsMenu::bind(int row, QAction *action)
{
    action->setChecked(false);
    action->setCheckable(false);
    connect(action, &QAction::triggered, this, &EditorPartsMenu::emitPsDataChangeRequired, Qt::UniqueConnection);
    m_actions[std::size_t(row)] = action;
}

QAction *EditorPartsMenu::actionAt(int row) const
{
    return row >= 0 && row < int(m_actions.size()) ? m_actions[std::size_t(row)].data() : nullptr;
}

void EditorPartsMenu::setRowVisible(int row, bool visible)
{
    if (visible)
        m_hiddenRows.remove(row);
    else
        m_hiddenRows.insert(row);
    if (QAction *action = actionAt(row))
        action->setVisible(visible);
}

void EditorPartsMenu::setValueFromString(const QString &text)
{
    // The old path is cleared before the row changes, as it can only be found from the old row.
    setPathChecked(m_checkedRow, false);
    m_checkedRow = m_table ? m_table->rowOf(text) : -1;
    if (m_checkedRow < 0) {
        Q_EMIT currentActionChanged(nullptr);
        return;
    }
    setPathChecked(m_checkedRow, true);
    m_currentRow = m_checkedRow;
    Q_EMIT currentActionChanged(actionAt(m_currentRow));
}

// The entry, the submenu entries leading to it and the root's own entry.
void EditorPartsMenu::setPathChecked(int row, bool checked)
{
    if (row < 0)
        return;
    QList<QAction *> path;
    // Climbs from the entry to the top: an entry in row 2 whose parent is the top-level row 0
    // gives rows 2 and 0, and then the root's own action.
    for (; row != EditorMenuTable::Top; row = m_table->at(row).parent)
        path.append(actionAt(row));
    if (auto *root = qobject_cast<QMenu *>(m_rootMenu.data()))
        path.append(root->menuAction());
    for (QAction *action : std::as_const(path)) {
        if (action) {
            action->setCheckable(checked);
            action->setChecked(checked);
        }
    }
}

void EditorPartsMenu::setItemTexts(const QStringList &)
{
}

QString EditorPartsMenu::valueString() const
{
    // A row is only ever found in the current table and reset() drops it, so the table is not null
    // past the first test.
    if (m_checkedRow < 0 || m_table->at(m_checkedRow).isMenu)
        return {};
    return m_table->valueAt(m_checkedRow);
}

void EditorPartsMenu::setParameterAttribute(const PsParameterAttrib *)
{
}

QString EditorPartsMenu::currentValue() const
{
    return m_currentRow < 0 ? QString() : m_table->valueAt(m_currentRow);
}

QStringList EditorPartsMenu::currentPath() const
{
    if (m_checkedRow < 0)
        return {QStringLiteral("/ERROR")};
    QStringList path;
    for (int row = m_checkedRow; row != EditorMenuTable::Top; row = m_table->at(row).parent) {
        const QAction *action = actionAt(row);
        path.prepend(action ? action->text() : m_table->at(row).text);
    }
    return path;
}

void EditorPartsMenu::emitPsDataChangeRequired()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString value = valueOf(action);
    // Qt toggles a checkable action before it reports the click, so choosing the checked entry
    // again would clear its mark; setting the value marks the path afresh.
    setValueFromString(value);
    Q_EMIT psDataChangeRequired(value);
}

} // namespace kez::ted::gui
