#pragma once

#include <QList>
#include <QString>

namespace kez::ted::gui {

// One kind of timbre a tone can play: the parameter-set category that holds
// it, its name as the tone's timbre-type text and the raw timbre-type value.
struct TimbreTypeEntry
{
    int psCategory;
    QString name;
    int timbreType;
};

// The timbre types in the order the editors list them; type 1 has no entry.
const QList<TimbreTypeEntry> &timbreTypeEntries();

// The entry whose name equals the text exactly; null when none does.
const TimbreTypeEntry *timbreTypeEntryByName(const QString &name);

} // namespace kez::ted::gui
