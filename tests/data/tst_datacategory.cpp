/*
 * Pins down what each data category reports about itself: its fixed values, its icons, and how one
 * area or tone index spreads over the category numbers used in a transfer. It also checks that the
 * singletons are created once when several threads ask at the same time, and that category
 * pointers can travel in a QVariant. The tables are matched by position with allCategories(), so a
 * new category has to be added at the same place in each. Icons and tone offsets depend on the
 * current model, which cleanup() resets.
 */
#include "datacategories.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "fileicons.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "tonedatacategories.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <thread>
#include <vector>

using namespace kez::dman::data;
using kez::dman::sysex::PS::Category;


namespace {

// Pairs a row name with a category singleton. The pointer is borrowed; the singletons belong to
// the application object.
struct CategoryRow
{
    const char *tag;
    const DataCategory *category;
};

// Every category, in the order of the fixed-value table.
QList<CategoryRow> allCategories()
{
    return {
        {"All", AllDataCategory::instance()},
        {"Spec", SpecDataCategory::instance()},
        {"Arpeggio", ArpeggioDataCategory::instance()},
        {"Phrase", PhraseDataCategory::instance()},
        {"StepSeqChain", StepSeqChainDataCategory::instance()},
        {"StepSeq", StepSeqDataCategory::instance()},
        {"Dsp", DspDataCategory::instance()},
        {"Patch", PatchDataCategory::instance()},
        {"Drawbar", DrawbarDataCategory::instance()},
        {"Drum", DrumDataCategory::instance()},
        {"Melody", MelodyDataCategory::instance()},
        {"Sampling", SamplingDataCategory::instance()},
        {"LayerTone", LayerToneDataCategory::instance()},
        {"Synth", SynthDataCategory::instance()},
    };
}

// Images in different pixel formats compare as unequal even when they look the same, and a pixmap
// need not keep the format of the loaded file. Both sides are therefore brought to one format
// first. This format has no alpha channel, so differences in transparency alone are not seen.
QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs the test functions in the order of their declaration. The thread test has to stay
// the first of them, because an earlier use of the singletons would leave it nothing to create.
class TestDataCategory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first, so the singletons are created here for the first time.
    void firstUseFromManyThreads();
    void initTestCase();
    void cleanup();

    void fixedValues_data();
    void fixedValues();
    void icons_data();
    void icons();
    void phraseFileIcons();
    void numberings_data();
    void numberings();
    void samplingSpreadsOneWave_data();
    void samplingSpreadsOneWave();
    void melodyNumbersFollowTheModel();
    void fromCategoryNumber_data();
    void fromCategoryNumber();
    void travelsInVariants();
};

void TestDataCategory::firstUseFromManyThreads()
{
    constexpr int ThreadCount = 8;
    // The vectors get their full size up front and each thread writes just its own element, so no
    // lock is needed. Growing them while the threads run would move the elements away.
    std::vector<const DataCategory *> synth(ThreadCount);
    std::vector<const KeyboardInfo *> model(ThreadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < ThreadCount; ++i) {
        // The index is captured by value because the loop changes it while the threads run. The
        // vectors are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, i] {
            synth[i] = SynthDataCategory::instance();
            model[i] = KeyboardInfo::firstSupportedInfo();
        });
    }
    // Joining comes before the first comparison for two reasons: the results are complete only
    // then, and a failed comparison returns from the function, where destroying a thread that was
    // not joined would end the program.
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < ThreadCount; ++i) {
        QCOMPARE(synth[i], synth[0]);
        QCOMPARE(model[i], model[0]);
    }
    // Owned by the application and living in its thread, wherever first used.
    QCOMPARE(synth[0]->parent(), qApp);
    // A QObject belongs to the thread that creates it, and a parent must live in the same thread
    // as its child. A category first requested by a worker therefore has to end up in the
    // application's thread.
    QCOMPARE(synth[0]->thread(), qApp->thread());
    QCOMPARE(model[0]->parent(), qApp);
    QCOMPARE(model[0], Mxq60Info::instance());
}

// Qt Test calls this ahead of the test functions wherever it is declared, so the resources are set
// up even before the thread test.
void TestDataCategory::initTestCase()
{
    initDataResources();
}

// Runs after each row, so the model set by an icon or numbering test doesn't change the offsets
// and icons that later rows see.
void TestDataCategory::cleanup()
{
    setCurrentKeyboardInfo(nullptr);
}

void TestDataCategory::fixedValues_data()
{
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<int>("transferGroup");
    QTest::addColumn<QString>("presetList");
    QTest::addColumn<int>("presetCount"); // -1: not a tone kind
    // hasMemoryUsage, hasAreaNames, isSingleArea, hasFileSizeLimit,
    // hasCapacityLimit, hasNumberedAreas, isClearable, verifiesAreaIdentity as
    // 0/1 digits
    QTest::addColumn<QString>("flags");
    // Phrase alone has an overhead, 40; the other rows expect -1.
    QTest::addColumn<int>("overhead");
    QTest::addColumn<int>("memoryType");

    struct Row
    {
        const char *extension;
        const char *displayName;
        const char *keyName;
        int number, group;
        const char *presetList;
        int presetCount;
        const char *flags;
        int overhead, memoryType;
    };
    // The rows follow the order of allCategories(). The flag digits read from left to right as
    // listed above: Phrase with 11011111 has all of them except isSingleArea, and Setting with
    // 00100000 has that one alone.
    const Row rows[] = {
        {".ZAL", "All", "ALL", 31, 2, "", -1, "00100001", -1, 2},
        {".ZST", "Setting", "SPEC", 42, 2, "", -1, "00100000", -1, 0},
        {".ZAR", "Arpeggio", "ARPEGGIO", 40, 1, "PresetArpeggioNameList.txt", -1, "01000111", -1, 2},
        {".ZPH", "Phrase", "PHRASE", 41, 2, "PresetPhraseNameList.txt", -1, "11011111", 40, 2},
        {".ZSC", "Step Sequence Chain", "STEPSEQCHAIN", 39, 1, "", -1, "01000111", -1, 2},
        {".ZSS", "Step Sequence", "STEPSEQ", 38, 2, "PresetStepSeqNameList.txt", -1, "01000111", -1, 2},
        {".DS7", "DSP", "DSP", 19, 0, "PresetDspNameList.txt", -1, "01000111", -1, 2},
        {".ZPF", "Performance", "PATCH", 2, 1, "PresetPatchNameList.txt", -1, "01000111", -1, 2},
        {".ZDO", "Drawbar Organ", "DRAWBAR", 7, 0, "PresetDrawbarNameList.txt", 50, "01000111", -1, 2},
        {".ZDR", "PCM Drum", "DRUM", 6, 0, "PresetDrumNameList.txt", 20, "01000111", -1, 2},
        {".ZTN", "PCM Melody", "MELODY", 5, 0, "PresetMelodyNameList.txt", 400, "01000111", -1, 2},
        {".ZWT", "User Wave", "SAMPLING", 10, 2, "", 0, "01000111", -1, 2},
        {".ZLT", "Zev Layer", "LAYERTONE", 8, 0, "PresetLayerNameList.txt", 50, "01000111", -1, 2},
        {".ZSY", "Solo Synth", "SYNTH", 9, 0, "PresetSynthNameList.txt", 100, "01000111", -1, 2},
    };
    const QList<CategoryRow> categories = allCategories();
    // Comes before the loop because rows is indexed with the position in the other list. On a
    // mismatch the function returns here and nothing is read past the end of the array.
    QCOMPARE(categories.size(), int(std::size(rows)));
    for (int i = 0; i < categories.size(); ++i) {
        const Row &row = rows[i];
        QStringList extensions{QLatin1String(row.extension)};
        // Phrases also accept MIDI files. The extra extension goes to the end of the list, since
        // extension() is expected to return the first one, .ZPH.
        if (categories[i].category == PhraseDataCategory::instance())
            extensions.append(QStringLiteral(".MID"));
        QStringList filters;
        for (const QString &extension : extensions)
            filters.append(QLatin1Char('*') + extension);
        QTest::newRow(categories[i].tag)
            << categories[i].category << row.number << extensions << filters
            << QString::fromLatin1(row.displayName) << QString::fromLatin1(row.keyName)
            << row.group << QString::fromLatin1(row.presetList) << row.presetCount
            << QString::fromLatin1(row.flags) << row.overhead << row.memoryType;
    }
}

void TestDataCategory::fixedValues()
{
    QFETCH(const DataCategory *, category);
    QFETCH(int, number);
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, nameFilters);
    QFETCH(QString, displayName);
    QFETCH(QString, keyName);
    QFETCH(int, transferGroup);
    QFETCH(QString, presetList);
    QFETCH(int, presetCount);
    QFETCH(QString, flags);
    QFETCH(int, overhead);
    QFETCH(int, memoryType);

    QCOMPARE(category->categoryNumber(), number);
    QCOMPARE(category->extension(), extensions.constFirst());
    QCOMPARE(category->extensions(), extensions);
    QCOMPARE(category->nameFilters(), nameFilters);
    QCOMPARE(category->displayName(), displayName);
    QCOMPARE(category->keyName(), keyName);
    QCOMPARE(category->transferGroup(), transferGroup);
    QCOMPARE(category->presetListFileName(), presetList);

    // The cast gives null for a category that isn't a tone kind, which must agree with a preset
    // count of -1. A count of 0 is something else: User Wave is a tone kind without presets.
    const auto *tone = qobject_cast<const ToneDataCategory *>(category);
    QCOMPARE(tone != nullptr, presetCount >= 0);
    if (tone)
        QCOMPARE(tone->presetCount(), presetCount);

    // A bool is printed as 0 or 1, so the eight answers make one string. The order here must be
    // the order of the digits in the table; a mismatch then shows by its position which answer is
    // wrong.
    const QString actualFlags = QString::number(category->hasMemoryUsage())
                                + QString::number(category->hasAreaNames())
                                + QString::number(category->isSingleArea())
                                + QString::number(category->hasFileSizeLimit())
                                + QString::number(category->hasCapacityLimit())
                                + QString::number(category->hasNumberedAreas())
                                + QString::number(category->isClearable())
                                + QString::number(category->verifiesAreaIdentity());
    QCOMPARE(actualFlags, flags);
    QCOMPARE(category->areaOverheadSize(), overhead);
    QCOMPARE(category->transferMemoryType(), memoryType);
    QVERIFY(qobject_cast<const DataCategory *>(category));
}

void TestDataCategory::icons_data()
{
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<QString>("stem");

    // The placeholder is replaced with the icon size, so synth%1 becomes synth24. The names are
    // matched by position with allCategories(), and no size check guards this array, so both need
    // the same length and order.
    const char *stems[] = {"all%1_q60", "setting%1", "arpeggiator%1", "phrase%1", "chain%1",
                           "stepseq%1", "dsp%1", "performance%1_q60", "drawbar%1", "drum%1",
                           "tone%1", "userwave%1", "layertone%1", "synth%1"};
    const QList<CategoryRow> categories = allCategories();
    for (int i = 0; i < categories.size(); ++i)
        QTest::newRow(categories[i].tag) << categories[i].category << QString::fromLatin1(stems[i]);
}

// The icons show the committed images of their paths; All and Patch take the
// current model's code.
void TestDataCategory::icons()
{
    QFETCH(const DataCategory *, category);
    QFETCH(QString, stem);

    for (const KeyboardInfo *model : KeyboardInfo::supportedList()) {
        setCurrentKeyboardInfo(model);
        for (int size : {16, 24}) {
            const QString path = QStringLiteral(":/images/") + stem.arg(size) + QStringLiteral(".png");
            const QImage expected(path);
            // Checked first, so a missing image is reported by its path and not as a puzzling
            // difference in the pixels.
            QVERIFY2(!expected.isNull(), qPrintable(path));
            QCOMPARE(expected.size(), QSize(size, size));
            const QIcon icon = size == 16 ? category->icon16() : category->icon24();
            QCOMPARE(comparable(icon.pixmap(size).toImage()), comparable(expected));
        }
        // For a file that isn't MIDI the file icon is the category's own 24-pixel icon, Phrase
        // included.
        QCOMPARE(comparable(category->fileIcon(false).pixmap(24).toImage()),
                 comparable(category->icon24().pixmap(24).toImage()));
    }
}

// Compares cache keys and not pixels. Copies of one icon share a key, while icons built separately
// get different ones, so equal keys show that the lookup was reused. A null icon has the key 0, so
// the test also holds where the platform offers no MIDI icon.
void TestDataCategory::phraseFileIcons()
{
    const DataCategory *phrase = PhraseDataCategory::instance();
    // The MIDI file icon is looked up once; whatever the platform gives, the
    // same icon comes back every time.
    QCOMPARE(phrase->fileIcon(true).cacheKey(), kez::dman::gui::midiFileIcon().cacheKey());
    QCOMPARE(phrase->fileIcon(true).cacheKey(), phrase->fileIcon(true).cacheKey());
    // Every other category ignores the flag.
    QCOMPARE(comparable(SynthDataCategory::instance()->fileIcon(true).pixmap(24).toImage()),
             comparable(QImage(QStringLiteral(":/images/synth24.png"))));
}

// One stored set is transferred under several category numbers, and psNumbers() gives the number
// to use for each of them. The position says which entry of the list the given number belongs to.
// For layers, 5 at position 0 is an area and gives {5, 105}, while 105 at position 1 is a tone
// index and gives the same pair.
void TestDataCategory::numberings_data()
{
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<QList<int>>("psCategories");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<int>>("numbers");

    const DataCategory *synth = SynthDataCategory::instance();
    const DataCategory *layer = LayerToneDataCategory::instance();
    const DataCategory *drawbar = DrawbarDataCategory::instance();
    const DataCategory *drum = DrumDataCategory::instance();
    const DataCategory *melody = MelodyDataCategory::instance();
    const DataCategory *patch = PatchDataCategory::instance();
    const DataCategory *spec = SpecDataCategory::instance();

    QTest::newRow("synth area") << synth << QList<int>{9, 3} << 0 << 12 << QList<int>{12, 12};
    QTest::newRow("synth index") << synth << QList<int>{9, 3} << 1 << 12 << QList<int>{12, 12};
    // A position past the end of the list is treated as the index position, as the rows for
    // position 2 of the other tone kinds show more clearly: layer 149 gives {49, 149}.
    QTest::newRow("synth position 2") << synth << QList<int>{9, 3} << 2 << 7 << QList<int>{7, 7};
    // Synth areas and indexes are the same numbers, and a negative position still gives a result.
    // The other tone kinds in this table give an empty list for it.
    QTest::newRow("synth negative") << synth << QList<int>{9, 3} << -1 << 7 << QList<int>{7, 7};
    QTest::newRow("layer area") << layer << QList<int>{8, 3} << 0 << 5 << QList<int>{5, 105};
    QTest::newRow("layer index") << layer << QList<int>{8, 3} << 1 << 105 << QList<int>{5, 105};
    QTest::newRow("layer position 2") << layer << QList<int>{8, 3} << 2 << 149 << QList<int>{49, 149};
    QTest::newRow("layer negative") << layer << QList<int>{8, 3} << -1 << 5 << QList<int>{};
    QTest::newRow("drawbar area") << drawbar << QList<int>{7, 3} << 0 << 49 << QList<int>{49, 199};
    QTest::newRow("drawbar index") << drawbar << QList<int>{7, 3} << 1 << 150 << QList<int>{0, 150};
    QTest::newRow("drawbar position 2") << drawbar << QList<int>{7, 3} << 2 << 150 << QList<int>{0, 150};
    QTest::newRow("drawbar negative") << drawbar << QList<int>{7, 3} << -1 << 0 << QList<int>{};
    QTest::newRow("drum area") << drum << QList<int>{6, 3} << 0 << 3 << QList<int>{3, 283};
    QTest::newRow("drum index") << drum << QList<int>{6, 3} << 1 << 289 << QList<int>{9, 289};
    QTest::newRow("drum position 2") << drum << QList<int>{6, 3} << 2 << 280 << QList<int>{0, 280};
    QTest::newRow("drum negative") << drum << QList<int>{6, 3} << -1 << 3 << QList<int>{};
    QTest::newRow("melody area low") << melody << QList<int>{5, 3} << 0 << 79 << QList<int>{79, 279};
    QTest::newRow("melody area high") << melody << QList<int>{5, 3} << 0 << 80 << QList<int>{80, 290};
    QTest::newRow("melody index") << melody << QList<int>{5, 3} << 1 << 309 << QList<int>{99, 309};
    // Index 285 belongs to the drum sets in the middle of the melody range. No melody area fits,
    // so the area comes out as -1 while the index is passed on. Callers have to check for -1
    // before using it as an area.
    QTest::newRow("melody drum index") << melody << QList<int>{5, 3} << 1 << 285 << QList<int>{-1, 285};
    QTest::newRow("melody position 2") << melody << QList<int>{5, 3} << 2 << 200 << QList<int>{0, 200};
    QTest::newRow("melody negative") << melody << QList<int>{5, 3} << -1 << 0 << QList<int>{};
    QTest::newRow("patch") << patch << QList<int>{2} << 0 << 7 << QList<int>{7};
    QTest::newRow("spec any position") << spec << QList<int>{42} << 3 << 0 << QList<int>{0};
}

void TestDataCategory::numberings()
{
    QFETCH(const DataCategory *, category);
    QFETCH(QList<int>, psCategories);
    QFETCH(int, position);
    QFETCH(int, number);
    QFETCH(QList<int>, numbers);

    QList<int> actualCategories;
    for (Category c : category->psCategoryList())
        actualCategories.append(c);
    QCOMPARE(actualCategories, psCategories);
    // In this table a list with more than one entry means a tone kind: its index sits at position
    // 1 under the shared number 3. The others have one entry, which serves as both area and index.
    // User Wave follows neither pattern and has its own test.
    const bool tone = psCategories.size() > 1;
    QCOMPARE(category->areaPosition(), 0);
    QCOMPARE(category->indexPosition(), tone ? 1 : 0);
    QCOMPARE(category->indexCategoryNumber(), tone ? 3 : category->categoryNumber());
    QCOMPARE(category->psNumbers(position, number), numbers);
    // Holds for rows whose number is really an area, too, since both calls then read that number
    // as an index.
    QCOMPARE(category->psNumbersOfIndex(number), category->psNumbers(category->indexPosition(), number));
}

// The rows name the same wave, area 4, in the different numberings of its list. Position 0 and 21
// use the area itself, positions 1 to 20 use ten numbers per area, and 22 uses the tone index.
void TestDataCategory::samplingSpreadsOneWave_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("number");

    QTest::newRow("wave data") << 0 << 4;
    QTest::newRow("first wave parameter") << 1 << 40;
    // The last of the ten numbers of area 4: dividing 49 by 10 and dropping the remainder gives 4,
    // so the whole block is found from any of its members.
    QTest::newRow("last instrument") << 20 << 49;
    QTest::newRow("own area") << 21 << 4;
    QTest::newRow("tone index") << 22 << 204;
    // Past the end of the list the number is read as one of ten per area, so 45 gives area 4. This
    // differs from the other tone kinds, which read it as a tone index there.
    QTest::newRow("beyond the list") << 23 << 45;
}

void TestDataCategory::samplingSpreadsOneWave()
{
    QFETCH(int, position);
    QFETCH(int, number);

    const DataCategory *sampling = SamplingDataCategory::instance();
    QList<int> categories;
    for (Category c : sampling->psCategoryList())
        categories.append(c);
    QList<int> expectedCategories{15};
    // Parentheses matter here: QList<int>(10, 14) is ten times 14, where braces would make the two
    // entries 10 and 14. The list has 1 + 10 + 10 + 1 + 1 = 23 entries, which puts the area at
    // position 21 and the tone index at 22.
    expectedCategories << QList<int>(10, 14) << QList<int>(10, 13) << 10 << 3;
    QCOMPARE(categories, expectedCategories);
    QCOMPARE(sampling->areaPosition(), 21);
    QCOMPARE(sampling->indexPosition(), 22);
    QCOMPARE(sampling->indexCategoryNumber(), 3);

    QList<int> expected{4};
    // Categories 14 and 13 each use the full block from 40 to 49, so the block appears twice in a
    // row.
    for (int copy = 0; copy < 2; ++copy) {
        for (int n = 40; n < 50; ++n)
            expected.append(n);
    }
    expected << 4 << 204;
    QCOMPARE(sampling->psNumbers(position, number), expected);
    QCOMPARE(sampling->psNumbers(-1, number), QList<int>{});
}

// Tone offsets come from the model in use.
void TestDataCategory::melodyNumbersFollowTheModel()
{
    // On this model melodies lie at 100 + area with no gap at area 80, giving 180, and drum sets
    // at 200 + area, giving 203. The same singletons are asked again below after a change of
    // model, so the offsets must be looked up at each call and not kept.
    setCurrentKeyboardInfo(Mxq70Info::instance());
    QCOMPARE(MelodyDataCategory::instance()->psNumbers(0, 80), (QList<int>{80, 180}));
    QCOMPARE(DrumDataCategory::instance()->psNumbers(0, 3), (QList<int>{3, 203}));
    setCurrentKeyboardInfo(Mxq60Info2::instance());
    QCOMPARE(MelodyDataCategory::instance()->psNumbers(0, 80), (QList<int>{80, 290}));
    QCOMPARE(DrumDataCategory::instance()->psNumbers(0, 3), (QList<int>{3, 283}));
}

void TestDataCategory::fromCategoryNumber_data()
{
    QTest::addColumn<uint>("number");
    QTest::addColumn<const DataCategory *>("category");

    for (const CategoryRow &row : allCategories())
        QTest::newRow(row.tag) << uint(row.category->categoryNumber()) << row.category;
    // None of these numbers names a category, though 13 does appear in the transfer list of User
    // Wave: being used in a transfer doesn't make a number a category. The shared tone number 3 is
    // left out because its answer depends on the tone index.
    for (uint other : {0u, 1u, 4u, 11u, 13u, 43u, 49u, 1000u})
        QTest::addRow("none %u", other) << other << static_cast<const DataCategory *>(nullptr);
}

void TestDataCategory::fromCategoryNumber()
{
    QFETCH(uint, number);
    QFETCH(const DataCategory *, category);
    QCOMPARE(DataCategory::fromCategoryNumber(number, 0), category);
}

void TestDataCategory::travelsInVariants()
{
    // A lookup by name finds a type only if it was registered under exactly this spelling, so
    // renaming the alias or its namespace breaks this test.
    const QMetaType type = QMetaType::fromName("kez::dman::data::const_DataCategory*");
    QVERIFY(type.isValid());
    QCOMPARE(type, QMetaType::fromType<const_DataCategory *>());
    // The type is given explicitly so that the variant holds the base pointer. Reading it back
    // asks for that same type.
    const QVariant variant = QVariant::fromValue<const_DataCategory *>(DspDataCategory::instance());
    QCOMPARE(variant.value<const_DataCategory *>(), DspDataCategory::instance());
}

// The icon tests create pixmaps, which need a GUI application object, so the main function without
// a GUI would not do here.
QTEST_MAIN(TestDataCategory)
#include "tst_datacategory.moc"
