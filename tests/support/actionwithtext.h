#pragma once

// The first of the actions that shows this text, or null.

#include <QAction>
#include <QList>
#include <QString>

namespace tedtest {

inline QAction *actionWithText(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace tedtest
