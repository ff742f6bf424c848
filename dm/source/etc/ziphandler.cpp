/*
 * Unpacks zip entries through a ZipReader that each call opens for itself, so no state passes
 * between calls. An entry is first read whole into memory, where its size and CRC are checked, and
 * only then given to the caller or to saveCompletely(). Archive and target failures stay apart as
 * codes 2 and 3.
 */
#include "ziphandler.h"

#include "safesave.h"
#include "zipreader.h"

#include <QFile>
#include <QFileInfo>

namespace kez::dman::etc {

namespace {

using Error = ZipHandler::Error;

int writeFile(const QString &targetPath, const QByteArray &data)
{
    return saveCompletely(targetPath, data) ? Error::None : Error::Target;
}

// A stored name that stays inside the folder when joined to it.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !QDir::isAbsolutePath(name);
}

// The name is judged before any data is read. A folder entry such as "docs/" holds a separator and
// therefore gives 3.
int extractEntryToFolder(ZipReader &archive, int entry, const QDir &folder)
{
    const QString name = archive.entryName(entry);
    if (!isPlainName(name))
        return Error::Target;
    // Both sides are cleaned because they are compared as text; the target's parent must be
    // exactly this folder.
    const QString root = QDir::cleanPath(folder.absolutePath());
    const QString target = QDir::cleanPath(folder.absoluteFilePath(name));
    if (QFileInfo(target).absolutePath() != root)
        return Error::Target;
    QByteArray data;
    if (!archive.read(entry, &data, ZipHandler::MaxEntrySize))
        return Error::Archive;
    return writeFile(target, data);
}

} // namespace

int ZipHandler::extractToBytes(const QString &archivePath, const QString &entryName, QByteArray &data,
                               qint64 maxSize)
{
    ZipReader archive(archivePath);
    QByteArray read;
    // An archive that did not open or a name it lacks makes indexOf() return -1, which read()
    // refuses, so neither needs its own test.
    const bool ok = archive.read(archive.indexOf(entryName), &read, maxSize);
    // close() stands first so that it runs even when the read failed.
    if (!archive.close() || !ok)
        return Error::Archive;
    data = read;
    return Error::None;
}

int ZipHandler::extractToFile(const QString &archivePath, const QString &entryName,
                              const QString &targetPath)
{
    QByteArray data;
    const int result = extractToBytes(archivePath, entryName, data);
    return result == Error::None ? writeFile(targetPath, data) : result;
}

// Stops at the first entry that fails; files written before it stay. An archive that did not open
// has no entries and no complete listing, so it ends with 2.
int ZipHandler::extractAll(const QString &archivePath, const QDir &folder)
{
    ZipReader archive(archivePath);
    int result = Error::None;
    for (int entry = 0; result == Error::None && entry < archive.entryCount(); ++entry)
        result = extractEntryToFolder(archive, entry, folder);
    if (result == Error::None && !archive.isListedCompletely())
        result = Error::Archive; // the entries before the damage are written
    return archive.close() ? result : int(Error::Archive);
}

int ZipHandler::entrySizes(const QString &archivePath, const QStringList &entryNames,
                           QList<qint64> *sizes)
{
    ZipReader archive(archivePath);
    if (!archive.isOpen())
        return Error::Archive;
    sizes->clear();
    // One size is appended for each name, so both lists match by index: a found and a missing name
    // give, say, {120, -1}.
    for (const QString &name : entryNames) {
        const int entry = archive.indexOf(name);
        sizes->append(entry >= 0 ? archive.entrySize(entry) : -1);
    }
    return archive.close() ? int(Error::None) : int(Error::Archive);
}

} // namespace kez::dman::etc
