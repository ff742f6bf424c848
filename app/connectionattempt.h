#pragma once

#include <QObject>
#include <QString>

namespace kez::dman::gui {

// One connection attempt under way, from the opening of its ports to the
// answer of its model-name request. The request's answer reaches the window
// through it, so an attempt the window has left behind tells it nothing.
class ConnectionAttempt : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The model name the instrument gave; empty when it gave none.
    void answered(const QString &name);
    // The request was dropped unrun: the attempt has no answer.
    void dropped();
};

} // namespace kez::dman::gui
