#pragma once

// What the window tests of the parameter-edit page do with a tab, as the
// user does: show it, pick an area in its data selector, send or receive
// through its reload menu.

#include "dataselectoranswer.h"
#include "editdataselector.h"
#include "modalanswerer.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace parametertabs {

// Makes the tab the page's current one.
inline void showTab(const kez::ped::gui::ParameterEditorRootWidget *page, QWidget *tab)
{
    page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(tab);
}

// Triggers the entry of the tab's reload menu whose text starts with `entry`
// ("Send to ", "Receive from "); false when the menu has none.
inline bool triggerReloadEntry(kez::ped::gui::ParameterEditorWidget *tab, const QString &entry)
{
    auto *reload = tab->findChild<QToolButton *>(QStringLiteral("reloadData"));
    if (!reload || !reload->menu())
        return false;
    emit reload->menu()->aboutToShow();
    for (QAction *action : reload->menu()->actions()) {
        if (action->text().startsWith(entry)) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// Chooses area `row` of `memory` (and first `timbre`, on the Tone tab) in the
// tab's data selector; false when the selector did not open.
inline bool pickArea(kez::ped::gui::ParameterEditorWidget *tab, const QString &timbre, const QString &memory,
                     int row)
{
    ModalAnswerer<kez::ped::gui::EditDataSelector> selector({chooseArea(timbre, row, memory)});
    auto *button = tab->findChild<QToolButton *>(QStringLiteral("dataSelect"));
    if (!button || !button->isVisible())
        return false;
    button->click();
    return selector.answered() == 1;
}

} // namespace parametertabs
