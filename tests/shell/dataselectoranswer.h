#pragma once

// How the window tests answer the parameter editors' data selector.

#include "editdataselector.h"
#include "modalanswerer.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

// Chooses area `row` of the memory (the radio button "user" or "preset") in
// the data selector (first the timbre, when the tab edits tones) and presses OK.
inline ModalAnswerer<kez::ped::gui::EditDataSelector>::Answer chooseArea(const QString &timbre, int row,
                                                                        const QString &memory = QStringLiteral("user"))
{
    return [timbre, row, memory](kez::ped::gui::EditDataSelector *dialog) {
        if (!timbre.isEmpty())
            dialog->findChild<QRadioButton *>(timbre)->click();
        if (auto *button = dialog->findChild<QRadioButton *>(memory); button->isVisibleTo(dialog))
            button->click();
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
        list->setCurrentItem(list->topLevelItem(row));
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    };
}
