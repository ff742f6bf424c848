/*
 * Picks the folder for work files of a given size, preferring one held in memory. In forBytes(),
 * TMPDIR decides alone when it is set; otherwise the fast folder is tried and the temporary folder
 * is the fallback. The fast folder is found on first use and kept behind a mutex that
 * setFastFolder() shares, but its free space is measured anew whenever it is considered.
 */
#include "workfolder.h"

#include "audiologging.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>

#include <optional>

namespace kez::dman::audio {

namespace {

QMutex &fastWorkFolderMutex()
{
    static QMutex mutex;
    return mutex;
}

// The fast folder once known; empty optional before the first look-up.
std::optional<QString> &fastWorkFolderChoice()
{
    static std::optional<QString> choice;
    return choice;
}

bool isMemoryBackedFolder(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir() || !QFileInfo(path).isWritable())
        return false;
    const QByteArray type = QStorageInfo(path).fileSystemType();
    return type == "tmpfs" || type == "ramfs";
}

// The runtime folder when it is memory-backed, else /dev/shm, else none.
QString findFastWorkFolder()
{
    const QStringList candidates{qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")};
    for (const QString &candidate : candidates) {
        if (isMemoryBackedFolder(candidate))
            return QDir(candidate).absolutePath();
    }
    return QString();
}

QString existingTempFolder()
{
    const QString folder = QDir::tempPath();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

bool WorkFolder::fitsFastFolder(qint64 bytes, qint64 available)
{
    // Dividing the free space, rather than multiplying bytes by 4, cannot overflow. With 400 MiB
    // free the limit is 100 MiB; with 2 GiB free the quarter is 512 MiB, so MaxFastBytes lowers it
    // to 256 MiB.
    return bytes >= 0 && available > 0 && bytes <= available / 4 && bytes <= MaxFastBytes;
}

QString WorkFolder::fastFolder()
{
    QMutexLocker lock(&fastWorkFolderMutex());
    std::optional<QString> &choice = fastWorkFolderChoice();
    // An empty result is stored too, so a machine without such a folder is not probed again.
    if (!choice)
        choice = findFastWorkFolder();
    return *choice;
}

void WorkFolder::setFastFolder(const QString &path)
{
    QMutexLocker lock(&fastWorkFolderMutex());
    fastWorkFolderChoice() = path;
}

QString WorkFolder::forBytes(qint64 bytes)
{
    // The user's own choice of temporary folder stands.
    if (qEnvironmentVariableIsSet("TMPDIR"))
        return existingTempFolder();
    const QString fast = fastFolder();
    const QFileInfo fastInfo(fast);
    // The remembered folder may have gone or become read-only since the look-up.
    if (!fast.isEmpty() && fastInfo.isDir() && fastInfo.isWritable()) {
        const QStorageInfo storage(fast);
        if (storage.isValid() && fitsFastFolder(bytes, storage.bytesAvailable()))
            return fast;
        qCDebug(lcAudio) << "work of" << bytes << "bytes goes to the temporary folder:" << fast << "has"
                         << storage.bytesAvailable() << "bytes free";
    }
    return existingTempFolder();
}

} // namespace kez::dman::audio
