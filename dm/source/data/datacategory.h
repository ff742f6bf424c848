#pragma once

#include "bulkdataitem.h"
#include "datafileentry.h"
#include "pstypes.h"

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace kez::dman::file {
class AbstractFile;
}

namespace kez::dman::data {

// One kind of user data that the instrument keeps in numbered memory areas and
// the PC keeps as one data file per area. Every kind is a process-wide
// singleton of its own subclass; callers test the kind with qobject_cast.
class DataCategory : public QObject
{
    Q_OBJECT
public:
    // Every file extension the category reads; the first is the one it writes.
    virtual QStringList extensions() const;
    virtual QString extension() const = 0;
    virtual QIcon icon24() const = 0;
    // The icon of the category's files; `alternate` selects the icon of the
    // category's second file type where it has one.
    virtual QIcon fileIcon(bool alternate) const;
    virtual QIcon icon16() const = 0;
    virtual QString displayName() const = 0;
    // Upper-case key that names the category in packages and capacity lists.
    virtual QString keyName() const = 0;
    virtual int categoryNumber() const = 0;

    // The parameter-set numberings under which the instrument addresses the
    // category's data; psNumbers() converts a number counted in the numbering
    // at `position` into the same item's number in every numbering.
    virtual QList<sysex::PS::Category> psCategoryList() const;
    virtual int indexPosition() const;
    virtual int areaPosition() const;
    virtual QList<int> psNumbersOfIndex(int index) const;
    virtual QList<int> psNumbers(int position, int number) const;
    virtual int indexCategoryNumber() const;

    virtual bool hasMemoryUsage() const = 0;
    // Bytes every area occupies even when empty; -1 when not applicable.
    virtual int areaOverheadSize() const = 0;
    virtual bool hasAreaNames() const = 0;
    virtual bool isSingleArea() const = 0;
    virtual bool hasFileSizeLimit() const = 0;
    virtual bool hasCapacityLimit() const;
    virtual QString presetListFileName() const = 0;
    virtual int transferMemoryType() const;
    virtual bool hasNumberedAreas() const;
    // Whether an area may be cleared and dropped on the trash.
    virtual bool isClearable() const = 0;
    // Whether a transfer of an area checks that the instrument still holds
    // the data a view showed for it.
    virtual bool verifiesAreaIdentity() const = 0;
    // Groups in which packages are transferred, lowest first.
    virtual int transferGroup() const = 0;

    // A new file of the category's file class, initialised for the model in use.
    virtual QSharedPointer<file::AbstractFile> newFile() const;

    // Resource path of the empty file the category starts a new area with.
    virtual QString emptyTemplatePath(int area) const;

    // "*" followed by each extension, for directory listings.
    QStringList nameFilters() const;

    // An index in the category's index numbering (the tone store index of tone
    // kinds) as the category's own area number, and back; -1 where the other
    // numbering has no such item.
    int areaOfIndex(int index) const;
    int indexOfArea(int area) const;

    // The content of the area's empty-file template; empty when there is none.
    QByteArray emptyFileData(int area) const;

    // The bulk-transfer items that write a data file's entries into user area
    // `area`: one item per numbering of psCategoryList() that has an entry of
    // its category, taken in file order, in the order of the list.
    QList<comm::BulkDataItem> transferItems(const QList<DataFileEntry> &entries, int area) const;
    // The same over the entries of a data file; none for a file that is no
    // data-file container.
    QList<comm::BulkDataItem> transferItems(const file::AbstractFile *dataFile, int area) const;

    // Total data size of the entries of the category's empty file for the
    // model in use; 0 when there is no template or it does not parse. Kept per
    // template folder, so a model change is answered with the new model's size.
    int emptyDataSize() const;

    // The category that parameter-set category `number` denotes; null for a
    // number that names no data category. Category Tone (3) is resolved through
    // the current model's tone numbering: `toneIndex` counts the tones of the
    // user store.
    static const DataCategory *fromCategoryNumber(uint number, int toneIndex = 0);
    // Whether fromCategoryNumber(number) is a tone kind.
    static bool isToneCategory(int number);

protected:
    explicit DataCategory(QObject *parent = nullptr);
};

using const_DataCategory = const DataCategory;
// Categories in a chosen order, as the category lists of the views take them.
using DataCategoryList = QList<const DataCategory *>;

} // namespace kez::dman::data

Q_DECLARE_METATYPE(kez::dman::data::const_DataCategory*)
