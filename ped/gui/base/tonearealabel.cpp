/*
 * Turns a linear tone number into an area label and name: the number is decoded to category,
 * preset flag and index, which EditDataSelector then looks up.
 */
#include "tonearealabel.h"

#include "datacategory.h"
#include "editdataselector.h"
#include "toneareaswitchinfo.h"

#include <climits>

namespace kez::ted::gui {

QPair<QString, QString> toneAreaLabelAndName(int toneNumber)
{
    int category = 0;
    bool isPreset = false;
    int index = -1;
    // A plain cast would turn -1 into 4294967295, so negatives go in as INT_MAX; an index still
    // below 0 afterwards is rejected.
    dman::data::ToneAreaSwitchInfo::decodeToneNumber(toneNumber < 0 ? uint(INT_MAX) : uint(toneNumber), &category,
                                                     &isPreset, &index);
    if (index < 0 || !dman::data::DataCategory::isToneCategory(category))
        return {};
    using ped::gui::EditDataSelector;
    return EditDataSelector::areaLabelAndName(category,
                                              isPreset ? EditDataSelector::PresetMemType
                                                       : EditDataSelector::UserMemType,
                                              index);
}

} // namespace kez::ted::gui
