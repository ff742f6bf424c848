/*
 * Polls the port lists on a background thread and reports a watched connection once its ports are
 * found missing. watch() swaps the watched set under the mutex and wakes the loop, which works on
 * a copy taken under that mutex. Listing and handler run unlocked, so the watched set can change
 * meanwhile and is compared again afterwards.
 */
#include "openportwatcher.h"

#include "midicategory_p.h"

#include <algorithm>
#include <chrono>

namespace kez::dman::midi {

OpenPortWatcher::OpenPortWatcher(VanishedHandler vanished, std::unique_ptr<PortListingSource> source,
                                 int pollIntervalMs)
    : m_vanished(std::move(vanished))
    , m_source(source ? std::move(source) : std::make_unique<SystemPortListing>())
    , m_pollIntervalMs(std::max(1, pollIntervalMs))
{
}

OpenPortWatcher::~OpenPortWatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that the loop cannot miss it between its check and its wait; the
        // join then lasts through any listing or handler call in progress.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void OpenPortWatcher::watch(quint64 connection, const PortIdentity &in, const PortIdentity &out)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_watched = connection == 0 ? Watched() : Watched{connection, in, out};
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
        const bool vanished = gone(ports);
        if (vanished) {
            qCDebug(lcMidi) << "the open ports are no longer listed:" << ports.in.portName << "and"
                            << ports.out.portName;
            m_vanished(ports.connection);
        }
        lock.lock();
        // A watch() call made during the listing or the handler may have set another connection.
        // Only the reported one is cleared: if 6 vanished and 7 is watched by now, 7 stays.
        if (vanished && m_watched.connection == ports.connection)
            m_watched = Watched();
    }
}

bool OpenPortWatcher::gone(const Watched &ports)
{
    const auto lacksOne = [&ports](const PortListing &listing) {
        return listing.lacks(ports.in, PortDirection::Input) || listing.lacks(ports.out, PortDirection::Output);
    };
    // A port that comes or goes during a listing can hide another from it:
    // a second listing at once confirms the loss.
    return lacksOne(m_source->listNow()) && lacksOne(m_source->listNow());
}

} // namespace kez::dman::midi
