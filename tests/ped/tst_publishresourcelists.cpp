/*
 * Checks the text lists behind the publish editors at three levels: the row and number parsers on
 * hand-made bytes, the shipped lists of both models, and the cached objects the loaders return.
 * The list checks open the resources directly with QFile and pass the bytes to the parsers. The
 * loaders instead go through a reader installed once in initTestCase, which counts opens per path
 * before passing the call on. Keeping these two ways apart matters, because the cache test
 * compares the whole table of counts exactly.
 */
#include "dataresources.h"
#include "pedresources.h"
#include "publishresourcelists.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTest>

#include <climits>
#include <thread>

using kez::ted::gui::resourceListNumber;
using kez::ted::gui::resourceListRows;

namespace {

using PublishListRows = QList<QByteArrayList>;

// Opens per path through the loaders, counted from any thread.
QMutex g_publishListOpenMutex;
// Keyed by the path as the loaders pass it, such as ":/q60/DrumInsts.txt". Touch it only with the
// mutex held, since the cache test loads from two threads.
QHash<QString, int> g_publishListOpens;

// Stands in for the normal reader and hands its result on unchanged, including an empty optional.
// The open is counted before the read, so a failed read counts too.
std::optional<QByteArray> countingPublishListReader(const QString &path)
{
    {
        // The lock covers only the counter. The file is read after it is released, so this mutex
        // does not make two loading threads take turns and hide a double load.
        QMutexLocker locker(&g_publishListOpenMutex);
        ++g_publishListOpens[path];
    }
    return kez::ted::gui::readResourceListFile(path);
}

QHash<QString, int> publishListOpens()
{
    // The copy is made while the lock is held, so the caller compares a snapshot that later opens
    // cannot change.
    QMutexLocker locker(&g_publishListOpenMutex);
    return g_publishListOpens;
}

// Reads a list without the counting reader, so the format tests leave the open counts alone. A
// list that cannot be opened comes back as empty bytes, which the format check rejects first.
QByteArray publishListBytes(const QString &model, const char *file)
{
    QFile list(QStringLiteral(":/%1/%2").arg(model, QLatin1String(file)));
    return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
}

// Keeps the row order and repeated numbers, which the callers need for their order and duplicate
// checks. The rows must have been read with more than `column` fields, as at() does not accept an
// index out of range.
QList<int> publishListColumn(const PublishListRows &rows, int column)
{
    QList<int> numbers;
    for (const QByteArrayList &row : rows)
        numbers.append(resourceListNumber(row.at(column)));
    return numbers;
}

// The byte-level format every list keeps: ASCII, CR LF after every line, the
// given number of TAB fields, digits first (no header).
void checkPublishListFormat(const QByteArray &bytes, int columns, bool blankNameAllowed)
{
    // A failing check returns from this helper only. The calling test is marked as failed but
    // still runs its next statements.
    QVERIFY(!bytes.isEmpty());
    QVERIFY(bytes.endsWith("\r\n"));
    // Splitting "1\r\n2\r\n" at LF gives "1\r", "2\r" and an empty piece after the last LF. That
    // last piece is no line and is dropped, while an empty piece in the middle stays and fails
    // below.
    QByteArrayList lines = bytes.split('\n');
    lines.removeLast();
    for (const QByteArray &line : lines) {
        QVERIFY2(line.endsWith('\r') && line.count('\r') == 1, line.constData());
        // Where char is signed, a byte such as 0xE9 is negative and would pass a plain comparison
        // with 0x80, hence the cast to uchar.
        for (const char c : line)
            QVERIFY2(uchar(c) < 0x80 && (c != '\0' || blankNameAllowed), line.constData());
        // Five fields are separated by four TABs, so both a missing and an extra field fail here.
        QCOMPARE(line.count('\t'), columns - 1);
        bool digits = false;
        // The TAB count has passed by now, so with two or more columns indexOf finds a TAB. A
        // header word in the first field leaves `digits` false.
        line.left(line.indexOf('\t')).toUInt(&digits);
        QVERIFY2(digits, line.constData());
    }
}

} // namespace

// The publish editors' resource lists: the reader as a function on bytes, the
// generated lists' rules for both models, and the caches on the resources of
// the model in use (the first model), read once however often and from however
// many threads they are asked for.
class TestPublishResourceLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // Qt Test calls a slot named with the suffix _data first and then runs the matching test once
    // per row it added.
    void reader_data();
    void reader();
    void numbers_data();
    void numbers();

    void oscillatorLists_data();
    void oscillatorLists();
    void layerToneList_data();
    void layerToneList();
    void reverseList_data();
    void reverseList();
    void drumList_data();
    void drumList();

    // No other slot calls the loaders, so the open counts compared there come from this test
    // alone.
    void caches();
};

void TestPublishResourceLists::initTestCase()
{
    // Installed before the resources are initialised, so that a list loaded at any later point is
    // counted.
    kez::ted::gui::setResourceListReader(&countingPublishListReader);
    kez::dman::data::initDataResources();
    kez::ped::gui::initPedResources();
}

void TestPublishResourceLists::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("columns");
    QTest::addColumn<PublishListRows>("rows");
    QTest::newRow("CR LF") << QByteArray("1\tA\r\n2\tB b\r\n") << 2 << PublishListRows{{"1", "A"}, {"2", "B b"}};
    // The length is given because a QByteArray built from a plain literal would stop at the NUL.
    // The row is cut there: "cd" and the whole third field are dropped.
    QTest::newRow("NUL mid-line") << QByteArray("3\tAb\0cd\tef\r\n", 12) << 2 << PublishListRows{{"3", "Ab"}};
    // The cut leaves just "3", one field where two are needed, so the line gives no row.
    QTest::newRow("NUL before the last field") << QByteArray("3\0\tname\r\n", 9) << 2 << PublishListRows{};
    QTest::newRow("empty fields kept") << QByteArray("1\t\t3\r\n") << 3 << PublishListRows{{"1", "", "3"}};
    // The cut leaves "0" and a TAB, which is still two fields. Trimming white space after the cut
    // would remove that TAB, and the blank entry would be skipped as a short line.
    QTest::newRow("blank name ended by NUL") << QByteArray("0\t\0\r\n", 5) << 2 << PublishListRows{{"0", ""}};
    // The short second line is dropped without disturbing its neighbours, and the last line counts
    // although no line end follows it.
    QTest::newRow("short line skipped") << QByteArray("1\tA\r\n2\r\n3\tC") << 2
                                        << PublishListRows{{"1", "A"}, {"3", "C"}};
    QTest::newRow("blank lines skipped") << QByteArray("\r\n \r\n4\tD\r\n") << 2 << PublishListRows{{"4", "D"}};
    // Leading white space goes before the split, so the TAB in front of the 5 does not produce an
    // empty first field.
    QTest::newRow("white space around the line") << QByteArray(" \t5\tE \r\n") << 2 << PublishListRows{{"5", "E"}};
    // `columns` is a minimum: a third field stays in the row when two are asked for.
    QTest::newRow("more fields kept") << QByteArray("6\tF\t7\r\n") << 2 << PublishListRows{{"6", "F", "7"}};
    QTest::newRow("nothing") << QByteArray() << 2 << PublishListRows{};
}

void TestPublishResourceLists::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, columns);
    QFETCH(PublishListRows, rows);
    QCOMPARE(resourceListRows(bytes, columns), rows);
}

void TestPublishResourceLists::numbers_data()
{
    // A field that is no usable number gives 0, the same result as a real "0", so a caller cannot
    // tell the two apart.
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("number");
    QTest::newRow("decimal") << QByteArray("2483") << 2483;
    QTest::newRow("not a number") << QByteArray("abc") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("signed") << QByteArray("-3") << 0;
    QTest::newRow("largest int") << QByteArray("2147483647") << INT_MAX;
    // One more than INT_MAX still fits an unsigned 32-bit value. It must give 0 and not wrap to a
    // negative int.
    QTest::newRow("beyond int") << QByteArray("2147483648") << 0;
}

void TestPublishResourceLists::numbers()
{
    QFETCH(QByteArray, field);
    QFETCH(int, number);
    QCOMPARE(resourceListNumber(field), number);
}

void TestPublishResourceLists::oscillatorLists_data()
{
    // Within a model the ranges follow on without a gap: for q60 the synth list ends at 311, noise
    // runs from 312 to 325 and PCM starts at 326. A list that grows therefore shifts the bounds of
    // those after it.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("firstUi");
    QTest::addColumn<int>("lastUi");
    QTest::newRow("q60 synth") << "q60" << "SynthOscSplits.txt" << 1 << 311;
    QTest::newRow("q60 noise") << "q60" << "NoiseOscSplits.txt" << 312 << 325;
    QTest::newRow("q60 PCM") << "q60" << "PcmOscSplits.txt" << 326 << 2483;
    QTest::newRow("q70 synth") << "q70" << "SynthOscSplits.txt" << 1 << 766;
    QTest::newRow("q70 noise") << "q70" << "NoiseOscSplits.txt" << 767 << 780;
    QTest::newRow("q70 PCM") << "q70" << "PcmOscSplits.txt" << 781 << 2826;
}

void TestPublishResourceLists::oscillatorLists()
{
    QFETCH(QString, model);
    QFETCH(QString, file);
    QFETCH(int, firstUi);
    QFETCH(int, lastUi);
    const QByteArray bytes = publishListBytes(model, file.toLatin1().constData());
    checkPublishListFormat(bytes, 5, false);
    const PublishListRows rows = resourceListRows(bytes, 5);
    // Both bounds belong to the range: q60 noise has 325 - 312 + 1 = 14 rows.
    QCOMPARE(rows.size(), lastUi - firstUi + 1);
    QSet<QByteArray> names;
    for (int i = 0; i < rows.size(); ++i) {
        // Numbers rise by one per row, so row i of the q60 PCM list holds 326 + i.
        QCOMPARE(resourceListNumber(rows[i][0]), firstUi + i);
        QVERIFY(!rows[i][1].isEmpty());
        names.insert(rows[i][1]);
        QVERIFY(resourceListNumber(rows[i][3]) <= 2);
        QVERIFY(resourceListNumber(rows[i][4]) <= 1);
    }
    // The set swallows repeated names, so equal sizes mean that no name occurs twice within this
    // list.
    QCOMPARE(names.size(), rows.size());
}

void TestPublishResourceLists::layerToneList_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("lines");
    QTest::newRow("q60") << "q60" << 789;
    QTest::newRow("q70") << "q70" << 607;
}

void TestPublishResourceLists::layerToneList()
{
    QFETCH(QString, model);
    QFETCH(int, lines);
    const QByteArray bytes = publishListBytes(model, "LayerToneSplits.txt");
    checkPublishListFormat(bytes, 5, false);
    const PublishListRows rows = resourceListRows(bytes, 5);
    QCOMPARE(rows.size(), lines);
    // Exactly the PCM rows with flag B 0, in their order.
    PublishListRows layerRows;
    // Builds the expected list from the PCM list of the same model. Whole rows are compared in
    // order, so a change to a PCM row with a 0 in its last column needs the same change in the
    // layer list.
    for (const QByteArrayList &row : resourceListRows(publishListBytes(model, "PcmOscSplits.txt"), 5)) {
        if (resourceListNumber(row[4]) == 0)
            layerRows.append(row);
    }
    QCOMPARE(rows, layerRows);
    // Split numbers shared by two or three rows.
    QHash<int, int> rowsOfSplit;
    // A missing key starts at 0. Splits 7, 7 and 9 would give 7 a count of 2 and 9 a count of 1.
    for (int split : publishListColumn(rows, 2))
        ++rowsOfSplit[split];
    const QList<int> counts = rowsOfSplit.values();
    const QSet<int> shares(counts.cbegin(), counts.cend());
    // Equality asks for more than an upper limit: splits with one, two and three rows must all
    // occur, and none with four.
    QCOMPARE(shares, (QSet<int>{1, 2, 3}));
}

void TestPublishResourceLists::reverseList_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("lines");
    QTest::newRow("q60") << "q60" << 1395;
    QTest::newRow("q70") << "q70" << 1451;
}

void TestPublishResourceLists::reverseList()
{
    QFETCH(QString, model);
    QFETCH(int, lines);
    const QByteArray bytes = publishListBytes(model, "SplitsReverseList.txt");
    checkPublishListFormat(bytes, 2, false);
    const PublishListRows rows = resourceListRows(bytes, 2);
    QCOMPARE(rows.size(), lines);
    // Collects, over the three oscillator lists, the UI numbers that use each split. One split can
    // belong to several of them, while the reverse list names a single one.
    QHash<int, QSet<int>> uisOfSplit;
    for (const char *file : {"SynthOscSplits.txt", "NoiseOscSplits.txt", "PcmOscSplits.txt"}) {
        for (const QByteArrayList &row : resourceListRows(publishListBytes(model, file), 5))
            uisOfSplit[resourceListNumber(row[2])].insert(resourceListNumber(row[0]));
    }
    const QList<int> splits = publishListColumn(rows, 0);
    QCOMPARE(QSet<int>(splits.cbegin(), splits.cend()).size(), lines);
    // Together with the distinct splits above and the lookup below, this makes the match complete.
    // Each listed split is in use, none is listed twice and the totals agree, so no used split is
    // left out.
    QCOMPARE(uisOfSplit.size(), lines);
    // The list is not in split order, so a binary search over its rows would not work.
    QVERIFY(!std::is_sorted(splits.cbegin(), splits.cend()));
    // An unknown split yields an empty set from value(), so it fails here as well.
    for (const QByteArrayList &row : rows)
        QVERIFY2(uisOfSplit.value(resourceListNumber(row[0])).contains(resourceListNumber(row[1])), row[0]);
}

void TestPublishResourceLists::drumList_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("largest");
    QTest::newRow("q60") << "q60" << 377 << 376;
    // The 756 distinct numbers reach up to 824, so 69 of the 825 numbers from 0 are unused. A
    // row's position cannot serve as its instrument number.
    QTest::newRow("q70") << "q70" << 756 << 824;
}

void TestPublishResourceLists::drumList()
{
    QFETCH(QString, model);
    QFETCH(int, lines);
    QFETCH(int, largest);
    const QByteArray bytes = publishListBytes(model, "DrumInsts.txt");
    checkPublishListFormat(bytes, 2, true);
    // Only the blank instrument's name ends in a NUL.
    QCOMPARE(bytes.count('\0'), 1);
    const PublishListRows rows = resourceListRows(bytes, 2);
    QCOMPARE(rows.size(), lines);
    QCOMPARE(rows.first(), (QByteArrayList{"0", ""}));
    const QList<int> numbers = publishListColumn(rows, 0);
    QCOMPARE(QSet<int>(numbers.cbegin(), numbers.cend()).size(), lines);
    QCOMPARE(*std::max_element(numbers.cbegin(), numbers.cend()), largest);
    QVERIFY(!std::is_sorted(numbers.cbegin(), numbers.cend()));
    QSet<QByteArray> names;
    for (const QByteArrayList &row : rows)
        names.insert(row[1]);
    QCOMPARE(names.size(), lines);
}

void TestPublishResourceLists::caches()
{
    // The model in use is the first model until one is chosen.
    std::thread other([] { kez::ted::gui::loadSynthOscSplitLists(); });
    // Runs while the other thread asks for the same lists. Either may come first, and the open
    // counts below show whether the files were loaded a second time.
    const kez::ted::gui::SynthOscSplitLists &synth = kez::ted::gui::loadSynthOscSplitLists();
    // Joined before the first check, because a failing QCOMPARE returns at once and destroying a
    // thread that is still joinable ends the program.
    other.join();
    const kez::ted::gui::LayerToneSplitList &layer = kez::ted::gui::loadLayerToneSplitList();
    const kez::ted::gui::DrumInstList &drums = kez::ted::gui::loadDrumInstList();
    for (int again = 0; again < 2; ++again) {
        // Addresses are compared, not contents: a reloaded list with equal rows would still fail.
        QCOMPARE(&kez::ted::gui::loadLayerToneSplitList(), &layer);
        QCOMPARE(&kez::ted::gui::loadSynthOscSplitLists(), &synth);
        QCOMPARE(&kez::ted::gui::loadDrumInstList(), &drums);
    }
    // Oscillators that share a file read it once each.
    const QHash<QString, int> expectedOpens{
        {":/q60/LayerToneSplits.txt", 1}, {":/q60/SynthOscSplits.txt", 2}, {":/q60/PcmOscSplits.txt", 2},
        {":/q60/NoiseOscSplits.txt", 1},  {":/q60/SplitsReverseList.txt", 1}, {":/q60/DrumInsts.txt", 1},
    };
    // Compares the complete table after the repeated calls, so an extra open or a file of the
    // other model fails too.
    QCOMPARE(publishListOpens(), expectedOpens);

    QCOMPARE(layer.uiNumbers.size(), 789);
    // The layer list is taken from the PCM rows, and 326 is where the q60 PCM range starts.
    QCOMPARE(layer.uiNumbers.first(), 326);
    QCOMPARE(layer.names.first(), QStringLiteral("PCM Wave 0001"));
    QCOMPARE(layer.splitNumbers.size(), 789);
    QCOMPARE(synth.names.keys().size(), 5);
    QVERIFY(!synth.names.contains(4));
    QCOMPARE(synth.uiNumbers.value(5).size(), 14);
    QCOMPARE(synth.splitToUiNumber.size(), 1395);
    QCOMPARE(drums.numbers.size(), 377);
    // QString treats null and empty as equal, so either form of the blank name passes.
    QCOMPARE(drums.names.first(), QString());
    QCOMPARE(drums.numbers.first(), 0);
}

// Needs only a core application, as no widget is created here.
QTEST_GUILESS_MAIN(TestPublishResourceLists)
#include "tst_publishresourcelists.moc"
