#pragma once

// Shared steps of the split point tests: synthetic mouse gestures on a
// marker, pixel reading of grabs, and saving grabs for a look.

#include "splitpointbar.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace splittest {

// Where the tests grab a marker, inside it.
inline const QPoint kGrip(3, 5);

inline void sendMouse(kez::ted::gui::SplitPointBar *bar, QEvent::Type type, QPoint global,
                      Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, bar->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

inline void press(kez::ted::gui::SplitPointBar *bar)
{
    sendMouse(bar, QEvent::MouseButtonPress, bar->mapToGlobal(kGrip), Qt::LeftButton, Qt::LeftButton);
}

// A left-button move that puts the marker's left edge at x of its strip.
inline void dragTo(kez::ted::gui::SplitPointBar *bar, int stripX)
{
    const QWidget *strip = bar->parentWidget();
    sendMouse(bar, QEvent::MouseMove, strip->mapToGlobal(QPoint(stripX, bar->y())) + kGrip, Qt::NoButton,
              Qt::LeftButton);
}

// A move over the marker without a button.
inline void hover(kez::ted::gui::SplitPointBar *bar)
{
    sendMouse(bar, QEvent::MouseMove, bar->mapToGlobal(kGrip), Qt::NoButton, Qt::NoButton);
}

inline void release(kez::ted::gui::SplitPointBar *bar)
{
    sendMouse(bar, QEvent::MouseButtonRelease, bar->mapToGlobal(kGrip), Qt::LeftButton, Qt::NoButton);
}

inline void dragAndRelease(kez::ted::gui::SplitPointBar *bar, int stripX)
{
    press(bar);
    dragTo(bar, stripX);
    release(bar);
}

// The opaque colour of a pixel.
inline QRgb rgbAt(const QImage &image, int x, int y)
{
    const QRgb value = image.pixel(x, y);
    return qRgb(qRed(value), qGreen(value), qBlue(value));
}

// How often each colour occurs in the rectangle.
inline QHash<QRgb, int> coloursIn(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[rgbAt(image, x, y)];
    }
    return counts;
}

// Saves a grab beside the test binary, to be looked at.
inline bool saveGrab(const QImage &image, const QString &name)
{
    return image.save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(name));
}

} // namespace splittest
