#pragma once

#include <QMetaType>
#include <QString>

namespace kez::dman::data {

class DataCategory;

// One line of a package list: the PC data file meant for one user area.
class DataPackageElement
{
public:
    DataPackageElement() = default;
    DataPackageElement(const DataCategory *category, int number, const QString &path);

    // Sets the element from a file line "KEY:number:path" when the key names a
    // category of the model in use, the number is a decimal area number below
    // the category's area count and the path is not empty; everything after
    // the second ':' is the path. Otherwise false, and the element is unchanged.
    bool parse(const QString &line);
    // The file line; empty for an element without category.
    QString toString() const;
    // Whether both address the same area; the path does not count.
    bool isSameSlot(const DataPackageElement &other) const;

    const DataCategory *category = nullptr;
    QString path;
    int number = -1;
};

} // namespace kez::dman::data

Q_DECLARE_METATYPE(kez::dman::data::DataPackageElement)
