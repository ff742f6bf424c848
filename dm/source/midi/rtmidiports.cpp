#include "rtmidiports_p.h"

#include "deviceinfo.h"
#include "midicategory_p.h"

#include <QFile>

#include <jack/jack.h>

#include <iostream>
#include <mutex>
#include <sstream>

namespace kez::dman::midi {

namespace {

void jackMessage(const char *text)
{
    qCDebug(lcMidi) << "jack:" << text;
}

// JACK's client library prints its own messages; route them to our log.
void quietJackMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(&jackMessage);
        jack_set_info_function(&jackMessage);
    });
}

// Whether a JACK server answers; RtMidi's JACK output leaks when none does,
// so JACK is only tried with a server present.
bool jackServerRunning()
{
    quietJackMessages();
    const QByteArray name = (ownClientName() + QStringLiteral(" check")).toUtf8();
    jack_status_t status;
    jack_client_t *client = jack_client_open(name.constData(), JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

// Whether the API's system is present: an ALSA sequencer or a JACK server.
bool isApiPresent(RtMidi::Api api)
{
    if (api == RtMidi::LINUX_ALSA)
        return QFile::exists(QStringLiteral("/dev/snd/seq"));
    if (api == RtMidi::UNIX_JACK)
        return jackServerRunning();
    return false;
}

template<typename Client>
std::unique_ptr<Client> createQuietly(RtMidi::Api api, const std::string &clientName)
{
    if (!isApiPresent(api))
        throw RtMidiError("MIDI system not present", RtMidiError::NO_DEVICES_FOUND);
    static std::mutex streamMutex;
    std::lock_guard<std::mutex> lock(streamMutex);
    std::ostringstream captured;
    std::streambuf *previous = std::cerr.rdbuf(captured.rdbuf());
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

template<typename Client>
void appendPorts(QList<RtMidiPort> &ports, RtMidi::Api api)
{
    try {
        RtMidiErrorFlag flag;
        std::unique_ptr<Client> client = createQuietly<Client>(api, {});
        client->setErrorCallback(&rtMidiErrorCallback, &flag);
        const unsigned count = client->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            const std::string name = client->getPortName(i);
            if (!name.empty())
                ports.append({int(api), i, QString::fromStdString(name)});
        }
    } catch (const std::exception &error) {
        qCDebug(lcMidi) << "MIDI API" << QString::fromStdString(RtMidi::getApiName(api))
                        << "unavailable:" << error.what();
    }
}

} // namespace

std::vector<RtMidi::Api> usableRtMidiApis()
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::vector<RtMidi::Api> usable;
    for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
        if (std::find(compiled.begin(), compiled.end(), api) == compiled.end())
            continue;
        if (isApiPresent(api))
            usable.push_back(api);
    }
    return usable;
}

QList<RtMidiPort> listRtMidiPorts(PortDirection direction)
{
    QList<RtMidiPort> ports;
    for (RtMidi::Api api : usableRtMidiApis()) {
        if (direction == PortDirection::Input)
            appendPorts<RtMidiIn>(ports, api);
        else
            appendPorts<RtMidiOut>(ports, api);
    }
    return ports;
}

void rtMidiErrorCallback(RtMidiError::Type type, const std::string &text, void *flag)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        qCDebug(lcMidi) << "rtmidi warning:" << QString::fromStdString(text);
    else
        qCWarning(lcMidi) << "rtmidi error:" << QString::fromStdString(text);
    if (flag && type != RtMidiError::DEBUG_WARNING)
        static_cast<RtMidiErrorFlag *>(flag)->raised = true;
}

std::unique_ptr<RtMidiIn> createRtMidiIn(RtMidi::Api api, const std::string &clientName)
{
    return createQuietly<RtMidiIn>(api, clientName);
}

std::unique_ptr<RtMidiOut> createRtMidiOut(RtMidi::Api api, const std::string &clientName)
{
    return createQuietly<RtMidiOut>(api, clientName);
}

std::optional<unsigned> findRtMidiPort(RtMidi &midi, unsigned index, const QString &name)
{
    const std::string wanted = name.toStdString();
    const unsigned count = midi.getPortCount();
    if (index < count && midi.getPortName(index) == wanted)
        return index;
    for (unsigned i = 0; i < count; ++i) {
        if (midi.getPortName(i) == wanted)
            return i;
    }
    return std::nullopt;
}

} // namespace kez::dman::midi
