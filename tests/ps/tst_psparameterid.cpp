/*
 * Checks the way from a parameter name back to its id, and the lists of the ids in use. The
 * expected results come mostly from the forward tables: each non-empty name must lead back to its
 * id, and each list must hold the named ids in rising order. Fixed rows add the gaps in the tables
 * and look-ups that must find nothing. The test with several threads has to stay first, since it
 * needs the name hash of Spec to be unbuilt.
 */
#include "pscategoryinfo.h"
#include "psparameterid.h"
#include "psparametername.h"

#include <QThread>
#include <QTest>

#include <atomic>
#include <memory>
#include <vector>

using namespace kez::dman::sysex;

class TestPsParameterId : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first, while no name hash has been built yet.
    void firstLookUpsFromSeveralThreads();
    void allNamesRoundTrip();
    void idListsHoldTheNamedIds();
    void idListShapes_data();
    void idListShapes();
    void samplingEnvelopeFilter();
    void lookUp_data();
    void lookUp();
};

void TestPsParameterId::allNamesRoundTrip()
{
    int pairs = 0;
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        for (int id = 0; id < PsGetParameterTableSize(info.category); ++id) {
            const QString name = PsGetParameterName(info.category, id);
            if (name.isEmpty())
                continue;
            ++pairs;
            // Names are looked up within their category, so the pair of category and name has to
            // lead back to this very id.
            QCOMPARE(PsGetParameterIdByName(info.category, name), id);
        }
    }
    QCOMPARE(pairs, 667);
}

void TestPsParameterId::idListsHoldTheNamedIds()
{
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        QList<int> named;
        for (int id = 0; id < PsGetParameterTableSize(info.category); ++id) {
            if (!PsGetParameterName(info.category, id).isEmpty())
                named.append(id);
        }
        // QList compares element by element, so the order counts as well as the contents.
        QCOMPARE(PsGetParameterIdList(info.category), named);
    }
}

void TestPsParameterId::idListShapes_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("probes"); // pairs of (position, id); position -1 is the last
    // Ids 41 to 47 have no name, so 63 of the 70 ids remain and position 41 already holds id 48.
    QTest::newRow("system") << 0 << 63 << QList<int>{40, 40, 41, 48, -1, 69};
    // Ids 5 to 103 are vacant: position 4 holds id 4 and position 5 jumps to id 104.
    QTest::newRow("patch") << 2 << 106 << QList<int>{4, 4, 5, 104, -1, 204};
    QTest::newRow("fxu") << 16 << 1 << QList<int>{0, 0};
    QTest::newRow("lcd") << 48 << 2 << QList<int>{0, 0, 1, 1};
    for (int category : {1, 11, 49, -1})
        QTest::addRow("none %d", category) << category << 0 << QList<int>{};
}

void TestPsParameterId::idListShapes()
{
    QFETCH(int, category);
    QFETCH(QList<int>, probes);
    const QList<int> ids = PsGetParameterIdList(PS::Category(category));
    // A failed comparison leaves the function here, before the probes below could reach past the
    // end of a list that is too short.
    QTEST(int(ids.size()), "count");
    for (int i = 0; i + 1 < probes.size(); i += 2)
        QCOMPARE(probes[i] < 0 ? ids.last() : ids.at(probes[i]), probes[i + 1]);
}

void TestPsParameterId::samplingEnvelopeFilter()
{
    QList<int> envelope;
    for (int id : PsGetParameterIdList(PS::Sampling)) {
        const QString name = PsGetParameterName(PS::Sampling, id);
        if (name.contains("SAMPLING_SPLIT_AMP_ENVELOPE_") || name.contains("SAMPLING_SPLIT_PITCH_ENVELOPE_"))
            envelope.append(id);
    }
    QList<int> expected;
    // The two name filters together must select the 14 consecutive ids 9 to 22 and nothing else.
    for (int id = 9; id <= 22; ++id)
        expected.append(id);
    QCOMPARE(envelope, expected);
}

void TestPsParameterId::lookUp_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::newRow("stepseqchain size") << 39 << "STEPSEQCHAIN_SIZE" << 2;
    QTest::newRow("system ps category") << 0 << "SYSTEM_PS_CATEGORY" << 25;
    QTest::newRow("system target id") << 0 << "SYSTEM_TARGET_ID" << 62;
    QTest::newRow("patch line select") << 2 << "PATCH_SG_MASTER_LINE_SELECT" << 4;
    QTest::newRow("patch part enable") << 2 << "PATCH_SG_PART_PART_ENABLE" << 104;
    // A name that is not found also gives 0, so a result of 0 does not tell a miss from the
    // parameter at id 0.
    QTest::newRow("system model name") << 0 << "SYSTEM_MODEL_NAME" << 0;
    // The name exists, but in category 39; a look-up must not reach into other categories.
    QTest::newRow("other category") << 3 << "STEPSEQCHAIN_SIZE" << 0;
    // Names match exactly: case is not folded, and in the next two rows blanks are not trimmed.
    QTest::newRow("lower case") << 0 << "system_ps_category" << 0;
    QTest::newRow("leading blank") << 0 << " SYSTEM_PS_CATEGORY" << 0;
    QTest::newRow("trailing blank") << 0 << "SYSTEM_PS_CATEGORY " << 0;
    QTest::newRow("empty") << 0 << "" << 0;
    QTest::newRow("non-ascii") << 9 << QString::fromUtf8("SYNTH_OSC_ONOFF\u00e9") << 0;
    QTest::newRow("very long") << 9 << QString(100000, QLatin1Char('S')) << 0;
    for (int category : {1, 11, 20, 49, -1, 1000})
        QTest::addRow("no category %d", category) << category << "SYSTEM_PS_CATEGORY" << 0;
}

void TestPsParameterId::lookUp()
{
    QFETCH(int, category);
    QFETCH(QString, name);
    QTEST(PsGetParameterIdByName(PS::Category(category), name), "id");
}

void TestPsParameterId::firstLookUpsFromSeveralThreads()
{
    // Spec's hash is built by whichever thread comes first; all must see it whole.
    // The list and the names come from the forward tables and build no hash.
    const QList<int> ids = PsGetParameterIdList(PS::Spec);
    constexpr int Threads = 8;
    std::atomic<int> mismatches{0};
    // Holds the threads back until all are started, so that their first look-ups fall as close
    // together as possible.
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back(QThread::create([&] {
            while (!go.load())
                QThread::yieldCurrentThread();
            for (int id : ids) {
                // The threads only count, because the QTest macros report by returning from the
                // function they stand in, which here would be the lambda.
                if (PsGetParameterIdByName(PS::Spec, PsGetParameterName(PS::Spec, id)) != id)
                    ++mismatches;
            }
        }));
        threads.back()->start();
    }
    go = true;
    // The lambda refers to local variables, so a thread must have ended before they go. The limit
    // of 30 seconds turns a deadlock into a failure.
    for (auto &thread : threads)
        QVERIFY(thread->wait(30000));
    QCOMPARE(mismatches.load(), 0);
}

QTEST_GUILESS_MAIN(TestPsParameterId)
#include "tst_psparameterid.moc"
