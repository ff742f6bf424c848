#pragma once

#include <QObject>

// Stands in for the progress indicator as the source of cancel and suspend
// requests a view or button takes through setCommandControl().
class CommandControl : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void disableCancel() {}
Q_SIGNALS:
    void cancelRequested();
    void suspendChangeRequested(bool suspended);
};
