#pragma once

// What the window tests of the parameter-edit page do with a tab, as the
// user does: show it, pick an area in its data selector, send or receive
// through its reload menu, store it, save it to a file or open one, change a
// value of its data (or turn its control), undo and redo.

#include "dataselectoranswer.h"
#include "editdataselector.h"
#include "editorpartsmixin.h"
#include "editorwidgetbase.h"
#include "filedialoganswer.h"
#include "modalanswerer.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "psparameterid.h"

#include <QAbstractSlider>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace parametertabs {

// Makes the tab the page's current one.
inline void showTab(const kez::ped::gui::ParameterEditorRootWidget *page, QWidget *tab)
{
    page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(tab);
}

// The tab's notice `name` (by default the one that says the tab holds no
// data) while it shows; empty while it is hidden.
inline QString shownNotice(const kez::ped::gui::ParameterEditorWidget *tab, const char *name = "noDataNotice")
{
    const auto *notice = tab->findChild<QLabel *>(QLatin1String(name));
    return notice && notice->isVisibleTo(tab) ? notice->text() : QString();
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

// Receives the instrument's current data into the tab through its reload
// button: the entry of its menu, or the button itself where it has no menu
// (the Mixer's only receives); false when the tab has neither.
inline bool receiveOn(kez::ped::gui::ParameterEditorWidget *tab)
{
    auto *reload = tab->findChild<QToolButton *>(QStringLiteral("reloadData"));
    if (reload && !reload->menu() && reload->isVisible()) {
        reload->click();
        return true;
    }
    return triggerReloadEntry(tab, QStringLiteral("Receive from "));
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

// Turns the dial or slider of `parameter` (at part or block `block`; -1:
// none) in the data the tab shows by one step, as the user's hand does: the
// value is sent and the tab's editor records an undo step. False when the tab
// shows no such control.
inline bool turnOneStep(kez::ped::gui::ParameterEditorWidget *tab, const QString &parameter, int block = -1)
{
    const kez::dman::sysex::PS::Category category = tab->category();
    const kez::ted::gui::EditorWidgetBase *editor = tab->editorOfCategory(category);
    const int id = PsGetParameterIdByName(category, parameter);
    if (!editor || id < 0)
        return false;
    const kez::dman::sysex::BlockNumber blocks =
        block < 0 ? kez::dman::sysex::BlockNumber() : kez::dman::sysex::BlockNumber{quint16(block)};
    for (kez::ted::gui::EditorPartsMixin *part : editor->allParts()) {
        auto *control = qobject_cast<QAbstractSlider *>(part->widget());
        if (!control || int(kez::ted::gui::EditorPartsMixin::psIdOf(control)) != id || part->psBlock() != blocks)
            continue;
        control->setValue(control->value() < control->maximum() ? control->value() + 1 : control->value() - 1);
        return true;
    }
    return false;
}

// Clicks the tab's tool button `name` ("undo", "redo"); a disabled one does
// nothing, as for the user. False when the tab has no such button.
inline bool clickTool(kez::ped::gui::ParameterEditorWidget *tab, const QString &name)
{
    auto *button = tab->findChild<QToolButton *>(name);
    if (!button)
        return false;
    button->click();
    return true;
}

// Runs "pick <timbre> <memory> <row>" (timbre "-" for none), "send",
// "receive", "store <row>", "save <path>", "open <path>", "reset" (as
// confirmed), "edit <parameter>" (editOneStep), "turn <parameter> [<block>]"
// (turnOneStep), "undo" or "redo" on the tab; false for any other action, or
// when a dialog it needs did not open.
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
        return receiveOn(tab);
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
    if (verb == QLatin1String("turn") && (words.size() == 2 || words.size() == 3))
        return turnOneStep(tab, words.at(1), words.size() == 3 ? words.at(2).toInt() : -1);
    if ((verb == QLatin1String("undo") || verb == QLatin1String("redo")) && words.size() == 1)
        return clickTool(tab, verb);
    if (verb == QLatin1String("save") && !path.isEmpty())
        return chooseFile(tab, "saveToFile", path);
    if (verb == QLatin1String("open") && !path.isEmpty())
        return chooseFile(tab, "loadFromFile", path);
    return false;
}

} // namespace parametertabs
