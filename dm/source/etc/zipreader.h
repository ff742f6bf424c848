#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace kez::dman::etc {

// An open zip archive whose listing is read once, so that any number of its
// entries are found and read in one pass over the archive. Names are looked
// up without regard to ASCII letter case, the first of equal names counting.
// Every entry is read to its full size and its CRC-32 checked before it is
// handed out. The archive stays open until close() or destruction. One thread
// at a time.
class ZipReader
{
public:
    explicit ZipReader(const QString &archivePath);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Whether the archive could be opened.
    bool isOpen() const { return m_handle != nullptr; }
    // False when the listing ended early on a damaged directory; the entries
    // before the damage are there.
    bool isListedCompletely() const { return m_listed; }

    // Entries in archive order.
    int entryCount() const { return int(m_entries.size()); }
    QString entryName(int entry) const { return m_entries.at(entry).name; }
    qint64 entrySize(int entry) const { return m_entries.at(entry).size; }
    // The entry of that name, or -1.
    int indexOf(const QString &name) const;

    // The entry whole into `data` (assigned only on success); false when it
    // declares more than `maxSize` bytes, cannot be read completely or fails
    // its CRC.
    bool read(int entry, QByteArray *data, qint64 maxSize);
    // Closes the archive; false when that fails or nothing was open.
    bool close();

private:
    struct Entry
    {
        QString name;
        qint64 size = 0;
        quint64 directoryOffset = 0; // where the entry is listed
        quint64 fileNumber = 0;
    };

    void list();

    void *m_handle = nullptr;
    bool m_listed = false;
    QList<Entry> m_entries;
    QHash<QByteArray, int> m_byName; // lower-case name -> first entry of that name
};

} // namespace kez::dman::etc
