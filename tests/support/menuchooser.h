#pragma once

// Chooses an entry of the context menu that the next event loop shows, by
// its text, and records the texts of the menu. Arm it before the menu is asked for.

#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace qztest {

class MenuChooser : public QObject
{
public:
    explicit MenuChooser(const QString &choice)
    {
        QTimer::singleShot(0, this, [this, choice] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                texts.append(action->text());
                if (action->text() == choice)
                    action->trigger();
            }
            menu->close();
        });
    }
    QStringList texts;
};

} // namespace qztest
