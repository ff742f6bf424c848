#pragma once

#include <QString>
#include <QtGlobal>

namespace kez::dman::audio {

// Where conversions keep their work files. A temporary folder the user set
// (TMPDIR) is always taken. Otherwise a memory-backed folder (the runtime
// folder, else /dev/shm) takes the files when it has room for them, since
// paged work files there cost no disk traffic; larger work, or a machine
// without such a folder, goes to the temporary folder. A folder that fills up
// while a conversion writes still fails that conversion: there is no second
// try elsewhere.
class WorkFolder
{
public:
    // Whether work of `bytes` fits a memory-backed folder with `available`
    // bytes free: a quarter of its free space at most (it is memory shared
    // with every other program), and never more than MaxFastBytes.
    static bool fitsFastFolder(qint64 bytes, qint64 available);
    static constexpr qint64 MaxFastBytes = qint64(256) * 1024 * 1024;

    // The folder for work files of about `bytes` bytes. Empty when the
    // temporary folder is missing and no memory-backed folder takes them
    // (an empty folder would mean the working folder).
    static QString forBytes(qint64 bytes);

    // The memory-backed folder tried first; empty for none. Looked up once.
    static QString fastFolder();
    // Puts `path` in place of the memory-backed folder for the rest of the
    // process; an empty path turns it off. For tests and benchmarks.
    static void setFastFolder(const QString &path);
};

} // namespace kez::dman::audio
