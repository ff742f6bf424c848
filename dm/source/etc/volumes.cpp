/*
 * Lists the root folders of mounted volumes that can hold user files, and looks up the label of
 * the volume behind a path. A volume counts when Qt reports it valid and ready, its total size is
 * above zero and its file system type is not in the fixed table.
 */
#include "volumes.h"

#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <string_view>

namespace kez::dman::etc {

namespace {

// Kernel and memory file systems that hold no user files.
constexpr std::array<std::string_view, 22> PseudoFileSystems{
    "autofs",  "binfmt_misc", "bpf",      "cgroup",    "cgroup2",  "configfs",
    "debugfs", "devpts",      "devtmpfs", "efivarfs",  "fusectl",  "hugetlbfs",
    "mqueue",  "nsfs",        "proc",     "pstore",    "ramfs",    "rpc_pipefs",
    "securityfs", "sysfs",    "tmpfs",    "tracefs",
};

// Compares whole names, case included: "cgroup2" matches through its own entry, not through
// "cgroup". Keep the array size equal to the number of names, since a surplus slot would be an
// empty view that matches an empty type.
bool isPseudoFileSystem(const QByteArray &type)
{
    const std::string_view name(type.constData(), size_t(type.size()));
    return std::find(PseudoFileSystems.begin(), PseudoFileSystems.end(), name)
           != PseudoFileSystems.end();
}

bool isRealVolume(const QStorageInfo &volume)
{
    return volume.isValid() && volume.isReady() && volume.bytesTotal() > 0
           && !isPseudoFileSystem(volume.fileSystemType());
}

} // namespace

QFileInfoList drives()
{
    QFileInfoList roots;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (isRealVolume(volume))
            roots.append(QFileInfo(volume.rootPath()));
    }
    return roots;
}

QString volumeLabel(const QString &rootPath)
{
    const QStorageInfo volume(rootPath);
    if (!volume.isValid())
        return QString();
    return volume.name();
}

} // namespace kez::dman::etc
