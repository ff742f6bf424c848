/*
 * Measures turning a category's value map into a blob and back. categories() makes one row for
 * each category whose placement table is not empty, and randomSet() fills a map from that same
 * table, so the rows and the data follow the tables without a list kept here. The maps and the
 * blob to decode are made before the measured blocks.
 */
#include "psbitplacement.h"
#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psparameterpath.h"
#include "psresources.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kez::dman::sysex;
using namespace kez::ted::data;

namespace {

// A whole set of the category with random values inside each parameter's range.
PsValueMap randomSet(PS::Category category)
{
    // The fixed seed draws the same values in each run, which keeps timings comparable.
    QRandomGenerator random(42);
    PsValueMap values;
    for (const PsBitPlaceField &field : psBitPlacementTable(category)) {
        const PsParameterAttrib &record = PsGetParameterAttrib(category, parameterIdOfKey(category, field.key));
        // Counted in 64 bits because a full 32-bit range has 2^32 values, which would wrap to 0.
        // The upper bound of bounded() is excluded, hence the + 1: a range of 0 to 127 gives a
        // span of 128 and draws 0 to 127.
        const quint64 span = quint64(record.max) - record.min + 1;
        values.insert(field.key, record.min + uint(random.bounded(quint64(0), span)));
    }
    return values;
}

} // namespace

// Encoding and decoding of whole sets, for every category with a placement table.
// Drum (1,934 values in a 2,830-byte blob) is the largest.
class BenchPsBlob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initPsResources(); }

    void encode_data() { categories(); }
    void encode()
    {
        QFETCH(int, category);
        const PS::Category c = PS::Category(category);
        const PsValueMap values = randomSet(c);
        const int alignment = psBlobAlignment(c);
        encodePsBlob(c, values, alignment); // reads the table once
        QByteArray blob;
        QBENCHMARK {
            blob = encodePsBlob(c, values, alignment);
        }
        QVERIFY(!blob.isEmpty());
    }

    void decode_data() { categories(); }
    void decode()
    {
        QFETCH(int, category);
        const PS::Category c = PS::Category(category);
        const QByteArray blob = encodePsBlob(c, randomSet(c), psBlobAlignment(c));
        PsValueMap values;
        QBENCHMARK {
            values = decodePsBlob(c, blob);
        }
        QVERIFY(!values.isEmpty());
    }

private:
    static void categories()
    {
        QTest::addColumn<int>("category");
        for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
            if (!psBitPlacementTable(info.category).isEmpty())
                QTest::addRow("%s", qPrintable(info.name)) << int(info.category);
        }
    }
};

QTEST_GUILESS_MAIN(BenchPsBlob)
#include "bench_psblob.moc"
