/*
 * Checks the table that gives the texts for a parameter's values and converts between the two.
 * Each entry, keyed by category and parameter id, is a delegate owned by PsItemStringTable. The
 * tests install their own delegates or call the setters that fill an entry from built-in lists or
 * from list files named in the settings. The table is reached through static methods, and neither
 * init() nor cleanup() empties it, so a test has to install what it reads. The settings object and
 * the temporary folder, by contrast, are new for each test and data row.
 */
#include "psitemstringtable.h"
#include "psparameterid.h"
#include "psresources.h"
#include "testfiles.h"
#include "toneeditorsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::sysex;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsItemStringTable;
using kez::ted::data::PsListFile;
using kez::ted::data::ToneEditorSettings;

using Range = PsItemStringTable::Range;

namespace {

// Keys no fixed entry uses.
constexpr PS::Category ScratchCategory = PS::Keyscanner;
// Holds the delegates that the conversion tests build from their row data.
constexpr int FixtureId = 900;
// Nothing is installed under this id, so the tests for a missing entry can rely on it whatever ran
// before.
constexpr int EmptyId = 901;
// Target of the setters that fill an entry from a list, and of the recording delegate in
// replacedDelegateIsDestroyed().
constexpr int ListId = 902;

// A delegate whose lists are given as they are, however inconsistent.
class FixtureDelegate : public PsItemStringTable::Delegate
{
public:
    QStringList textList;
    QList<int> valueList;
    QList<Range> rangeList;
    // Makes texts() and values() throw, to check that the conversions report failure instead of
    // letting the exception out.
    bool throws = false;

    QStringList texts() const override
    {
        if (throws)
            throw std::runtime_error("texts");
        return textList;
    }
    QList<int> values() const override
    {
        // An int is not derived from std::exception, so a handler for that class alone would miss
        // it.
        if (throws)
            throw 7;
        return valueList;
    }
    QList<Range> ranges() const override { return rangeList; }
    void update(PsDataContainer *, BlockNumber, uint) override {}
};

// Counts live instances; update() replaces its own entry, then reads its state.
class CountingDelegate : public PsItemStringTable::Delegate
{
public:
    // Shows the test when the table destroys a delegate, which a pointer to it could not.
    static inline int alive = 0;
    // This and the next two members record the arguments of update(), so the test can compare them
    // with what it passed to the table.
    PsDataContainer *seenContainer = nullptr;
    BlockNumber seenBlocks;
    uint seenIndex = 0;
    QString text = QStringLiteral("counted");

    CountingDelegate() { ++alive; }
    ~CountingDelegate() override { --alive; }

    QStringList texts() const override { return {text}; }
    QList<int> values() const override { return {}; }
    bool hasDefaultValue() const override { return true; }
    int defaultValue() const override { return 42; }
    void update(PsDataContainer *container, BlockNumber blocks, uint index) override
    {
        // The key is fixed. An instance installed at FixtureId loses its own entry here, in the
        // middle of its update(), while one installed at ListId keeps its entry and can be
        // inspected afterwards.
        PsItemStringTable::setItems(ScratchCategory, FixtureId, {QStringLiteral("replacement")});
        seenContainer = container;
        seenBlocks = blocks;
        seenIndex = index;
        text = QStringLiteral("updated"); // still alive while update runs
    }
};

// Pairs a flat list into ranges: 0, 63, 32, 127 becomes 0-63 and 32-127. An odd last number is
// dropped. The elements are qint64 because a bound such as 0xffffffff does not fit in an int.
QList<Range> toRanges(const QList<qint64> &bounds)
{
    QList<Range> ranges;
    for (int i = 0; i + 1 < bounds.size(); i += 2)
        ranges.append(Range(quint32(bounds.at(i)), quint32(bounds.at(i + 1))));
    return ranges;
}

// Builds a delegate from row data and hands it to the table, which then owns it and destroys it
// when the key is set again.
void installFixture(const QStringList &texts, const QList<int> &values, const QList<qint64> &bounds,
                    bool throws)
{
    auto *fixture = new FixtureDelegate;
    fixture->textList = texts;
    fixture->valueList = values;
    fixture->rangeList = toRanges(bounds);
    fixture->throws = throws;
    PsItemStringTable::setDelegate(ScratchCategory, FixtureId, fixture);
}

// The first five columns of both conversion tests. Each data function adds its own columns after
// this call, so a row has to give these five values first and in this order.
void addConversionColumns()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<qint64>>("ranges"); // low, high, low, high, ...
    QTest::addColumn<bool>("throws");
}

// Used without values, so a text's position is its number.
const QStringList kFour = {"zero", "one", "two", "three"};
// Goes with kStepValues by position: "middle" at position 1 stands for 16.
const QStringList kSteps = {"low", "middle", "high"};
const QList<int> kStepValues = {0, 16, 32};

// Installs list `list` (0 lfo wave, 1 table, 2 filter table) at the list key.
void installValueList(int list)
{
    using Setter = void (*)(PS::Category, int);
    // Indexed by the list column of the data rows, so this order and those numbers have to change
    // together; list must be 0, 1 or 2.
    const Setter setters[] = {&PsItemStringTable::setLfoWaveItems,
                              &PsItemStringTable::setTableItems,
                              &PsItemStringTable::setFilterTableItems};
    setters[list](ScratchCategory, ListId);
}

} // namespace

class TestPsItemStringTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void toStringConversion_data();
    void toStringConversion();
    void fromStringConversion_data();
    void fromStringConversion();
    void unlistedNumber_data();
    void unlistedNumber();
    void keyWithoutEntry();
    void replacedDelegateIsDestroyed();
    void fixedEntries_data();
    void fixedEntries();
    void fixedEntryCanBeReplaced();
    void builtInLists_data();
    void builtInLists();
    void builtInListsKeepTheirBytes();
    void listFromSettingsPath_data();
    void listFromSettingsPath();
    void defaultListFileMissing_data();
    void defaultListFileMissing();
    void nameLists();

private:
    // Owns the object that the global g_toneEditorSettings merely points to.
    std::unique_ptr<ToneEditorSettings> m_settings;
    // Assigning a new folder in init() destroys the previous one, which deletes its files, so a
    // list file does not carry over to the next row.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPsItemStringTable::initTestCase()
{
    initPsResources();
}

// Qt Test calls this before each test function and again before each data row.
void TestPsItemStringTable::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A new object each time, so a path that one row puts into the cache is not seen by the next.
    m_settings = std::make_unique<ToneEditorSettings>(QString(), false);
    kez::ted::data::g_toneEditorSettings = m_settings.get();
}

void TestPsItemStringTable::cleanup()
{
    // The global is cleared before its object is destroyed, so it does not point at freed memory
    // between tests.
    kez::ted::data::g_toneEditorSettings = nullptr;
    m_settings.reset();
}

void TestPsItemStringTable::toStringConversion_data()
{
    addConversionColumns();
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text"); // empty: the conversion fails

    const QList<int> none;
    const QList<qint64> noRanges;
    // Without values the number is a position in texts: 3 gives the fourth text, while 4 and -1
    // lie outside and fail.
    QTest::newRow("index 3") << true << kFour << none << noRanges << false << 3 << "three";
    QTest::newRow("index past texts") << true << kFour << none << noRanges << false << 4 << "";
    QTest::newRow("negative index") << true << kFour << none << noRanges << false << -1 << "";
    // With values the number is searched there and its position picks the text: 16 is at position
    // 1. Nothing is rounded, so 17 finds no text.
    QTest::newRow("value 16") << true << kSteps << kStepValues << noRanges << false << 16 << "middle";
    QTest::newRow("value 17") << true << kSteps << kStepValues << noRanges << false << 17 << "";
    // When ranges are given too, they decide instead of the exact values. 40 lies in all three
    // ranges, and the first one in list order gives position 0.
    QTest::newRow("overlap: first range wins")
        << true << kSteps << kStepValues << QList<qint64>{0, 63, 32, 127, 0, 127} << false << 40
        << "low";
    // 64 is just past 0-63, so the search goes on to 32-127 at position 1.
    QTest::newRow("overlap: second range")
        << true << kSteps << kStepValues << QList<qint64>{0, 63, 32, 127, 0, 127} << false << 64
        << "middle";
    QTest::newRow("-1 is not in 0-127")
        << true << kSteps.mid(0, 1) << QList<int>{0} << QList<qint64>{0, 127} << false << -1 << "";
    // Bounds are unsigned: -1 becomes 0xffffffff, which is the upper end of the second range. In
    // the row above, the same number lies beyond 127.
    QTest::newRow("-1 is a large unsigned value")
        << true << kSteps.mid(0, 2) << QList<int>{0, 128}
        << QList<qint64>{0, 127, 128, 0xffffffff} << false << -1 << "middle";
    // Ranges count just together with values. Here 1 lies in none of them and is still taken as a
    // position.
    QTest::newRow("ranges ignored without values")
        << true << kFour << none << QList<qint64>{10, 20, 30, 40, 50, 60, 70, 80} << false << 1
        << "one";
    // One range is enough to make the ranges decide. 16 is among the values, but it is outside 0-9
    // and the value list is not tried instead.
    QTest::newRow("fewer ranges than texts")
        << true << kSteps << kStepValues << QList<qint64>{0, 9} << false << 16 << "";
    // 32 is found at position 2, where there is no text; this must fail and not read past the
    // list.
    QTest::newRow("fewer texts than values")
        << true << kSteps.mid(0, 1) << kStepValues << noRanges << false << 32 << "";
    QTest::newRow("empty texts") << true << QStringList() << none << noRanges << false << 0 << "";
    QTest::newRow("delegate throws") << true << kFour << none << noRanges << true << 0 << "";
    QTest::newRow("no entry") << false << kFour << none << noRanges << false << 0 << "";
}

void TestPsItemStringTable::toStringConversion()
{
    QFETCH(bool, installed);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, values);
    QFETCH(QList<qint64>, ranges);
    QFETCH(bool, throws);
    QFETCH(int, value);
    QFETCH(QString, text);

    if (installed)
        installFixture(texts, values, ranges, throws);
    // Rows without an entry use the other id, because FixtureId may still hold the delegate of an
    // earlier row.
    const int id = installed ? FixtureId : EmptyId;
    bool ok = !text.isEmpty();
    QCOMPARE(PsItemStringTable::toString(ScratchCategory, id, value, &ok), text);
    QCOMPARE(ok, !text.isEmpty());
    // The ok pointer is optional, and leaving it out must not change the text.
    QCOMPARE(PsItemStringTable::toString(ScratchCategory, id, value), text);
}

void TestPsItemStringTable::fromStringConversion_data()
{
    addConversionColumns();
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    const QList<int> none;
    const QList<qint64> noRanges;
    QTest::newRow("index of text") << true << kFour << none << noRanges << false << "one" << true << 1;
    // The text's position, 2, picks the number from the values.
    QTest::newRow("value of text") << true << kSteps << kStepValues << noRanges << false << "high"
                                   << true << 32;
    // "x" stands at positions 0 and 2. The first match wins, so the result is 5 and the later 7
    // cannot be reached by its text.
    QTest::newRow("first of equal texts")
        << true << QStringList{"x", "y", "x"} << QList<int>{5, 6, 7} << noRanges << false << "x"
        << true << 5;
    // Ranges serve the direction from number to text. Here "middle" gives its value 16, although
    // its range starts at 100.
    QTest::newRow("ranges play no part")
        << true << kSteps << kStepValues << QList<qint64>{100, 200, 100, 200, 100, 200} << false
        << "middle" << true << 16;
    QTest::newRow("empty texts: number") << true << QStringList() << none << noRanges << false
                                         << "12" << true << 12;
    // An entry without texts has nothing to search and takes the text as a number. It reports
    // success even for letters, which read as 0, so ok does not prove that the text was numeric.
    QTest::newRow("empty texts: letters") << true << QStringList() << none << noRanges << false
                                          << "abc" << true << 0;
    QTest::newRow("unknown text") << true << kFour << none << noRanges << false << "four" << false
                                  << 0;
    QTest::newRow("case matters") << true << kFour << none << noRanges << false << "One" << false
                                  << 0;
    // "high" is at position 2, but there is a single value: the conversion fails and does not fall
    // back to the position.
    QTest::newRow("fewer values than texts")
        << true << kSteps << QList<int>{7} << noRanges << false << "high" << false << 0;
    QTest::newRow("delegate throws") << true << kFour << none << noRanges << true << "one" << false
                                     << 0;
    QTest::newRow("no entry") << false << kFour << none << noRanges << false << "one" << false << 0;
    // Digits that match no text are accepted within the parameter's attribute range, as
    // unlistedNumber() shows. This id has no such range, so even "0" is refused.
    QTest::newRow("digits where the parameter has no range")
        << true << kFour << none << noRanges << false << "0" << false << 0;
}

void TestPsItemStringTable::fromStringConversion()
{
    QFETCH(bool, installed);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, values);
    QFETCH(QList<qint64>, ranges);
    QFETCH(bool, throws);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);

    if (installed)
        installFixture(texts, values, ranges, throws);
    const int id = installed ? FixtureId : EmptyId;
    // Starts as the opposite of what is expected, so a call that leaves it unset fails the test.
    bool converted = !ok;
    QCOMPARE(PsItemStringTable::fromString(ScratchCategory, id, text, &converted), value);
    QCOMPARE(converted, ok);
}

// A text of digits that no entry holds reads as its number within the
// parameter's attribute range: Tone id 2 spans 0-16383, Melody id 30 62-66.
void TestPsItemStringTable::unlistedNumber_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    // With no values the two texts stand for their positions, 0 and 1.
    const QList<int> positions;
    // Gives the two texts the numbers 10 and 20.
    const QList<int> named = {10, 20};
    QTest::newRow("listed text") << int(PS::Tone) << 2 << positions << "Beta" << true << 1;
    // Past the two entries of the list, but inside the attribute range, and that range is what
    // decides.
    QTest::newRow("number beyond the list") << int(PS::Tone) << 2 << positions << "5" << true << 5;
    QTest::newRow("zero") << int(PS::Tone) << 2 << positions << "0" << true << 0;
    QTest::newRow("leading zeros") << int(PS::Tone) << 2 << positions << "007" << true << 7;
    QTest::newRow("range maximum") << int(PS::Tone) << 2 << positions << "16383" << true << 16383;
    QTest::newRow("above the range") << int(PS::Tone) << 2 << positions << "16384" << false << 0;
    // Does not fit in 32 bits and must be refused, not wrapped into some number that happens to be
    // in range.
    QTest::newRow("beyond 32 bits") << int(PS::Tone) << 2 << positions << "99999999999" << false << 0;
    // 15 is neither of the named values, yet it is accepted as the number itself.
    QTest::newRow("unlisted number between named values") << int(PS::Tone) << 2 << named << "15" << true << 15;
    QTest::newRow("below the range minimum") << int(PS::Melody) << 30 << positions << "61" << false << 0;
    QTest::newRow("range minimum") << int(PS::Melody) << 30 << positions << "62" << true << 62;
    // Just the plain digits 0 to 9 count. A sign or a blank makes the text fail, even where the
    // number after it would be in range.
    QTest::newRow("sign") << int(PS::Tone) << 2 << positions << "+5" << false << 0;
    QTest::newRow("negative") << int(PS::Tone) << 2 << positions << "-1" << false << 0;
    QTest::newRow("leading blank") << int(PS::Tone) << 2 << positions << " 5" << false << 0;
    QTest::newRow("trailing blank") << int(PS::Tone) << 2 << positions << "5 " << false << 0;
    QTest::newRow("empty") << int(PS::Tone) << 2 << positions << "" << false << 0;
    // U+0665 is the Arabic-Indic digit five. QChar::isDigit() accepts it, so a check built on that
    // function would let this text through.
    QTest::newRow("other script's digits") << int(PS::Tone) << 2 << positions << QString(QChar(0x0665)) << false << 0;
    QTest::newRow("hexadecimal") << int(PS::Tone) << 2 << positions << "0x10" << false << 0;
}

void TestPsItemStringTable::unlistedNumber()
{
    QFETCH(int, category);
    QFETCH(int, id);
    QFETCH(QList<int>, values);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);

    const auto cat = PS::Category(category);
    // Real parameter keys are needed here because the range comes from the parameter's attributes.
    // This replaces the entry at that key, and the tests of fixed entries call initialize() to get
    // theirs back.
    PsItemStringTable::setItems(cat, id, {QStringLiteral("Alpha"), QStringLiteral("Beta")}, values);
    bool converted = !ok;
    QCOMPARE(PsItemStringTable::fromString(cat, id, text, &converted), value);
    QCOMPARE(converted, ok);
}

// Each query on a key without an entry has to give an empty or zero answer and must not create the
// entry.
void TestPsItemStringTable::keyWithoutEntry()
{
    QVERIFY(!PsItemStringTable::contains(ScratchCategory, EmptyId));
    QVERIFY(PsItemStringTable::texts(ScratchCategory, EmptyId).isEmpty());
    QVERIFY(PsItemStringTable::values(ScratchCategory, EmptyId).isEmpty());
    QVERIFY(PsItemStringTable::ranges(ScratchCategory, EmptyId).isEmpty());
    QVERIFY(!PsItemStringTable::hasDefaultValue(ScratchCategory, EmptyId));
    QCOMPARE(PsItemStringTable::defaultValue(ScratchCategory, EmptyId), 0);
    // Without a delegate there is nothing to call, so the null container must do no harm.
    PsItemStringTable::update(ScratchCategory, EmptyId, nullptr, BlockNumber{1}, 0);
    // Setting a null delegate leaves the key without an entry, so contains() stays false.
    PsItemStringTable::setDelegate(ScratchCategory, EmptyId, nullptr);
    QVERIFY(!PsItemStringTable::contains(ScratchCategory, EmptyId));
}

void TestPsItemStringTable::replacedDelegateIsDestroyed()
{
    // Counts are compared with this starting value, so instances left over from elsewhere would
    // not disturb the test.
    const int before = CountingDelegate::alive;
    auto *first = new CountingDelegate;
    PsItemStringTable::setDelegate(ScratchCategory, FixtureId, first);
    QVERIFY(PsItemStringTable::hasDefaultValue(ScratchCategory, FixtureId));
    QCOMPARE(PsItemStringTable::defaultValue(ScratchCategory, FixtureId), 42);

    PsItemStringTable::setDelegate(ScratchCategory, FixtureId, new CountingDelegate);
    // Two were created and the first was destroyed on replacement, which leaves one more than at
    // the start.
    QCOMPARE(CountingDelegate::alive, before + 1);

    // A delegate that replaces its own entry while updating stays alive until
    // its update returns, then goes.
    // The container is only passed through, never used: any address will do.
    int marker = 0;
    auto *container = reinterpret_cast<PsDataContainer *>(&marker);
    PsItemStringTable::update(ScratchCategory, FixtureId, container, BlockNumber{3, 1}, 5);
    // The instance is gone once update() has returned, and the entry it installed for itself is
    // now in place.
    QCOMPARE(CountingDelegate::alive, before);
    QCOMPARE(PsItemStringTable::texts(ScratchCategory, FixtureId), QStringList{"replacement"});
    // An entry made by setItems() has no default, unlike the delegate it replaced.
    QVERIFY(!PsItemStringTable::hasDefaultValue(ScratchCategory, FixtureId));

    // Installed at ListId, while its update() replaces the entry at FixtureId. It therefore
    // survives the call, and the pointer can be used to read what it recorded.
    auto *recording = new CountingDelegate;
    PsItemStringTable::setDelegate(ScratchCategory, ListId, recording);
    PsItemStringTable::update(ScratchCategory, ListId, container, BlockNumber{3, 1}, 5);
    QCOMPARE(recording->seenContainer, container);
    QCOMPARE(recording->seenBlocks, (BlockNumber{3, 1}));
    QCOMPARE(recording->seenIndex, 5u);
    // Replacing the entry destroys the recording delegate, so the pointer must not be used after
    // this line.
    PsItemStringTable::setItems(ScratchCategory, ListId, {});
    QCOMPARE(CountingDelegate::alive, before);
}

void TestPsItemStringTable::fixedEntries_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text"); // empty: no text for the value

    // The number before the bracket is the value minus 64: 64 gives 0, 112 gives 48 and 0 gives
    // -64. Just some values have a text, and 70 is not one of them.
    QTest::newRow("split gain 64") << int(PS::Split) << "SPLIT_KFF_GAIN" << 64 << "0 (-3 dB)";
    QTest::newRow("split gain 70") << int(PS::Split) << "SPLIT_KFF_GAIN" << 70 << "";
    QTest::newRow("split gain 112") << int(PS::Split) << "SPLIT_KFF_GAIN" << 112 << "48 (+12 dB)";
    QTest::newRow("split gain 0") << int(PS::Split) << "SPLIT_KFF_GAIN" << 0 << "-64 (-inf dB)";
    QTest::newRow("inst gain 64") << int(PS::Inst) << "INST_KFF_GAIN" << 64 << "0 (-3 dB)";
    QTest::newRow("inst gain 70") << int(PS::Inst) << "INST_KFF_GAIN" << 70 << "";
    QTest::newRow("inst gain 112") << int(PS::Inst) << "INST_KFF_GAIN" << 112 << "48 (+12 dB)";
    // The value 0 has no text here, so this list cannot be one that goes by position from 0.
    QTest::newRow("wave format 0") << int(PS::WaveParam) << "WAVEPARAM_WAVE_FORMAT" << 0 << "";
    QTest::newRow("wave format 1") << int(PS::WaveParam) << "WAVEPARAM_WAVE_FORMAT" << 1 << "Store";
    QTest::newRow("wave format 8") << int(PS::WaveParam) << "WAVEPARAM_WAVE_FORMAT" << 8 << "NDPCM";
    // The text counts from 1 while the value counts from 0.
    QTest::newRow("dco number 1") << int(PS::Melody) << "MELODY_DCO_NUMBER" << 1 << "2";
    QTest::newRow("vibrato 3") << int(PS::Melody) << "MELODY_EDIT_VIBRATO_TYPE" << 3 << "Square";
    QTest::newRow("line select 2") << int(PS::Drum) << "DRUM_INSTRUMENTS_LINE_SELECT" << 2
                                   << "Common";
    // For the start, loop and envelope rows that have a text, it is the value itself in digits.
    QTest::newRow("split start type 3") << int(PS::Split) << "SPLIT_WAVE_SPLITS_WAVE_START_TYPE"
                                        << 3 << "3";
    QTest::newRow("inst start type 4") << int(PS::Inst) << "INST_WAVE_START_TYPE" << 4 << "";
    QTest::newRow("split loop type 1") << int(PS::Split) << "SPLIT_WAVE_SPLITS_WAVE_LOOP_TYPE"
                                       << 1 << "1";
    QTest::newRow("inst loop type 2") << int(PS::Inst) << "INST_WAVE_LOOP_TYPE" << 2 << "";
    QTest::newRow("tva env 3") << int(PS::Split) << "SPLIT_WAVE_SPLITS_TVA_ENV_NUMBER" << 3 << "3";
    QTest::newRow("tvf env 0") << int(PS::Split) << "SPLIT_WAVE_SPLITS_TVF_ENV_NUMBER" << 0 << "0";
}

void TestPsItemStringTable::fixedEntries()
{
    QFETCH(int, category);
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(QString, text);

    // Puts the fixed entries in place; an earlier test may have set one of these keys to something
    // else.
    PsItemStringTable::initialize();
    const auto cat = PS::Category(category);
    // Looked up by name, so the rows do not depend on the ids.
    const int id = PsGetParameterIdByName(cat, name);
    QVERIFY(PsItemStringTable::contains(cat, id));
    bool ok = false;
    QCOMPARE(PsItemStringTable::toString(cat, id, value, &ok), text);
    QCOMPARE(ok, !text.isEmpty());
    // A value without a text has nothing to convert back, so the return trip is made just for the
    // others.
    if (!text.isEmpty()) {
        QCOMPARE(PsItemStringTable::fromString(cat, id, text, &ok), value);
        QVERIFY(ok);
    }
}

void TestPsItemStringTable::fixedEntryCanBeReplaced()
{
    PsItemStringTable::initialize();
    PsItemStringTable::setItems(PS::Melody, 1, {"first", "second"});
    QCOMPARE(PsItemStringTable::toString(PS::Melody, 1, 1), QStringLiteral("second"));
    // Calling initialize() again overwrites the replacement, so a program that sets its own entry
    // has to do so afterwards.
    PsItemStringTable::initialize();
    QCOMPARE(PsItemStringTable::toString(PS::Melody, 1, 1), QStringLiteral("2"));
}

void TestPsItemStringTable::builtInLists_data()
{
    QTest::addColumn<int>("list"); // 0 lfo wave, 1 table, 2 filter table
    QTest::addColumn<int>("count");
    // Positions to spot-check, paired by index with checkedTexts. The last one is count - 1, so a
    // list that is shifted or cut short is noticed.
    QTest::addColumn<QList<int>>("checkedValues");
    QTest::addColumn<QStringList>("checkedTexts");

    QTest::newRow("lfo wave") << 0 << 7 << QList<int>{0, 3, 4, 6}
                              << QStringList{"Sin", "SawDown", "Puls_1:3", "Puls_3:1"};
    QTest::newRow("table") << 1 << 119 << QList<int>{0, 12, 15, 16, 57, 58, 84, 102, 103, 111, 118}
                           << QStringList{"linear_up", "dummy", "dummy", "flat_10", "linear7F_00",
                                          "linear00_FF", "linearFF_00", "LoOff27_4", "dummy",
                                          "dummy", "ScaleTune_3vel_Ptune"};
    QTest::newRow("filter table") << 2 << 9 << QList<int>{0, 8}
                                  << QStringList{"table1", "table9"};
}

void TestPsItemStringTable::builtInLists()
{
    QFETCH(int, list);
    QFETCH(int, count);
    QFETCH(QList<int>, checkedValues);
    QFETCH(QStringList, checkedTexts);

    installValueList(list);

    const QStringList texts = PsItemStringTable::texts(ScratchCategory, ListId);
    QCOMPARE(texts.size(), count);
    // No values are stored, so a number is simply a position in the list.
    QVERIFY(PsItemStringTable::values(ScratchCategory, ListId).isEmpty());
    // Two of the built-in files end their lines with CR LF, and the CR must not stay in the texts.
    for (const QString &text : texts)
        QVERIFY2(!text.contains(QLatin1Char('\r')) && !text.isEmpty(), qPrintable(text));
    for (int i = 0; i < checkedValues.size(); ++i)
        QCOMPARE(PsItemStringTable::toString(ScratchCategory, ListId, checkedValues.at(i)),
                 checkedTexts.at(i));
    // In the table list this text is "dummy", which occurs several times. fromString() must give
    // the first position, the same one indexOf() finds.
    QCOMPARE(PsItemStringTable::fromString(ScratchCategory, ListId, checkedTexts.at(1)),
             int(texts.indexOf(checkedTexts.at(1))));
}

// Reads the resource files as raw bytes, because the line ends differ: the lfo list uses a bare
// LF, the other two CR LF. An editor or tool that converts them would go unnoticed in the tests of
// the parsed texts.
void TestPsItemStringTable::builtInListsKeepTheirBytes()
{
    const QByteArray lfo = readBytes(QStringLiteral(":/list/lfowave.lst"));
    QCOMPARE(lfo, QByteArray("Sin\nTri\nSawUp\nSawDown\nPuls_1:3\nPuls_2:2\nPuls_3:1\n"));

    const QByteArray filter = readBytes(QStringLiteral(":/list/filter_table.lst"));
    QVERIFY(filter.startsWith("table1\r\ntable2\r\n"));
    QCOMPARE(filter.count("\r\n"), 9);
    // As many LF as CR LF means that no line ends in a bare LF.
    QCOMPARE(filter.count('\n'), 9);
    QVERIFY(filter.endsWith("table9\r\n"));

    const QByteArray table = readBytes(QStringLiteral(":/list/table.lst"));
    QCOMPARE(table.count("\r\n"), 119);
    QCOMPARE(table.count('\n'), 119);
    QVERIFY(table.startsWith("linear_up\r\nlinear_down\r\n"));
    QVERIFY(table.endsWith("ScaleTune_ff\r\nScaleTune_3vel_Ptune\r\n"));
}

void TestPsItemStringTable::listFromSettingsPath_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("list"); // as in builtInLists
    QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
    QTest::addColumn<QStringList>("texts");

    // The file is taken line by line. Lines with # or $group, which presetNameList() treats
    // specially, are ordinary texts here, empty lines and blanks are kept, the CR is dropped and
    // the last line needs no LF.
    QTest::newRow("raw lines") << "LfoWaveListPath" << 0
                               << QByteArray("#x\r\n$group y\n\n  z  \nlast")
                               << QStringList{"#x", "$group y", "", "  z  ", "last"};
    // A path that leads to no file gives a single line with an error mark, not an empty list.
    QTest::newRow("missing file") << "TableListPath" << 1 << QByteArray() << QStringList{"/ERROR"};
    QTest::newRow("missing filter file") << "FilterTableListPath" << 2 << QByteArray()
                                         << QStringList{"/ERROR"};
    QByteArray damaged;
    // Covers each byte value once, including the zero byte and a single LF at 10.
    for (int i = 0; i < 256; ++i)
        damaged += char(i);
    // Adds a very long line with bytes that are not valid UTF-8. The closing LF must not add a
    // third, empty line. The row's empty text list tells the test to compare just the number of
    // lines.
    damaged += QByteArray(1024 * 1024, '\xff') + '\n';
    QTest::newRow("damaged file") << "FilterTableListPath" << 2 << damaged << QStringList();
}

void TestPsItemStringTable::listFromSettingsPath()
{
    QFETCH(QString, key);
    QFETCH(int, list);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);

    const QString path = m_dir->filePath(QStringLiteral("list.lst"));
    // Without bytes no file is written, and since the folder is new for each row, the path then
    // leads nowhere.
    if (!bytes.isEmpty())
        writeBytes(path, bytes);
    m_settings->cache[key] = path;

    installValueList(list);
    const QStringList installed = PsItemStringTable::texts(ScratchCategory, ListId);
    if (texts.isEmpty())
        QCOMPARE(installed.size(), 2); // the bytes before the first LF, then the rest
    else
        QCOMPARE(installed, texts);
}

// The settings name the default file beside the program, which the program
// does not carry: the built-in list stands in, as for an empty path.
void TestPsItemStringTable::defaultListFileMissing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("list"); // as in builtInLists
    QTest::newRow("lfo wave") << "LfoWaveListPath" << 0;
    QTest::newRow("table") << "TableListPath" << 1;
    QTest::newRow("filter table") << "FilterTableListPath" << 2;
}

void TestPsItemStringTable::defaultListFileMissing()
{
    QFETCH(QString, key);
    QFETCH(int, list);

    // An empty path selects the built-in list, which serves as the reference for the second half.
    m_settings->cache[key] = QString();
    installValueList(list);
    const QStringList builtIn = PsItemStringTable::texts(ScratchCategory, ListId);
    // More than one line rules out the single error line, which would otherwise compare equal to
    // itself below.
    QVERIFY(builtIn.size() > 1);

    const QString defaultPath = ToneEditorSettings::defaultValue(key).toString();
    QVERIFY(defaultPath.startsWith(QStringLiteral("List/")));
    // The default path is relative, so it depends on the working directory. If a file were found
    // there, the test would read it and say nothing about the built-in list.
    QVERIFY(!QFileInfo::exists(defaultPath));
    m_settings->cache[key] = defaultPath;
    installValueList(list);
    // The default path falls back to the built-in list, while listFromSettingsPath() shows that
    // another missing file gives the error line.
    QCOMPARE(PsItemStringTable::texts(ScratchCategory, ListId), builtIn);
}

void TestPsItemStringTable::nameLists()
{
    // No settings key yet: the lists cannot be found.
    const PsListFile missing = PsItemStringTable::presetNameList(PS::Tone);
    QCOMPARE(missing.lines(), QStringList{"/ERROR"});
    QVERIFY(!missing.isStructured());
    QCOMPARE(PsItemStringTable::userNameList(PS::Tone).lines(), QStringList{"/ERROR"});

    const QString presetPath = m_dir->filePath(QStringLiteral("PresetTone.lst"));
    // The # line is skipped and the $group lines become groups, which leaves three names.
    writeBytes(presetPath, "# tones\n$group Pianos\nGrand\nUpright\n$group Organs\nDrawbar\n");
    const QString userPath = m_dir->filePath(QStringLiteral("UserTone.lst"));
    writeBytes(userPath, "Mine\n/NA\n");
    const QString synthPath = m_dir->filePath(QStringLiteral("PresetSynth.lst"));
    writeBytes(synthPath, "Lead\n");
    // Each category has its own settings key for the preset and for the user list. The Drum key is
    // left unset for the check further down.
    m_settings->cache[ToneEditorSettings::categoryKey(PS::Tone, ToneEditorSettings::PresetList)] =
        presetPath;
    m_settings->cache[ToneEditorSettings::categoryKey(PS::Tone, ToneEditorSettings::UserList)] =
        userPath;
    m_settings->cache[ToneEditorSettings::categoryKey(PS::Synth, ToneEditorSettings::PresetList)] =
        synthPath;

    const PsListFile preset = PsItemStringTable::presetNameList(PS::Tone);
    QCOMPARE(preset.lines(), (QStringList{"Grand", "Upright", "Drawbar"}));
    QVERIFY(preset.isStructured());
    // A group holds the index of its first name in lines(), not its line in the file: Grand and
    // Upright come before Organs, so it starts at 2.
    QCOMPARE(preset.groups(), (QList<PsListFile::Group>{{0, "Pianos"}, {2, "Organs"}}));
    // "/NA" is kept as a name like the others, so the positions of the names after such a line do
    // not shift.
    QCOMPARE(PsItemStringTable::userNameList(PS::Tone).lines(), (QStringList{"Mine", "/NA"}));

    PsItemStringTable::setItemsFromPresetList(ScratchCategory, ListId, PS::Tone);
    QCOMPARE(PsItemStringTable::toString(ScratchCategory, ListId, 2), QStringLiteral("Drawbar"));
    // No path is set for Drum. The entry is still replaced, by the error line, so the Tone names
    // from the call before do not linger.
    PsItemStringTable::setItemsFromPresetList(ScratchCategory, ListId, PS::Drum);
    QCOMPARE(PsItemStringTable::texts(ScratchCategory, ListId), QStringList{"/ERROR"});

    // The lists are joined in the order given, and each name gets its category's name in lower
    // case as an ending.
    PsItemStringTable::setItemsFromPresetLists(ScratchCategory, ListId, {PS::Tone, PS::Synth});
    QCOMPARE(PsItemStringTable::texts(ScratchCategory, ListId),
             (QStringList{"Grand.tone", "Upright.tone", "Drawbar.tone", "Lead.synth"}));
    // The numbers start again at 0 for each list, so Grand.tone and Lead.synth both have 0. The
    // number alone does not tell the category.
    QCOMPARE(PsItemStringTable::values(ScratchCategory, ListId), (QList<int>{0, 1, 2, 0}));

    // Without a global settings instance every path reads empty.
    kez::ted::data::g_toneEditorSettings = nullptr;
    // The name lists have no built-in substitute and give the error line, while the lfo list below
    // falls back to its seven built-in texts.
    QCOMPARE(PsItemStringTable::presetNameList(PS::Tone).lines(), QStringList{"/ERROR"});
    PsItemStringTable::setLfoWaveItems(ScratchCategory, ListId);
    QCOMPARE(PsItemStringTable::texts(ScratchCategory, ListId).size(), 7);
}

QTEST_GUILESS_MAIN(TestPsItemStringTable)
#include "tst_psitemstringtable.moc"
