/*
 * Wraps the zip library's handle and reads the archive directory once, in the constructor. Each
 * listed entry keeps its directory position, so read() jumps straight to it instead of searching
 * the directory again. Reads share the handle's current-entry state, so one entry is opened, read
 * and closed before the next. The listing outlives close(), while read() then returns false.
 */
#include "zipreader.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>

namespace kez::dman::etc {

namespace {

constexpr int NameBufferSize = 600;
// The zip library refuses to look up longer names; they are never found.
constexpr int MaxLookupNameBytes = 255;
constexpr unsigned ReadChunk = 1 << 20;

unzFile handleOf(void *handle)
{
    return static_cast<unzFile>(handle);
}

// Names compare without regard to ASCII letter case, as the zip library's
// case-insensitive lookup does.
QByteArray lookupKey(const QByteArray &name)
{
    return name.toLower();
}

} // namespace

ZipReader::ZipReader(const QString &archivePath)
    : m_handle(unzOpen64(QFile::encodeName(QFileInfo(archivePath).absoluteFilePath()).constData()))
{
    if (m_handle)
        list();
}

ZipReader::~ZipReader()
{
    if (m_handle)
        unzClose(handleOf(m_handle));
}

void ZipReader::list()
{
    unzFile handle = handleOf(m_handle);
    int step = unzGoToFirstFile(handle);
    while (step == UNZ_OK) {
        char buffer[NameBufferSize] = {};
        unz_file_info64 info{};
        unz64_file_pos position{};
        // One byte less than the buffer is offered, so the last zero stays and even a cut-off name
        // is terminated. An error here returns with m_listed still false.
        if (unzGetCurrentFileInfo64(handle, &info, buffer, sizeof buffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzGetFilePos64(handle, &position) != UNZ_OK)
            return;
        const QByteArray name(buffer);
        const QByteArray key = lookupKey(name);
        // The size before the append is the index this entry is about to get. Skipping known keys
        // keeps the first of equal names.
        if (!m_byName.contains(key))
            m_byName.insert(key, int(m_entries.size()));
        m_entries.append({QString::fromLocal8Bit(name), qint64(info.uncompressed_size),
                          position.pos_in_zip_directory, position.num_of_file});
        step = unzGoToNextFile(handle);
    }
    m_listed = step == UNZ_END_OF_LIST_OF_FILE;
}

int ZipReader::indexOf(const QString &name) const
{
    const QByteArray bytes = name.toLocal8Bit();
    // The limit counts encoded bytes, not characters: in UTF-8, 130 two-byte letters make 260
    // bytes and give -1.
    if (bytes.isEmpty() || bytes.size() > MaxLookupNameBytes)
        return -1;
    return m_byName.value(lookupKey(bytes), -1);
}

bool ZipReader::read(int entry, QByteArray *data, qint64 maxSize)
{
    if (!m_handle || entry < 0 || entry >= m_entries.size())
        return false;
    const Entry &listed = m_entries.at(entry);
    // Must come before the buffer is allocated, since the size is merely what the archive
    // declares.
    if (listed.size > maxSize)
        return false;
    unzFile handle = handleOf(m_handle);
    const unz64_file_pos position{listed.directoryOffset, listed.fileNumber};
    if (unzGoToFilePos64(handle, &position) != UNZ_OK || unzOpenCurrentFile(handle) != UNZ_OK)
        return false;
    QByteArray buffer(listed.size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < listed.size) {
        // An entry of 2,500,000 bytes is read as 1,048,576 twice and then 402,848.
        const unsigned wanted = unsigned(qMin<qint64>(ReadChunk, listed.size - done));
        const int read = unzReadCurrentFile(handle, buffer.data() + done, wanted);
        // Zero means the data ended early, a negative value an error; both leave `done` short,
        // which is refused below after the entry is closed.
        if (read <= 0)
            break;
        done += read;
    }
    // Closing verifies the CRC once the whole entry was read.
    const bool verified = unzCloseCurrentFile(handle) == UNZ_OK;
    if (done != listed.size || !verified)
        return false;
    *data = buffer;
    return true;
}

bool ZipReader::close()
{
    const bool closed = m_handle && unzClose(handleOf(m_handle)) == UNZ_OK;
    // Cleared even when closing failed, so the destructor does not close the handle a second time.
    m_handle = nullptr;
    return closed;
}

} // namespace kez::dman::etc
