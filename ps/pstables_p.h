#pragma once

// Internal access to the generated parameter-set tables.

#include "psparameterattrib.h"

namespace kez::dman::sysex::detail {

struct PsCategoryTable
{
    int category;
    const char *name;
    const PsParameterAttrib *attribs;
    const char *const *names;
    int size;
};

// The table of a category number, or null when the number is no category.
const PsCategoryTable *psCategoryTable(int category);

// All category tables in ascending category order.
const PsCategoryTable *psCategoryTablesBegin();
const PsCategoryTable *psCategoryTablesEnd();

} // namespace kez::dman::sysex::detail
