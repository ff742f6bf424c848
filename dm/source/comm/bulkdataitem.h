#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>

namespace kez::dman::comm {

// One parameter set of a bulk transfer: where it goes (category, memory type,
// number) and its bytes.
struct BulkDataItem
{
    int category = 0;
    int memType = 0;
    int number = 0;
    QByteArray data;

    friend bool operator==(const BulkDataItem &a, const BulkDataItem &b)
    {
        return a.category == b.category && a.memType == b.memType && a.number == b.number
               && a.data == b.data;
    }
    friend bool operator!=(const BulkDataItem &a, const BulkDataItem &b) { return !(a == b); }
};

using BulkDataItemList = QList<BulkDataItem>;

} // namespace kez::dman::comm

Q_DECLARE_METATYPE(kez::dman::comm::BulkDataItem)
