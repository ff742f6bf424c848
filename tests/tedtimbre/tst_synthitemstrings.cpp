/*
 * Checks the table that turns the synth's stored numbers into display texts and back.
 * initTestCase() registers the synth texts once, and the test functions then query
 * PsItemStringTable by category and id. Fixed samples pin single texts, sizes() pins the table
 * lengths, and roundTrip() walks through whole tables. destinations() compares the names in table
 * 100 with the parameter tables they refer to.
 */
#include "notenames.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "psparametername.h"
#include "psresources.h"
#include "synthitemstrings.h"

#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsItemStringTable;

namespace {

// Every Synth id that carries value texts.
const QList<int> &synthTextIds()
{
    // roundTrip() goes through this list and fails for an id whose table is empty, so an id may be
    // added only together with its texts.
    static const QList<int> ids = {4, 0, 6, 1, 91, 92, 97, 20, 40, 57, 88, 26, 72, 7, 70, 24, 46, 29, 77, 62,
                                   99, 100, 101};
    return ids;
}

// The id of category `category` named `name`, or -1.
int synthTestIdNamed(PS::Category category, const QString &name)
{
    // The first match wins. A name that is in no entry gives -1, which destinations() reports as a
    // failure.
    for (int id = 0; id < PsGetParameterTableSize(category); ++id) {
        if (PsGetParameterName(category, id) == name)
            return id;
    }
    return -1;
}

} // namespace

// The value texts of the synth tone, both ways through the process-wide table.
class TestSynthItemStrings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void texts_data();
    void texts();
    void sizes();
    void roundTrip();
    void destinations();
    void beyondTheTable();
};

void TestSynthItemStrings::initTestCase()
{
    // Without this and the registration the lookups below have no synth texts to find; one call
    // serves the whole run because the table is process-wide.
    kez::dman::sysex::initPsResources();
    kez::ted::gui::registerSynthItemStrings();
}

void TestSynthItemStrings::texts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("sync off") << 92 << 0 << "OFF";
    // In this table the values do not follow the order of the texts: LFO1 is value 1 but comes
    // last in the list, as sizes() checks.
    QTest::newRow("sync to LFO1") << 92 << 1 << "Sync to LFO1";
    QTest::newRow("sync to tempo") << 92 << 2 << "Sync to Tempo";
    // This table has no OFF entry, so its texts sit one value lower than in the clock triggers:
    // "1/4 beat" is 0 here and 1 there.
    QTest::newRow("LFO clock 0") << 97 << 0 << "1/4 beat";
    QTest::newRow("LFO clock 17") << 97 << 17 << "4 up beat";
    for (int id : {20, 40, 57, 88}) {
        QTest::addRow("clock trigger %d off", id) << id << 0 << "OFF";
        QTest::addRow("clock trigger %d beat", id) << id << 1 << "1/4 beat";
    }
    QTest::newRow("source off") << 99 << 0 << "OFF";
    // OFF takes value 0, so controller n is value n + 1, up to "Control Change 097" at 98.
    QTest::newRow("source 1") << 99 << 1 << "Control Change 000";
    QTest::newRow("source 98") << 99 << 98 << "Control Change 097";
    QTest::newRow("source 99") << 99 << 99 << "Note On Key Number";
    QTest::newRow("source 106") << 99 << 106 << "LFO2";
    QTest::newRow("destination 0") << 100 << 0 << "SYNTH_OSC_PORTAMENTO_TIME";
    QTest::newRow("destination 16") << 100 << 16 << "SYNTH_OSC_PITCH_LFO_DEPTH|1";
    // Values 77 to 84 are the elements 0 to 7 of one DSP parameter, the element being the value
    // minus 77. From 85 on the names end in ALL_ID.
    QTest::newRow("destination 77") << 100 << 77 << "DSP_DSP_PARAMETER7|0";
    QTest::newRow("destination 84") << 100 << 84 << "DSP_DSP_PARAMETER7|7";
    QTest::newRow("destination 85") << 100 << 85 << "SYNTH_OSC_PORTAMENTO_TIME_ALL_ID";
    QTest::newRow("destination 94") << 100 << 94 << "SYNTH_OSC_ENVELOPE_RELEASE2_LEVEL_ALL_ID";
    // The expected text comes from noteNames() itself, which shows that these tables use it. The
    // fixed "C -1" in the row after the loop pins an actual name.
    for (int id : {24, 46, 29, 77, 62})
        QTest::addRow("key base %d", id) << id << 60 << kez::ted::data::noteNames().at(60);
    QTest::newRow("note 0") << 24 << 0 << "C -1";
    QTest::newRow("wave select split") << 1 << 0 << "Split";
    QTest::newRow("wave select wave") << 1 << 1 << "WaveParam";
    QTest::newRow("on") << 0 << 1 << "ON";
    QTest::newRow("LFO wave") << 91 << 7 << "Random";
    QTest::newRow("filter gain") << 26 << 4 << "-18dB";
    QTest::newRow("total filter") << 72 << 2 << "HPF";
    QTest::newRow("osc type") << 7 << 2 << "Bass";
    QTest::newRow("shifter") << 70 << 3 << "3";
    QTest::newRow("index 127") << 101 << 127 << "127";
}

// A value shows its text, and the text reads back as the value.
void TestSynthItemStrings::texts()
{
    QFETCH(int, id);
    QFETCH(int, value);
    QFETCH(QString, text);

    bool ok = false;
    QCOMPARE(PsItemStringTable::toString(PS::Synth, id, value, &ok), text);
    QVERIFY(ok);
    QCOMPARE(PsItemStringTable::fromString(PS::Synth, id, text, &ok), value);
    QVERIFY(ok);
}

// Table sizes, and the sync table's text order against its values.
void TestSynthItemStrings::sizes()
{
    const QList<QPair<int, int>> sizes = {{99, 107}, {100, 95}, {24, 128}, {20, 19}, {97, 18}, {101, 128}};
    for (const auto &[id, size] : sizes)
        QCOMPARE(PsItemStringTable::texts(PS::Synth, id).size(), size);
    QCOMPARE(PsItemStringTable::texts(PS::Synth, 92),
             (QStringList{"OFF", "Sync to Tempo", "Sync to LFO1"}));
    QCOMPARE(PsItemStringTable::values(PS::Synth, 92), (QList<int>{0, 2, 1}));
    // The ten names from 85 to 94 are also available on their own and must stay equal to the end
    // of the destination table.
    QCOMPARE(kez::ted::gui::synthOscAllIdNames(), PsItemStringTable::texts(PS::Synth, 100).mid(85));
}

// Every text of every table reads back as the value it was made from.
void TestSynthItemStrings::roundTrip()
{
    for (int id : synthTextIds()) {
        const QStringList texts = PsItemStringTable::texts(PS::Synth, id);
        // Needed because the loop below would pass without checking anything if the table were
        // empty.
        QVERIFY2(!texts.isEmpty(), qPrintable(QString::number(id)));
        const QList<int> values = PsItemStringTable::values(PS::Synth, id);
        for (int i = 0; i < texts.size(); ++i) {
            // An empty value list means that a text's position is its value. For id 92 the list is
            // 0, 2, 1, so the text at position 1 stands for value 2.
            const int value = values.isEmpty() ? i : values.at(i);
            bool ok = false;
            QCOMPARE(PsItemStringTable::toString(PS::Synth, id, value, &ok), texts.at(i));
            QVERIFY(ok);
            // This also keeps the texts of a table distinct: a repeated text reads back as one
            // value and would fail for the other.
            QCOMPARE(PsItemStringTable::fromString(PS::Synth, id, texts.at(i), &ok), value);
            QVERIFY(ok);
        }
    }
}

// Destinations 0 to 84 are parameter names, with the element exactly where
// the parameter has several; no envelope clock trigger is one of them.
void TestSynthItemStrings::destinations()
{
    const QStringList texts = PsItemStringTable::texts(PS::Synth, 100);
    QSet<QString> seen;
    for (int value = 0; value < 85; ++value) {
        const QString text = texts.at(value);
        QVERIFY2(!seen.contains(text), qPrintable(text));
        seen.insert(text);
        // The category has to be known before the name is looked up, since each category has its
        // own parameter table and ids.
        const PS::Category category = value >= 77 ? PS::Dsp : PS::Synth;
        const QString name = text.section(QLatin1Char('|'), 0, 0);
        const int id = synthTestIdNamed(category, name);
        QVERIFY2(id >= 0, qPrintable(text));
        // These four ids are clock triggers only in the Synth category; the same numbers in the
        // DSP category mean other parameters.
        const bool clockTrigger = category == PS::Synth && (id == 20 || id == 40 || id == 57 || id == 88);
        QVERIFY2(!clockTrigger, qPrintable(text));
        const int elements = PsGetParameterAttrib(category, id).elementCount;
        if (elements > 1) {
            bool ok = false;
            // "SYNTH_OSC_PITCH_LFO_DEPTH|1" gives element 1. If the bar is missing the section is
            // empty, toInt() clears ok and the check fails.
            const int element = text.section(QLatin1Char('|'), 1).toInt(&ok);
            QVERIFY2(ok && element >= 0 && element < elements, qPrintable(text));
        } else {
            QVERIFY2(!text.contains(QLatin1Char('|')), qPrintable(text));
        }
    }
}

// A source beyond the list has no text.
void TestSynthItemStrings::beyondTheTable()
{
    // The table has 107 entries, so 106 is the last valid value and 107 the first one beyond it.
    for (int value : {107, 127}) {
        // Starts as true in each round, so that only the lookup itself can have set it to false.
        bool ok = true;
        QVERIFY(PsItemStringTable::toString(PS::Synth, 99, value, &ok).isEmpty());
        QVERIFY(!ok);
    }
}

// Nothing here creates a widget or a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSynthItemStrings)
#include "tst_synthitemstrings.moc"
