#pragma once

#include <QString>

namespace kez::dman::data {
class DataCategory;
}

namespace kez::dman::gui {

// How the transfer page names one user area of the instrument in its
// questions and messages: "<category> Area <area name>" ("Phrase Area 3"),
// `area` counted as the instrument list counts it (from the category's first
// area). Empty without a category or a model in use.
QString transferAreaLabel(const data::DataCategory *category, int area);

// The same for an area given by the instrument's number of the item a
// transfer names (a tone kind numbers its areas otherwise than its list).
QString transferAreaLabelOfItem(int categoryNumber, int itemNumber);

} // namespace kez::dman::gui
