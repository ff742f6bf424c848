#include "openportwatcher.h"

#include "deviceinfolist.h"
#include "midicategory_p.h"

#include <algorithm>
#include <chrono>

namespace kez::dman::midi {

namespace {

template<typename List>
bool lists(const List &list, const QString &name)
{
    return std::any_of(list.cbegin(), list.cend(), [&name](const auto &info) { return info.name() == name; });
}

} // namespace

OpenPortWatcher::OpenPortWatcher(VanishedHandler vanished, int pollIntervalMs)
    : m_vanished(std::move(vanished))
    , m_pollIntervalMs(std::max(1, pollIntervalMs))
{
}

OpenPortWatcher::~OpenPortWatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void OpenPortWatcher::watch(quint64 connection, const QString &inName, const QString &outName)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_watched = connection == 0 ? Watched() : Watched{connection, inName, outName};
        if (connection != 0 && !m_thread.joinable())
            m_thread = std::thread(&OpenPortWatcher::run, this);
    }
    m_changed.notify_all();
}

void OpenPortWatcher::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_watched.connection == 0) {
            m_changed.wait(lock);
            continue;
        }
        m_changed.wait_for(lock, std::chrono::milliseconds(m_pollIntervalMs));
        const Watched ports = m_watched;
        if (m_stopping || ports.connection == 0)
            continue;
        // The lists are read and the handler told without the lock, so that
        // watch() never waits for a listing.
        lock.unlock();
        const bool listed = stillListed(ports);
        if (!listed) {
            qCDebug(lcMidi) << "the open ports are no longer listed:" << ports.inName << "and" << ports.outName;
            m_vanished(ports.connection);
        }
        lock.lock();
        if (!listed && m_watched.connection == ports.connection)
            m_watched = Watched();
    }
}

bool OpenPortWatcher::stillListed(const Watched &ports)
{
    InDeviceInfoList inputs;
    OutDeviceInfoList outputs;
    inputs.refreshNow();
    outputs.refreshNow();
    if (!inputs.isComplete() || !outputs.isComplete())
        return true;
    return lists(inputs, ports.inName) && lists(outputs, ports.outName);
}

} // namespace kez::dman::midi
