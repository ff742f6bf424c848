#pragma once

// What the window tests of the parameter-edit page do with a tab, as the
// user does: show it, pick an area in its data selector, send or receive
// through its reload menu, store it, save it to a file or open one, change a
// value of its data.

#include "dataselectoranswer.h"
#include "editdataselector.h"
#include "editorwidgetbase.h"
#include "filedialoganswer.h"
#include "modalanswerer.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "psparameterid.h"

#include <QAction>
#include <QFileDialog>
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

// Clicks the tab's Open File ("loadFromFile") or Save File ("saveToFile")
// button and chooses `path` in its file dialog; false when the button is not
// shown or no dialog opened.
inline bool chooseFile(kez::ped::gui::ParameterEditorWidget *tab, const char *button, const QString &path)
{
    ModalAnswerer<QFileDialog> dialogs({fileChosen(path)});
    auto *fileButton = tab->findChild<QToolButton *>(QLatin1String(button));
    if (!fileButton || !fileButton->isVisible())
        return false;
    fileButton->click();
    return dialogs.answered() == 1;
}

// Changes the value of `parameter` in the data the tab shows by one step, as
// the user's edit, sent at once; false when the tab shows no such value.
inline bool editOneStep(kez::ped::gui::ParameterEditorWidget *tab, const QString &parameter)
{
    const kez::dman::sysex::PS::Category category = tab->category();
    kez::ted::gui::EditorWidgetBase *editor = tab->editorOfCategory(category);
    const int id = PsGetParameterIdByName(category, parameter);
    if (!editor || !editor->psDataContainer() || id < 0)
        return false;
    kez::ted::data::PsDataContainer *data = editor->psDataContainer();
    const int value = data->value(id, {}, 0);
    data->setValue(value > int(PsGetParameterAttrib(category, id).min) ? value - 1 : value + 1, id, {}, 0, true);
    return true;
}

// Runs "pick <timbre> <memory> <row>" (timbre "-" for none), "send",
// "receive", "store <row>", "save <path>", "open <path>", "reset" (as
// confirmed) or "edit <parameter>" (editOneStep) on the tab; false for any
// other action, or when a dialog it needs did not open.
inline bool act(kez::ped::gui::ParameterEditorWidget *tab, const QString &action)
{
    const QStringList words = action.split(QLatin1Char(' '));
    const QString verb = words.first();
    if (verb == QLatin1String("pick") && words.size() == 4) {
        const QString timbre = words.at(1) == QLatin1String("-") ? QString() : words.at(1);
        return pickArea(tab, timbre, words.at(2), words.at(3).toInt());
    }
    if (verb == QLatin1String("send"))
        return triggerReloadEntry(tab, QStringLiteral("Send to "));
    if (verb == QLatin1String("receive"))
        return triggerReloadEntry(tab, QStringLiteral("Receive from "));
    if (verb == QLatin1String("reset")) {
        tab->resetCurrentData();
        return true;
    }
    if (verb == QLatin1String("store") && words.size() == 2) {
        ModalAnswerer<kez::ped::gui::EditDataSelector> selector({chooseArea(QString(), words.at(1).toInt())});
        tab->findChild<QToolButton *>(QStringLiteral("saveToMemory"))->click();
        return selector.answered() == 1;
    }
    const QString path = action.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("edit") && words.size() == 2)
        return editOneStep(tab, words.at(1));
    if (verb == QLatin1String("save") && !path.isEmpty())
        return chooseFile(tab, "saveToFile", path);
    if (verb == QLatin1String("open") && !path.isEmpty())
        return chooseFile(tab, "loadFromFile", path);
    return false;
}

} // namespace parametertabs
