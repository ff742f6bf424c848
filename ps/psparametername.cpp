/*
 * Looks up parameter names in the static category tables, the QString form being a copy of the
 * Latin-1 view.
 */
#include "psparametername.h"

#include "pstables_p.h"

using namespace kez::dman::sysex;

QString PsGetParameterName(PS::Category category, int id)
{
    const QLatin1String name = PsGetParameterNameLatin1(category, id);
    return name.data() ? QString(name) : QString();
}

QLatin1String PsGetParameterNameLatin1(PS::Category category, int id)
{
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    // Bounds are tested before names[id] is read; vacant ids hold null.
    if (!table || id < 0 || id >= table->size || !table->names[id])
        return QLatin1String();
    return QLatin1String(table->names[id]);
}
