/*
 * Centres a window by its frame, title bar included, within the part of the primary screen that
 * task bars and docks leave free.
 */
#include "screencentering.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace kez::dman::gui {

void centerOnPrimaryScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // QRect::center() is ((left + right) / 2, (top + bottom) / 2).
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace kez::dman::gui
