#pragma once

// The shown coarse and fine of a stored 16-bit pitch, as every editor with a
// coarse and fine pair over one value shows it: a QTest data table; and the
// pairs within -63..+63 that store their own sum.

#include <QString>
#include <QTest>

namespace timbretest {

// Columns "stored" (the text in the set), "coarse" and "fine" (as shown).
inline void addCoarseFinePairLoadRows()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("coarse");
    QTest::addColumn<QString>("fine");
    struct Row
    {
        const char *stored;
        const char *coarse;
        const char *fine;
    };
    const Row rows[] = {
            {"0", "0", "0"},        {"256", "0", "256"},     {"257", "1", "-255"},     {"511", "1", "-1"},
            {"32767", "63", "511"}, {"32768", "-63", "-512"}, {"33024", "-63", "-256"}, {"65535", "0", "-1"},
            {"x", "0", "0"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.stored) << QString::fromLatin1(row.stored) << QString::fromLatin1(row.coarse)
                                  << QString::fromLatin1(row.fine);
}

// A pair of raw fader positions (coarse centred on 64, fine on 512) and the
// text it stores.
struct CoarseFinePairStoreRow
{
    const char *name;
    quint64 coarse;
    quint64 fine;
    const char *stored;
};

inline constexpr CoarseFinePairStoreRow kCoarseFinePairStoreRows[] = {
        {"-63, -512", 1, 0, "32768"},
        {"+63, +511", 127, 1023, "32767"},
        {"0, +300", 64, 812, "300"},
};

} // namespace timbretest
