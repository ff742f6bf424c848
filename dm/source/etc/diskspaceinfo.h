#pragma once

#include <QDir>
#include <QtGlobal>

namespace kez::dman::etc {

// Free and total bytes of the volume that holds a folder. Both are 0 when the
// folder does not exist or the volume cannot be queried, so a writer that
// compares a data size with freeBytes() refuses to write there.
class DiskSpaceInfo
{
public:
    explicit DiskSpaceInfo(const QDir &folder);

    // Bytes available to the calling user.
    quint64 freeBytes() const { return m_freeBytes; }
    // Size of the volume.
    quint64 totalBytes() const { return m_totalBytes; }

private:
    quint64 m_freeBytes = 0;
    quint64 m_totalBytes = 0;
};

} // namespace kez::dman::etc
