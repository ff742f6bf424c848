/*
 * Holds the table that ties parameter-set category, name and raw timbre type together, with a
 * lookup by name. The list is built on the first call and never changes afterwards, so the
 * returned pointers stay valid while the program runs.
 */
#include "timbretypeentry.h"

#include "pstypes.h"

namespace kez::ted::gui {

const QList<TimbreTypeEntry> &timbreTypeEntries()
{
    namespace PS = dman::sysex::PS;
    static const QList<TimbreTypeEntry> entries = {
        {PS::Melody, QStringLiteral("Melody"), 0},     {PS::Drum, QStringLiteral("Drum"), 2},
        {PS::Drawbar, QStringLiteral("Drawbar"), 3},   {PS::LayerTone, QStringLiteral("LayerTone"), 4},
        {PS::Synth, QStringLiteral("Synth"), 5},       {PS::Sampling, QStringLiteral("Sampling"), 6},
    };
    return entries;
}

const TimbreTypeEntry *timbreTypeEntryByName(const QString &name)
{
    for (const TimbreTypeEntry &entry : timbreTypeEntries()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

} // namespace kez::ted::gui
