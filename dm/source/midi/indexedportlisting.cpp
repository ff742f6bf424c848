/*
 * Lists the ports of one MIDI system through a client kept between calls. append() makes the
 * client when there is none and drops it after a problem or exception.
 */
#include "indexedportlisting.h"

#include "midicategory_p.h"

namespace kez::dman::midi {

IndexedPortListing::IndexedPortListing(int api, ClientMaker makeClient)
    : m_api(api)
    , m_makeClient(std::move(makeClient))
{
}

bool IndexedPortListing::append(QList<RtMidiPort> *ports)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    try {
        if (!m_client)
            m_client = m_makeClient();
        if (read(ports))
            return true;
        qCDebug(lcMidi) << "a port listing of API" << m_api << "had a problem; it is read again later";
    } catch (const std::exception &error) {
        qCDebug(lcMidi) << "the MIDI system of API" << m_api << "cannot be listed:" << error.what();
    }
    m_client.reset(); // made anew for the next listing
    return false;
}

bool IndexedPortListing::read(QList<RtMidiPort> *ports)
{
    // Discards a problem left from before, so the check at the end covers this listing alone.
    m_client->takeProblem();
    const unsigned count = m_client->portCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = m_client->portName(i);
        // Skipped names leave the other indices unchanged: "A", "", "B" gives ports 0 and 2.
        if (!name.empty())
            ports->append({m_api, i, QString::fromStdString(name)});
    }
    return !m_client->takeProblem();
}

} // namespace kez::dman::midi
