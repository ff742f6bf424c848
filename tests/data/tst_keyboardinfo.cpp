/*
 * Pins down the values of four keyboard descriptions, q60 and q70 with two revision ranges each,
 * and the look-ups built on them: model by name and revision, label and index by area, category by
 * pointer or number. Expected values stand in data tables whose model column picks the description
 * under test. The descriptions are shared instances and are compared by address. The current model
 * is state that outlives a test, so cleanup() sets it back to null after each one.
 */
#include "datacategories.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "tonedatacategories.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <numeric>

using namespace kez::dman::data;

// Test data columns travel through Qt's meta-type system, so addColumn and QFETCH need this
// pointer type declared.
Q_DECLARE_METATYPE(const KeyboardInfo *)

namespace {

// Reduces rows to their key names, so that a failed comparison of order or content can be reported
// in readable strings.
QStringList keyNames(const QList<CategoryAreaRange> &rows)
{
    QStringList names;
    for (const CategoryAreaRange &row : rows)
        names.append(row.category->keyName());
    return names;
}

} // namespace

class TestKeyboardInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void registry();
    void find_data();
    void find();
    void modelValues_data();
    void modelValues();
    void areaNames_data();
    void areaNames();
    void melodyToneIndex_data();
    void melodyToneIndex();
    void melodyTemplates_data();
    void melodyTemplates();
    void categoryTables_data();
    void categoryTables();
    void absentCategory();
    void sizeLimits();
    void transferOrder();
    void groupBoxSheets();
    void currentModel();
};

void TestKeyboardInfo::initTestCase()
{
    initDataResources();
}

// Runs after each test function and each data row. currentModel() relies on it when it expects to
// start with no model set.
void TestKeyboardInfo::cleanup()
{
    setCurrentKeyboardInfo(nullptr);
}

void TestKeyboardInfo::registry()
{
    const QList<const KeyboardInfo *> list = KeyboardInfo::supportedList();
    // Just the two q60 descriptions are registered. The q70 ones exist and are tested below
    // through their instances, but no look-up returns them. The extra parentheses keep the commas
    // in the braces from splitting the macro's arguments.
    QCOMPARE(list, (QList<const KeyboardInfo *>{Mxq60Info::instance(), Mxq60Info2::instance()}));
    QCOMPARE(KeyboardInfo::firstSupportedInfo(), Mxq60Info::instance());
    // The second q60 description derives from the first, so the cast succeeds in this direction
    // only. Code that asks for Mxq60Info gets both revision ranges.
    QVERIFY(qobject_cast<const Mxq60Info *>(Mxq60Info2::instance()));
    QVERIFY(!qobject_cast<const Mxq60Info2 *>(Mxq60Info::instance()));
}

void TestKeyboardInfo::find_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("revision");
    QTest::addColumn<const KeyboardInfo *>("expected");

    // Qt Test compares the type of each value with the type of its column. A bare nullptr or a
    // pointer to a derived class would not match, hence this variable and the casts in the rows.
    const KeyboardInfo *none = nullptr;
    QTest::newRow("first revision") << "QZ-N5" << 1u << static_cast<const KeyboardInfo *>(Mxq60Info::instance());
    // Ranges include both ends: 24743 still belongs to the first description and 24744 to the
    // second. Revision 0 and 100000 fall outside and give null, not the nearest model.
    QTest::newRow("last of first range") << "QZ-N5" << 24743u << static_cast<const KeyboardInfo *>(Mxq60Info::instance());
    QTest::newRow("first of second range") << "QZ-N5" << 24744u << static_cast<const KeyboardInfo *>(Mxq60Info2::instance());
    QTest::newRow("last of second range") << "QZ-N5" << 99999u << static_cast<const KeyboardInfo *>(Mxq60Info2::instance());
    QTest::newRow("beyond every range") << "QZ-N5" << 100000u << none;
    QTest::newRow("revision 0") << "QZ-N5" << 0u << none;
    QTest::newRow("blanks trimmed") << " QZ-N5 " << 24743u << static_cast<const KeyboardInfo *>(Mxq60Info::instance());
    // The keyboard's own name is padded with blanks to eight characters, five plus three here, so
    // the look-up has to trim before comparing.
    QTest::newRow("as reported") << "QZ-N5   " << 30000u << static_cast<const KeyboardInfo *>(Mxq60Info2::instance());
    QTest::newRow("unregistered model") << "QZ-N7" << 1u << none;
    // Part of a name doesn't match, nor does another case.
    QTest::newRow("unknown name") << "QZ-N" << 1u << none;
    QTest::newRow("case differs") << "qz-n5" << 1u << none;
    QTest::newRow("empty") << "" << 1u << none;
}

void TestKeyboardInfo::find()
{
    QFETCH(QString, name);
    QFETCH(uint, revision);
    QFETCH(const KeyboardInfo *, expected);
    QCOMPARE(KeyboardInfo::find(name, revision), expected);
    // Leaving out the revision must give the same answer as revision 1, which means the oldest
    // description of a model.
    if (revision == 1)
        QCOMPARE(KeyboardInfo::find(name), expected);
}

void TestKeyboardInfo::modelValues_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<QString>("modelId");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<uint>("firstRevision");
    QTest::addColumn<uint>("lastRevision");
    // hasUimControl, hasZoneMidi, hasExtraControllerDestinations,
    // hasExtendedMultiFunctionKeys as 0/1 digits
    QTest::addColumn<QString>("features");
    QTest::addColumn<int>("drumOffset");
    QTest::addColumn<int>("blockCount");
    QTest::addColumn<int>("blockTotal");
    QTest::addColumn<int>("phraseFileLimit");

    // The terms stand for 1 + 50 + 1 + 1 + 1 + 1 = 55 blocks, the count expected in the q70 rows,
    // and add up to 3714852.
    const int q70Total = 167932 + 50 * 65532 + 131068 + 65532 + 8188 + 65532;
    QTest::newRow("q60") << static_cast<const KeyboardInfo *>(Mxq60Info::instance())
                         << "QZ-N5   " << "q60" << "q60" << 1u << 24743u << "0000" << 280 << 7
                         << 7 * 131068 << 8192;
    // Both q60 ranges share model id and code, and differ in resource folder, features and phrase
    // file limit. "1110" reads as the first three features present and the fourth absent.
    QTest::newRow("q60-2") << static_cast<const KeyboardInfo *>(Mxq60Info2::instance())
                           << "QZ-N5   " << "q60" << "q60u" << 24744u << 99999u << "1110" << 280
                           << 7 << 7 * 131068 << 8222;
    QTest::newRow("q70") << static_cast<const KeyboardInfo *>(Mxq70Info::instance())
                         << "QZ-N7   " << "q70" << "q70" << 1u << 26241u << "1010" << 200 << 55
                         << q70Total << 8222;
    QTest::newRow("q70-2") << static_cast<const KeyboardInfo *>(Mxq70Info2::instance())
                           << "QZ-N7   " << "q70" << "q70" << 26242u << 99999u << "1011" << 200
                           << 55 << q70Total << 8222;
}

void TestKeyboardInfo::modelValues()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(QString, modelId);
    QFETCH(QString, code);
    QFETCH(QString, folder);
    QFETCH(uint, firstRevision);
    QFETCH(uint, lastRevision);
    QFETCH(QString, features);
    QFETCH(int, drumOffset);
    QFETCH(int, blockCount);
    QFETCH(int, blockTotal);
    QFETCH(int, phraseFileLimit);

    QCOMPARE(model->modelId(), modelId);
    QCOMPARE(model->modelCode(), code);
    QCOMPARE(model->resourceFolder(), folder);
    QCOMPARE(model->revisionRange(), KeyboardInfo::RevisionRange(firstRevision, lastRevision));
    // A bool prints as 0 or 1, so four flags become one string and a failure shows all of them at
    // once. The order must match the one given at the column.
    const QString actualFeatures = QString::number(model->hasUimControl())
                                   + QString::number(model->hasZoneMidi())
                                   + QString::number(model->hasExtraControllerDestinations())
                                   + QString::number(model->hasExtendedMultiFunctionKeys());
    QCOMPARE(actualFeatures, features);
    QCOMPARE(model->drumToneOffset(), drumOffset);
    const QList<int> blocks = model->allDataBlockSizes();
    QCOMPARE(blocks.size(), blockCount);
    // The sum is checked beside the count because a wrong size would leave the count unchanged.
    QCOMPARE(std::accumulate(blocks.begin(), blocks.end(), 0), blockTotal);
    QCOMPARE(model->phraseCapacity(), 130664);
    QCOMPARE(model->phraseFileSizeLimit(), phraseFileLimit);

    // The pictures the description names exist and differ between the models.
    const QString paths[] = {model->windowIconPath(), model->keyboardImagePath(),
                             model->largeKeyboardImagePath()};
    const QString names[] = {"windowicon_", "keyboard_", "kbdbig_"};
    for (int i = 0; i < 3; ++i) {
        // The file names are built from the model code, not the resource folder, so both q60
        // descriptions show the same pictures although their folders differ. Loading each image
        // also proves that the resource is there.
        QCOMPARE(paths[i], QStringLiteral(":/images/") + names[i] + code + QStringLiteral(".png"));
        QVERIFY2(!QImage(paths[i]).isNull(), qPrintable(paths[i]));
    }
}

void TestKeyboardInfo::areaNames_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");

    const KeyboardInfo *q60 = Mxq60Info::instance();
    const KeyboardInfo *q70 = Mxq70Info2::instance();
    // On the q60, kind 1 gives P and kind 2 gives U. The number is counted from the start of its
    // tone group and split into tens and units. Preset VAR starts at 320, so 345 - 320 = 25 gives
    // "2-5", and the last one, 419, gives 99 or "9-9".
    QTest::newRow("melody preset VAR") << q60 << 5 << 1 << 345 << "VAR:P:2-5";
    // User areas have other group limits than presets. VAR starts at 70 here: 85 - 70 = 15 gives
    // "1-5", and 109 gives "3-9".
    QTest::newRow("melody user VAR") << q60 << 5 << 2 << 85 << "VAR:U:1-5";
    QTest::newRow("melody preset PNO") << q60 << 5 << 1 << 79 << "PNO:P:7-9";
    QTest::newRow("melody preset STR") << q60 << 5 << 1 << 80 << "STR:P:0-0";
    QTest::newRow("melody preset GTR") << q60 << 5 << 1 << 239 << "GTR:P:5-9";
    QTest::newRow("melody preset SYN") << q60 << 5 << 1 << 240 << "SYN:P:0-0";
    QTest::newRow("melody preset last VAR") << q60 << 5 << 1 << 419 << "VAR:P:9-9";
    // Past the last group the plain number is returned without any prefix, as for user number 110
    // below.
    QTest::newRow("melody preset beyond") << q60 << 5 << 1 << 420 << "420";
    QTest::newRow("melody user STR") << q60 << 5 << 2 << 20 << "STR:U:0-0";
    QTest::newRow("melody user GTR") << q60 << 5 << 2 << 59 << "GTR:U:1-9";
    QTest::newRow("melody user SYN") << q60 << 5 << 2 << 60 << "SYN:U:0-0";
    QTest::newRow("melody user last VAR") << q60 << 5 << 2 << 109 << "VAR:U:3-9";
    QTest::newRow("melody user beyond") << q60 << 5 << 2 << 110 << "110";
    QTest::newRow("drum user") << q60 << 6 << 2 << 3 << "VAR:U:0-3";
    QTest::newRow("drawbar") << q60 << 7 << 2 << 49 << "DRW:U:4-9";
    QTest::newRow("layer preset") << q60 << 8 << 1 << 12 << "ZEV:P:1-2";
    QTest::newRow("synth") << q60 << 9 << 1 << 7 << "SOL:P:0-7";
    QTest::newRow("dsp after tone") << q60 << 19 << -1 << 0 << "ton";
    QTest::newRow("other kind of patch") << q60 << 2 << -1 << 0 << "";
    QTest::newRow("spec") << q60 << 42 << 2 << 0 << "0";
    QTest::newRow("all") << q60 << 31 << 1 << 5 << "5";
    // Kind 0 gives an empty label on the q60, while the q70 treats it like user memory, as its row
    // "q70 other kind" shows.
    QTest::newRow("memory kind 0") << q60 << 2 << 0 << 5 << "";
    // The part before the dash is the number divided by ten and isn't limited to one digit: 123
    // gives "12-3".
    QTest::newRow("performance user 123") << q60 << 2 << 2 << 123 << "U:12-3";
    QTest::newRow("performance user 35") << q60 << 2 << 2 << 35 << "U:3-5";
    QTest::newRow("phrase preset 7") << q60 << 41 << 1 << 7 << "P:0-7";
    QTest::newRow("second range as first") << static_cast<const KeyboardInfo *>(Mxq60Info2::instance()) << 5 << 1 << 345 << "VAR:P:2-5";

    // The q70 shows one number with an offset instead of groups. Melody tones start at 100 for
    // both kinds, so preset 7 is "P:107" and user 99 is "U:199"; drums start at 500 for presets
    // and at 300 for user tones.
    QTest::newRow("q70 melody preset") << q70 << 5 << 1 << 7 << "P:107";
    QTest::newRow("q70 melody user") << q70 << 5 << 2 << 99 << "U:199";
    QTest::newRow("q70 drum preset") << q70 << 6 << 1 << 2 << "P:502";
    QTest::newRow("q70 drum user") << q70 << 6 << 2 << 2 << "U:302";
    QTest::newRow("q70 synth") << q70 << 9 << 2 << 3 << "U:003";
    // Sampling has a number for user memory only (200 + 5 = 205). The preset kind falls back to
    // "000" whatever the area, as does a category without labels of its own.
    QTest::newRow("q70 sampling preset") << q70 << 10 << 1 << 5 << "P:000";
    QTest::newRow("q70 sampling user") << q70 << 10 << 2 << 5 << "U:205";
    QTest::newRow("q70 other kind") << q70 << 9 << 0 << 4 << "U:004";
    QTest::newRow("q70 other category") << q70 << 31 << 1 << 9 << "P:000";
    QTest::newRow("q70 spec") << q70 << 42 << 1 << 0 << "";
    QTest::newRow("q70 performance") << q70 << 2 << 2 << 35 << "U:3-5";
    QTest::newRow("q70 dsp after tone") << q70 << 19 << -1 << 0 << "ton";
}

void TestKeyboardInfo::areaNames()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(int, category);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, label);
    QCOMPARE(model->areaName(category, kind, number), label);
}

void TestKeyboardInfo::melodyToneIndex_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("index");

    const KeyboardInfo *q60 = Mxq60Info::instance();
    const KeyboardInfo *q70 = Mxq70Info::instance();
    QTest::newRow("first") << q60 << 0 << 200;
    QTest::newRow("79") << q60 << 79 << 279;
    // Area 79 has index 279 but area 80 has 290. The ten indexes skipped, 280 to 289, match the
    // drum offset of 280 and the ten drum areas. The q70 has its drums at 200, so its melody
    // indexes run from 100 to 199 without a gap.
    QTest::newRow("80") << q60 << 80 << 290;
    QTest::newRow("99") << q60 << 99 << 309;
    QTest::newRow("q70 0") << q70 << 0 << 100;
    QTest::newRow("q70 99") << q70 << 99 << 199;
}

void TestKeyboardInfo::melodyToneIndex()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(int, area);
    QFETCH(int, index);
    // Both directions are checked with the same pair, since a gap handled in one and forgotten in
    // the other would shift tones by ten.
    QCOMPARE(model->melodyToToneIndex(area), index);
    QCOMPARE(model->toneIndexToMelody(index), area);
}

void TestKeyboardInfo::melodyTemplates_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("path");

    const KeyboardInfo *q60 = Mxq60Info::instance();
    QTest::newRow("piano") << q60 << 0 << 0 << ":/empty/q60/Untitled_Piano.ZTN";
    QTest::newRow("strings") << q60 << 39 << 1 << ":/empty/q60/Untitled_Strings.ZTN";
    QTest::newRow("guitar") << q60 << 40 << 2 << ":/empty/q60/Untitled_Guitar.ZTN";
    QTest::newRow("lead") << q60 << 65 << 3 << ":/empty/q60/Untitled_Lead.ZTN";
    // The last group includes area 100, one more than the highest melody area (99) in the category
    // tables. From 101 on, and below 0, the group is -1 and the path names the "Unknown" template
    // instead of being empty.
    QTest::newRow("various") << q60 << 100 << 4 << ":/empty/q60/Untitled_Various.ZTN";
    QTest::newRow("beyond") << q60 << 101 << -1 << ":/empty/q60/Untitled_Unknown.ZTN";
    QTest::newRow("negative") << q60 << -1 << -1 << ":/empty/q60/Untitled_Unknown.ZTN";
    QTest::newRow("second range")
        << static_cast<const KeyboardInfo *>(Mxq60Info2::instance()) << 5 << 0
        << ":/empty/q60u/Untitled_Piano.ZTN";
    // The q70 has one template for all groups. The group is still 3, because it comes from a
    // static function of Mxq60Info that doesn't depend on the model in the row.
    QTest::newRow("q70") << static_cast<const KeyboardInfo *>(Mxq70Info::instance()) << 65 << 3
                         << ":/empty/q70/Untitled.ZTN";
}

void TestKeyboardInfo::melodyTemplates()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(int, area);
    QFETCH(int, group);
    QFETCH(QString, path);
    QCOMPARE(model->melodyTemplatePath(area), path);
    QCOMPARE(Mxq60Info::melodyGroupOfArea(area), group);
}

void TestKeyboardInfo::categoryTables_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("areas");
    QTest::addColumn<QList<int>>("flags");

    // Keys, areas and flags run in parallel: entry i of each list describes row i of the table. An
    // insertion in one list has to be made in the others too.
    const QStringList q60Keys{"PATCH", "SYNTH", "LAYERTONE", "DRAWBAR", "MELODY", "DRUM", "DSP",
                              "STEPSEQ", "STEPSEQCHAIN", "PHRASE", "ARPEGGIO", "SPEC", "ALL"};
    const QList<int> q60Areas{100, 100, 50, 50, 100, 10, 100, 100, 100, 100, 100, 1, 1};
    const QStringList q70Keys{"PATCH", "SYNTH", "MELODY", "SAMPLING", "DRUM", "DSP", "STEPSEQ",
                              "STEPSEQCHAIN", "PHRASE", "ARPEGGIO", "SPEC", "ALL"};
    const QList<int> q70Areas{100, 100, 100, 10, 10, 100, 100, 100, 100, 100, 1, 1};
    const QList<int> q70Flags{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    QList<int> q70Flags2 = q70Flags;
    // The later q70 differs from the first in this one flag, that of PATCH at index 0.
    q70Flags2[0] = 2;

    QTest::newRow("q60") << static_cast<const KeyboardInfo *>(Mxq60Info::instance()) << q60Keys
                         << q60Areas << QList<int>(13, 0);
    QTest::newRow("q60-2") << static_cast<const KeyboardInfo *>(Mxq60Info2::instance())
                           << q60Keys << q60Areas << QList<int>(13, 0);
    QTest::newRow("q70") << static_cast<const KeyboardInfo *>(Mxq70Info::instance()) << q70Keys
                         << q70Areas << q70Flags;
    QTest::newRow("q70-2") << static_cast<const KeyboardInfo *>(Mxq70Info2::instance())
                           << q70Keys << q70Areas << q70Flags2;
}

void TestKeyboardInfo::categoryTables()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, areas);
    QFETCH(QList<int>, flags);

    const QList<CategoryAreaRange> table = model->categoryTable();
    // Order counts as well as content. This check comes before the loop because a failure returns
    // here, so the loop doesn't index the expected lists with a table of another length.
    QCOMPARE(keyNames(table), keys);
    QList<QPair<QString, int>> capacities;
    for (int i = 0; i < table.size(); ++i) {
        const CategoryAreaRange &row = table[i];
        QCOMPARE(row.firstArea, 0);
        QCOMPARE(row.reserved, 1);
        QCOMPARE(row.areaCount, areas[i]);
        QCOMPARE(row.formatFlag, flags[i]);
        QCOMPARE(model->firstArea(row.category), 0);
        // The last area is first + count - 1, so ten drum areas give 0 + 10 - 1 = 9.
        QCOMPARE(model->lastArea(row.category), areas[i] - 1);
        QCOMPARE(model->areaCount(row.category), areas[i]);
        QCOMPARE(model->formatFlag(row.category), flags[i]);
        // The flag can be asked for by category or by number, and the two ways must agree.
        QCOMPARE(model->formatFlag(row.category->categoryNumber()), flags[i]);
        capacities.append({keys[i], areas[i]});
    }
    QCOMPARE(model->categoryCapacities(), capacities);
}

void TestKeyboardInfo::absentCategory()
{
    const KeyboardInfo *q60 = Mxq60Info::instance();
    const DataCategory *sampling = SamplingDataCategory::instance();
    // The q60 has no sampling category. The look-up then returns a row with a null category
    // instead of failing, so callers must check that pointer before using it.
    const CategoryAreaRange row = q60->categoryArea(sampling);
    QCOMPARE(row.category, nullptr);
    QCOMPARE(row.firstArea + row.areaCount + row.reserved + row.formatFlag, 0);
    QCOMPARE(q60->firstArea(sampling), 0);
    QCOMPARE(q60->areaCount(sampling), 0);
    // First area 0 and count 0 give 0 + 0 - 1 = -1, so a loop from first to last area runs zero
    // times.
    QCOMPARE(q60->lastArea(sampling), -1);
    QCOMPARE(q60->formatFlag(sampling), 0);
    QCOMPARE(q60->areaCount(nullptr), 0);
    // Unknown numbers and a null category give 0, the same value as a real flag of 0. The flag
    // therefore can't serve to tell whether a category exists.
    QCOMPARE(q60->formatFlag(1000), 0);
    QCOMPARE(q60->formatFlag(0), 0);
    QCOMPARE(q60->lastArea(DrumDataCategory::instance()), 9);
    QCOMPARE(Mxq70Info::instance()->lastArea(LayerToneDataCategory::instance()), -1);
}

void TestKeyboardInfo::sizeLimits()
{
    const KeyboardInfo *q60 = Mxq60Info::instance();
    const DataCategory *phrase = PhraseDataCategory::instance();
    // Two separate limits: 130664 is the phrase capacity of the model and 8192 the limit for a
    // single phrase file. The later q60 changes just the second.
    QCOMPARE(q60->maxDataSize(phrase), 130664);
    QCOMPARE(q60->maxFileDataSize(phrase), 8192);
    QCOMPARE(Mxq60Info2::instance()->maxFileDataSize(phrase), 8222);
    // Other categories, and null, give -1 rather than 0, so a caller has to test for it before
    // comparing sizes. The casts give the list one common element type.
    for (const DataCategory *other :
         {static_cast<const DataCategory *>(SynthDataCategory::instance()),
          static_cast<const DataCategory *>(AllDataCategory::instance()),
          static_cast<const DataCategory *>(nullptr)}) {
        QCOMPARE(q60->maxDataSize(other), -1);
        QCOMPARE(q60->maxFileDataSize(other), -1);
    }
}

void TestKeyboardInfo::transferOrder()
{
    // Tone data and DSP come before PATCH although the table starts with PATCH, and STEPSEQCHAIN
    // moves ahead of STEPSEQ. Within each of the three lines the order of the table is kept.
    const QStringList order{"SYNTH", "LAYERTONE", "DRAWBAR", "MELODY", "DRUM", "DSP",
                            "PATCH", "STEPSEQCHAIN", "ARPEGGIO",
                            "STEPSEQ", "PHRASE", "SPEC", "ALL"};
    QCOMPARE(keyNames(sortByTransferOrder(Mxq60Info::instance()->categoryTable())), order);
    QCOMPARE(sortByTransferOrder({}).size(), 0);
}

void TestKeyboardInfo::groupBoxSheets()
{
    const QString amber = Mxq60Info2::instance()->groupBoxStyleSheet(QStringLiteral("QGroupBox"));
    // The selector is used twice, for the box and for its title, and the rules follow each other
    // without line breaks. The comparisons therefore depend on the exact run of blanks.
    QVERIFY(amber.startsWith(QStringLiteral("QGroupBox {    background-color: qlineargradient(")));
    QVERIFY(amber.contains(QStringLiteral("border: 2px solid #FFB500;    border-radius: 3px;    font: bold;}QGroupBox::title {")));
    QVERIFY(amber.endsWith(QStringLiteral("subcontrol-origin: margin;}")));
    // A leftover marker would mean that a selector or colour was not filled in.
    QVERIFY(!amber.contains(QStringLiteral("%1")));

    const QString red = Mxq70Info::instance()->groupBoxStyleSheet(QStringLiteral("#box"));
    QVERIFY(red.startsWith(QStringLiteral("#box {")));
    QVERIFY(red.contains(QStringLiteral("color: white;    border: 2px solid #DD1012;    border-radius: 3px;}#box::title {    background-color: #DD1012;")));
    QVERIFY(!red.contains(QStringLiteral("%1")));
}

void TestKeyboardInfo::currentModel()
{
    QCOMPARE(currentKeyboardInfo(), nullptr);
    // With no model set, the first function gives null while this one falls back to the first
    // registered description. Code that needs some model can use it without a null check.
    QCOMPARE(keyboardInfoInUse(), KeyboardInfo::firstSupportedInfo());
    setCurrentKeyboardInfo(Mxq60Info2::instance());
    QCOMPARE(currentKeyboardInfo(), Mxq60Info2::instance());
    QCOMPARE(keyboardInfoInUse(), Mxq60Info2::instance());

    // A failed look-up leaves the model in use to the caller, which keeps it.
    const KeyboardInfo *found = KeyboardInfo::find(QStringLiteral("QZ-N7"), 1);
    if (found)
        setCurrentKeyboardInfo(found);
    QCOMPARE(currentKeyboardInfo(), Mxq60Info2::instance());
}

QTEST_MAIN(TestKeyboardInfo)
#include "tst_keyboardinfo.moc"
