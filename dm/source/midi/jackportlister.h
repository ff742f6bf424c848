#pragma once

#include "rtmidiports_p.h"

#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kez::dman::midi {

// The JACK server as the port lists see it, through one long-lived client of
// this program. The client is opened, and a lost one closed, on a thread of the
// lister's own, so a listing never waits for libjack to start or end a client:
// it only reads the server's port graph, which takes microseconds.
class JackPortLister
{
public:
    // How long a server that went away counts as unreadable rather than absent,
    // so that a restart is not taken for the ports' removal.
    static constexpr int LostServerGraceMs = 5000;
    // Least time between two attempts to reach a server that listings which
    // do not wait start: often while a lost server may be restarting, seldom
    // when none runs (a failed attempt costs libjack some milliseconds).
    static constexpr int RestartRetryIntervalMs = 1000;
    static constexpr int AbsentRetryIntervalMs = 10000;

    static JackPortLister &instance();

    // Full names of the server's MIDI ports the program can read from (Input)
    // or write to (Output), in the server's order. Empty when no server runs;
    // nothing when the server cannot be read now (it went away a moment ago,
    // or the first attempt to reach it has not ended). Waits up to `waitMs` for
    // an attempt to reach a server not reached yet.
    std::optional<QStringList> portNames(PortDirection direction, int waitMs);
    // Whether a server answers; waits up to `waitMs` as portNames() does.
    bool isReachable(int waitMs);
    // Held while one of the program's JACK clients is made or ended: libjack
    // must never end a client of a server that went away once it has started
    // one on a new server (it would act on the new server's state and crash).
    std::unique_lock<std::mutex> lockClients();
    // Which server the clients made now belong to; it changes once the server
    // is noticed gone.
    quint64 serverEpoch();
    // Waits until `port` is connected to a port of the client called `client`
    // in the graph the server runs (JACK makes a new connection live only at
    // its next cycle); false after `timeoutMs`, true at once when the server
    // cannot be asked.
    bool waitForConnection(const QString &port, const QString &client, int timeoutMs);

    // Routes libjack's messages to kept texts (see flushMessages()).
    static void catchMessages();
    // Writes the messages libjack reported since the last call to the log.
    // Call it outside libjack's callbacks: they run on threads that libjack may
    // cancel, so they only copy the text.
    static void flushMessages();

private:
    using Clock = std::chrono::steady_clock;
    struct Client;

    JackPortLister();
    // At the process's end: lets the thread finish what it does (a bounded
    // time) and starts nothing more, so libjack is not torn down under it.
    void stopAtExit();

    bool reach(std::unique_lock<std::mutex> &lock, int waitMs);
    bool justLost() const;
    void noticeLoss();
    void requestAttempt(bool now);
    void run();
    static std::unique_ptr<Client> openClient();

    std::mutex m_clientsMutex;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_epoch = 0;
    std::unique_ptr<Client> m_live;
    std::vector<std::unique_ptr<Client>> m_lost;
    // Clients of servers that went away, kept for good by the thread: closing
    // one can crash inside libjack once its server is gone.
    std::vector<std::unique_ptr<Client>> m_abandoned;
    bool m_attemptWanted = false;
    bool m_attemptRunning = false;
    bool m_attemptEnded = false;
    bool m_exiting = false;
    bool m_workerBusy = false; // the thread is in libjack
    Clock::time_point m_lastAttempt;
    std::optional<Clock::time_point> m_lostAt;
    std::thread m_worker;
};

} // namespace kez::dman::midi
