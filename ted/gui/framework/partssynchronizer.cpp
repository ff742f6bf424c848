/*
 * Copies an edit of one part to the parts that share its key in the switched-on groups.
 * addSyncGroup() files the parts under their paths without blocks; syncParts() computes that key
 * again for the edited part, gathers the matches through syncedParts() and sets them one after
 * another. Two suspension counts, one per object and one for the process, gate the lookup, while
 * the busy flag and the container's write block gate the copying. Declaring a group leaves it off,
 * so setSyncState() has to follow before its parts are linked.
 */
#include "partssynchronizer.h"

#include "editorpartsmixin.h"
#include "psdatacontainer.h"
#include "tedframeworklogging.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QScopedValueRollback>

namespace kez::ted::gui {

namespace {

QRecursiveMutex g_globalSuspendMutex;
int g_syncSuspendCount = 0;

} // namespace

PartsSynchronizer::PartsSynchronizer(data::PsDataContainer *container, QObject *parent)
    : QObject(parent)
    , m_psDataContainer(container)
{
}

data::PsDataContainer *PartsSynchronizer::psDataContainer() const
{
    return m_psDataContainer;
}

void PartsSynchronizer::addSyncGroup(const QString &name, const QList<EditorPartsMixin *> &parts, bool merge)
{
    PartsByKey map = merge ? m_groups.value(name) : PartsByKey();
    for (EditorPartsMixin *part : parts) {
        const auto old = m_groupOfPart.constFind(part);
        if (old != m_groupOfPart.cend() && *old != name)
            removeFromGroup(part, *old);
        m_groupOfPart.insert(part, name);
        map.insert(keyOf(part), part);
    }
    if (!m_groups.contains(name))
        m_groupNames.append(name);
    m_groups.insert(name, map);
    // A name not declared before counts as on here, so its first declaration also announces "off";
    // redeclaring a group that is already off stays silent.
    const bool wasOn = m_syncStates.value(name, true);
    m_syncStates.insert(name, false);
    if (wasOn)
        emit syncStateChanged(name, false);
}

void PartsSynchronizer::removeFromGroup(EditorPartsMixin *part, const QString &name)
{
    PartsByKey &map = m_groups[name];
    // Searches by pointer and not by key, so a part is found even if its path has changed since it
    // was filed.
    for (auto it = map.begin(); it != map.end();)
        it = it.value() == part ? map.erase(it) : std::next(it);
}

void PartsSynchronizer::setSyncState(const QString &name, bool on)
{
    const auto state = m_syncStates.find(name);
    // Ignoring an unchanged state also ends the round when a listener answers the signal by
    // setting the same state again.
    if (state == m_syncStates.end() || *state == on)
        return;
    *state = on;
    emit syncStateChanged(name, on);
}

QList<EditorPartsMixin *> PartsSynchronizer::syncedParts(EditorPartsMixin *part) const
{
    if (!isSynchronizationEnabled() || !isEnabled())
        return {};
    const auto group = m_groupOfPart.constFind(part);
    if (group == m_groupOfPart.cend() || !m_syncStates.value(*group))
        return {};
    const QString key = keyOf(part);
    QList<EditorPartsMixin *> linked;
    for (const QString &name : m_groupNames) {
        if (m_syncStates.value(name))
            linked += m_groups.value(name).values(key);
    }
    return linked;
}

void PartsSynchronizer::syncParts(EditorPartsMixin *part, const QString &value)
{
    // Setting a target may report a change that leads back here; the busy flag stops that second
    // round.
    if (m_busy || (m_psDataContainer && m_psDataContainer->writeBlock() > 0))
        return;
    QScopedValueRollback<bool> busy(m_busy, true);
    const QList<EditorPartsMixin *> linked = syncedParts(part);
    for (EditorPartsMixin *target : linked) {
        if (target == part || isExcludedFromSync(part, target))
            continue;
        // One refusing part must not keep the remaining targets from getting the value.
        try {
            target->setValueFromString(value);
        } catch (...) {
            qCDebug(lcTedFramework) << "linked part refused" << value << target->widget();
        }
    }
}

void PartsSynchronizer::syncParts(const QString &value)
{
    if (auto *part = dynamic_cast<EditorPartsMixin *>(sender()))
        syncParts(part, value);
}

void PartsSynchronizer::suspend()
{
    ++m_suspendCount;
}

void PartsSynchronizer::resume()
{
    if (m_suspendCount != 0)
        --m_suspendCount;
}

void PartsSynchronizer::suspendSynchronization()
{
    QMutexLocker lock(&g_globalSuspendMutex);
    ++g_syncSuspendCount;
}

void PartsSynchronizer::resumeSynchronization()
{
    QMutexLocker lock(&g_globalSuspendMutex);
    if (g_syncSuspendCount != 0)
        --g_syncSuspendCount;
}

bool PartsSynchronizer::isSynchronizationEnabled()
{
    QMutexLocker lock(&g_globalSuspendMutex);
    return g_syncSuspendCount == 0;
}

QString PartsSynchronizer::keyWithoutBlocks(const QString &path)
{
    // Cuts at the first bar only: "A|B|3" becomes "B|3", and a path without a bar is its own key.
    const qsizetype bar = path.indexOf(QLatin1Char('|'));
    return bar < 0 ? path : path.mid(bar + 1);
}

QString PartsSynchronizer::keyOf(const EditorPartsMixin *part) const
{
    return keyWithoutBlocks(part->psDataKey(m_psDataContainer));
}

} // namespace kez::ted::gui
