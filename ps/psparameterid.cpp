#include "psparameterid.h"

#include "pstables_p.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <mutex>

using namespace kez::dman::sysex;

namespace {

// The names of one category and their ids. The hash is keyed by views into
// the list's texts, so that a look-up needs no text of its own.
struct NameIndex
{
    QStringList names;
    QHash<QStringView, int> ids;
};

NameIndex buildNameIndex(const detail::PsCategoryTable &table)
{
    NameIndex index;
    QList<int> ids;
    for (int id = 0; id < table.size; ++id) {
        if (table.names[id]) {
            index.names.append(QString::fromLatin1(table.names[id]));
            ids.append(id);
        }
    }
    for (qsizetype i = 0; i < ids.size(); ++i)
        index.ids.insert(QStringView(index.names.at(i)), ids.at(i));
    return index;
}

// One index per category, each built once on its first look-up; safe from any thread.
const NameIndex &nameIndex(const detail::PsCategoryTable &table)
{
    constexpr int Count = PS::None;
    static std::array<std::once_flag, Count> built;
    static std::array<NameIndex, Count> indexes;
    std::call_once(built[table.category], [&] { indexes[table.category] = buildNameIndex(table); });
    return indexes[table.category];
}

} // namespace

int PsGetParameterIdByName(PS::Category category, QStringView name)
{
    const detail::PsCategoryTable *table = detail::psCategoryTable(category);
    return table ? nameIndex(*table).ids.value(name, 0) : 0;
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
