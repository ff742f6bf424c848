/*
 * Checks how stored 7-bit numbers turn into texts and back when their meaning depends on the
 * algorithm named in the same set. The set-up writes small list files to a temporary folder, loads
 * them once and registers two delegates for each category, DSP and tone, in the static string
 * table. Most tests then build a set with a given algorithm and convert through it, which makes
 * the table point the delegate at that set first. The last test leaves the fixtures aside and goes
 * through the program's own list with a delegate of its own.
 */
#include "dspalgorithmlist.h"
#include "dsptestfiles.h"
#include "dspparameterdelegate.h"
#include "dspstoreddefault.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psresources.h"
#include "tonedspparameterdelegate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace kez::ted::data;
using kez::dman::sysex::BlockNumber;
using kez::dman::sysex::PS::Category;
using kez::ted::gui::DspParameterDelegate;
using kez::ted::gui::ToneDspParameterDelegate;
using Range = PsItemStringTable::Range;
using namespace dsptest;

namespace {

// Item ids of the 7-bit parameters and the rotary switch's parameter index.
constexpr int DspParameterItem = 3;
// Has to equal DspParameterDelegate::assignParameterIndexItemId(): install() registers the
// delegate under the id from that call, while the tests read it under this constant.
constexpr int DspAssignItem = 5;
// The tone ids lie nine above the DSP ones: 3 becomes 12, 5 becomes 14, and the algorithm's 2
// becomes 11.
constexpr int ToneParameterItem = 12;
constexpr int ToneAssignItem = 14;

// "Delay" is the sets' default algorithm (000A). "Fixture" has five
// parameters: a four-entry selector from 0, a selector from 1 with default 2,
// a dial from 2 with default 5 and two plain dials. The two "Twin"s share a
// name; the second has a selector whose maximum is below its minimum. "Wide"
// names ten parameters, more than a set holds.
void writeFixtureList(const QString &folder)
{
    // Ten lines, numbered 0 to 9, so that the last two exceed the eight elements of a set. The
    // temporary name lives until the whole statement ends, so the pointer from constData() is
    // valid during the call.
    QByteArray wide;
    for (int i = 0; i < 10; ++i)
        wide += parameterLine(i, QByteArray("Wide " + QByteArray::number(i)).constData(), 0, 0x7f, 0, Dial);
    // The last argument of listLine() is the name of the parameter file without its ending. That
    // is how two entries called "Twin" lead to different parameters.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("fixture.lst"),
         listLine("0001", "Fixture", "Fixture") + listLine("0002", "Twin", "Twin1")
             + listLine("0003", "Twin", "Twin2") + listLine("000A", "Delay", "Delay")
             + listLine("0041", "Wide", "Wide")},
        {QStringLiteral("Fixture.pls"),
         parameterLine(0, "Wave", 0, 3, 1, LfoWave) + parameterLine(1, "Mode", 1, 3, 2, ChorusMode)
             + parameterLine(2, "Depth", 2, 0x7f, 5, Dial) + parameterLine(3, "Rate", 0, 0x7f, 0x20, Dial)
             + parameterLine(4, "Level", 0, 0x7f, 0x7f, Dial)},
        {QStringLiteral("Twin1.pls"), parameterLine(0, "Speed", 0, 1, 1, SlowFast)},
        {QStringLiteral("Twin2.pls"),
         parameterLine(0, "Amount", 0, 0x7f, 9, Dial) + parameterLine(1, "Broken", 3, 1, 3, LfoWave)},
        {QStringLiteral("Delay.pls"), parameterLine(0, "Time", 1, 0x7f, 0x40, Dial)},
        {QStringLiteral("Wide.pls"), wide},
    };
    // A failure here leaves only this helper, though Qt Test counts the running test as failed.
    QVERIFY(writeFixtureFiles(folder, files));
}

// A set of `category` whose write block is lowered once; it holds `algorithm`
// as its algorithm text, or no algorithm text at all.
std::unique_ptr<PsDataContainer> makeSet(Category category, int algorithmItem,
                                         const std::optional<QString> &algorithm)
{
    auto set = std::make_unique<PsDataContainer>(category);
    set->decrementWriteBlock();
    PsDataContainer::ValueMap values;
    // No value and an empty string are different cases: the first leaves the key out of the set,
    // the second stores an empty text under it. defaults() tests both.
    if (algorithm)
        values.insert(set->key(algorithmItem, BlockNumber(), 0), *algorithm);
    set->setValues(values);
    return set;
}

std::unique_ptr<PsDataContainer> makeDspSet(const std::optional<QString> &algorithm)
{
    // The temporary delegate is created only to ask for the item id of the algorithm.
    return makeSet(Category::Dsp, DspParameterDelegate().algorithmItemId(), algorithm);
}

std::unique_ptr<PsDataContainer> makeToneSet(const QString &algorithm)
{
    // The string turns into a filled optional, so a tone set made here always holds an algorithm
    // text.
    return makeSet(Category::Tone, ToneDspParameterDelegate().algorithmItemId(), algorithm);
}

QString defaultTextOf(const PsDataContainer &set, int item, const BlockNumber &blocks, uint index)
{
    // Asks for the default through the set, which knows its own algorithm, and not through the
    // string table, which would have to be updated first.
    return set.defaultText(set.key(item, blocks, index));
}

} // namespace

class TestDspParameterDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newDelegate();
    void valueToText_data();
    void valueToText();
    void textToValue_data();
    void textToValue();
    void defaults_data();
    void defaults();
    void assignmentTargets_data();
    void assignmentTargets();
    void toneAndDspSets_data();
    void toneAndDspSets();
    void programList();

private:
    // Private and not a slot, so Qt Test does not run it as a test.
    template <typename Delegate>
    void install(Category category, int parameterItem);

    QTemporaryDir m_folder;
    // Loaded once from the fixture files and then used to fill all four installed delegates.
    DspAlgorithmList m_list;
};

// The algorithm names and ids, and both delegates, as the DSP editor installs them.
template <typename Delegate>
void TestDspParameterDelegate::install(Category category, int parameterItem)
{
    auto *values = new Delegate;
    values->fill(m_list);
    // The kind is a state of the delegate, so values and assignment targets need an object each; a
    // single one would have to be switched between reads.
    auto *targets = new Delegate;
    targets->fill(m_list);
    // Must follow fill(), which sets the kind back to ParameterValues. In the other order this
    // delegate would answer with values instead of parameter names.
    targets->setKind(DspParameterDelegate::AssignmentTargets);
    // Built in the order of the list, because setItems() pairs the names and ids by position. Both
    // "Twin" entries are kept, each with its own id.
    QList<int> ids;
    for (const DspAlgorithm &algorithm : m_list.algorithms())
        ids.append(algorithm.id);
    PsItemStringTable::setItems(category, values->algorithmItemId(), m_list.names(), ids);
    PsItemStringTable::setDelegate(category, parameterItem, values);
    PsItemStringTable::setDelegate(category, values->assignParameterIndexItemId(), targets);
}

void TestDspParameterDelegate::initTestCase()
{
    kez::dman::sysex::initPsResources();
    QVERIFY(m_folder.isValid());
    // The files have to be there before the list is loaded from them.
    writeFixtureList(m_folder.path());
    m_list.load(m_folder.filePath(QStringLiteral("fixture.lst")));
    // Confirms that the order of the file is kept and that a repeated name does not replace the
    // earlier entry.
    QCOMPARE(m_list.names(),
             QStringList({"Fixture", "Twin", "Twin", "Delay", "Wide"}));
    install<DspParameterDelegate>(Category::Dsp, DspParameterItem);
    install<ToneDspParameterDelegate>(Category::Tone, ToneParameterItem);
}

void TestDspParameterDelegate::newDelegate()
{
    DspParameterDelegate fresh;
    QCOMPARE(fresh.kind(), int(DspParameterDelegate::ParameterValues));
    QCOMPARE(fresh.currentKey(), DspParameterDelegate::Key());
    QVERIFY(fresh.texts().isEmpty());
    QVERIFY(fresh.values().isEmpty());
    QVERIFY(fresh.ranges().isEmpty());
    // Even before it has seen a set, a delegate reports that it has a default, namely 0.
    QVERIFY(fresh.hasDefaultValue());
    QCOMPARE(fresh.defaultValue(), 0);
    QCOMPARE(fresh.algorithmItemId(), 2);
    QCOMPARE(fresh.assignParameterIndexItemId(), 5);

    // The tone variant answers through the same calls of the base.
    const ToneDspParameterDelegate tone;
    // Calling through a reference to the base shows that the overrides take effect: 11 and 14
    // instead of 2 and 5. Code that knows only the base type therefore reaches the tone items.
    const DspParameterDelegate &base = tone;
    QCOMPARE(base.algorithmItemId(), 11);
    QCOMPARE(base.assignParameterIndexItemId(), 14);

    // fill makes a delegate answer for parameter values again.
    fresh.setKind(DspParameterDelegate::AssignmentTargets);
    fresh.fill(m_list);
    QCOMPARE(fresh.kind(), int(DspParameterDelegate::ParameterValues));
}

// (algorithm, element, stored value) -> text through a DSP set.
void TestDspParameterDelegate::valueToText_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<uint>("element");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // Four entries share 0..127 in steps of 32: 0-31, 32-63, 64-95 and 96-127, so the rows test
    // both ends of a range and a value inside. "Twin" follows the later of the two entries, whose
    // first parameter is a dial, so 1 stays "1". Its second parameter has a maximum below its
    // minimum and therefore gives no texts.
    const struct {
        const char *algorithm;
        uint element;
        int value;
        const char *text;
    } rows[] = {
        {"Fixture", 0, 0, "OFF"},    {"Fixture", 0, 31, "OFF"},  {"Fixture", 0, 32, "SIN"},
        {"Fixture", 0, 40, "SIN"},   {"Fixture", 0, 63, "SIN"},  {"Fixture", 0, 64, "TRI"},
        {"Fixture", 0, 85, "TRI"},   {"Fixture", 0, 95, "TRI"},  {"Fixture", 0, 96, "RND"},
        {"Fixture", 0, 127, "RND"},
        // A selector from 1 starts at its type's first entry.
        {"Fixture", 1, 0, "MO"},     {"Fixture", 1, 64, "ST"},   {"Fixture", 1, 127, "TRI"},
        {"Fixture", 2, 100, "100"},  {"Fixture", 3, 0, "0"},
        // No texts: the value shows as a number.
        {"Nowhere", 0, 40, "40"},    {"Fixture", 5, 40, "40"},
        {"Twin", 0, 1, "1"},         {"Twin", 1, 40, "40"},      {"Wide", 7, 40, "40"},
    };
    for (const auto &row : rows) {
        // The row name is put together from all three inputs, so a failure shows which value of
        // which element was converted.
        QTest::addRow("%s %u: %d", row.algorithm, row.element, row.value)
            << QString::fromLatin1(row.algorithm) << row.element << row.value
            << QString::fromLatin1(row.text);
    }
}

void TestDspParameterDelegate::valueToText()
{
    QFETCH(QString, algorithm);
    QFETCH(uint, element);
    QFETCH(int, value);
    QFETCH(QString, text);
    // The set holds nothing but the algorithm text; the value to convert is passed in and need not
    // be stored.
    const auto set = makeDspSet(algorithm);
    QCOMPARE(set->valueToText(Category::Dsp, DspParameterItem, value, BlockNumber(), element), text);
}

// (algorithm, element, text) -> stored value through a DSP set.
void TestDspParameterDelegate::textToValue_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<uint>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // The suffix in 0u matters: Qt Test compares the type of each cell with its column, and a
    // plain 0 would be an int.
    QTest::newRow("first entry") << "Fixture" << 0u << "OFF" << 0;
    // The entries are spread evenly and rounded: 127 / 3 is 42.3, giving 42, and twice that is
    // 84.7, giving 85. With three entries the middle one is 63.5, giving 64.
    QTest::newRow("second entry") << "Fixture" << 0u << "SIN" << 42;
    QTest::newRow("third entry") << "Fixture" << 0u << "TRI" << 85;
    QTest::newRow("last entry") << "Fixture" << 0u << "RND" << 127;
    QTest::newRow("from 1, middle") << "Fixture" << 1u << "ST" << 64;
    QTest::newRow("from 1, last") << "Fixture" << 1u << "TRI" << 127;
    QTest::newRow("dial") << "Fixture" << 2u << "100" << 100;
    QTest::newRow("later twin is a dial") << "Twin" << 0u << "1" << 1;
}

void TestDspParameterDelegate::textToValue()
{
    QFETCH(QString, algorithm);
    QFETCH(uint, element);
    QFETCH(QString, text);
    QFETCH(int, value);
    const auto set = makeDspSet(algorithm);
    QCOMPARE(set->textToValue(text, DspParameterItem, BlockNumber(), element), value);
    // A stored text gives the value the instrument receives.
    PsDataContainer::ValueMap values = set->values();
    values.insert(set->key(DspParameterItem, BlockNumber(), element), text);
    set->setValues(values);
    QCOMPARE(set->value(DspParameterItem, BlockNumber(), element), value);
}

// The default text of an element; a set without algorithm text holds none.
void TestDspParameterDelegate::defaults_data()
{
    QTest::addColumn<bool>("holdsAlgorithm");
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<uint>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // The default in the list counts in the parameter's own range: 1 with a minimum of 0 is the
    // second entry, "SIN", which is stored as 42.
    QTest::newRow("selector from 0") << true << "Fixture" << 0u << "SIN" << 42;
    // Here the range starts at 1, so default 2 is again the second entry, now out of three, and is
    // stored as 64.
    QTest::newRow("selector from 1, default 2") << true << "Fixture" << 1u << "ST" << 64;
    // A dial is not shifted by its minimum: default 5 with a minimum of 2 stays 5.
    QTest::newRow("dial from 2, default 5") << true << "Fixture" << 2u << "5" << 5;
    QTest::newRow("dial from 0") << true << "Fixture" << 4u << "127" << 127;
    // "Fixture" has parameters 0 to 4. Element 7 has none and falls back to 0, just as any element
    // of an unknown algorithm does.
    QTest::newRow("beyond the parameters") << true << "Fixture" << 7u << "0" << 0;
    QTest::newRow("unknown algorithm") << true << "Nowhere" << 0u << "0" << 0;
    QTest::newRow("later twin") << true << "Twin" << 0u << "9" << 9;
    // Both fall back to the set's default algorithm, "Delay".
    QTest::newRow("no algorithm text") << false << "" << 0u << "64" << 64;
    QTest::newRow("empty algorithm text") << true << "" << 0u << "64" << 64;
}

void TestDspParameterDelegate::defaults()
{
    QFETCH(bool, holdsAlgorithm);
    QFETCH(QString, algorithm);
    QFETCH(uint, element);
    QFETCH(QString, text);
    QFETCH(int, value);
    // If the row says that the set holds no algorithm, the algorithm column is ignored and the key
    // is left out altogether.
    const auto set = makeDspSet(holdsAlgorithm ? std::optional<QString>(algorithm) : std::nullopt);
    // The default is asked for as text and as number, since a selector has to turn one into the
    // other while a dial shows the number itself.
    QCOMPARE(defaultTextOf(*set, DspParameterItem, BlockNumber(), element), text);
    QCOMPARE(set->defaultValue(set->key(DspParameterItem, BlockNumber(), element)), value);
    // An element the set does not hold reads as its default.
    QCOMPARE(set->valueText(DspParameterItem, BlockNumber(), element), text);
}

void TestDspParameterDelegate::assignmentTargets_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("five parameters")
        << "Fixture" << QStringList{"OFF", "Wave", "Mode", "Depth", "Rate", "Level"};
    // "Broken" is offered although its range is empty: the targets are taken from the parameter
    // names and do not depend on minimum or maximum.
    QTest::newRow("later twin") << "Twin" << QStringList{"OFF", "Amount", "Broken"};
    // Eight names and "OFF" make nine texts; "Wide 8" and "Wide 9" are left out because a set has
    // no element for them.
    QTest::newRow("first eight of ten")
        << "Wide" << QStringList{"OFF",    "Wide 0", "Wide 1", "Wide 2", "Wide 3",
                                 "Wide 4", "Wide 5", "Wide 6", "Wide 7"};
    QTest::newRow("unknown algorithm") << "Nowhere" << QStringList();
}

void TestDspParameterDelegate::assignmentTargets()
{
    QFETCH(QString, algorithm);
    QFETCH(QStringList, texts);
    const auto set = makeDspSet(algorithm);
    const BlockNumber switchBlock{1};
    // The static calls below take no set, so the delegate has to be pointed at this one first.
    PsItemStringTable::update(Category::Dsp, DspAssignItem, set.get(), switchBlock, 0);
    QCOMPARE(PsItemStringTable::texts(Category::Dsp, DspAssignItem), texts);
    // Without values or ranges the stored number is simply the position in the list of texts.
    QVERIFY(PsItemStringTable::values(Category::Dsp, DspAssignItem).isEmpty());
    QVERIFY(PsItemStringTable::ranges(Category::Dsp, DspAssignItem).isEmpty());
    QVERIFY(!PsItemStringTable::hasDefaultValue(Category::Dsp, DspAssignItem));

    // Stored k reads as the name of parameter k - 1, 0 as "OFF".
    for (int k = 0; k < texts.size(); ++k) {
        QCOMPARE(set->valueToText(Category::Dsp, DspAssignItem, k, switchBlock, 0), texts.at(k));
        QCOMPARE(set->textToValue(texts.at(k), DspAssignItem, switchBlock, 0), k);
    }
    // An unknown algorithm has no names to offer, so the number is shown as it is.
    if (texts.isEmpty())
        QCOMPARE(set->valueToText(Category::Dsp, DspAssignItem, 3, switchBlock, 0), QStringLiteral("3"));
}

// A tone set and a DSP set holding different algorithms: each converts by its own.
void TestDspParameterDelegate::toneAndDspSets_data()
{
    QTest::addColumn<QString>("toneAlgorithm");
    QTest::addColumn<QString>("dspAlgorithm");
    QTest::addColumn<QString>("toneText");
    QTest::addColumn<QString>("dspText");
    QTest::addColumn<QString>("toneTarget");
    QTest::addColumn<QString>("dspTarget");

    // Stored 40 lies in 32-63 and is "SIN" for the selector of "Fixture", but stays "40" for the
    // dial of "Delay". Target 1 names the first parameter of either. The second row swaps the
    // algorithms, so neither category can pass with a fixed answer.
    QTest::newRow("tone Fixture, DSP Delay") << "Fixture" << "Delay" << "SIN" << "40" << "Wave" << "Time";
    QTest::newRow("tone Delay, DSP Fixture") << "Delay" << "Fixture" << "40" << "SIN" << "Time" << "Wave";
}

void TestDspParameterDelegate::toneAndDspSets()
{
    QFETCH(QString, toneAlgorithm);
    QFETCH(QString, dspAlgorithm);
    QFETCH(QString, toneText);
    QFETCH(QString, dspText);
    QFETCH(QString, toneTarget);
    QFETCH(QString, dspTarget);
    const auto tone = makeToneSet(toneAlgorithm);
    const auto dsp = makeDspSet(dspAlgorithm);
    const BlockNumber switchBlock{0};
    // Interleaved reads: each one points the shared delegate at its own set.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(tone->valueToText(Category::Tone, ToneParameterItem, 40, BlockNumber(), 0), toneText);
        QCOMPARE(dsp->valueToText(Category::Dsp, DspParameterItem, 40, BlockNumber(), 0), dspText);
        QCOMPARE(tone->valueToText(Category::Tone, ToneAssignItem, 1, switchBlock, 0), toneTarget);
        QCOMPARE(dsp->valueToText(Category::Dsp, DspAssignItem, 1, switchBlock, 0), dspTarget);
    }
    // The tone set's defaults come from its own algorithm as well.
    const QString fixtureDefault = QStringLiteral("SIN");
    const QString delayDefault = QStringLiteral("64");
    // The expected text follows from the algorithm of this set alone: "SIN" is entry 1 of the
    // selector, and "64" the dial's 0x40.
    QCOMPARE(defaultTextOf(*tone, ToneParameterItem, BlockNumber(), 0),
             toneAlgorithm == QLatin1String("Fixture") ? fixtureDefault : delayDefault);
    QCOMPARE(defaultTextOf(*dsp, DspParameterItem, BlockNumber(), 0),
             dspAlgorithm == QLatin1String("Fixture") ? fixtureDefault : delayDefault);
}

// Every selector of the program's list spreads its entries over 0..127.
void TestDspParameterDelegate::programList()
{
    DspAlgorithmList list;
    list.load(QStringLiteral(":/dsp/dsp.lst"));
    QVERIFY(!list.isEmpty());
    // A delegate of its own, filled with the program's list; those in the string table keep the
    // fixture list.
    DspParameterDelegate delegate;
    delegate.fill(list);
    const auto set = makeDspSet(std::nullopt);
    int selectors = 0;
    for (const DspAlgorithm &algorithm : list.algorithms()) {
        // One set serves for the whole list: its algorithm text is replaced on each turn, and the
        // delegate finds the parameters by that name.
        set->setValues({{set->key(delegate.algorithmItemId(), BlockNumber(), 0), algorithm.name}});
        const auto &parameters = algorithm.parameters.params7;
        // Parameters past the eighth have no element in a set, so they are not checked.
        for (int j = 0; j < qMin(int(parameters.size()), 8); ++j) {
            const DspParameter &parameter = parameters.at(j);
            // Names the algorithm and parameter in failure messages. It is kept in a variable
            // because constData() points into it.
            const QByteArray what = (algorithm.name + QLatin1Char('/') + parameter.name).toUtf8();
            // Has to run for each element, since texts, values, ranges and default all belong to
            // the element last passed here.
            delegate.update(set.get(), BlockNumber(), uint(j));
            QCOMPARE(delegate.defaultValue(), kez::ted::gui::dspStoredDefault(parameter));
            if (!parameter.type->isEnumerated()) {
                QVERIFY2(delegate.texts().isEmpty(), what.constData());
                continue;
            }
            ++selectors;
            const QStringList texts = delegate.texts();
            const QList<int> values = delegate.values();
            const QList<Range> ranges = delegate.ranges();
            // Both ends count: a selector from 1 to 3 has 3 - 1 + 1 = 3 entries.
            QCOMPARE(int(texts.size()), parameter.max - parameter.min + 1);
            QCOMPARE(values.size(), texts.size());
            QCOMPARE(ranges.size(), texts.size());
            for (int i = 0; i < texts.size(); ++i) {
                QVERIFY2(!texts.at(i).isEmpty(), what.constData());
                QVERIFY2(values.at(i) >= 0 && values.at(i) <= 127, what.constData());
                // Strictly rising values mean that no two entries share a stored number, so each
                // one can be told apart when read back.
                QVERIFY2(i == 0 || values.at(i) > values.at(i - 1), what.constData());
                // Each entry's range holds its own value and starts where the last ended.
                QCOMPARE(ranges.at(i).first, i == 0 ? 0u : ranges.at(i - 1).second + 1);
                QVERIFY2(ranges.at(i).first <= quint32(values.at(i))
                             && quint32(values.at(i)) <= ranges.at(i).second,
                         what.constData());
            }
            QCOMPARE(ranges.last().second, 127u);
            // The default must be the value of an entry itself and not just lie within its range,
            // so that converting it to text and back leaves it unchanged.
            QVERIFY2(values.contains(delegate.defaultValue()), what.constData());
        }
    }
    // Guards against an empty success: if the list had no selector, the checks above would never
    // have run.
    QVERIFY(selectors > 0);
}

// Nothing here needs a window, so the macro creates a plain QCoreApplication and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestDspParameterDelegate)
#include "tst_dspparameterdelegate.moc"
