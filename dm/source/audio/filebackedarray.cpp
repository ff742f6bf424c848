#include "filebackedarray.h"

#include "audiologging.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kez::dman::etc {

namespace {

// A name in `folder`, or in the temporary folder when `folder` is empty;
// empty when that folder is missing (an empty folder would mean the working
// folder).
QString workFileTemplate(const QString &chosenFolder)
{
    const QString folder = chosenFolder.isEmpty() ? QDir::tempPath() : chosenFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return QDir(folder).filePath(QStringLiteral("qz-audio-XXXXXX"));
}

} // namespace

template <typename T>
FileBackedArray<T>::FileBackedArray(qint64 pageSize, const QString &folder)
    : m_ownedDevice(std::make_unique<QTemporaryFile>(workFileTemplate(folder)))
    , m_device(m_ownedDevice.get())
    , m_pageSize(qMax<qint64>(pageSize, 1))
    , m_page(size_t(m_pageSize))
{
    // Unbuffered, so that a failed write shows at once.
    if (m_ownedDevice->fileTemplate().isEmpty()
        || !static_cast<QFile *>(m_ownedDevice.get())->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        if (m_ownedDevice->fileTemplate().isEmpty())
            qCWarning(kez::dman::audio::lcAudio) << "no work file: the work folder is missing";
        else
            qCWarning(kez::dman::audio::lcAudio) << "cannot create a work file:" << m_ownedDevice->errorString();
        fail(OpenError);
    }
}

template <typename T>
FileBackedArray<T>::FileBackedArray(QIODevice *device, qint64 pageSize)
    : m_device(device)
    , m_pageSize(qMax<qint64>(pageSize, 1))
    , m_page(size_t(m_pageSize))
{
}

template <typename T>
FileBackedArray<T>::~FileBackedArray()
{
    flush();
}

template <typename T>
void FileBackedArray<T>::fail(Error error)
{
    if (m_error == NoError)
        m_error = error;
}

template <typename T>
bool FileBackedArray<T>::writeBack()
{
    if (!m_loaded || !m_dirty || !m_device)
        return true;
    m_dirty = false;
    const qint64 offset = m_pageStart * qint64(sizeof(T));
    const qint64 bytes = qMin(m_device->size() - offset, m_pageSize * qint64(sizeof(T)));
    if (bytes <= 0)
        return true; // past the end of the device: never lengthen it
    if (!m_device->seek(offset) || m_device->write(reinterpret_cast<const char *>(m_page.data()), bytes) != bytes) {
        fail(WriteError);
        return false;
    }
    return true;
}

template <typename T>
void FileBackedArray<T>::loadPage(qint64 index)
{
    writeBack();
    m_pageStart = index;
    m_loaded = true;
    if (!m_device || index < 0) {
        fail(ReadError);
        return;
    }
    // A page running past the end of the device keeps the rest as it was.
    const qint64 offset = index * qint64(sizeof(T));
    const qint64 bytes = qMin(m_device->size() - offset, m_pageSize * qint64(sizeof(T)));
    if (bytes <= 0)
        return;
    if (!m_device->seek(offset) || m_device->read(reinterpret_cast<char *>(m_page.data()), bytes) != bytes)
        fail(ReadError);
}

template <typename T>
bool FileBackedArray<T>::flush()
{
    writeBack();
    auto *file = qobject_cast<QFileDevice *>(m_device);
    if (file && file->isOpen() && !file->flush())
        fail(WriteError);
    return !hasError();
}

template <typename T>
bool FileBackedArray<T>::resize(qint64 count)
{
    if (!m_device || count < 0) {
        fail(ResizeError);
        return false;
    }
    if (!m_device->isOpen() && !m_device->open(QIODevice::ReadWrite)) {
        fail(OpenError);
        return false;
    }
    // A page cached across the old end would hide the new elements.
    flush();
    m_loaded = false;
    const qint64 bytes = count * qint64(sizeof(T));
    bool resized = false;
    if (auto *file = qobject_cast<QFileDevice *>(m_device))
        resized = file->resize(bytes);
    else if (auto *buffer = qobject_cast<QBuffer *>(m_device))
        resized = (buffer->buffer().resize(bytes), buffer->size() == bytes);
    if (!resized) {
        qCWarning(kez::dman::audio::lcAudio) << "cannot size a work file to" << bytes << "bytes:" << m_device->errorString();
        fail(ResizeError);
    }
    return !hasError();
}

template <typename T>
qint64 FileBackedArray<T>::size() const
{
    return m_device ? m_device->size() / qint64(sizeof(T)) : 0;
}

template class FileBackedArray<double>;
template class FileBackedArray<float>;
template class FileBackedArray<qint16>;
template class FileBackedArray<quint8>;

} // namespace kez::dman::etc
