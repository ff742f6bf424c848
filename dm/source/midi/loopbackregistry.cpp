/*
 * Keeps the process's loopback ports in one mutex-guarded list and hands them out as shared
 * pointers, so a port already found stays alive after it is unregistered.
 */
#include "loopbackregistry.h"

#include <QMutexLocker>

namespace kez::dman::midi {

LoopbackRegistry &LoopbackRegistry::instance()
{
    static LoopbackRegistry registry;
    return registry;
}

std::shared_ptr<LoopbackPort> LoopbackRegistry::registerPort(const QString &name)
{
    auto port = std::make_shared<LoopbackPort>(name);
    QMutexLocker lock(&mutex_);
    ports_.append(port);
    return port;
}

void LoopbackRegistry::unregisterPort(const std::shared_ptr<LoopbackPort> &port)
{
    QMutexLocker lock(&mutex_);
    ports_.removeAll(port);
}

QStringList LoopbackRegistry::names() const
{
    QMutexLocker lock(&mutex_);
    QStringList names;
    for (const auto &port : ports_)
        names.append(port->name());
    return names;
}

std::shared_ptr<LoopbackPort> LoopbackRegistry::find(unsigned index, const QString &name) const
{
    QMutexLocker lock(&mutex_);
    // The index is tried first because names may repeat: with two ports named A, index 1 gives the
    // second, while an outdated index 5 falls through to the first.
    if (index < unsigned(ports_.size()) && ports_.at(int(index))->name() == name)
        return ports_.at(int(index));
    for (const auto &port : ports_) {
        if (port->name() == name)
            return port;
    }
    return nullptr;
}

} // namespace kez::dman::midi
