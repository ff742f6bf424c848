/*
 * Checks the forward tables that give a parameter's name for a category and an id. Fixed rows pin
 * names at the edges of tables and gaps, in both the QString and the Latin-1 form. Walks over the
 * tables then check spelling, uniqueness and the number of names in each category. An empty name
 * is the answer for a vacant id, an id outside the table and a number that is no category.
 */
#include "pscategoryinfo.h"
#include "psparametername.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kez::dman::sysex;

class TestPsParameterNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boundaries_data();
    void boundaries();
    void namesAreWellFormedAndUnique();
    void countsPerCategory();
    void nonCategoriesHaveNoNames_data();
    void nonCategoriesHaveNoNames();
};

void TestPsParameterNames::boundaries_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("system 0") << 0 << 0 << "SYSTEM_MODEL_NAME";
    // Expected names are compared letter by letter, so CURENT here and CURRNET in the next row
    // have to stay as they are in the table.
    QTest::newRow("system 18") << 0 << 18 << "SYSTEM_ONEWAY_CURENT_DATA_LENGTH";
    QTest::newRow("system 21") << 0 << 21 << "SYSTEM_HANDSHAKE_CURRNET_DATA_LENGTH";
    QTest::newRow("system 25") << 0 << 25 << "SYSTEM_PS_CATEGORY";
    QTest::newRow("system 40") << 0 << 40 << "SYSTEM_BULKSESSION_ENABLED";
    for (int id = 41; id <= 47; ++id)
        QTest::addRow("system %d", id) << 0 << id << "";
    QTest::newRow("system 48") << 0 << 48 << "SYSTEM_MEM_ADRS";
    QTest::newRow("system 59") << 0 << 59 << "SYSTEM_PARAMETER_BIT_PLACEMENT";
    QTest::newRow("system 60") << 0 << 60 << "SYSTEM_TARGET_BLOCK";
    QTest::newRow("system 62") << 0 << 62 << "SYSTEM_TARGET_ID";
    QTest::newRow("system 69") << 0 << 69 << "SYSTEM_UIM_EVENT_PARAM2";
    // One past the last id gives the same empty text as a vacant id, so callers cannot tell the
    // two apart by the name.
    QTest::newRow("system 70") << 0 << 70 << "";
    QTest::newRow("system -1") << 0 << -1 << "";
    QTest::newRow("patch 4") << 2 << 4 << "PATCH_SG_MASTER_LINE_SELECT";
    QTest::newRow("patch 5") << 2 << 5 << "";
    QTest::newRow("patch 50") << 2 << 50 << "";
    QTest::newRow("patch 103") << 2 << 103 << "";
    QTest::newRow("patch 104") << 2 << 104 << "PATCH_SG_PART_PART_ENABLE";
    QTest::newRow("patch 204") << 2 << 204 << "PATCH_ETC_MIDI_USBOUT";
    QTest::newRow("patch 205") << 2 << 205 << "";
    QTest::newRow("fxu 0") << 16 << 0 << "FXU_FXUREG";
    QTest::newRow("fxu 1") << 16 << 1 << "";
    QTest::newRow("lcd 1") << 48 << 1 << "LCDCONTROLLER_DMX_UPDATE";
    QTest::newRow("tone dsp 9") << 3 << 9 << "TONE_DSP_NAME";
    QTest::newRow("spec 82") << 42 << 82 << "SPEC_LOOPER_AUTOOVDB";
}

void TestPsParameterNames::boundaries()
{
    QFETCH(int, category);
    QFETCH(int, id);
    QTEST(PsGetParameterName(PS::Category(category), id), "name");
    // The Latin-1 accessor is turned into a QString so that the same expected text serves for both
    // forms.
    QTEST(QString(PsGetParameterNameLatin1(PS::Category(category), id)), "name");
}

void TestPsParameterNames::namesAreWellFormedAndUnique()
{
    QSet<QString> seen;
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        // Built anew for each category, as the name must begin with that category's own name in
        // capitals: for All the pattern is ^ALL_[A-Z0-9_]+$.
        const QRegularExpression pattern(
            QStringLiteral("^%1_[A-Z0-9_]+$").arg(info.name.toUpper()));
        for (int id = 0; id < PsGetParameterTableSize(info.category); ++id) {
            const QString name = PsGetParameterName(info.category, id);
            if (name.isEmpty())
                continue;
            QVERIFY2(pattern.match(name).hasMatch(), qPrintable(name));
            // The lower limit is reached by ALL_SIZE, which has exactly 8 characters.
            QVERIFY2(name.size() >= 8 && name.size() <= 56, qPrintable(name));
            // The set spans the categories, so a name may not be repeated in another category
            // either.
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
    }
    QCOMPARE(seen.size(), 667);
}

void TestPsParameterNames::countsPerCategory()
{
    // Category number to number of named ids; the counts add up to the 667 names expected above.
    const QHash<int, int> expected = {
        {0, 63}, {2, 106}, {3, 19}, {4, 25}, {5, 35}, {6, 23}, {7, 8}, {8, 35},
        {9, 103}, {10, 48}, {12, 34}, {13, 21}, {14, 16}, {15, 3}, {16, 1},
        {17, 6}, {18, 3}, {19, 9}, {31, 2}, {33, 2}, {34, 2}, {36, 3}, {37, 3},
        {38, 3}, {39, 3}, {40, 3}, {41, 3}, {42, 83}, {48, 2},
    };
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        int named = 0;
        for (int id = 0; id < PsGetParameterTableSize(info.category); ++id)
            named += PsGetParameterName(info.category, id).isEmpty() ? 0 : 1;
        // value() gives 0 for a category that is not listed, so a new category with names fails
        // here until it is added.
        QVERIFY2(named == expected.value(info.category), qPrintable(info.name));
    }
}

void TestPsParameterNames::nonCategoriesHaveNoNames_data()
{
    QTest::addColumn<int>("category");
    // Numbers from the gaps between categories, then 49 and -1 from outside them.
    for (int category : {1, 11, 20, 32, 35, 43, 47, 49, -1})
        QTest::addRow("%d", category) << category;
}

void TestPsParameterNames::nonCategoriesHaveNoNames()
{
    QFETCH(int, category);
    // Ids 0, 1 and 40 are named in System and 204 in Patch, so a look-up that strayed into another
    // category's table would show up as a name.
    for (int id : {-1, 0, 1, 40, 204})
        QVERIFY(PsGetParameterName(PS::Category(category), id).isEmpty());
}

QTEST_GUILESS_MAIN(TestPsParameterNames)
#include "tst_psparameternames.moc"
