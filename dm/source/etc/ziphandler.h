#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

namespace kez::dman::etc {

// Reads single entries out of zip archives. Entry names are looked up without
// regard to letter case; every entry is read to its full size and its CRC-32
// checked before anything is handed out; the archive is closed on every path.
// Stateless: calls from different threads do not interfere.
class ZipHandler
{
public:
    struct Error
    {
        enum T : int {
            None = 0,
            Archive = 2, // archive, entry lookup, read, CRC or close failed
            Target = 3,  // the target cannot be written, or the name is not allowed
        };
    };

    // Entries larger than this are refused before any buffer is allocated. The
    // largest data file, a full backup of the larger model, is about 3.7 MB.
    static constexpr qint64 MaxEntrySize = 64 * 1024 * 1024;

    // The named entry into `data` (assigned only on success); 0 or 2. An entry
    // declaring more than `maxSize` bytes gives 2.
    static int extractToBytes(const QString &archivePath, const QString &entryName, QByteArray &data,
                              qint64 maxSize = MaxEntrySize);
    // The named entry into the target file, which is replaced only once the
    // entry was read and verified completely; 0, 2 or 3.
    static int extractToFile(const QString &archivePath, const QString &entryName,
                             const QString &targetPath);
    // Every entry, in archive order, into `folder` under its stored name; 0, 2
    // or 3. A name that is absolute, holds a separator or is "." or ".." is
    // refused with 3, so nothing is written outside the folder.
    static int extractAll(const QString &archivePath, const QDir &folder);
    // The uncompressed size of each named entry, -1 for a name the archive
    // lacks; 2 when the archive cannot be read, else 0.
    static int entrySizes(const QString &archivePath, const QStringList &entryNames,
                          QList<qint64> *sizes);
};

} // namespace kez::dman::etc
