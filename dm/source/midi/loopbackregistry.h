#pragma once

#include "loopbackport.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <memory>

namespace kez::dman::midi {

// Process-wide list of loopback ports. Ports are listed (and can be opened)
// only while registered; the list is empty unless a test registers one.
class LoopbackRegistry
{
public:
    static LoopbackRegistry &instance();

    // Registers a new port; several ports may share a name.
    std::shared_ptr<LoopbackPort> registerPort(const QString &name);
    void unregisterPort(const std::shared_ptr<LoopbackPort> &port);

    // Names in registration order.
    QStringList names() const;
    // The port at `index` when it still has `name`, else the first with `name`.
    std::shared_ptr<LoopbackPort> find(unsigned index, const QString &name) const;

private:
    LoopbackRegistry() = default;

    mutable QMutex mutex_;
    QList<std::shared_ptr<LoopbackPort>> ports_;
};

} // namespace kez::dman::midi
