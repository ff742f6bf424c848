#include "psparameterid.h"

#include "pstables_p.h"

#include <QHash>

#include <array>
#include <mutex>

using namespace kez::dman::sysex;

namespace {

using NameHash = QHash<QString, int>;

NameHash buildNameHash(const detail::PsCategoryTable &table)
{
    NameHash hash;
    for (int id = 0; id < table.size; ++id) {
        if (table.names[id])
            hash.insert(QString::fromLatin1(table.names[id]), id);
    }
    return hash;
}

// One hash per category, each built once on its first look-up; safe from any thread.
const NameHash &nameHash(const detail::PsCategoryTable &table)
{
    constexpr int Count = PS::None;
    static std::array<std::once_flag, Count> built;
    static std::array<NameHash, Count> hashes;
    std::call_once(built[table.category], [&] { hashes[table.category] = buildNameHash(table); });
    return hashes[table.category];
}

} // namespace

int PsGetParameterIdByName(PS::Category category, const QString &name)
{
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    return table ? nameHash(*table).value(name, 0) : 0;
}

QList<int> PsGetParameterIdList(PS::Category category)
{
    QList<int> ids;
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    if (!table)
        return ids;
    for (int id = 0; id < table->size; ++id) {
        if (table->names[id])
            ids.append(id);
    }
    return ids;
}
