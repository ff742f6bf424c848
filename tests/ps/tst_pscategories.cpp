/*
 * Checks the category records: lookup by number and by name, the fallback for numbers without a
 * record, the names of the memory types and the resource paths of the placement tables. Records
 * are compared by address as well as by content, since callers get a reference to one shared
 * object. The first slot calls the lookups from several threads at once and has to stay first to
 * catch the initial build.
 */
#include "pscategoryinfo.h"

#include <QTest>

#include <thread>
#include <vector>

using namespace kez::dman::sysex;

class TestPsCategories : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first, so the records are built here for the first time.
    void firstUseFromManyThreads();
    void categoryRecord_data();
    void categoryRecord();
    void nonCategoriesGiveFallback_data();
    void nonCategoriesGiveFallback();
    void allCategoryInfos();
    void categoryByName_data();
    void categoryByName();
    void memTypeName_data();
    void memTypeName();
    void bitPlacePath_data();
    void bitPlacePath();
};

void TestPsCategories::firstUseFromManyThreads()
{
    constexpr int ThreadCount = 8;
    // Addresses instead of copies, so the test can tell one shared record from several equal ones.
    std::vector<const PsCategoryInfo *> seen(ThreadCount);
    std::vector<PS::Category> byName(ThreadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < ThreadCount; ++i) {
        // i is captured by value because the loop changes it while the threads run; the vectors
        // are captured by reference and each thread writes its own element.
        threads.emplace_back([&, i] {
            seen[i] = &PsGetCategoryInfo(PS::Tone);
            byName[i] = PsGetCategoryByName(QStringLiteral("synth"));
            // The result is dropped: the call just adds a third way into the records during the
            // first use.
            PsGetAllCategoryInfos();
        });
    }
    // All threads must have finished before their results are read, and before a failing QCOMPARE
    // can leave the slot.
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < ThreadCount; ++i) {
        QCOMPARE(seen[i], seen[0]);
        QCOMPARE(byName[i], PS::Synth);
    }
    QCOMPARE(seen[0]->name, QStringLiteral("Tone"));
}

void TestPsCategories::categoryRecord_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("other");

    struct Row { int category; const char *name; int preset, user, store, other; };
    // Category number, name, then the preset, user, store and other counts. The numbers have gaps,
    // which nonCategoriesGiveFallback_data() draws on, and the 29 rows match the size expected in
    // allCategoryInfos().
    const Row rows[] = {
        {0, "System", 0, 1, 0, 0},       {2, "Patch", 100, 1, 100, 1},
        {3, "Tone", 626, 3, 310, 9},     {4, "Piano", 0, 0, 0, 0},
        {5, "Melody", 450, 1, 100, 5},   {6, "Drum", 21, 1, 10, 1},
        {7, "Drawbar", 50, 2, 50, 1},    {8, "LayerTone", 50, 1, 50, 1},
        {9, "Synth", 100, 1, 100, 1},    {10, "Sampling", 0, 0, 0, 0},
        {12, "Split", 750, 0, 0, 0},     {13, "Inst", 420, 0, 0, 0},
        {14, "WaveParam", 1520, 0, 0, 0}, {15, "WaveData", 1520, 0, 0, 0},
        {16, "Fxu", 2, 1, 0, 0},         {17, "Keyscanner", 6, 1, 0, 0},
        {18, "ScaleTune", 17, 2, 0, 2},  {19, "Dsp", 100, 1, 100, 1},
        {31, "All", 0, 0, 7, 0},         {33, "Sequence", 0, 0, 5, 0},
        {34, "Registration", 0, 0, 0, 0}, {36, "Rhythm", 0, 0, 0, 0},
        {37, "MusicPreset", 0, 0, 0, 0}, {38, "StepSeq", 100, 0, 100, 0},
        {39, "StepSeqChain", 0, 0, 100, 0}, {40, "ArpeggioDir", 100, 0, 100, 0},
        {41, "PhraseDir", 100, 0, 100, 0}, {42, "Spec", 1, 1, 0, 1},
        {48, "LcdController", 0, 1, 0, 0},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.category << QString::fromLatin1(row.name) << row.preset
                                << row.user << row.store << row.other;
}

void TestPsCategories::categoryRecord()
{
    QFETCH(int, category);
    QFETCH(QString, name);
    const PsCategoryInfo &info = PsGetCategoryInfo(PS::Category(category));
    QCOMPARE(int(info.category), category);
    QCOMPARE(info.name, name);
    QTEST(info.presetCount, "preset");
    QTEST(info.userCount, "user");
    QTEST(info.storeCount, "store");
    QTEST(info.otherCount, "other");
    QVERIFY(info.attribs);
    // attribs must point at the very object that PsGetParameterAttrib() returns for id 0.
    QCOMPARE(info.attribs, &PsGetParameterAttrib(PS::Category(category), 0));
    // A repeated lookup gives the same object, so a caller may compare records by address.
    QCOMPARE(&PsGetCategoryInfo(PS::Category(category)), &info);
    // Names are matched without regard to case, so both spellings lead back to the number.
    QCOMPARE(PsGetCategoryByName(name.toUpper()), PS::Category(category));
    QCOMPARE(PsGetCategoryByName(name.toLower()), PS::Category(category));
}

void TestPsCategories::nonCategoriesGiveFallback_data()
{
    QTest::addColumn<int>("category");
    // Includes both edges of several gaps, such as 20 and 30 or 43 and 47, and numbers outside the
    // range on either side.
    for (int category : {1, 11, 20, 30, 32, 35, 43, 47, 49, 200, -1})
        QTest::addRow("%d", category) << category;
}

void TestPsCategories::nonCategoriesGiveFallback()
{
    QFETCH(int, category);
    const PsCategoryInfo &info = PsGetCategoryInfo(PS::Category(category));
    // Numbers without a record share one fallback object, here reached through category 1.
    QCOMPARE(&info, &PsGetCategoryInfo(PS::Category(1)));
    // The fallback's category reads 0, the same as System's, so that field cannot tell the two
    // apart; the empty name and the null attribs can.
    QCOMPARE(int(info.category), 0);
    QVERIFY(info.name.isEmpty());
    QCOMPARE(info.totalCount(), 0);
    QVERIFY(!info.attribs);
}

void TestPsCategories::allCategoryInfos()
{
    const QList<PsCategoryInfo> all = PsGetAllCategoryInfos();
    QCOMPARE(all.size(), 29);
    QCOMPARE(all.first().name, QStringLiteral("System"));
    QCOMPARE(all.last().name, QStringLiteral("LcdController"));
    // Strictly ascending by category number, which also rules out duplicates.
    for (int i = 1; i < all.size(); ++i)
        QVERIFY(all[i - 1].category < all[i].category);
    // The sum of the four counts: 626 + 3 + 310 + 9 = 948.
    QCOMPARE(PsGetCategoryInfo(PS::Tone).totalCount(), 948);
}

void TestPsCategories::categoryByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("category");
    QTest::newRow("lower case") << "layertone" << 8;
    QTest::newRow("mixed case") << "Tone" << 3;
    QTest::newRow("upper case") << "LCDCONTROLLER" << 48;
    // Case is ignored but blanks are not. A name that matches no record, be it empty or null,
    // gives 49.
    QTest::newRow("blank inside") << "Layer Tone" << 49;
    QTest::newRow("padded") << " TONE" << 49;
    QTest::newRow("empty") << "" << 49;
    QTest::newRow("null") << QString() << 49;
    QTest::newRow("unknown") << "PIANOS" << 49;
}

void TestPsCategories::categoryByName()
{
    QFETCH(QString, name);
    QFETCH(int, category);
    QCOMPARE(int(PsGetCategoryByName(name)), category);
}

void TestPsCategories::memTypeName_data()
{
    QTest::addColumn<int>("memType");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "User";
    QTest::newRow("1") << 1 << "Preset";
    QTest::newRow("2") << 2 << "Store";
    QTest::newRow("3") << 3 << "Reset";
    // A number outside 0 to 3 gives a fixed error text instead of an empty string.
    QTest::newRow("-1") << -1 << "##ERROR##";
    QTest::newRow("4") << 4 << "##ERROR##";
}

void TestPsCategories::memTypeName()
{
    QFETCH(int, memType);
    QTEST(PsGetMemTypeName(PS::MemType(memType)), "name");
}

void TestPsCategories::bitPlacePath_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("path");
    QTest::newRow("patch") << 2 << ":/bitplace/patch.csv";
    QTest::newRow("layertone") << 8 << ":/bitplace/layertone.csv";
    // The path is built from the record's name in lower case, whether or not such a resource
    // exists. A caller therefore cannot take a non-empty path as proof of a table.
    QTest::newRow("absent resource") << 48 << ":/bitplace/lcdcontroller.csv";
    // A number without a record has no name to build from, so the path stays empty.
    QTest::newRow("none") << 49 << "";
    QTest::newRow("gap") << 11 << "";
}

void TestPsCategories::bitPlacePath()
{
    QFETCH(int, category);
    QTEST(PsGetBitPlacePath(PS::Category(category)), "path");
}

QTEST_GUILESS_MAIN(TestPsCategories)
#include "tst_pscategories.moc"
