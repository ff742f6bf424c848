/*
 * Checks how the data categories translate numbers: a category number with a tone index into a
 * category, an area into a tone index and back, a model and area into a template path, and a
 * file's entries into the bulk items to transfer. The tests are table driven, so a function ending
 * in _data fills rows and its namesake fetches one row and compares. The model in use is shared
 * global state. Tests that depend on a particular model set it first, and cleanup() clears it
 * again, so the remaining tests run with no model set.
 */
#include "datacategories.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "tonedatacategories.h"

#include <QGuiApplication>
#include <QTest>

using namespace kez::dman::data;
using kez::dman::comm::BulkDataItem;

namespace {

// Copies up to the terminating zero, so the payloads in the tables must be plain text without
// embedded zero bytes.
QByteArray bytes(const char *text)
{
    return QByteArray(text);
}

} // namespace

namespace QTest {
// Lets a failed comparison print the differing item, in the same field order as the initialisers
// in the tables, for example {9, 2, 12, syn}. Qt Test frees the returned string itself, so it has
// to be a heap copy made with qstrdup; the temporary byte array is gone once the statement ends.
// The specialisation must stand ahead of the first comparison that uses it.
template <>
char *toString(const BulkDataItem &item)
{
    return qstrdup(QByteArray("{" + QByteArray::number(item.category) + ", "
                              + QByteArray::number(item.memType) + ", "
                              + QByteArray::number(item.number) + ", " + item.data + "}")
                       .constData());
}
} // namespace QTest

class TestCategoryOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void toneCategoryByToneIndex_data();
    void toneCategoryByToneIndex();
    void isToneCategory_data();
    void isToneCategory();
    void areaAndIndex_data();
    void areaAndIndex();
    void templatePaths_data();
    void templatePaths();
    void transferItems_data();
    void transferItems();
};

void TestCategoryOperations::initTestCase()
{
    initDataResources();
}

// Qt Test calls this after each row as well as after functions without rows, and also after a
// failed comparison has left the function early. A model chosen by one row therefore can't reach
// the next.
void TestCategoryOperations::cleanup()
{
    setCurrentKeyboardInfo(nullptr);
}

// Number 3 is shared by several kinds of tone, so there the index decides. The rows sample the
// ranges: 0 is synth, 100 layer, 150 drawbar, 200 melody and 285 drum. At 309 it is melody again,
// because the drum range lies inside the melody range. Both -3 and 310 fall outside the store and
// give null.
void TestCategoryOperations::toneCategoryByToneIndex_data()
{
    QTest::addColumn<uint>("number");
    QTest::addColumn<int>("toneIndex");
    QTest::addColumn<const DataCategory *>("category");

    // The value streamed into a row must have exactly the type its column was declared with. That
    // is why the null is a typed variable and the singletons are cast to the base pointer.
    const DataCategory *none = nullptr;
    QTest::newRow("first user synth") << 3u << 0 << static_cast<const DataCategory *>(SynthDataCategory::instance());
    QTest::newRow("user layer") << 3u << 100 << static_cast<const DataCategory *>(LayerToneDataCategory::instance());
    QTest::newRow("user drawbar") << 3u << 150 << static_cast<const DataCategory *>(DrawbarDataCategory::instance());
    QTest::newRow("user melody") << 3u << 200 << static_cast<const DataCategory *>(MelodyDataCategory::instance());
    QTest::newRow("user drum") << 3u << 285 << static_cast<const DataCategory *>(DrumDataCategory::instance());
    QTest::newRow("last user melody") << 3u << 309 << static_cast<const DataCategory *>(MelodyDataCategory::instance());
    QTest::newRow("beyond the store") << 3u << 310 << none;
    QTest::newRow("fixed tones") << 3u << -3 << none;
    // With number 3 the index 200 would mean melody. Number 9 names the synth category by itself,
    // so the index must have no say.
    QTest::newRow("direct number ignores the index") << 9u << 200 << static_cast<const DataCategory *>(SynthDataCategory::instance());
    for (uint other : {0u, 4u, 43u, 1000u})
        QTest::addRow("no category %u", other) << other << 0 << none;
}

void TestCategoryOperations::toneCategoryByToneIndex()
{
    QFETCH(uint, number);
    QFETCH(int, toneIndex);
    QFETCH(const DataCategory *, category);
    for (const KeyboardInfo *model : KeyboardInfo::supportedList()) {
        // The rows hold one expected category and no model, so the answer has to be the same for
        // each supported model.
        setCurrentKeyboardInfo(model);
        QCOMPARE(DataCategory::fromCategoryNumber(number, toneIndex), category);
    }
}

void TestCategoryOperations::isToneCategory_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("tone");

    // The tone numbers are 3 and the run from 5 to 10. The gap at 4 and the neighbour 2 are among
    // the negative rows below, which catches a test written as a simple range from 3 to 10.
    for (int tone : {3, 5, 6, 7, 8, 9, 10})
        QTest::addRow("%d", tone) << tone << true;
    for (int other : {0, 2, 4, 19, 31, 42, 49, -1})
        QTest::addRow("%d", other) << other << false;
}

void TestCategoryOperations::isToneCategory()
{
    QFETCH(int, number);
    QFETCH(bool, tone);
    QCOMPARE(DataCategory::isToneCategory(number), tone);
}

// An area counts from 0 within its category, while an index counts through the tone store that
// several categories share. No model is set for these rows, and the expected offsets are the ones
// with the drum sets at 280.
void TestCategoryOperations::areaAndIndex_data()
{
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("index");

    const DataCategory *melody = MelodyDataCategory::instance();
    QTest::newRow("melody 0") << melody << 0 << 200;
    QTest::newRow("melody 79") << melody << 79 << 279;
    // Melody areas up to 79 lie at 200 + area, so 79 gives 279. The drum sets start at 280, and
    // the melodies go on behind them at 290, so from area 80 the offset is 210: 80 gives 290 and
    // 99 gives 309.
    QTest::newRow("melody 80") << melody << 80 << 290;
    QTest::newRow("melody 99") << melody << 99 << 309;
    QTest::newRow("drum 0") << static_cast<const DataCategory *>(DrumDataCategory::instance()) << 0 << 280;
    QTest::newRow("layer 49") << static_cast<const DataCategory *>(LayerToneDataCategory::instance()) << 49 << 149;
    QTest::newRow("drawbar 0") << static_cast<const DataCategory *>(DrawbarDataCategory::instance()) << 0 << 150;
    QTest::newRow("synth 42") << static_cast<const DataCategory *>(SynthDataCategory::instance()) << 42 << 42;
    // Index 204 is also what melody area 4 would give at 200 + area. An index therefore doesn't
    // identify its category by itself, and the conversion has to be asked of the right category
    // object.
    QTest::newRow("sampling 4") << static_cast<const DataCategory *>(SamplingDataCategory::instance()) << 4 << 204;
    // Patch and Spec are not tone kinds and have no place in the tone store, so their area and
    // index are the same number.
    QTest::newRow("patch 7") << static_cast<const DataCategory *>(PatchDataCategory::instance()) << 7 << 7;
    QTest::newRow("spec 0") << static_cast<const DataCategory *>(SpecDataCategory::instance()) << 0 << 0;
}

void TestCategoryOperations::areaAndIndex()
{
    QFETCH(const DataCategory *, category);
    QFETCH(int, area);
    QFETCH(int, index);
    // Both directions are checked with the same pair, so a change to one formula that isn't
    // matched in the other fails here.
    QCOMPARE(category->indexOfArea(area), index);
    QCOMPARE(category->areaOfIndex(index), area);
}

// A path is made of a folder for the model, the name Untitled and the category's extension. For
// melodies on some models a group name chosen by the area is put in between, so area 65 on q60
// gives Untitled_Lead.ZTN.
void TestCategoryOperations::templatePaths_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("path");

    const KeyboardInfo *q60 = Mxq60Info::instance();
    const KeyboardInfo *q60u = Mxq60Info2::instance();
    const DataCategory *melody = MelodyDataCategory::instance();
    QTest::newRow("synth") << q60 << static_cast<const DataCategory *>(SynthDataCategory::instance()) << 12 << ":/empty/q60/Untitled.ZSY";
    QTest::newRow("synth second range") << q60u << static_cast<const DataCategory *>(SynthDataCategory::instance()) << 12 << ":/empty/q60u/Untitled.ZSY";
    QTest::newRow("dsp") << q60u << static_cast<const DataCategory *>(DspDataCategory::instance()) << 0 << ":/empty/q60u/Untitled.DS7";
    QTest::newRow("phrase") << q60 << static_cast<const DataCategory *>(PhraseDataCategory::instance()) << 3 << ":/empty/q60/Untitled.ZPH";
    QTest::newRow("melody piano") << q60 << melody << 0 << ":/empty/q60/Untitled_Piano.ZTN";
    QTest::newRow("melody lead") << q60 << melody << 65 << ":/empty/q60/Untitled_Lead.ZTN";
    // Area 100 is the last one here that still gets a group name; 101 falls through to Unknown.
    QTest::newRow("melody various second range") << q60u << melody << 100 << ":/empty/q60u/Untitled_Various.ZTN";
    QTest::newRow("melody beyond") << q60 << melody << 101 << ":/empty/q60/Untitled_Unknown.ZTN";
    // The same area 65 that gives Lead on q60 gives a plain Untitled on q70, so the group name
    // depends on the model and not just on the area.
    QTest::newRow("melody on q70") << static_cast<const KeyboardInfo *>(Mxq70Info::instance()) << melody << 65 << ":/empty/q70/Untitled.ZTN";
}

void TestCategoryOperations::templatePaths()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(const DataCategory *, category);
    QFETCH(int, area);
    QFETCH(QString, path);
    // The model has to be set before the path is asked for, because the folder and the melody
    // group come from it.
    setCurrentKeyboardInfo(model);
    QCOMPARE(category->emptyTemplatePath(area), path);
    // The Unknown path stands for an area without a template. Asking for its contents must give an
    // empty array, which callers can test for.
    if (path.contains(QLatin1String("Unknown")))
        QVERIFY(category->emptyFileData(area).isEmpty());
}

// An entry is a category number with its data; an item adds the memory type and the number within
// that category. The result follows the category's own list of numbers and not the order of the
// file. For each place in that list the next unused entry with that number is taken, and a place
// without one is skipped.
void TestCategoryOperations::transferItems_data()
{
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<int>("area");
    QTest::addColumn<QList<DataFileEntry>>("entries");
    QTest::addColumn<QList<BulkDataItem>>("items");

    const DataCategory *synth = SynthDataCategory::instance();
    QTest::newRow("synth")
        << synth << 12 << QList<DataFileEntry>{{9, bytes("syn")}, {3, bytes("ton")}}
        << QList<BulkDataItem>{{9, 2, 12, bytes("syn")}, {3, 2, 12, bytes("ton")}};
    // The file order is reversed against the row above, yet the expected items are identical: 9
    // comes before 3 in the synth category's list.
    QTest::newRow("synth stored tone first")
        << synth << 12 << QList<DataFileEntry>{{3, bytes("ton")}, {9, bytes("syn")}}
        << QList<BulkDataItem>{{9, 2, 12, bytes("syn")}, {3, 2, 12, bytes("ton")}};
    // Number 19 is not in the synth list, so its entry is left out without disturbing the two that
    // match.
    QTest::newRow("foreign entries dropped")
        << synth << 0 << QList<DataFileEntry>{{19, bytes("dsp")}, {9, bytes("syn")}, {3, bytes("ton")}}
        << QList<BulkDataItem>{{9, 2, 0, bytes("syn")}, {3, 2, 0, bytes("ton")}};
    // The tone item keeps its own category and number when the synth entry is
    // missing, instead of being sent as the synth set.
    QTest::newRow("missing first entry")
        << synth << 12 << QList<DataFileEntry>{{3, bytes("ton")}}
        << QList<BulkDataItem>{{3, 2, 12, bytes("ton")}};
    // The synth list has a single place for number 9. The first entry takes it, and "b" has
    // nowhere to go.
    QTest::newRow("second entry of one id unused")
        << synth << 1 << QList<DataFileEntry>{{9, bytes("a")}, {9, bytes("b")}, {3, bytes("t")}}
        << QList<BulkDataItem>{{9, 2, 1, bytes("a")}, {3, 2, 1, bytes("t")}};
    // One area gives two different numbers: the drum item has the area 3, and the tone item has
    // its index in the tone store, 280 + 3 = 283.
    QTest::newRow("drum")
        << static_cast<const DataCategory *>(DrumDataCategory::instance()) << 3
        << QList<DataFileEntry>{{6, bytes("drm")}, {3, bytes("ton")}}
        << QList<BulkDataItem>{{6, 2, 3, bytes("drm")}, {3, 2, 283, bytes("ton")}};
    // The tone entry keeps the tone numbering of its own list position, which
    // differs from the drum set's number.
    QTest::newRow("drum missing first entry")
        << static_cast<const DataCategory *>(DrumDataCategory::instance()) << 3
        << QList<DataFileEntry>{{3, bytes("ton")}} << QList<BulkDataItem>{{3, 2, 283, bytes("ton")}};
    // Combines two rules: the entries arrive in the wrong order, and area 80 lies above the drum
    // gap, so the tone item gets 290 and not 280.
    QTest::newRow("melody upper area")
        << static_cast<const DataCategory *>(MelodyDataCategory::instance()) << 80
        << QList<DataFileEntry>{{3, bytes("ton")}, {5, bytes("mel")}}
        << QList<BulkDataItem>{{5, 2, 80, bytes("mel")}, {3, 2, 290, bytes("ton")}};
    QTest::newRow("performance")
        << static_cast<const DataCategory *>(PatchDataCategory::instance()) << 7
        << QList<DataFileEntry>{{2, bytes("pf")}} << QList<BulkDataItem>{{2, 2, 7, bytes("pf")}};
    // Settings are the one case in this table with memory type 0; the other items have 2.
    QTest::newRow("setting")
        << static_cast<const DataCategory *>(SpecDataCategory::instance()) << 0
        << QList<DataFileEntry>{{42, bytes("set")}} << QList<BulkDataItem>{{42, 0, 0, bytes("set")}};
    // A file without a matching entry gives an empty list, so a caller has to check for that
    // before it starts a transfer.
    QTest::newRow("nothing matches")
        << static_cast<const DataCategory *>(PatchDataCategory::instance()) << 7
        << QList<DataFileEntry>{{9, bytes("syn")}} << QList<BulkDataItem>{};

    // A user wave: entries of one id are matched in file order.
    QList<DataFileEntry> wave{{15, bytes("wave")}};
    QList<BulkDataItem> waveItems{{15, 2, 4, bytes("wave")}};
    // One wave area owns ten numbers in each of the categories 14 and 13, starting at ten times
    // the area. Area 4 thus covers 40 to 49. The counter in the payload shows whether the entries
    // were paired with the numbers in order.
    for (int set = 0; set < 10; ++set) {
        wave.append({14, "param" + QByteArray::number(set)});
        waveItems.append({14, 2, 40 + set, "param" + QByteArray::number(set)});
    }
    for (int set = 0; set < 10; ++set) {
        wave.append({13, "inst" + QByteArray::number(set)});
        waveItems.append({13, 2, 40 + set, "inst" + QByteArray::number(set)});
    }
    // The tone entry is put ahead of the sample entry on purpose: in the expected items 10 comes
    // before 3, as in the category's list.
    wave.append({3, bytes("ton")});
    wave.append({10, bytes("smp")});
    waveItems.append({10, 2, 4, bytes("smp")});
    waveItems.append({3, 2, 204, bytes("ton")});
    QTest::newRow("user wave") << static_cast<const DataCategory *>(SamplingDataCategory::instance())
                               << 4 << wave << waveItems;
}

void TestCategoryOperations::transferItems()
{
    QFETCH(const DataCategory *, category);
    QFETCH(int, area);
    QFETCH(QList<DataFileEntry>, entries);
    QFETCH(QList<BulkDataItem>, items);
    QCOMPARE(category->transferItems(entries, area), items);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the definition.
QTEST_MAIN(TestCategoryOperations)
#include "tst_categoryoperations.moc"
