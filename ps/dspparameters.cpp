#include "dspparameters.h"

#include "dsptextlines_p.h"

namespace kez::ted::data {
namespace {

// Parses `line` into entry `index`, growing the list with empty entries up to
// it. A later line with the same index parses over the earlier one.
template <typename Entry>
void parseAt(QList<Entry> &entries, int index, const QString &line)
{
    while (entries.size() <= index)
        entries.append(Entry());
    entries[index].parse(line);
}

template <typename Entry>
void dropUnnamed(QList<Entry> &entries)
{
    entries.removeIf([](const Entry &entry) { return entry.name.isEmpty(); });
}

} // namespace

void DspParameters::load(const QString &path)
{
    params7.clear();
    params16.clear();
    forEachDspTextLine(path, [this](const QString &line) {
        // Two hexadecimal digits bound the index at 255.
        const int index = dspHexValue(line.mid(1, 2));
        if (index < 0)
            return;
        const QChar kind = line.front().toUpper();
        if (kind == QLatin1Char('S'))
            parseAt(params7, index, line);
        else if (kind == QLatin1Char('L'))
            parseAt(params16, index, line);
    });
    dropUnnamed(params7);
    dropUnnamed(params16);
}

} // namespace kez::ted::data
