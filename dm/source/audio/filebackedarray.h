#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QIODevice;
class QTemporaryFile;

namespace kez::dman::etc {

// An array of fixed-size elements kept back to back on a device (element i
// at byte i * sizeof(T)) behind a one-page cache, so that signals of any
// length fit in bounded memory. A page starts at the index that loaded it.
// Write-back never lengthens the device: size it before writing elements.
// Failures of the device are kept as an error state that users check; the
// first one is kept.
template <typename T>
class FileBackedArray
{
public:
    enum Error { NoError, OpenError, ResizeError, ReadError, WriteError };
    static constexpr qint64 DefaultPageSize = 1024;

    // Elements in a private work file in `folder` (the temporary folder when
    // empty), removed with the array.
    explicit FileBackedArray(qint64 pageSize = DefaultPageSize, const QString &folder = QString());
    // Elements on the caller's device, opened by the caller; not owned.
    explicit FileBackedArray(QIODevice *device, qint64 pageSize = DefaultPageSize);
    ~FileBackedArray(); // writes the page back
    FileBackedArray(const FileBackedArray &) = delete;
    FileBackedArray &operator=(const FileBackedArray &) = delete;

    // The element for reading and writing; valid until another page is loaded.
    T &at(qint64 index)
    {
        T &element = cached(index);
        m_dirty = true;
        return element;
    }
    // The element's value; a page only read is never written back.
    T value(qint64 index) { return cached(index); }
    // Elements index .. index + count - 1 for reading (count at most a page);
    // valid until another page is loaded.
    const T *values(qint64 index, qint64 count)
    {
        if (!m_loaded || index < m_pageStart || index + count > m_pageStart + m_pageSize)
            loadPage(index);
        return &m_page[size_t(index - m_pageStart)];
    }

    // Writes the page back; false when the array has failed.
    bool flush();
    // Opens the device for reading and writing if needed and sets its length
    // to `count` elements; false when the array has failed.
    bool resize(qint64 count);
    // The number of elements the device holds.
    qint64 size() const;

    Error error() const { return m_error; }
    bool hasError() const { return m_error != NoError; }
    QIODevice *device() const { return m_device; }

private:
    T &cached(qint64 index)
    {
        if (!m_loaded || index < m_pageStart || index >= m_pageStart + m_pageSize)
            loadPage(index);
        return m_page[size_t(index - m_pageStart)];
    }
    void loadPage(qint64 index);
    bool writeBack();
    void fail(Error error);

    std::unique_ptr<QTemporaryFile> m_ownedDevice;
    QIODevice *m_device = nullptr;
    qint64 m_pageSize;
    std::vector<T> m_page;
    qint64 m_pageStart = 0;
    bool m_loaded = false;
    bool m_dirty = false;
    Error m_error = NoError;
};

extern template class FileBackedArray<double>;
extern template class FileBackedArray<float>;
extern template class FileBackedArray<qint16>;
extern template class FileBackedArray<quint8>;

} // namespace kez::dman::etc
