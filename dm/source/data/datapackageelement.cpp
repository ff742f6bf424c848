/*
 * Converts a package element to and from its text line and tells whether two elements address the
 * same area. Parsing depends on the category table of the model in use, so a line accepted under
 * one model may be refused under another.
 */
#include "datapackageelement.h"

#include "datacategory.h"
#include "keyboardinfo.h"

namespace kez::dman::data {

namespace {

constexpr QChar Separator = QLatin1Char(':');

} // namespace

DataPackageElement::DataPackageElement(const DataCategory *category, int number, const QString &path)
    : category(category)
    , path(path)
    , number(number)
{
}

bool DataPackageElement::parse(const QString &line)
{
    // Splitting at the first two separators keeps later ones in the path: "DSP:3:C:/a.ds7" gives
    // key "DSP", area 3 and path "C:/a.ds7".
    const int keyEnd = line.indexOf(Separator);
    const int numberEnd = keyEnd < 0 ? -1 : line.indexOf(Separator, keyEnd + 1);
    if (numberEnd < 0)
        return false;
    const QString key = line.left(keyEnd);
    bool converted = false;
    const int area = line.mid(keyEnd + 1, numberEnd - keyEnd - 1).toInt(&converted, 10);
    const QString filePath = line.mid(numberEnd + 1);
    const KeyboardInfo *model = keyboardInfoInUse();
    if (!converted || filePath.isEmpty() || !model)
        return false;
    for (const CategoryAreaRange &row : model->categoryTable()) {
        if (!row.category || row.category->keyName() != key)
            continue;
        if (area < 0 || area >= row.areaCount)
            return false;
        // The members are assigned after the last check, so a refused line leaves no half-set
        // element.
        category = row.category;
        number = area;
        path = filePath;
        return true;
    }
    return false;
}

QString DataPackageElement::toString() const
{
    if (!category)
        return {};
    return category->keyName() + Separator + QString::number(number) + Separator + path;
}

bool DataPackageElement::isSameSlot(const DataPackageElement &other) const
{
    // Comparing pointers is enough because each category is a singleton.
    return category == other.category && number == other.number;
}

} // namespace kez::dman::data
