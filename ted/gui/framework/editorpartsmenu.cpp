#include "editorpartsmenu.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace kez::ted::gui {

EditorPartsMenu::EditorPartsMenu(QWidget *parent)
    : QWidget(parent)
{
}

QString EditorPartsMenu::valueOf(const QAction *action)
{
    const QString value = action->property(ValueProperty).toString();
    return value.isNull() ? QStringLiteral("") : value;
}

void EditorPartsMenu::setMenu(QWidget *menu)
{
    m_rootMenu = menu;
    m_entries.clear();
    m_checked.clear();
    m_currentAction = nullptr;
    QList<QWidget *> visited;
    if (menu)
        registerEntries(menu, visited);
}

void EditorPartsMenu::registerEntries(QWidget *menu, QList<QWidget *> &visited)
{
    visited.append(menu);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        action->setChecked(false);
        action->setCheckable(false);
        connect(action, &QAction::triggered, this, &EditorPartsMenu::emitPsDataChangeRequired, Qt::UniqueConnection);
        m_entries.insert(valueOf(action), action);
        QMenu *submenu = action->menu();
        if (submenu && !visited.contains(submenu))
            registerEntries(submenu, visited);
    }
}

void EditorPartsMenu::setValueFromString(const QString &text)
{
    for (const QPointer<QAction> &action : std::as_const(m_checked)) {
        if (action) {
            action->setChecked(false);
            action->setCheckable(false);
        }
    }
    m_checked.clear();

    QAction *action = m_entries.value(text);
    if (!action) {
        Q_EMIT currentActionChanged(nullptr);
        return;
    }
    check(action);
    // The submenu entries leading to it, by the entry's owners while they are menus.
    for (auto *menu = qobject_cast<QMenu *>(action->parent()); menu; menu = qobject_cast<QMenu *>(menu->parent()))
        check(menu->menuAction());
    m_currentAction = action;
    Q_EMIT currentActionChanged(action);
}

void EditorPartsMenu::check(QAction *action)
{
    action->setCheckable(true);
    action->setChecked(true);
    m_checked.append(action);
}

void EditorPartsMenu::setItemTexts(const QStringList &)
{
}

QString EditorPartsMenu::valueString() const
{
    QList<QWidget *> visited;
    QWidget *menu = m_rootMenu;
    while (menu && !visited.contains(menu)) {
        visited.append(menu);
        const QList<QAction *> actions = menu->actions();
        const auto checked = std::find_if(actions.cbegin(), actions.cend(),
                                          [](const QAction *action) { return action->isChecked(); });
        if (checked == actions.cend())
            return {};
        if (!(*checked)->menu())
            return valueOf(*checked);
        menu = (*checked)->menu();
    }
    return {};
}

void EditorPartsMenu::setParameterAttribute(const PsParameterAttrib *)
{
}

QStringList EditorPartsMenu::menuPath(QAction *action) const
{
    if (!action)
        return {QStringLiteral("/ERROR")};
    QStringList path{action->text()};
    for (auto *menu = qobject_cast<QMenu *>(action->parent()); menu && menu != m_rootMenu;
         menu = qobject_cast<QMenu *>(menu->parent()))
        path.prepend(menu->menuAction()->text());
    return path;
}

void EditorPartsMenu::emitPsDataChangeRequired()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString value = valueOf(action);
    setValueFromString(value);
    Q_EMIT psDataChangeRequired(value);
}

} // namespace kez::ted::gui
