#pragma once

#include <QFont>

#include <vector>

namespace kez::ted::gui {

// One table per font and resolution, for text measurements that every widget
// of the GUI thread shares. QFont's equality leaves out the resolution, which
// the measurements depend on, so both make the key.
template <typename Table>
class FontKeyedTables
{
public:
    Table &of(const QFont &font, qreal dpi)
    {
        // A page uses a handful of fonts: a straight search is the quickest.
        for (Entry &entry : m_entries) {
            if (entry.dpi == dpi && entry.font == font)
                return entry.table;
        }
        m_entries.push_back(Entry{font, dpi, Table{}});
        return m_entries.back().table;
    }

private:
    struct Entry
    {
        QFont font;
        qreal dpi;
        Table table;
    };

    std::vector<Entry> m_entries;
};

} // namespace kez::ted::gui
