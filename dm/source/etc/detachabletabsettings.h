#pragma once

#include <QMetaType>
#include <QRect>
#include <QString>

// The stored state of one detachable tab.
struct DetachableTabSettings
{
    // Key stem: the tab widget's id, "-" and the tab's text.
    QString id;
    // The tab's page is shown in a window of its own.
    bool detached = false;
    // Geometry of that window.
    QRect geometry;
    // The window is maximised; its geometry is then not stored.
    bool maximized = false;
};

Q_DECLARE_METATYPE(DetachableTabSettings)
