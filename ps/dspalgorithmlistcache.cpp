#include "dspalgorithmlistcache.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <optional>

namespace kez::ted::data {
namespace {

// A file's bytes; none when it cannot be read.
using FileBytes = std::optional<QByteArray>;

FileBytes readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

struct FileSnapshot
{
    QString path;
    FileBytes bytes;
};

struct CachedList
{
    DspAlgorithmList list;
    QList<FileSnapshot> files; // the list file first, then the parameter files
};

// A compiled-in resource that was there stays as it was while the program runs:
// only other files are read again to see whether they still hold their bytes.
bool isFixed(const FileSnapshot &file)
{
    return file.bytes && file.path.startsWith(QLatin1Char(':'));
}

bool unchanged(const QList<FileSnapshot> &files)
{
    return std::all_of(files.cbegin(), files.cend(),
                       [](const FileSnapshot &file) { return isFixed(file) || readBytes(file.path) == file.bytes; });
}

// The files a list was read from, as they are now.
QList<FileSnapshot> snapshot(const QString &listPath, const DspAlgorithmList &list)
{
    QList<FileSnapshot> files{{listPath, readBytes(listPath)}};
    for (const DspAlgorithm &algorithm : list.algorithms()) {
        if (!algorithm.parameterPath.isEmpty())
            files.append({algorithm.parameterPath, readBytes(algorithm.parameterPath)});
    }
    return files;
}

} // namespace

DspAlgorithmList DspAlgorithmListCache::load(const QString &listPath)
{
    static QMutex mutex;
    static QHash<QString, CachedList> cache;
    const QMutexLocker lock(&mutex);
    const auto found = cache.constFind(listPath);
    if (found != cache.cend() && unchanged(found->files))
        return found->list;
    CachedList entry;
    entry.list.load(listPath);
    entry.files = snapshot(listPath, entry.list);
    cache.insert(listPath, entry);
    return entry.list;
}

} // namespace kez::ted::data
