#pragma once

#include "portlisting.h"

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kez::dman::midi {

// Notices, on a thread of its own, that a port pair the program has open is
// gone: the instrument was unplugged, the program behind its ports ended, or
// the MIDI server they belonged to stopped. The opened ports are told apart
// from same-named ones. No other thread has to run for it: the window's
// thread may be blocked in a synchronous read of the instrument meanwhile.
class OpenPortWatcher
{
public:
    // Often enough that a wait on a vanished instrument ends at once to the
    // user; a listing costs microseconds.
    static constexpr int DefaultPollIntervalMs = 200;
    // Called on the watcher's thread with the connection whose ports vanished,
    // once per watched connection.
    using VanishedHandler = std::function<void(quint64 connection)>;

    // Reads the ports from `source`; without one, from the system's lists.
    explicit OpenPortWatcher(VanishedHandler vanished, std::unique_ptr<PortListingSource> source = {},
                             int pollIntervalMs = DefaultPollIntervalMs);
    ~OpenPortWatcher();
    OpenPortWatcher(const OpenPortWatcher &) = delete;
    OpenPortWatcher &operator=(const OpenPortWatcher &) = delete;

    // From now on watches the ports of `connection`, in place of those
    // watched before; connection 0 watches nothing. The thread starts with
    // the first connection watched.
    void watch(quint64 connection, const PortIdentity &in, const PortIdentity &out);

private:
    struct Watched
    {
        quint64 connection = 0;
        PortIdentity in;
        PortIdentity out;
    };

    void run();
    // Whether the ports are surely gone: two listings in a row lack one, or
    // the run of its MIDI system ended. False when the lists cannot tell now
    // (a MIDI system that warned or cannot be read is no removal).
    bool gone(const Watched &ports);

    const VanishedHandler m_vanished;
    const std::unique_ptr<PortListingSource> m_source;
    const int m_pollIntervalMs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Watched m_watched;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace kez::dman::midi
