#pragma once

#include <QDir>
#include <QtGlobal>

#include <functional>

namespace kez::dman::etc {

// Free and total bytes of the volume that holds a folder. Both are 0 when the
// folder does not exist or the volume cannot be queried, so a writer that
// compares a data size with freeBytes() refuses to write there.
class DiskSpaceInfo
{
public:
    struct Space
    {
        quint64 freeBytes = 0;  // available to the calling user
        quint64 totalBytes = 0; // size of the volume
    };
    // Answers the space of the volume that holds a folder.
    using Query = std::function<Space(const QDir &folder)>;

    explicit DiskSpaceInfo(const QDir &folder);

    // Bytes available to the calling user.
    quint64 freeBytes() const { return m_space.freeBytes; }
    // Size of the volume.
    quint64 totalBytes() const { return m_space.totalBytes; }

    // Replaces the query of every DiskSpaceInfo in the process (tests stand in
    // for a full or small volume); an empty function restores the volume query.
    // Callable from any thread.
    static void setQuery(Query query);
    // The volume query itself.
    static Space queryVolume(const QDir &folder);

private:
    Space m_space;
};

} // namespace kez::dman::etc
