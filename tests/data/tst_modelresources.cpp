/*
 * Checks the resources behind each keyboard model: the tone number tables, the preset name lists
 * and the LCD frames shown while a whole backup is loaded or saved. Raw files are read through
 * resource() and compared with what the KeyboardInfo objects return, while expectedFrames()
 * recomputes the frame numbers independently. A stub model without resources of its own shows the
 * fallback values. The resources must be initialised first, which initTestCase() does.
 */
#include "datacategories.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "tonedatacategories.h"

#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTest>

#include <numeric>

using namespace kez::dman::data;

namespace {

// Size of one LCD frame in bytes, required both of the files and of the frames a model returns.
constexpr int FrameBytes = 280;

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// the content or the size as well.
QByteArray resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Frame numbers computed in exact integer arithmetic: the block's start as a
// share of the whole backup on the scale 0 to 70, rounded half up.
QList<int> expectedFrames(const QList<int> &sizes)
{
    // The 64-bit zero makes the whole sum 64-bit; block sizes multiplied by 140 could overflow an
    // int.
    const qint64 total = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    QList<int> frames;
    qint64 before = 0;
    for (int size : sizes) {
        frames.append(int((before * 140 + total) / (2 * total)));
        before += size;
    }
    frames.append(70);
    return frames;
}

// Returns a reference, so the string has to be static to outlive the call.
const QString &noSheet()
{
    static const QString sheet;
    return sheet;
}

// A model whose resources do not exist, and whose block sizes put a frame
// number outside the committed frames.
class ModelWithoutResources : public KeyboardInfo
{
public:
    ModelWithoutResources() : KeyboardInfo({}, Facts) {}
    QString areaName(int, int, int) const override { return {}; }
    int melodyToToneIndex(int area) const override { return area; }
    int toneIndexToMelody(int index) const override { return index; }
    QString melodyTemplatePath(int) const override { return {}; }
    // The second block starts at -10 of a total of 10. By the formula above that is (-1400 + 10) /
    // 20 = -69.5, cut toward zero to -69, a frame number for which no file exists.
    QList<int> allDataBlockSizes() const override { return {-10, 20}; }

private:
    static constexpr KeyboardModelFacts Facts{
        "QZ-T1   ", "zz", "", 1, 1, 0, 0, false, false, false, false, noSheet};
};

} // namespace

class TestModelResources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void toneTables_data();
    void toneTables();
    void presetLists_data();
    void presetLists();
    void frameFiles();
    void frameIndices_data();
    void frameIndices();
    void animations();
    void missingResources();
};

void TestModelResources::initTestCase()
{
    initDataResources();
}

void TestModelResources::toneTables_data()
{
    QTest::addColumn<QString>("code");
    // Kinds and counts run in parallel: entry i of both lists describes line i of the table, so
    // the order of the lines is checked too.
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("q60") << "q60" << QStringList{"SYNTH", "LAYERTONE", "DRAWBAR", "MELODY", "DRUM"}
                         << QList<int>{200, 100, 100, 500, 30};
    QTest::newRow("q70") << "q70" << QStringList{"SYNTH", "MELODY", "DRUM", "SAMPLING"}
                         << QList<int>{200, 400, 30, 11};
}

// The tables are ASCII, CRLF, three TAB-separated fields whose count matches
// the listed numbers; every tone number is listed once.
void TestModelResources::toneTables()
{
    QFETCH(QString, code);
    QFETCH(QStringList, kinds);
    QFETCH(QList<int>, counts);

    const QByteArray text = resource(QStringLiteral(":/%1/ToneArea.txt").arg(code));
    QVERIFY(text.endsWith("\r\n"));
    QList<QByteArray> lines = text.split('\n');
    // The text ends in a line break, so the split leaves one empty piece at the end. It has to go
    // before the lines are counted.
    QVERIFY(lines.takeLast().isEmpty());
    QCOMPARE(lines.size(), kinds.size());
    // Kept across all lines, so a number may not appear under two kinds either. For q60 that makes
    // 200 + 100 + 100 + 500 + 30 = 930 distinct numbers.
    QSet<int> seen;
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY(lines[i].endsWith('\r'));
        const QList<QByteArray> fields = lines[i].chopped(1).split('\t');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(QString::fromLatin1(fields[0]), kinds[i]);
        QCOMPARE(fields[1].toInt(), counts[i]);
        const QList<QByteArray> numbers = fields[2].split(',');
        QCOMPARE(numbers.size(), counts[i]);
        for (const QByteArray &number : numbers) {
            bool ok = false;
            // The conversion inside this check also sets ok, which is why ok is tested afterwards.
            // Text that is not a number converts to 0 and is caught by the second check.
            QVERIFY(!seen.contains(number.toInt(&ok)));
            QVERIFY(ok);
            seen.insert(number.toInt());
        }
    }
}

void TestModelResources::presetLists_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<int>("count");

    // Declared as base class pointers because Qt Test compares the type of each value with the
    // column type at run time and does not convert derived pointers.
    const KeyboardInfo *q60 = Mxq60Info::instance();
    const KeyboardInfo *q70 = Mxq70Info::instance();
    struct Row
    {
        const char *tag;
        const DataCategory *category;
        int q60Count, q70Count;
    };
    // Holding the category as a base pointer does the same conversion for the second column. The
    // 14 entries give 28 rows, one per model and category; a count of 0 means the model has no
    // preset names there.
    const Row rows[] = {
        {"Patch", PatchDataCategory::instance(), 100, 100},
        {"Synth", SynthDataCategory::instance(), 100, 100},
        {"Dsp", DspDataCategory::instance(), 100, 100},
        {"StepSeq", StepSeqDataCategory::instance(), 100, 100},
        {"Phrase", PhraseDataCategory::instance(), 100, 100},
        {"Arpeggio", ArpeggioDataCategory::instance(), 100, 100},
        {"LayerTone", LayerToneDataCategory::instance(), 50, 0},
        {"Drawbar", DrawbarDataCategory::instance(), 50, 0},
        {"Melody", MelodyDataCategory::instance(), 400, 300},
        {"Drum", DrumDataCategory::instance(), 20, 20},
        {"All", AllDataCategory::instance(), 0, 0},
        {"Spec", SpecDataCategory::instance(), 0, 0},
        {"StepSeqChain", StepSeqChainDataCategory::instance(), 0, 0},
        {"Sampling", SamplingDataCategory::instance(), 0, 0},
    };
    for (const Row &row : rows) {
        QTest::addRow("q60 %s", row.tag) << q60 << row.category << row.q60Count;
        QTest::addRow("q70 %s", row.tag) << q70 << row.category << row.q70Count;
    }
}

void TestModelResources::presetLists()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(const DataCategory *, category);
    QFETCH(int, count);

    const QStringList names = model->presetNameList(category);
    QCOMPARE(names.size(), count);
    for (const QString &name : names) {
        QVERIFY(!name.isEmpty());
        // Preset names may have at most 12 characters.
        QVERIFY2(name.size() <= 12, qPrintable(name));
    }
    // presetCount() takes no model, while the number of presets differs between the two models, so
    // it is compared for the first model only. The cast gives null for categories that are not
    // tone categories, and those skip the check.
    if (const auto *tone = qobject_cast<const ToneDataCategory *>(category); tone && model == Mxq60Info::instance())
        QCOMPARE(names.size(), tone->presetCount());
}

void TestModelResources::frameFiles()
{
    QStringList paths{":/lcd/loading.lcd", ":/lcd/saving.lcd", ":/lcd/deleting.lcd"};
    for (const char *series : {"load", "save"}) {
        for (int frame = 0; frame <= 70; ++frame)
            paths.append(QStringLiteral(":/lcd/all_%1_%2.lcd").arg(QLatin1String(series)).arg(frame));
    }
    // Three single frames plus two series of 71 frames, 0 to 70 inclusive, make 145.
    QCOMPARE(paths.size(), 145);
    for (const QString &path : paths)
        QVERIFY2(QFile(path).size() == FrameBytes, qPrintable(path));
    QVERIFY(!QFile::exists(QStringLiteral(":/lcd/all_load_71.lcd")));
}

void TestModelResources::frameIndices_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<QList<int>>("head");
    QTest::addColumn<QList<int>>("tail");
    QTest::addColumn<int>("count");

    // The head and tail overlap at 40, so together they pin down all eight numbers. The cast is
    // needed for the column type.
    QTest::newRow("q60") << static_cast<const KeyboardInfo *>(Mxq60Info2::instance())
                         << QList<int>{0, 10, 20, 30, 40} << QList<int>{40, 50, 60, 70} << 8;
    // Small blocks can round to the same number, as 69 does here, and large ones can skip numbers.
    // The list has one entry per block start plus the end, so repeats stay in.
    QTest::newRow("q70") << static_cast<const KeyboardInfo *>(Mxq70Info::instance())
                         << QList<int>{0, 3, 4, 6, 7} << QList<int>{64, 65, 67, 69, 69, 70} << 56;
}

void TestModelResources::frameIndices()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(QList<int>, head);
    QFETCH(QList<int>, tail);
    QFETCH(int, count);

    const QList<int> frames = model->lcdFrameIndices();
    // Compares with the independent calculation first; the fixed numbers below then guard against
    // both calculations changing together.
    QCOMPARE(frames, expectedFrames(model->allDataBlockSizes()));
    QCOMPARE(frames.size(), count);
    QCOMPARE(frames.mid(0, head.size()), head);
    QCOMPARE(frames.mid(frames.size() - tail.size()), tail);
}

void TestModelResources::animations()
{
    const KeyboardInfo *q60 = Mxq60Info::instance();
    const QStringList loadPaths = q60->lcdAnimationPaths(0);
    QCOMPARE(loadPaths.size(), 8);
    QCOMPARE(loadPaths.first(), QStringLiteral(":/lcd/all_load_0.lcd"));
    QCOMPARE(loadPaths.last(), QStringLiteral(":/lcd/all_load_70.lcd"));
    // Argument 2 leads to the save series as well. The second path is frame 10 because q60 moves
    // on by ten frames per block.
    QCOMPARE(q60->lcdAnimationPaths(2).at(1), QStringLiteral(":/lcd/all_save_10.lcd"));

    const QByteArrayList saveFrames = q60->lcdAnimation(1);
    QCOMPARE(saveFrames.size(), 8);
    for (int i = 0; i < saveFrames.size(); ++i) {
        // The size is checked before the content, since an unreadable resource and an empty frame
        // would otherwise compare as equal.
        QCOMPARE(saveFrames[i].size(), FrameBytes);
        QCOMPARE(saveFrames[i], resource(q60->lcdAnimationPaths(1).at(i)));
    }
    QVERIFY(saveFrames != q60->lcdAnimation(0));

    const QByteArrayList q70Frames = Mxq70Info::instance()->lcdAnimation(0);
    QCOMPARE(q70Frames.size(), 56);
    for (const QByteArray &frame : q70Frames)
        QCOMPARE(frame.size(), FrameBytes);
}

// With no resources behind it, a model answers with neutral values instead of failing: an empty
// name list, 0 for tone category and index, and -1 for numbers that cannot be found.
void TestModelResources::missingResources()
{
    const ModelWithoutResources model;
    QCOMPARE(model.presetNameList(SynthDataCategory::instance()), QStringList());
    QCOMPARE(model.toneCategory(629), 0);
    QCOMPARE(model.toneIndex(629), 0);
    QCOMPARE(model.toneNumber(9, 0), -1);
    QCOMPARE(model.psNumber(SynthDataCategory::instance(), 0, 3), -1);

    // One entry per frame number, empty where the frame does not exist.
    QCOMPARE(model.lcdFrameIndices(), (QList<int>{0, -69, 70}));
    // Frames 0 and 70 come from the files common to all models. The entry for -69 stays in the
    // list as an empty array, so frame positions still line up with the blocks.
    const QByteArrayList frames = model.lcdAnimation(0);
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames[0].size(), FrameBytes);
    QVERIFY(frames[1].isEmpty());
    QCOMPARE(frames[2].size(), FrameBytes);
}

QTEST_MAIN(TestModelResources)
#include "tst_modelresources.moc"
