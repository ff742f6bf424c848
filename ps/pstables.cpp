/*
 * Looks up the attribute table of a parameter set by category number, through an index computed at
 * compile time rather than a search. Both global functions rely on psCategoryTable() and turn its
 * null into a default attribute or a size of 0.
 */
#include "pstables_p.h"

#include <array>

namespace kez::dman::sysex::detail {
namespace {

#include "ps/pstables.inc"

constexpr int CategoryLimit = PS::None;

// Maps a category number to its position in kCategoryTables, -1 for no category.
constexpr std::array<int, CategoryLimit> buildIndex()
{
    // Zero is a valid table position, so unused numbers such as 1 or 11 must be marked with -1.
    std::array<int, CategoryLimit> index{};
    for (int &slot : index)
        slot = -1;
    for (int i = 0; i < int(std::size(kCategoryTables)); ++i)
        index[kCategoryTables[i].category] = i;
    return index;
}

constexpr std::array<int, CategoryLimit> kTableIndex = buildIndex();

constexpr PsParameterAttrib kFallbackAttrib{};

} // namespace

const PsCategoryTable *psCategoryTable(int category)
{
    if (category < 0 || category >= CategoryLimit || kTableIndex[category] < 0)
        return nullptr;
    return &kCategoryTables[kTableIndex[category]];
}

const PsCategoryTable *psCategoryTablesBegin() { return std::begin(kCategoryTables); }
const PsCategoryTable *psCategoryTablesEnd() { return std::end(kCategoryTables); }

} // namespace kez::dman::sysex::detail

using namespace kez::dman::sysex;

const PsParameterAttrib &PsGetParameterAttrib(PS::Category category, int id)
{
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    // The fallback has static storage, so the returned reference stays valid.
    if (!table || id < 0 || id >= table->size)
        return detail::kFallbackAttrib;
    return table->attribs[id];
}

int PsGetParameterTableSize(PS::Category category)
{
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    return table ? table->size : 0;
}
