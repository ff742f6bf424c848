#include "jackportlister.h"

#include "deviceinfo.h"
#include "midicategory_p.h"

#include <jack/jack.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <string>

namespace kez::dman::midi {

namespace {

// libjack's messages, kept until a thread of ours logs them. Never destroyed:
// libjack's threads may report while the process ends.
struct KeptMessages
{
    static constexpr std::size_t Limit = 64;
    std::mutex mutex;
    std::deque<std::string> texts;
    std::size_t dropped = 0;
};

KeptMessages &keptMessages()
{
    static KeptMessages *messages = new KeptMessages;
    return *messages;
}

void keepMessage(const char *text)
{
    KeptMessages &messages = keptMessages();
    std::lock_guard<std::mutex> lock(messages.mutex);
    if (messages.texts.size() < KeptMessages::Limit)
        messages.texts.emplace_back(text ? text : "");
    else
        ++messages.dropped;
}

// Runs on libjack's threads, which libjack cancels (asynchronously) when it
// stops a client: no cancellation may hit the copy, and no Qt stream object
// may be alive when one does.
void jackMessage(const char *text)
{
    int state = PTHREAD_CANCEL_ENABLE;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
    keepMessage(text);
    pthread_setcancelstate(state, nullptr);
}

// A server's names for the ports the program reads from (their outputs) and
// writes to (their inputs).
unsigned long jackFlags(PortDirection direction)
{
    return direction == PortDirection::Input ? JackPortIsOutput : JackPortIsInput;
}

QStringList takeNames(const char **names)
{
    QStringList list;
    if (!names)
        return list;
    for (int i = 0; names[i]; ++i)
        list.append(QString::fromUtf8(names[i]));
    jack_free(names);
    return list;
}

// Whether `port` belongs to `client`, also after JACK renamed the client to
// "<client>-NN" because the name was taken.
bool isPortOf(const QString &port, const QString &client)
{
    if (!port.startsWith(client))
        return false;
    const QStringView rest = QStringView(port).mid(client.size());
    if (rest.startsWith(QLatin1Char(':')))
        return true;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (!rest.startsWith(QLatin1Char('-')) || colon < 2)
        return false;
    for (QChar c : rest.mid(1, colon - 1)) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

// One client of the lister; libjack flags `lost` when the server goes away.
struct JackPortLister::Client
{
    jack_client_t *handle = nullptr;
    std::atomic<bool> lost{false};
};

namespace {

void onServerShutdown(void *client)
{
    static_cast<std::atomic<bool> *>(client)->store(true);
}

} // namespace

JackPortLister::JackPortLister() = default;

JackPortLister &JackPortLister::instance()
{
    // Never destroyed: its client and thread may outlive every other object.
    static JackPortLister *lister = [] {
        auto *made = new JackPortLister;
        std::atexit([] { instance().stopAtExit(); });
        return made;
    }();
    return *lister;
}

void JackPortLister::stopAtExit()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_exiting = true;
    m_changed.wait_for(lock, std::chrono::milliseconds(MidiSystemReachWaitMs),
                       [this] { return !m_attemptWanted && m_lost.empty() && !m_workerBusy; });
}

void JackPortLister::catchMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(&jackMessage);
        jack_set_info_function(&jackMessage);
    });
}

void JackPortLister::flushMessages()
{
    std::deque<std::string> texts;
    std::size_t dropped = 0;
    {
        KeptMessages &messages = keptMessages();
        std::lock_guard<std::mutex> lock(messages.mutex);
        texts.swap(messages.texts);
        std::swap(dropped, messages.dropped);
    }
    for (const std::string &text : texts)
        qCDebug(lcMidi) << "jack:" << QString::fromStdString(text);
    if (dropped != 0)
        qCDebug(lcMidi) << "jack:" << dropped << "more messages";
}

std::optional<QStringList> JackPortLister::portNames(PortDirection direction, int waitMs)
{
    flushMessages();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (reach(lock, waitMs))
        return takeNames(jack_get_ports(m_live->handle, nullptr, JACK_DEFAULT_MIDI_TYPE, jackFlags(direction)));
    if (!m_attemptEnded || justLost())
        return std::nullopt;
    return QStringList();
}

// With the lock held: whether the server went away so lately that it may be
// restarting.
bool JackPortLister::justLost() const
{
    return m_lostAt && Clock::now() - *m_lostAt < std::chrono::milliseconds(LostServerGraceMs);
}

bool JackPortLister::isReachable(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return reach(lock, waitMs);
}

std::unique_lock<std::mutex> JackPortLister::lockClients()
{
    return std::unique_lock<std::mutex>(m_clientsMutex);
}

quint64 JackPortLister::serverEpoch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    noticeLoss();
    return m_epoch;
}

bool JackPortLister::waitForConnection(const QString &port, const QString &client, int timeoutMs)
{
    const QByteArray portName = port.toUtf8();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            noticeLoss();
            if (!m_live)
                return true;
            if (jack_port_t *theirs = jack_port_by_name(m_live->handle, portName.constData())) {
                for (const QString &peer : takeNames(jack_port_get_all_connections(m_live->handle, theirs))) {
                    if (isPortOf(peer, client))
                        return true;
                }
            }
        }
        if (Clock::now() >= deadline)
            return false;
        // A JACK cycle lasts a few milliseconds; look again within one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// With the lock held: true when a client is live, after waiting up to `waitMs`
// for an attempt to reach the server when none is.
bool JackPortLister::reach(std::unique_lock<std::mutex> &lock, int waitMs)
{
    noticeLoss();
    if (m_live)
        return true;
    requestAttempt(waitMs > 0);
    if (waitMs > 0) {
        m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [this] { return !m_attemptWanted && !m_attemptRunning; });
        noticeLoss();
    }
    return m_live != nullptr;
}

// With the lock held: hands a client whose server went away to the thread.
void JackPortLister::noticeLoss()
{
    if (!m_live || !m_live->lost)
        return;
    m_lost.push_back(std::move(m_live));
    m_lostAt = Clock::now();
    ++m_epoch;
    m_changed.notify_all();
}

// With the lock held: asks the thread for an attempt to reach the server, at
// once or when the last one is long enough ago.
void JackPortLister::requestAttempt(bool now)
{
    if (m_attemptWanted || m_attemptRunning || m_exiting)
        return;
    const int interval = justLost() ? RestartRetryIntervalMs : AbsentRetryIntervalMs;
    if (!now && m_attemptEnded && Clock::now() - m_lastAttempt < std::chrono::milliseconds(interval))
        return;
    m_attemptWanted = true;
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
    m_changed.notify_all();
}

void JackPortLister::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_attemptWanted || !m_lost.empty(); });
        std::vector<std::unique_ptr<Client>> lost;
        lost.swap(m_lost);
        const bool attempt = m_attemptWanted;
        m_attemptWanted = false;
        m_attemptRunning = attempt;
        m_workerBusy = true;
        lock.unlock();
        std::unique_ptr<Client> opened;
        {
            // A lost client is set aside, never closed, before any new one starts.
            const std::unique_lock<std::mutex> clients = lockClients();
            std::move(lost.begin(), lost.end(), std::back_inserter(m_abandoned));
            lost.clear();
            if (attempt)
                opened = openClient();
        }
        lock.lock();
        m_workerBusy = false;
        if (attempt) {
            m_attemptRunning = false;
            m_attemptEnded = true;
            m_lastAttempt = Clock::now();
            if (opened) {
                m_live = std::move(opened);
                m_lostAt.reset();
            }
        }
        m_changed.notify_all();
    }
}

std::unique_ptr<JackPortLister::Client> JackPortLister::openClient()
{
    catchMessages();
    auto client = std::make_unique<Client>();
    const QByteArray name = (ownClientName() + QStringLiteral(" ports")).toUtf8();
    jack_status_t status;
    client->handle = jack_client_open(name.constData(), JackNoStartServer, &status);
    if (!client->handle)
        return nullptr;
    jack_on_shutdown(client->handle, &onServerShutdown, &client->lost);
    // The process's first client also opened JACK's metadata database, which
    // every JACK client of the user shares; tests that kill the program wait
    // for this line, so that no kill leaves that database locked.
    qCDebug(lcMidi) << "jack: port list client opened";
    return client;
}

} // namespace kez::dman::midi
