/*
 * Compares the port names of each readable poll with an earlier snapshot, m_last, and emits
 * arrivals and removals from the difference. poll() replaces the snapshot and forgetOpenPorts()
 * takes names out of it. openPortsListed() and attemptPortsListed() read the lists anew and leave
 * the snapshot alone. Without a source, polls do nothing and both queries answer true.
 */
#include "devicenotifier.h"

#include "devicehandlerportsource.h"
#include "deviceinfo.h"

#include <algorithm>

namespace kez::dman::gui {

namespace {

// A port the automatic search would try, new since the last poll.
bool anyNewCandidate(const QStringList &before, const QStringList &now)
{
    for (const QString &name : now) {
        // Names are compared, not counted: a second port under a name already listed is no
        // arrival.
        if (!before.contains(name) && midi::isSearchCandidatePort(name))
            return true;
    }
    return false;
}

bool anyVanished(const QStringList &open, const QStringList &before, const QStringList &now)
{
    for (const QString &name : open) {
        // The name must be in the earlier list, so a loss is reported once: at the next poll
        // neither list has it.
        if (before.contains(name) && !now.contains(name))
            return true;
    }
    return false;
}

} // namespace

DeviceNotifier::DeviceNotifier(midi::DeviceHandler *handler, QObject *parent)
    : DeviceNotifier(std::make_unique<DeviceHandlerPortSource>(handler), parent)
{
}

DeviceNotifier::DeviceNotifier(std::unique_ptr<MidiPortSource> source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    // Lists unreadable now start empty: the program's first search could not
    // see their ports either, so candidates in the first readable lists count
    // as arrived.
    if (m_source)
        m_last = m_source->availablePorts().value_or(MidiPortNames());
    connect(&m_timer, &QTimer::timeout, this, &DeviceNotifier::poll);
    m_timer.start(DefaultPollIntervalMs);
}

DeviceNotifier::~DeviceNotifier() = default;

void DeviceNotifier::setPollInterval(int ms)
{
    m_idleInterval = ms;
    setTransferRunning(m_transferRunning);
}

void DeviceNotifier::setTransferRunning(bool running)
{
    m_transferRunning = running;
    // An idle interval of 1000 drops to 200 during a transfer, while one of 100 stays at 100.
    m_timer.setInterval(running ? qMin(m_idleInterval, int(TransferPollIntervalMs)) : m_idleInterval);
}

void DeviceNotifier::poll()
{
    if (!m_source)
        return;
    const std::optional<MidiPortNames> now = m_source->availablePorts();
    if (!now)
        return;
    const bool removed = openPortVanished(*now);
    const bool arrived = newCandidateAppeared(*now);
    // Replaced only after both comparisons, which need the old lists, and before the signals, so
    // that a slot calling back into this object meets the new ones.
    m_last = *now;
    // Removal goes out first: MainWindow ignores an arrival while it still counts as connected.
    if (removed)
        emit instrumentRemoved();
    if (arrived)
        emit instrumentArrived();
}

void DeviceNotifier::forgetOpenPorts()
{
    if (!m_source)
        return;
    const MidiPortNames open = m_source->openPorts();
    // A forgotten name that is still listed at the next poll counts as new there, if the search
    // would try it.
    for (const QString &name : open.inputs)
        m_last.inputs.removeAll(name);
    for (const QString &name : open.outputs)
        m_last.outputs.removeAll(name);
}

bool DeviceNotifier::openPortsListed() const
{
    if (!m_source)
        return true;
    const std::optional<MidiPortNames> now = m_source->availablePorts();
    if (!now)
        return true;
    const MidiPortNames open = m_source->openPorts();
    const auto allIn = [](const QStringList &names, const QStringList &listed) {
        // With no port open the lists are empty and all_of gives true, so nothing counts as
        // missing.
        return std::all_of(names.begin(), names.end(), [&listed](const QString &name) { return listed.contains(name); });
    };
    return allIn(open.inputs, now->inputs) && allIn(open.outputs, now->outputs);
}

bool DeviceNotifier::attemptPortsListed(const QString &inName, const QString &outName) const
{
    if (!m_source)
        return true;
    const std::optional<MidiPortNames> now = m_source->availablePorts();
    if (!now)
        return true;
    // One name is enough to take this branch; the other, if empty, then matches only an empty
    // entry in its list.
    if (!inName.isEmpty() || !outName.isEmpty())
        return now->inputs.contains(inName) && now->outputs.contains(outName);
    const auto anyCandidate = [](const QStringList &names) {
        return std::any_of(names.begin(), names.end(), &midi::isSearchCandidatePort);
    };
    return anyCandidate(now->inputs) && anyCandidate(now->outputs);
}

// A new port in one direction is enough here, whereas attemptPortsListed needs both an input and
// an output.
bool DeviceNotifier::newCandidateAppeared(const MidiPortNames &now) const
{
    return anyNewCandidate(m_last.inputs, now.inputs) || anyNewCandidate(m_last.outputs, now.outputs);
}

bool DeviceNotifier::openPortVanished(const MidiPortNames &now) const
{
    // Uses m_source unchecked: poll(), its caller, has already returned if there is none.
    const MidiPortNames open = m_source->openPorts();
    return anyVanished(open.inputs, m_last.inputs, now.inputs)
           || anyVanished(open.outputs, m_last.outputs, now.outputs);
}

} // namespace kez::dman::gui
