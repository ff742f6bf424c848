#include "psparametername.h"

#include "pstables_p.h"

using namespace kez::dman::sysex;

QString PsGetParameterName(PS::Category category, int id)
{
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    if (!table || id < 0 || id >= table->size || !table->names[id])
        return QString();
    return QString::fromLatin1(table->names[id]);
}
