#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QWidget>

// Delivers a drag's entry and one move to `target` at `at`, each carrying
// `data`, as a copy with the left button held; whether the move was taken.
inline bool enterAndMoveOn(QWidget *target, const QPoint &at, const QMimeData *data)
{
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    return move.isAccepted();
}

// Delivers a whole drag to `target` as a user's drag ends there: enter, one
// move and the drop at `at`, each carrying `data`, as a copy with the left
// button held.
inline void dropOn(QWidget *target, const QPoint &at, const QMimeData *data)
{
    enterAndMoveOn(target, at, data);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// As dropOn(), but ending as Qt's drag does on release: the drop comes only
// when the target took the move; otherwise the target gets a leave and the
// drag ends without a drop. Whether the drop came.
inline bool releaseDragOn(QWidget *target, const QPoint &at, const QMimeData *data)
{
    if (!enterAndMoveOn(target, at, data)) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return true;
}
