#pragma once

#include "rtmidiports_p.h"

#include <QList>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kez::dman::midi {

// The ports of one MIDI system read through a long-lived client that numbers
// them (RtMidi's ALSA client): a count, then a name per index. A port that
// comes or goes between the count and the names shifts the indices, so such a
// listing can miss a port that is there; a listing the client reported a
// problem with, or whose client could not be made, tells nothing. The client
// is made on the first listing and made anew after a problem.
class IndexedPortListing
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;
        virtual unsigned portCount() = 0;
        // Empty when no port has the index.
        virtual std::string portName(unsigned index) = 0;
        // Whether the client reported a problem since the last call.
        virtual bool takeProblem() = 0;
    };
    // Makes a client of the system; throws when it cannot.
    using ClientMaker = std::function<std::unique_ptr<Client>()>;

    IndexedPortListing(int api, ClientMaker makeClient);

    // Appends the ports listed now to `ports`; false when the listing cannot
    // be trusted (its ports are then as read, possibly too few).
    bool append(QList<RtMidiPort> *ports);

private:
    // With the lock held: lists through the client; false on a problem.
    bool read(QList<RtMidiPort> *ports);

    const int m_api;
    const ClientMaker m_makeClient;
    std::mutex m_mutex;
    std::unique_ptr<Client> m_client;
};

} // namespace kez::dman::midi
