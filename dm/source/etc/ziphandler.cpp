#include "ziphandler.h"
#include "safesave.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>

namespace kez::dman::etc {

namespace {

constexpr int NameBufferSize = 600;
constexpr int CaseInsensitive = 2; // 0, the default, is case-sensitive here
constexpr unsigned ReadChunk = 1 << 20;

using Error = ZipHandler::Error;

// An open archive; closing is checked by close() and done by the destructor
// on every other path.
class Archive
{
public:
    explicit Archive(const QString &path)
        : m_handle(unzOpen64(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData()))
    {
    }
    ~Archive()
    {
        if (m_handle)
            unzClose(m_handle);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    unzFile handle() const { return m_handle; }
    // Closes the archive; false when that fails (or nothing was open).
    bool close()
    {
        const bool closed = m_handle && unzClose(m_handle) == UNZ_OK;
        m_handle = nullptr;
        return closed;
    }

private:
    unzFile m_handle;
};

bool locate(unzFile handle, const QString &entryName)
{
    const QByteArray name = entryName.toLocal8Bit();
    return !name.isEmpty() && unzLocateFile(handle, name.constData(), CaseInsensitive) == UNZ_OK;
}

bool currentEntryInfo(unzFile handle, unz_file_info64 *info, QString *name)
{
    char buffer[NameBufferSize] = {};
    if (unzGetCurrentFileInfo64(handle, info, buffer, sizeof buffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    *name = QString::fromLocal8Bit(buffer);
    return true;
}

// Reads the current entry whole and checks its CRC; `data` is set only on success.
bool readCurrentEntry(unzFile handle, QByteArray *data, qint64 maxSize)
{
    unz_file_info64 info{};
    QString name;
    if (!currentEntryInfo(handle, &info, &name) || info.uncompressed_size > quint64(maxSize))
        return false;
    if (unzOpenCurrentFile(handle) != UNZ_OK)
        return false;
    QByteArray buffer;
    const qint64 size = qint64(info.uncompressed_size);
    bool complete = true;
    while (buffer.size() < size) {
        const unsigned wanted = unsigned(qMin<qint64>(ReadChunk, size - buffer.size()));
        const qsizetype offset = buffer.size();
        buffer.resize(offset + wanted);
        const int read = unzReadCurrentFile(handle, buffer.data() + offset, wanted);
        if (read <= 0) {
            complete = false;
            break;
        }
        buffer.resize(offset + read);
    }
    // Closing verifies the CRC once the whole entry was read.
    const bool verified = unzCloseCurrentFile(handle) == UNZ_OK;
    if (!complete || !verified)
        return false;
    *data = buffer;
    return true;
}

int writeFile(const QString &targetPath, const QByteArray &data)
{
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return Error::Target;
    return commitCompletely(file) ? Error::None : Error::Target;
}

// A stored name that stays inside the folder when joined to it.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !QDir::isAbsolutePath(name);
}

int extractCurrentToFolder(unzFile handle, const QDir &folder)
{
    unz_file_info64 info{};
    QString name;
    if (!currentEntryInfo(handle, &info, &name))
        return Error::Archive;
    if (!isPlainName(name))
        return Error::Target;
    const QString root = QDir::cleanPath(folder.absolutePath());
    const QString target = QDir::cleanPath(folder.absoluteFilePath(name));
    if (QFileInfo(target).absolutePath() != root)
        return Error::Target;
    QByteArray data;
    if (!readCurrentEntry(handle, &data, ZipHandler::MaxEntrySize))
        return Error::Archive;
    return writeFile(target, data);
}

} // namespace

int ZipHandler::extractToBytes(const QString &archivePath, const QString &entryName, QByteArray &data,
                               qint64 maxSize)
{
    Archive archive(archivePath);
    QByteArray read;
    const bool ok = archive.handle() && locate(archive.handle(), entryName)
                    && readCurrentEntry(archive.handle(), &read, maxSize);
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

int ZipHandler::extractAll(const QString &archivePath, const QDir &folder)
{
    Archive archive(archivePath);
    if (!archive.handle())
        return Error::Archive;
    int result = unzGoToFirstFile(archive.handle()) == UNZ_OK ? int(Error::None) : int(Error::Archive);
    while (result == Error::None) {
        result = extractCurrentToFolder(archive.handle(), folder);
        if (result != Error::None)
            break;
        const int next = unzGoToNextFile(archive.handle());
        if (next == UNZ_END_OF_LIST_OF_FILE)
            break;
        if (next != UNZ_OK)
            result = Error::Archive;
    }
    return archive.close() ? result : int(Error::Archive);
}

int ZipHandler::entrySizes(const QString &archivePath, const QStringList &entryNames,
                           QList<qint64> *sizes)
{
    Archive archive(archivePath);
    if (!archive.handle())
        return Error::Archive;
    sizes->clear();
    for (const QString &name : entryNames) {
        unz_file_info64 info{};
        QString stored;
        const bool found = locate(archive.handle(), name) && currentEntryInfo(archive.handle(), &info, &stored);
        sizes->append(found ? qint64(info.uncompressed_size) : -1);
    }
    return archive.close() ? int(Error::None) : int(Error::Archive);
}

} // namespace kez::dman::etc
