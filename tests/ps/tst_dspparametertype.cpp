/*
 * Checks the objects that DspParameterType::byId() hands out and how they map between values,
 * entry indexes and texts. Most tests take an id from a data row, fetch its object and compare
 * class, texts or ranges. Enumerated types split the values 0 to 127 into one bucket per entry and
 * bring values outside into the first or last one. Dial types pass values through unchanged and
 * give no text. The objects are shared, so tests compare them by address and do not delete them.
 */
#include "dsp00to7fparametertype.h"
#include "dspenumparametertype.h"

#include <QTest>

#include <climits>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace kez::ted::data;

class TestDspParameterType : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first, so the registry is built here for the first time.
    void firstUseFromManyThreads();
    void registeredClasses_data();
    void registeredClasses();
    void unregisteredIds_data();
    void unregisteredIds();
    void entryTexts_data();
    void entryTexts();
    void buckets_data();
    void buckets();
    void indexOfValue_data();
    void indexOfValue();
    void dials_data();
    void dials();
};

namespace {
// Gives null both for an id without a type and for a dial type, so callers check the result before
// using it.
const DspEnumParameterType *enumType(int id)
{
    return dynamic_cast<const DspEnumParameterType *>(DspParameterType::byId(id));
}
} // namespace

void TestDspParameterType::firstUseFromManyThreads()
{
    constexpr int ThreadCount = 8;
    // The vector gets its full size before the threads start. Each thread then writes only its own
    // element and nothing is reallocated, so no lock is needed.
    std::vector<const DspParameterType *> seen(ThreadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < ThreadCount; ++i)
        threads.emplace_back([&seen, i] { seen[i] = DspParameterType::byId(0x10); });
    // All threads are joined before the first check. QCOMPARE returns on failure, and destroying a
    // std::thread that is still joinable ends the program.
    for (std::thread &thread : threads)
        thread.join();
    for (const DspParameterType *type : seen)
        QCOMPARE(type, DspParameterType::byId(0x10));
    // The loop above would also pass if each call had given null, so one pointer is checked as
    // well.
    QVERIFY(seen[0]);
}

void TestDspParameterType::registeredClasses_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<bool>("enumerated");

    // A type_info cannot be copied into a data column, so its name is stored instead. That text
    // depends on the compiler, but both sides of the comparison get it from typeid. Rows are named
    // by the id in hexadecimal, such as "1c".
    const auto row = [](int id, const std::type_info &info, bool enumerated) {
        QTest::addRow("%02x", id) << id << QByteArray(info.name()) << enumerated;
    };
    row(0x00, typeid(DspDefaultParameterType), false);
    row(0x02, typeid(DspSlowFastParameterType), true);
    row(0x03, typeid(DspBrakeParameterType), true);
    row(0x04, typeid(DspMinusPlusParameterType), false);
    row(0x10, typeid(DspLfoWaveForm1ParameterType), true);
    row(0x11, typeid(DspLfoWaveForm2ParameterType), true);
    row(0x12, typeid(DspLfoWaveForm3ParameterType), true);
    row(0x13, typeid(DspChorusModeParameterType), true);
    row(0x14, typeid(Dsp0to1ParameterType), true);
    row(0x15, typeid(Dsp0to2ParameterType), true);
    row(0x16, typeid(Dsp0to3ParameterType), true);
    row(0x17, typeid(Dsp0to5ParameterType), true);
    row(0x18, typeid(Dsp0to7ParameterType), true);
    row(0x19, typeid(DspDelayTypeParameterType), true);
    row(0x1a, typeid(DspDelayLevelParameterType), true);
    row(0x1b, typeid(DspLoFiLevelParameterType), true);
    row(0x1c, typeid(DspWahResoParameterType), false);
    row(0x1d, typeid(DspSynthDelayLvParameterType), true);
    row(0x1e, typeid(DspTempoSyncParameterType), true);
    row(0x1f, typeid(DspDelayTimeParameterType), false);
}

void TestDspParameterType::registeredClasses()
{
    QFETCH(int, id);
    QFETCH(QByteArray, className);
    QFETCH(bool, enumerated);

    const DspParameterType *type = DspParameterType::byId(id);
    QVERIFY(type);
    // typeid gives the class of the object itself, not of the pointer, because the type is
    // polymorphic. It throws on a null pointer, so the check above must come first.
    QCOMPARE(QByteArray(typeid(*type).name()), className);
    QCOMPARE(type->isEnumerated(), enumerated);
    QCOMPARE(DspParameterType::byId(id), type);
    // Every registered id has an object of its own.
    for (int other = 0; other < 32; ++other) {
        // Ids without a class give null here, which also differs from type.
        if (other != id)
            QVERIFY(DspParameterType::byId(other) != type);
    }
}

void TestDspParameterType::unregisteredIds_data()
{
    QTest::addColumn<int>("id");
    // 1 and 5 to 15 are the gaps between registered ids; the other rows lie outside 0 to 31.
    // byId() answers null for these, and the fallback to type 0 seen in the list tests is not its
    // work.
    QTest::newRow("1") << 1;
    for (int id = 5; id <= 15; ++id)
        QTest::addRow("%d", id) << id;
    QTest::newRow("32") << 32;
    QTest::newRow("255") << 255;
    QTest::newRow("-1") << -1;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void TestDspParameterType::unregisteredIds()
{
    QFETCH(int, id);
    QCOMPARE(DspParameterType::byId(id), nullptr);
}

void TestDspParameterType::entryTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("texts");

    const QStringList zeroToFive{"0", "1", "2", "3", "4", "5"};
    QTest::newRow("SlowFast") << 0x02 << QStringList{"SL", "FS"};
    QTest::newRow("Brake") << 0x03 << QStringList{"ROT", "STP"};
    QTest::newRow("LfoWaveForm1") << 0x10 << QStringList{"OFF", "SIN", "TRI", "RND"};
    QTest::newRow("LfoWaveForm2") << 0x11 << QStringList{"SIN", "TRI", "RND"};
    QTest::newRow("LfoWaveForm3") << 0x12 << QStringList{"SIN", "TRI"};
    QTest::newRow("ChorusMode") << 0x13 << QStringList{"MO", "ST", "TRI"};
    QTest::newRow("0to1") << 0x14 << QStringList{"0", "1"};
    // The index still starts at 0 and only the text is shifted: index 0 shows "1" and index 2
    // shows "3".
    QTest::newRow("0to2 one-based") << 0x15 << QStringList{"1", "2", "3"};
    QTest::newRow("0to3") << 0x16 << QStringList{"0", "1", "2", "3"};
    QTest::newRow("0to5") << 0x17 << zeroToFive;
    QTest::newRow("0to7 one-based") << 0x18 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("DelayType") << 0x19 << QStringList{"1", "2"};
    QTest::newRow("DelayLevel") << 0x1a << zeroToFive;
    QTest::newRow("LoFiLevel") << 0x1b << zeroToFive;
    QTest::newRow("SynthDelayLv") << 0x1d << zeroToFive;
    QTest::newRow("TempoSync") << 0x1e
                               << QStringList{"OFF", "1/4", "1/3", "3/8", "1/2", "2/3",
                                              "3/4", "1", "4/3", "3/2", "2"};
}

void TestDspParameterType::entryTexts()
{
    QFETCH(int, id);
    QFETCH(QStringList, texts);

    const DspEnumParameterType *type = enumType(id);
    QVERIFY(type);
    QCOMPARE(type->count, texts.size());
    for (int index = 0; index < texts.size(); ++index)
        QCOMPARE(type->text(index), texts.at(index));
    // The first index on either side of the valid range gives an empty text.
    QCOMPARE(type->text(-1), QString());
    QCOMPARE(type->text(type->count), QString());
}

void TestDspParameterType::buckets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("bucketStarts");

    // For n entries, the expected start of bucket i is 128 * i / n and its value is 128 * i / (n -
    // 1), both rounded down and the value capped at 127. With 3 entries, index 1 starts at 128 / 3
    // = 42 and has the value 128 / 2 = 64; index 2 starts at 85, and its 128 becomes 127.
    QTest::newRow("2 entries") << 0x02 << QList<int>{0, 127} << QList<int>{0, 64};
    QTest::newRow("3 entries") << 0x11 << QList<int>{0, 64, 127} << QList<int>{0, 42, 85};
    QTest::newRow("4 entries") << 0x10 << QList<int>{0, 42, 85, 127} << QList<int>{0, 32, 64, 96};
    QTest::newRow("6 entries") << 0x17 << QList<int>{0, 25, 51, 76, 102, 127}
                               << QList<int>{0, 21, 42, 64, 85, 106};
    QTest::newRow("8 entries") << 0x18 << QList<int>{0, 18, 36, 54, 73, 91, 109, 127}
                               << QList<int>{0, 16, 32, 48, 64, 80, 96, 112};
    QTest::newRow("11 entries") << 0x1e << QList<int>{0, 12, 25, 38, 51, 64, 76, 89, 102, 115, 127}
                                << QList<int>{0, 11, 23, 34, 46, 58, 69, 81, 93, 104, 116};
}

void TestDspParameterType::buckets()
{
    QFETCH(int, id);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, bucketStarts);

    const DspEnumParameterType *type = enumType(id);
    QVERIFY(type);
    QCOMPARE(type->count, values.size());
    for (int index = 0; index < type->count; ++index) {
        // Ranges are half-open: the end is the start of the next bucket, and the last one ends at
        // 128, one past the highest value.
        const int end = index + 1 < type->count ? bucketStarts.at(index + 1) : 128;
        QCOMPARE(type->valueOfIndex(index), values.at(index));
        QCOMPARE(type->valueRange(index), qMakePair(bucketStarts.at(index), end));
        QCOMPARE(type->rangeEnd(index), end);
        // An entry's value must fall in its own bucket, or choosing an entry and reading it back
        // would give another. It is close at index 9 of 11: the value is 115 and the bucket runs
        // from 104 to 115.
        QCOMPARE(type->indexOfValue(type->valueOfIndex(index)), index);
        QCOMPARE(type->indexOfValue(bucketStarts.at(index)), index);
        QCOMPARE(type->indexOfValue(end - 1), index);
    }
}

void TestDspParameterType::indexOfValue_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");

    QTest::newRow("SlowFast 63") << 0x02 << 63 << 0;
    QTest::newRow("SlowFast 64") << 0x02 << 64 << 1;
    QTest::newRow("SlowFast 127") << 0x02 << 127 << 1;
    QTest::newRow("SlowFast 300 is last") << 0x02 << 300 << 1;
    QTest::newRow("SlowFast -1 is first") << 0x02 << -1 << 0;
    QTest::newRow("TempoSync 64") << 0x1e << 64 << 5;
    // Multiplying INT_MAX by the number of entries would overflow an int, so the value has to be
    // limited before such a step.
    QTest::newRow("TempoSync INT_MAX") << 0x1e << INT_MAX << 10;
    QTest::newRow("0to7 73") << 0x18 << 73 << 4;
}

void TestDspParameterType::indexOfValue()
{
    QFETCH(int, id);
    QFETCH(int, value);
    QFETCH(int, index);
    // The pointer is used without a check, so rows here may name only registered ids.
    QCOMPARE(DspParameterType::byId(id)->indexOfValue(value), index);
}

void TestDspParameterType::dials_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("Default") << 0x00;
    QTest::newRow("MinusPlus") << 0x04;
    QTest::newRow("WahReso") << 0x1c;
    QTest::newRow("DelayTime") << 0x1f;
}

void TestDspParameterType::dials()
{
    QFETCH(int, id);
    const DspParameterType *type = DspParameterType::byId(id);
    QVERIFY(dynamic_cast<const Dsp00to7FParameterType *>(type));
    QVERIFY(!type->isEnumerated());
    QCOMPARE(type->text(0), QString());
    // A dial has no buckets, so 200 and -3 come back as they are, even outside 0 to 127, whereas
    // SlowFast turns 300 into its last index.
    QCOMPARE(type->indexOfValue(200), 200);
    QCOMPARE(type->valueOfIndex(-3), -3);
    // The pair (0, 0) is an empty range, whatever the index.
    QCOMPARE(type->valueRange(5), qMakePair(0, 0));
}

QTEST_GUILESS_MAIN(TestDspParameterType)
#include "tst_dspparametertype.moc"
