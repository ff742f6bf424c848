#include "diskspaceinfo.h"

#include <QStorageInfo>

namespace kez::dman::etc {

DiskSpaceInfo::DiskSpaceInfo(const QDir &folder)
{
    if (!folder.exists())
        return;
    const QStorageInfo storage(folder.absolutePath());
    if (!storage.isValid() || !storage.isReady())
        return;
    const qint64 available = storage.bytesAvailable();
    const qint64 total = storage.bytesTotal();
    if (available < 0 || total < 0)
        return;
    m_freeBytes = quint64(available);
    m_totalBytes = quint64(total);
}

} // namespace kez::dman::etc
