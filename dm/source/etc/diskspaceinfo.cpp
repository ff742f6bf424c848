/*
 * Takes a snapshot of a volume's free and total bytes when an object is constructed; the getters
 * return that snapshot and do not query again. The constructor runs the replaced query if one is
 * set, else the real volume query. A mutex guards the shared replacement.
 */
#include "diskspaceinfo.h"

#include <QMutex>
#include <QStorageInfo>

namespace kez::dman::etc {

namespace {

QMutex &queryMutex()
{
    static QMutex mutex;
    return mutex;
}

DiskSpaceInfo::Query &replacedQuery()
{
    static DiskSpaceInfo::Query query;
    return query;
}

// The replaced query, or none; copied so that it runs outside the lock.
DiskSpaceInfo::Query currentQuery()
{
    QMutexLocker locker(&queryMutex());
    return replacedQuery();
}

} // namespace

DiskSpaceInfo::DiskSpaceInfo(const QDir &folder)
{
    const Query query = currentQuery();
    m_space = query ? query(folder) : queryVolume(folder);
}

void DiskSpaceInfo::setQuery(Query query)
{
    QMutexLocker locker(&queryMutex());
    replacedQuery() = std::move(query);
}

DiskSpaceInfo::Space DiskSpaceInfo::queryVolume(const QDir &folder)
{
    if (!folder.exists())
        return {};
    const QStorageInfo storage(folder.absolutePath());
    if (!storage.isValid() || !storage.isReady())
        return {};
    const qint64 available = storage.bytesAvailable();
    const qint64 total = storage.bytesTotal();
    // Negative sizes mean the query failed; cast to quint64, -1 would become an enormous free
    // size.
    if (available < 0 || total < 0)
        return {};
    return {quint64(available), quint64(total)};
}

} // namespace kez::dman::etc
