/*
 * Checks the empty template files that new data starts from: their sizes and header fields, that
 * the file classes read them and write back the same bytes, and that the parameter values inside
 * are the defaults. Which templates and format flags apply depends on the current keyboard, a
 * global setting. Tests that need a certain model set it first, and cleanup() resets it to null
 * afterwards; the others run with none set. verifyDefaults() does the value check by decoding each
 * entry with the parameter tables.
 */
#include "binaryfields.h"
#include "datacategories.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "psbitplacement.h"
#include "psparameterattrib.h"
#include "psparameterpath.h"
#include "psresources.h"
#include "qzdatafiles.h"
#include "tonedatacategories.h"

#include <QHash>
#include <QTest>

using namespace kez::dman::data;
using namespace kez::dman::file;
namespace PS = kez::dman::sysex::PS;

namespace {

// Built on the first call, not during static initialisation. The all-data and sampling categories
// are left out because they give no template here, which everyTemplateParses() checks separately.
const QList<const DataCategory *> &categoriesWithTemplates()
{
    static const QList<const DataCategory *> list{
        PatchDataCategory::instance(), SynthDataCategory::instance(),
        LayerToneDataCategory::instance(), DrawbarDataCategory::instance(),
        MelodyDataCategory::instance(), DrumDataCategory::instance(), DspDataCategory::instance(),
        StepSeqDataCategory::instance(), StepSeqChainDataCategory::instance(),
        PhraseDataCategory::instance(), ArpeggioDataCategory::instance(),
        SpecDataCategory::instance()};
    return list;
}

// The timbre type a tone file's tone set names: the kind the file holds.
constexpr int kToneTimbreTypeId = 6;
// Gives -1 for a category outside the table, a value no listed kind has, so a tone set in such a
// file fails the comparison.
int timbreTypeOfKind(int category)
{
    const QHash<int, int> types{{PS::Melody, 0}, {PS::Drum, 2}, {PS::Drawbar, 3}, {PS::LayerTone, 4}, {PS::Synth, 5}};
    return types.value(category, -1);
}

// Every value of a parameter-set blob is its parameter's default, but for
// the tone set's timbre type, which names the file's kind.
void verifyDefaults(int category, const QByteArray &blob, int fileCategory)
{
    // A failing QVERIFY here returns from this helper only. The test is marked as failed, but the
    // caller's loop goes on with the next entry.
    const auto cat = PS::Category(category);
    // Without a placement table there are no parameters to decode, so the body can only be checked
    // for zeros.
    if (kez::ted::data::psBitPlacementTable(cat).isEmpty()) {
        QVERIFY2(blob.count('\0') == blob.size(), "bodies without a placement are zero");
        return;
    }
    // Encoded from an empty value map and used just for its length. The values are compared one by
    // one below, so that a failure names the parameter.
    const QByteArray expected = kez::ted::data::encodePsBlob(cat, kez::ted::data::PsValueMap(),
                                                             kez::ted::data::psBlobAlignment(cat));
    QCOMPARE(blob.size(), expected.size());
    for (const auto &[key, value] : kez::ted::data::decodePsBlobToList(cat, blob)) {
        const int id = kez::ted::data::parameterIdOfKey(cat, key);
        // The category is tested as well as the id, because the same id in another category is a
        // different parameter.
        if (cat == PS::Tone && id == kToneTimbreTypeId) {
            QVERIFY2(int(value) == timbreTypeOfKind(fileCategory), qPrintable(key));
            continue;
        }
        QVERIFY2(value == PsGetParameterAttrib(cat, id).defaultValue, qPrintable(key));
    }
}

} // namespace

class TestEmptyTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs after each test function, and after each row of a data-driven one.
    void cleanup();

    void fixedSizes_data();
    void fixedSizes();
    void everyTemplateParses_data();
    void everyTemplateParses();
    void melodyGroupTemplates();
    void userWaveToneTemplate();
    void emptyDataSizeFollowsModel();
    void newFileUsesModelFlag();
    void transferItemsOfFile();
};

void TestEmptyTemplates::initTestCase()
{
    initDataResources();
    kez::dman::sysex::initPsResources();
}

void TestEmptyTemplates::cleanup()
{
    // Keeps the model chosen by one test from reaching the next.
    setCurrentKeyboardInfo(nullptr);
}

void TestEmptyTemplates::fixedSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<QList<int>>("table"); // (id, size) pairs or (category, length)
    // The size is a 24-byte header, 8 bytes per table pair and the bodies: 24 + 2 * 8 + 60 + 460 =
    // 560.
    QTest::newRow("synth") << ":/empty/q60/Untitled.ZSY" << 560 << QList<int>{3, 60, 9, 460};
    QTest::newRow("melody") << ":/empty/q60/Untitled_Piano.ZTN" << 176 << QList<int>{3, 60, 5, 76};
    // A file with a single body has a 28-byte header and no table: 28 + 38 = 66.
    QTest::newRow("dsp") << ":/empty/q60/Untitled.DS7" << 66 << QList<int>{19, 38};
    QTest::newRow("performance") << ":/empty/q60u/Untitled.ZPF" << 28 + 476 << QList<int>{2, 476};
    QTest::newRow("step sequence") << ":/empty/q60/Untitled.ZSS" << 4144 << QList<int>{38, 4116};
}

void TestEmptyTemplates::fixedSizes()
{
    QFETCH(QString, path);
    QFETCH(int, fileSize);
    QFETCH(QList<int>, table);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), fileSize);
    QCOMPARE(readInt32Le(bytes, 16), 0); // format flag
    // The table's length tells the two layouts apart. One pair means a single body, with 0 at
    // offset 8 and the category and length directly at offsets 20 and 24.
    if (table.size() == 2) {
        QCOMPARE(readInt32Le(bytes, 8), 0);
        QCOMPARE(readInt32Le(bytes, 20), table[0]);
        QCOMPARE(readInt32Le(bytes, 24), table[1]);
        return;
    }
    QCOMPARE(readInt32Le(bytes, 8), 1);
    // In the other layout offset 20 holds the number of entries and the pairs follow from 24. For
    // the synth file that is 2, then 3, 60, 9 and 460 at offsets 24, 28, 32 and 36.
    QCOMPARE(readInt32Le(bytes, 20), table.size() / 2);
    for (int i = 0; i < table.size(); ++i)
        QCOMPARE(readInt32Le(bytes, 24 + 4 * i), table[i]);
}

void TestEmptyTemplates::everyTemplateParses_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    // Qt Test requires the value's type to match the column's exactly, hence the cast to the base
    // class pointer.
    QTest::newRow("first range") << static_cast<const KeyboardInfo *>(Mxq60Info::instance());
    QTest::newRow("second range") << static_cast<const KeyboardInfo *>(Mxq60Info2::instance());
}

void TestEmptyTemplates::everyTemplateParses()
{
    QFETCH(const KeyboardInfo *, model);
    // Has to come before the templates and files are requested, since both depend on the current
    // model.
    setCurrentKeyboardInfo(model);
    for (const DataCategory *category : categoriesWithTemplates()) {
        const QByteArray bytes = category->emptyFileData(0);
        QVERIFY2(!bytes.isEmpty(), qPrintable(category->emptyTemplatePath(0)));
        // The cast gives a null pointer if the category's file is of another class, so it is
        // checked before use.
        const auto file = category->newFile().dynamicCast<QzFile>();
        QVERIFY(file);
        // parse() reports success as 0, while validate() returns true for it.
        QCOMPARE(file->parse(bytes), 0);
        QVERIFY(file->validate());
        QByteArray written;
        file->serialise(written);
        // Writing the parsed file must give the template byte for byte, so nothing may be lost or
        // reordered on the way.
        QCOMPARE(written, bytes);
        for (const QzFile::Entry &entry : file->entries())
            verifyDefaults(entry.id, entry.data, file->category());
    }
    QVERIFY(AllDataCategory::instance()->emptyFileData(0).isEmpty());
    QVERIFY(SamplingDataCategory::instance()->emptyFileData(0).isEmpty());
}

void TestEmptyTemplates::melodyGroupTemplates()
{
    // The other tests only ask for area 0. Here numbers 20 apart are tried, because the melody
    // template may differ by area.
    for (int area : {0, 20, 40, 60, 80, 100}) {
        const QByteArray bytes = MelodyDataCategory::instance()->emptyFileData(area);
        QzMelodyDataFile file;
        QCOMPARE(file.parse(bytes), 0);
    }
}

// The empty user-wave tone: 23 entries in the container's order, defaults
// but the normalisation, a silent wave.
void TestEmptyTemplates::userWaveToneTemplate()
{
    QzSamplingDataFile file;
    QCOMPARE(file.load(QStringLiteral(":/empty/q70/Untitled.ZWT")), 0);
    const QList<QzFile::Entry> entries = file.entries();
    QCOMPARE(entries.size(), 23);
    // Body size by entry id. The 23 entries share these five ids; an id not listed would yield 0
    // and fail against a body that has content.
    const QHash<int, int> sizes{{15, 524284}, {14, 76}, {13, 86}, {10, 496}, {3, 60}};
    for (int i = 0; i < entries.size(); ++i) {
        // Position matters as well as content: entries are picked by index further down.
        QCOMPARE(entries[i].id, file.entryIds().at(i));
        QCOMPARE(entries[i].data.size(), sizes.value(entries[i].id));
    }
    // The count equals the full body size, so each byte of the wave is zero.
    QCOMPARE(entries.first().data.count('\0'), 524284);
    const QString normalisation = QStringLiteral("|WAVEPARAM_NORMALIZATION_VALUE|0");
    for (const QzFile::Entry &entry : entries) {
        // The wave is raw sample data, already checked above, and not a parameter set.
        if (entry.id == PS::WaveData)
            continue;
        const auto cat = PS::Category(entry.id);
        for (const auto &[key, value] : kez::ted::data::decodePsBlobToList(cat, entry.data)) {
            // Normalisation is the one parameter that departs from its default: the template holds
            // 64.
            const uint expected = key == normalisation
                ? 64u
                : PsGetParameterAttrib(cat, kez::ted::data::parameterIdOfKey(cat, key)).defaultValue;
            QVERIFY2(value == expected, qPrintable(key));
        }
    }
    // The values the page relies on, as the defaults give them.
    const auto sampling = kez::ted::data::decodePsBlob(PS::Sampling, entries.at(21).data);
    QCOMPARE(sampling.value(QStringLiteral("|SAMPLING_LOOPER_CHANNEL|0")), 0u);
    // The number before the first bar of a key selects one of several splits; keys without it
    // belong to the set as a whole.
    QCOMPARE(sampling.value(QStringLiteral("4|SAMPLING_SPLIT_KEY_RANGE_HIGH|0")), 127u);
    QCOMPARE(sampling.value(QStringLiteral("9|SAMPLING_SPLIT_ORIGINAL_KEY|0")), 65u);
    QCOMPARE(sampling.value(QStringLiteral("0|SAMPLING_SPLIT_EXISTENCE|0")), 0u);
    const auto waveParam = kez::ted::data::decodePsBlob(PS::WaveParam, entries.at(1).data);
    QCOMPARE(waveParam.value(QStringLiteral("|WAVEPARAM_SAMPLING_RATE|0")), 46875u);
    QCOMPARE(waveParam.value(QStringLiteral("|WAVEPARAM_WAVE_FORMAT|0")), 2u);
}

void TestEmptyTemplates::emptyDataSizeFollowsModel()
{
    // Counts the bodies without header and table: 60 + 460 = 520 for synth, against a file of 560
    // bytes, and 60 + 76 = 136 for melody.
    QCOMPARE(SynthDataCategory::instance()->emptyDataSize(), 520);
    QCOMPARE(MelodyDataCategory::instance()->emptyDataSize(), 136);
    QCOMPARE(AllDataCategory::instance()->emptyDataSize(), 0);
    // The other model has no templates here: its size must not be the cached one.
    setCurrentKeyboardInfo(Mxq70Info::instance());
    QCOMPARE(SynthDataCategory::instance()->emptyDataSize(), 0);
    // Going back to a model with templates must give the size again, so the 0 just returned may
    // not stick either.
    setCurrentKeyboardInfo(Mxq60Info2::instance());
    QCOMPARE(SynthDataCategory::instance()->emptyDataSize(), 520);
}

void TestEmptyTemplates::newFileUsesModelFlag()
{
    setCurrentKeyboardInfo(Mxq70Info2::instance());
    const auto performance = PatchDataCategory::instance()->newFile().dynamicCast<QzFile>();
    // The flag is taken from the model current when the file is created, and by category: 2 for
    // the performance, 0 for the DSP file under the same model.
    QCOMPARE(performance->formatFlag(), 2);
    QCOMPARE(performance->fileTypeName(), QStringLiteral("Performance File"));
    const auto dsp = DspDataCategory::instance()->newFile().dynamicCast<QzFile>();
    QCOMPARE(dsp->formatFlag(), 0);
    QVERIFY(performance->validate());
    setCurrentKeyboardInfo(Mxq60Info::instance());
    // validate() judges against the keyboard current at the time of the call, so the same
    // unchanged object passes before the switch and fails after it.
    QVERIFY(!performance->validate());
}

void TestEmptyTemplates::transferItemsOfFile()
{
    const auto synth = SynthDataCategory::instance()->newFile();
    QCOMPARE(synth->parse(SynthDataCategory::instance()->emptyFileData(0)), 0);
    const auto items = SynthDataCategory::instance()->transferItems(synth.data(), 12);
    QCOMPARE(items.size(), 2);
    // The items come in the reverse of the file's order: the file lists 3 before 9, the transfer
    // sends 9 first. The 12 passed in becomes the number of that item.
    QCOMPARE(items[0].category, 9);
    QCOMPARE(items[0].number, 12);
    QCOMPARE(items[0].data.size(), 460);
    QCOMPARE(items[1].category, 3);
    QCOMPARE(items[1].data.size(), 60);
    // A null file is allowed and gives an empty list.
    QVERIFY(SynthDataCategory::instance()->transferItems(nullptr, 12).isEmpty());
}

QTEST_GUILESS_MAIN(TestEmptyTemplates)
#include "tst_emptytemplates.moc"
