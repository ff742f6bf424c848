#pragma once

#include "abstractfile.h"
#include "datafileentry.h"

#include <QList>
#include <QVariant>

namespace kez::dman::file {

// The instrument's data-file container. Every file starts with an 8-byte magic
// (0, three type letters, 'F', 0, 0, 0), the class id and zlib's CRC-32 of the
// data region, then the format flag of the model layout the data follows.
// Integers are little-endian int32. The payload is never looked into.
class QzFile : public AbstractFile
{
public:
    using Entry = data::DataFileEntry;

    // Stores a list of entries the way the kind keeps them.
    virtual void setEntries(const QList<Entry> &entries) = 0;
    // The content as entries.
    virtual QList<Entry> entries() const = 0;
    // 0 for the single-body kind, 1 for the entry-table kind.
    virtual int classId() const = 0;
    virtual QString typeLetters() const = 0;
    // The category number of the file as a whole.
    virtual int category() const = 0;
    virtual bool hasEntryTable() const = 0;

    // The format flag becomes the model's flag for category().
    void initialise() override;
    // The format flag is the model's flag for category().
    bool validate() const override;

    int formatFlag() const { return m_formatFlag; }
    void setFormatFlag(int flag) { m_formatFlag = flag; }
    QVariant formatFlagValue() const { return QVariant(m_formatFlag); }

protected:
    static constexpr int PrefixBytes = 16;
    static constexpr int FlagOffset = 16;

    // The magic of the kind.
    QByteArray magic() const;
    // The 16-byte prefix: magic, class id and the CRC of `dataRegion`.
    QByteArray prefix(const QByteArray &dataRegion) const;
    // Checks magic and class id, stores the format flag and returns the stored
    // CRC through `crc`; false when magic or class id differ.
    bool readPrefix(const QByteArray &bytes, quint32 *crc);

private:
    int m_formatFlag = 0;
};

// One parameter set of category() as the body.
class Qz0File : public QzFile
{
public:
    static constexpr int HeaderBytes = 28;

    int parse(const QByteArray &bytes) override;
    int serialise(QByteArray &out) const override;
    int headerSize() const override;
    // Takes the first entry's data (its id is not looked at); an empty list
    // changes nothing.
    void setEntries(const QList<Entry> &entries) override;
    QList<Entry> entries() const override;
    int classId() const override;
    bool hasEntryTable() const override;
};

// Several parameter sets listed in a table of (id, size) before the data.
class Qz1File : public QzFile
{
public:
    int parse(const QByteArray &bytes) override;
    int serialise(QByteArray &out) const override;
    // 8 for each entry id plus 32.
    int headerSize() const override;
    // Rebuilds the stored list in the order of entryIds(), taking for each id
    // the first unused entry with that id; other entries are dropped.
    void setEntries(const QList<Entry> &entries) override;
    QList<Entry> entries() const override;
    int classId() const override;
    bool hasEntryTable() const override;

    // The ids of the kind's entries in file order; an id may repeat.
    virtual QList<int> entryIds() const = 0;

protected:
    // Whether a file of the kind must hold an entry for every id; otherwise
    // it may hold fewer (its table lists those it holds).
    virtual bool requiresEveryEntry() const { return false; }

private:
    QList<Entry> m_entries;
};

} // namespace kez::dman::file
