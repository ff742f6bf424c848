/*
 * Supplies the default two-entry category list and finds the area and index positions from its
 * end, so a kind that overrides psCategoryList() need only keep its last two entries in that
 * order.
 */
#include "tonedatacategory.h"

namespace kez::dman::data {

QList<sysex::PS::Category> ToneDataCategory::psCategoryList() const
{
    return {sysex::PS::Category(categoryNumber()), sysex::PS::Tone};
}

int ToneDataCategory::indexPosition() const
{
    return int(psCategoryList().size()) - 1;
}

int ToneDataCategory::areaPosition() const
{
    return int(psCategoryList().size()) - 2;
}

int ToneDataCategory::indexCategoryNumber() const
{
    return sysex::PS::Tone;
}

} // namespace kez::dman::data
