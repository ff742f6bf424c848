#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QWidget>

// Delivers a whole drag to `target` as a user's drag ends there: enter, one
// move and the drop at `at`, each carrying `data`, as a copy with the left
// button held.
inline void dropOn(QWidget *target, const QPoint &at, const QMimeData *data)
{
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}
