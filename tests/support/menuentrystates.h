#pragma once

// What a value menu shows and carries, entry by entry: title, value, check
// state and visibility, each submenu's entries right after its own entry.
// Two menus that list the same look and choose alike.

#include "editorpartsmenu.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace tedtest {

inline QStringList menuEntryStates(const QMenu *menu)
{
    QStringList states;
    for (const QAction *action : menu->actions()) {
        states << QStringLiteral("%1 %2 %3%4%5")
                          .arg(action->text(),
                               action->property(kez::ted::gui::EditorPartsMenu::ValueProperty).toString())
                          .arg(int(action->isCheckable()))
                          .arg(int(action->isChecked()))
                          .arg(int(action->isVisible()));
        if (action->menu())
            states += menuEntryStates(action->menu());
    }
    return states;
}

} // namespace tedtest
