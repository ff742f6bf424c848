/*
 * Creates, lists, searches and ends RtMidi clients for ALSA and JACK. A client is made only after
 * a check that its system is present, and for JACK under the lister's client lock, together with
 * the number of the server run it belongs to. That number is compared when the client is ended:
 * one from another run is kept forever instead of being closed. Listings combine the ALSA and JACK
 * ports and return the APIs that could not be read.
 */
#include "rtmidiports_p.h"

#include "deviceinfo.h"
#include "indexedportlisting.h"
#include "jackportlister.h"
#include "midicategory_p.h"

#include <QFile>

#include <iostream>
#include <mutex>
#include <sstream>

namespace kez::dman::midi {

namespace {

// How long a new JACK connection may take to go live.
constexpr int ConnectionWaitMs = 1000;

bool isCompiled(RtMidi::Api api)
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    return std::find(compiled.begin(), compiled.end(), api) != compiled.end();
}

bool alsaSequencerPresent()
{
    return QFile::exists(QStringLiteral("/dev/snd/seq"));
}

// Whether the API's system is present: an ALSA sequencer or a JACK server.
// RtMidi's JACK output leaks when no server answers, so JACK clients are only
// made with one present.
bool isApiPresent(RtMidi::Api api)
{
    if (api == RtMidi::LINUX_ALSA)
        return alsaSequencerPresent();
    if (api == RtMidi::UNIX_JACK)
        return JackPortLister::instance().isReachable(MidiSystemReachWaitMs);
    return false;
}

// Held while a client of `api` is made or ended (see JackPortLister).
std::unique_lock<std::mutex> lockClients(RtMidi::Api api)
{
    return api == RtMidi::UNIX_JACK ? JackPortLister::instance().lockClients() : std::unique_lock<std::mutex>();
}

quint64 systemEpoch(RtMidi::Api api)
{
    // ALSA has no run number here and gives 0 throughout, so endClient() does not see an ALSA
    // client's run as ended.
    return api == RtMidi::UNIX_JACK ? JackPortLister::instance().serverEpoch() : 0;
}

template<typename Client>
std::unique_ptr<Client> createQuietly(RtMidi::Api api, const std::string &clientName, quint64 *epoch = nullptr)
{
    if (!isApiPresent(api))
        throw RtMidiError("MIDI system not present", RtMidiError::NO_DEVICES_FOUND);
    JackPortLister::catchMessages();
    const std::unique_lock<std::mutex> clients = lockClients(api);
    // Read under the client lock and before the client is made; a later change of run then leaves
    // a mismatch that endClient() detects.
    if (epoch)
        *epoch = systemEpoch(api);
    static std::mutex streamMutex;
    // std::cerr is one stream for the whole process, so redirecting it is serialised. Two
    // overlapping redirects could restore each other's buffer and leave the stream pointing at a
    // destroyed one.
    std::lock_guard<std::mutex> lock(streamMutex);
    std::ostringstream captured;
    std::streambuf *previous = std::cerr.rdbuf(captured.rdbuf());
    // Restores the stream on every way out, a throwing client constructor included. Declared after
    // the capture buffer and the lock, it is destroyed first, while both still exist.
    struct Restore
    {
        std::streambuf *previous;
        std::ostringstream &captured;
        ~Restore()
        {
            std::cerr.rdbuf(previous);
            if (!captured.str().empty())
                qCDebug(lcMidi) << "rtmidi:" << QString::fromStdString(captured.str()).trimmed();
        }
    } restore{previous, captured};
    const std::string name = clientName.empty() ? ownClientName().toStdString() : clientName;
    return std::make_unique<Client>(api, name);
}

// An RtMidi client as the indexed listing reads it.
template<typename RtMidiClient>
class ListingClient : public IndexedPortListing::Client
{
public:
    ListingClient()
        : m_client(createQuietly<RtMidiClient>(RtMidi::LINUX_ALSA, ownClientName().toStdString()))
    {
        m_client->setErrorCallback(&rtMidiErrorCallback, &m_problems);
    }
    unsigned portCount() override { return m_client->getPortCount(); }
    std::string portName(unsigned index) override { return m_client->getPortName(index); }
    bool takeProblem() override { return m_problems.raised.exchange(false); }

private:
    // Declared before the client, which holds a pointer to it, so that it is destroyed after the
    // client.
    RtMidiErrorFlag m_problems;
    std::unique_ptr<RtMidiClient> m_client;
};

template<typename Client>
IndexedPortListing *newAlsaListing()
{
    return new IndexedPortListing(RtMidi::LINUX_ALSA, [] { return std::make_unique<ListingClient<Client>>(); });
}

// The ALSA sequencer through one long-lived client per direction (never
// destroyed: used from any thread).
bool appendAlsaPorts(PortDirection direction, QList<RtMidiPort> *ports)
{
    // No sequencer means no ports, which counts as a successful read of an empty list and not as
    // an unread API.
    if (!alsaSequencerPresent())
        return true;
    static IndexedPortListing *inputs = newAlsaListing<RtMidiIn>();
    static IndexedPortListing *outputs = newAlsaListing<RtMidiOut>();
    return (direction == PortDirection::Input ? inputs : outputs)->append(ports);
}

bool appendJackPorts(PortDirection direction, int waitMs, QList<RtMidiPort> *ports)
{
    const std::optional<QStringList> names = JackPortLister::instance().portNames(direction, waitMs);
    if (!names)
        return false;
    for (int i = 0; i < names->size(); ++i)
        ports->append({int(RtMidi::UNIX_JACK), unsigned(i), names->at(i)});
    return true;
}

} // namespace

QList<int> listRtMidiPorts(PortDirection direction, int waitMs, QList<RtMidiPort> *ports)
{
    QList<int> unread;
    if (isCompiled(RtMidi::LINUX_ALSA) && !appendAlsaPorts(direction, ports))
        unread.append(RtMidi::LINUX_ALSA);
    if (isCompiled(RtMidi::UNIX_JACK) && !appendJackPorts(direction, waitMs, ports))
        unread.append(RtMidi::UNIX_JACK);
    return unread;
}

quint64 rtMidiSystemInstance(int api)
{
    return systemEpoch(RtMidi::Api(api));
}

void rtMidiErrorCallback(RtMidiError::Type type, const std::string &text, void *flag)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        qCDebug(lcMidi) << "rtmidi warning:" << QString::fromStdString(text);
    else
        qCWarning(lcMidi) << "rtmidi error:" << QString::fromStdString(text);
    // Ordinary warnings raise the flag too, so one that comes during an open or a send makes that
    // call fail; debug warnings are just logged.
    if (flag && type != RtMidiError::DEBUG_WARNING)
        static_cast<RtMidiErrorFlag *>(flag)->raised = true;
}

std::string newOwnClientName()
{
    static std::atomic<unsigned> serial{0};
    // The counter is atomic, so clients opened at the same time on different threads get different
    // names; awaitRtMidiConnection() looks for the connection by this name.
    return (ownClientName() + QLatin1Char(' ') + QString::number(++serial)).toStdString();
}

std::unique_ptr<RtMidiIn> createRtMidiIn(RtMidi::Api api, const std::string &clientName, quint64 *epoch)
{
    return createQuietly<RtMidiIn>(api, clientName, epoch);
}

std::unique_ptr<RtMidiOut> createRtMidiOut(RtMidi::Api api, const std::string &clientName, quint64 *epoch)
{
    return createQuietly<RtMidiOut>(api, clientName, epoch);
}

namespace {

// Clients of a MIDI system that went away; never destroyed.
struct LostClients
{
    std::mutex mutex;
    std::vector<std::unique_ptr<RtMidiIn>> inputs;
    std::vector<std::unique_ptr<RtMidiOut>> outputs;

    static LostClients &instance()
    {
        static LostClients *lost = new LostClients;
        return *lost;
    }
    void keep(std::unique_ptr<RtMidiIn> client)
    {
        std::lock_guard<std::mutex> lock(mutex);
        inputs.push_back(std::move(client));
    }
    void keep(std::unique_ptr<RtMidiOut> client)
    {
        std::lock_guard<std::mutex> lock(mutex);
        outputs.push_back(std::move(client));
    }
};

template<typename Client>
void endClient(RtMidi::Api api, quint64 epoch, std::unique_ptr<Client> &client)
{
    if (!client)
        return;
    const std::unique_lock<std::mutex> clients = lockClients(api);
    // The current run is compared with the one stored at creation. With 2 stored and 3 current,
    // the client moves to the lost list, and neither closePort() nor its destructor is called.
    if (systemEpoch(api) != epoch) {
        LostClients::instance().keep(std::move(client));
        return;
    }
    try {
        client->closePort();
    } catch (const std::exception &error) {
        qCDebug(lcMidi) << "closing a port:" << error.what();
    }
    // Still under the client lock, since destroying the client also ends its connection to the
    // MIDI system.
    client.reset();
    JackPortLister::flushMessages();
}

} // namespace

void endRtMidiClient(RtMidi::Api api, quint64 epoch, std::unique_ptr<RtMidiIn> &client)
{
    // Needed before endClient() because a lost client is kept alive: its callback would still
    // point to the device, which may be destroyed by then.
    if (client)
        client->cancelCallback(); // nothing is delivered to the device any more
    endClient(api, epoch, client);
}

void endRtMidiClient(RtMidi::Api api, quint64 epoch, std::unique_ptr<RtMidiOut> &client)
{
    endClient(api, epoch, client);
}

std::optional<unsigned> findRtMidiPort(RtMidi &midi, unsigned index, const QString &name)
{
    const std::string wanted = name.toStdString();
    const unsigned count = midi.getPortCount();
    // The remembered index counts only while the name still matches. With ports A, B, C and C
    // wanted at old index 1, the scan below returns 2.
    if (index < count && midi.getPortName(index) == wanted)
        return index;
    for (unsigned i = 0; i < count; ++i) {
        if (midi.getPortName(i) == wanted)
            return i;
    }
    return std::nullopt;
}

bool awaitRtMidiConnection(RtMidi::Api api, const QString &portName, const std::string &client)
{
    if (api != RtMidi::UNIX_JACK)
        return true; // ALSA subscriptions are live once made
    const bool live = JackPortLister::instance().waitForConnection(portName, QString::fromStdString(client),
                                                                    ConnectionWaitMs);
    JackPortLister::flushMessages();
    return live;
}

} // namespace kez::dman::midi
