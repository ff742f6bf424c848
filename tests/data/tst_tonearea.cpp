/*
 * Checks the mapping between tone numbers and category/position pairs in both directions, through
 * the keyboard info objects and directly by table folder. Most tests compare fixed expectations
 * row by row; the damaged and missing folders show what lookups return when a table is malformed
 * or absent. The threaded test depends on running before any other test function has caused a
 * table to load.
 */
#include "dataresources.h"
#include "keyboardinfo.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "tonearea.h"
#include "tonedatacategories.h"

#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <thread>

using namespace kez::dman::data;

class TestToneArea : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first, while no folder has been loaded yet.
    void lookupsWhileAnotherFolderLoads();
    // Qt Test runs this before the first test function, wherever it is declared. It must not load
    // a tone folder, or the threaded test would no longer meet a first load.
    void initTestCase();

    void q60Lookups_data();
    void q60Lookups();
    void toneNumbers_data();
    void toneNumbers();
    void bothRevisionRangesShareTheTable();
    void q70Table();
    void psNumber();
    void damagedTable_data();
    void damagedTable();
    void missingTable();
};

// Loads the Q60 table up front, then lets two threads read it while the loader thread and the main
// thread both ask for Q70 tones. Nothing loads the Q70 table explicitly, so a first lookup has to
// do it.
void TestToneArea::lookupsWhileAnotherFolderLoads()
{
    initDataResources();
    const KeyboardInfo *q60 = Mxq60Info::instance();
    const KeyboardInfo *q70 = Mxq70Info::instance();
    loadToneArea(q60->modelCode());

    std::atomic<bool> loaded{false};
    // Threads only count mismatches; the one QCOMPARE runs on the main thread after all of them
    // have ended.
    std::atomic<int> wrong{0};
    auto lookUp = [&] {
        // The body runs at least once, even if the loader finishes before this thread starts.
        do {
            for (int tone = 600; tone < 950; ++tone) {
                if (tone >= 629 && tone <= 728 && q60->toneCategory(tone) != 9)
                    ++wrong;
                // Repeated for each tone, so lookups by position race with the load as well as
                // lookups by tone number.
                if (q60->toneNumber(5, 499) != 938)
                    ++wrong;
            }
        } while (!loaded.load());
    };
    std::thread first(lookUp);
    std::thread second(lookUp);
    std::thread loader([&] {
        // Both the loader and a racing reader of the new folder see it complete.
        if (q70->toneCategory(427) != 10)
            ++wrong;
        loaded = true;
    });
    if (q70->toneNumber(10, 10) != 427)
        ++wrong;
    // All three threads are joined before the check: a QCOMPARE that returned early would destroy
    // joinable threads, which terminates the program, and the lambdas use locals by reference.
    loader.join();
    first.join();
    second.join();
    QCOMPARE(wrong.load(), 0);
}

void TestToneArea::initTestCase()
{
    initDataResources();
}

void TestToneArea::q60Lookups_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");

    QTest::newRow("first preset") << 0 << 9 << 0;
    // Positions count within the category, not from the first user tone: 629 is position 100, so
    // 728 is 100 + 99 = 199.
    QTest::newRow("first user synth") << 629 << 9 << 100;
    QTest::newRow("last user synth") << 728 << 9 << 199;
    QTest::newRow("first user layer") << 729 << 8 << 50;
    QTest::newRow("last user drawbar") << 828 << 7 << 99;
    QTest::newRow("preset drum") << 540 << 6 << 0;
    QTest::newRow("first user drum") << 909 << 6 << 20;
    QTest::newRow("melody after drums") << 560 << 5 << 340;
    QTest::newRow("first user melody") << 829 << 5 << 400;
    // The melody numbers are not one run. 829 is position 400, but 919 is 480 rather than 490,
    // because drum numbers starting at 909 lie in between.
    QTest::newRow("melody after user drums") << 919 << 5 << 480;
    QTest::newRow("last user melody") << 938 << 5 << 499;
    // Category 0 means that the tone belongs to no list. Index 0 alone does not say so, since tone
    // 0 has it as a valid position.
    QTest::newRow("fixed tone") << 626 << 0 << 0;
    QTest::newRow("beyond") << 939 << 0 << 0;
    QTest::newRow("negative") << -1 << 0 << 0;
}

void TestToneArea::q60Lookups()
{
    QFETCH(int, tone);
    QFETCH(int, category);
    QFETCH(int, index);
    const KeyboardInfo *q60 = Mxq60Info::instance();
    QCOMPARE(q60->toneCategory(tone), category);
    QCOMPARE(q60->toneIndex(tone), index);
    // Only a listed tone can make the round trip back to its number.
    if (category != 0)
        QCOMPARE(q60->toneNumber(category, index), tone);
}

void TestToneArea::toneNumbers_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("tone");

    QTest::newRow("melody 400") << 5 << 400 << 829;
    QTest::newRow("melody 499") << 5 << 499 << 938;
    QTest::newRow("drum 0") << 6 << 0 << 540;
    // 499 is the last melody position, so 500 is the first one answered with -1.
    QTest::newRow("past the melody list") << 5 << 500 << -1;
    QTest::newRow("negative position") << 6 << -1 << -1;
    // Category 10 exists in the Q70 table but not in this one.
    QTest::newRow("kind not listed") << 10 << 0 << -1;
}

void TestToneArea::toneNumbers()
{
    QFETCH(int, category);
    QFETCH(int, position);
    QFETCH(int, tone);
    QCOMPARE(Mxq60Info::instance()->toneNumber(category, position), tone);
}

void TestToneArea::bothRevisionRangesShareTheTable()
{
    QCOMPARE(Mxq60Info2::instance()->toneCategory(909), 6);
    QCOMPARE(Mxq60Info2::instance()->toneNumber(5, 400), 829);
}

void TestToneArea::q70Table()
{
    const KeyboardInfo *q70 = Mxq70Info2::instance();
    QCOMPARE(q70->toneCategory(427), 10);
    QCOMPARE(q70->toneIndex(427), 10);
    // The same number means different things per model: 629 is position 0 of category 10 here, but
    // position 100 of category 9 on the Q60.
    QCOMPARE(q70->toneNumber(10, 0), 629);
    QCOMPARE(q70->toneNumber(5, 300), 529);
    QCOMPARE(q70->toneNumber(6, 29), 648);
    QCOMPARE(q70->toneCategory(729), 0); // no layer tones on this model
}

void TestToneArea::psNumber()
{
    const KeyboardInfo *q60 = Mxq60Info::instance();
    // With 3 as the last argument the position is turned into a tone number, 400 to 829; with 5 it
    // comes back unchanged.
    QCOMPARE(q60->psNumber(MelodyDataCategory::instance(), 400, 3), 829);
    QCOMPARE(q60->psNumber(MelodyDataCategory::instance(), 400, 5), 400);
    QCOMPARE(q60->psNumber(SynthDataCategory::instance(), 100, 3), 629);
    // Without a category there is no list to search, so the position is returned as given, even
    // with 3.
    QCOMPARE(q60->psNumber(nullptr, 7, 3), 7);
}

void TestToneArea::damagedTable_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");

    QTest::newRow("first number") << 5 << 9 << 0;
    QTest::newRow("non-number reads 0") << 0 << 9 << 1;
    // An empty part takes up no position: 5, 0 and 7 get 0, 1 and 2.
    QTest::newRow("empty part dropped") << 7 << 9 << 2;
    QTest::newRow("later line of the kind") << 8 << 9 << 0;
    QTest::newRow("unknown kind") << 900 << 49 << 0;
    QTest::newRow("before a NUL") << 4 << 5 << 1;
    // Reading stops at the NUL, so 99 counts as not listed while 4 before it is found.
    QTest::newRow("after a NUL") << 99 << 0 << 0;
    QTest::newRow("last line without line end") << -3 << 7 << 1;
}

// Tables are internal resources, yet read defensively.
void TestToneArea::damagedTable()
{
    QFETCH(int, tone);
    QFETCH(int, category);
    QFETCH(int, index);
    const QString folder = QStringLiteral("tonetables/damaged");
    QCOMPARE(toneAreaCategory(folder, tone), category);
    QCOMPARE(toneAreaIndex(folder, tone), index);

    // A later line of a kind replaces its list; short lines add nothing.
    QCOMPARE(toneAreaNumber(folder, 9, 0), 8);
    // The replacing line holds only 8, so position 1 is gone. Tones 5, 0 and 7 still report the
    // category and index they got from the earlier line.
    QCOMPARE(toneAreaNumber(folder, 9, 1), -1);
    QCOMPARE(toneAreaNumber(folder, 6, 0), -1);
    QCOMPARE(toneAreaNumber(folder, 8, 0), -1);
    QCOMPARE(toneAreaNumber(folder, 49, 0), 900);
}

void TestToneArea::missingTable()
{
    const QString folder = QStringLiteral("tonetables/none");
    // Loading a folder without a table has to return normally and leave lookups with their "not
    // found" results: 0, 0 and -1.
    loadToneArea(folder);
    QCOMPARE(toneAreaCategory(folder, 5), 0);
    QCOMPARE(toneAreaIndex(folder, 5), 0);
    QCOMPARE(toneAreaNumber(folder, 9, 0), -1);
}

QTEST_MAIN(TestToneArea)
#include "tst_tonearea.moc"
