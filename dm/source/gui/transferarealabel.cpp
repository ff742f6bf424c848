/*
 * Builds the text that names a user area, from the category's display name and the model's area
 * name. Item numbers are first turned into a category and an area, then labelled the same way.
 */
#include "transferarealabel.h"

#include "datacategory.h"
#include "keyboardinfo.h"

namespace kez::dman::gui {

QString transferAreaLabel(const data::DataCategory *category, int area)
{
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    if (!category || !model)
        return QString();
    // areaName gets an offset from the first area: with a first area of 1, area 3 is passed as 2.
    return category->displayName() + QStringLiteral(" Area ")
           + model->areaName(category->categoryNumber(), data::UserAreaKind, area - model->firstArea(category));
}

QString transferAreaLabelOfItem(int categoryNumber, int itemNumber)
{
    const data::DataCategory *category = data::DataCategory::fromCategoryNumber(uint(categoryNumber), itemNumber);
    return category ? transferAreaLabel(category, category->areaOfIndex(itemNumber)) : QString();
}

} // namespace kez::dman::gui
