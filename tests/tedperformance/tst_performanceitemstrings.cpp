/*
 * Installs the value texts of the performance set and checks them through the static calls of
 * PsItemStringTable, with no editor or window. Data rows pair an item with a raw value and its
 * text, which is looked up in both directions, or with its number of texts. The tables are shared
 * by the test functions, which all rely on the installation done in initTestCase.
 */
#include "performanceitemstrings.h"
#include "psitemstringtable.h"
#include "psresources.h"

#include <QTest>

using kez::ted::data::PsItemStringTable;
namespace PS = kez::dman::sysex::PS;

// The value texts of the performance set, installed without any editor.
class TestPerformanceItemStrings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void valueShowsText_data();
    void valueShowsText();
    void tableHoldsCount_data();
    void tableHoldsCount();
    void soloPartHoldsTwoTexts();
    void secondInstallGivesEqualTables();
};

void TestPerformanceItemStrings::initTestCase()
{
    kez::dman::sysex::initPsResources();
    kez::ted::gui::installPerformanceItemStrings();
}

void TestPerformanceItemStrings::valueShowsText_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // Raw 0 is an extra entry in this item, so the presets start at 1 and the user entries at 101.
    // Item 169 has no such entry, and its User00 is at 100.
    QTest::newRow("DSP setup: the tone's own") << 131 << 0 << "ton";
    QTest::newRow("DSP setup: first preset") << 131 << 1 << "Preset00";
    QTest::newRow("DSP setup: last preset") << 131 << 100 << "Preset99";
    QTest::newRow("DSP setup: first user") << 131 << 101 << "User00";
    QTest::newRow("DSP setup: last user") << 131 << 200 << "User99";
    // Off takes raw 0 of item 201, so channel 1 is raw 1 there but raw 0 in item 200. That makes
    // 17 texts against 16.
    QTest::newRow("MIDI in: off") << 201 << 0 << "Off";
    QTest::newRow("MIDI in: channel 1") << 201 << 1 << "1";
    QTest::newRow("MIDI out: channel 1") << 200 << 0 << "1";
    QTest::newRow("knob: last controller") << 152 << 97 << "CC097";
    QTest::newRow("knob: NRPN after the controllers") << 152 << 98 << "NRPN";
    QTest::newRow("knob: RPN") << 152 << 99 << "RPN";
    QTest::newRow("knob: last") << 152 << 106 << "EQ High Gain";
    // The octave is value / 12 - 1: 60 gives 4 and 0 gives -1. It fills two places, hence the two
    // spaces before the 4.
    QTest::newRow("zone low key: middle C") << 185 << 60 << "C  4";
    QTest::newRow("arpeggio high key: lowest") << 168 << 0 << "C -1";
    QTest::newRow("auto level: upper-case off") << 124 << 0 << "OFF";
    QTest::newRow("arpeggio number: first user") << 169 << 100 << "User00";
    QTest::newRow("step sequence number: last preset") << 161 << 99 << "Preset99";
    QTest::newRow("sampling number") << 177 << 9 << "U:9";
    QTest::newRow("step pattern") << 165 << 0 << "1";
    QTest::newRow("tone number") << 105 << 1999 << "1999";
    QTest::newRow("pedal") << 157 << 8 << "Rotary Slow/Fast";
    QTest::newRow("arpeggio step sync") << 171 << 2 << "Start/Stop";
    QTest::newRow("low-mid frequency") << 144 << 7 << "5.0kHz";
    QTest::newRow("high-mid frequency") << 146 << 0 << "1.0kHz";
    QTest::newRow("high frequency") << 148 << 2 << "10kHz";
    QTest::newRow("master line") << 4 << 1 << "DSP";
    QTest::newRow("equaliser switch") << 149 << 0 << "OFF";
}

void TestPerformanceItemStrings::valueShowsText()
{
    QFETCH(int, item);
    QFETCH(int, value);
    QFETCH(QString, text);
    bool ok = false;
    QCOMPARE(PsItemStringTable::toString(PS::Patch, item, value, &ok), text);
    QVERIFY(ok);
    QCOMPARE(PsItemStringTable::fromString(PS::Patch, item, text, &ok), value);
    QVERIFY(ok);
}

void TestPerformanceItemStrings::tableHoldsCount_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("count");

    // A table without gaps holds one text more than its highest raw value: item 157 ends at 8 and
    // has 9 texts.
    const QList<QPair<int, int>> counts{
        {105, 2000}, {124, 4},  {185, 128}, {186, 128}, {167, 128}, {168, 128}, {174, 128}, {175, 128},
        {162, 2},    {163, 3},  {171, 3},   {169, 200}, {161, 200}, {173, 200}, {177, 10},  {165, 8},
        {152, 107},  {157, 9},  {158, 3},   {200, 16},  {201, 17},  {134, 2},   {131, 201}, {142, 3},
        {144, 8},    {146, 8},  {148, 3},   {4, 2},     {149, 2}};
    for (const auto &[item, count] : counts)
        QTest::addRow("item %d", item) << item << count;
}

void TestPerformanceItemStrings::tableHoldsCount()
{
    QFETCH(int, item);
    QFETCH(int, count);
    QCOMPARE(PsItemStringTable::texts(PS::Patch, item).size(), count);
    QVERIFY(PsItemStringTable::values(PS::Patch, item).isEmpty()); // a text's value is its place
}

void TestPerformanceItemStrings::soloPartHoldsTwoTexts()
{
    QCOMPARE(PsItemStringTable::texts(PS::Patch, 162), (QStringList{"1", "14"}));
    // Starts as true so that the call has to clear it. With two texts, raw 2 is the first value
    // past the end.
    bool ok = true;
    PsItemStringTable::toString(PS::Patch, 162, 2, &ok);
    QVERIFY(!ok);
}

void TestPerformanceItemStrings::secondInstallGivesEqualTables()
{
    // These are the items of tableHoldsCount_data, so a new item belongs in both lists.
    const QList<int> items{105, 124, 185, 186, 167, 168, 174, 175, 162, 163, 171, 169, 161, 173, 177,
                           165, 152, 157, 158, 200, 201, 134, 131, 142, 144, 146, 148, 4, 149};
    QList<QStringList> before;
    for (int item : items)
        before.append(PsItemStringTable::texts(PS::Patch, item));
    // A second run has to replace the tables, not add to them: item 162 would otherwise grow from
    // two texts to four.
    kez::ted::gui::installPerformanceItemStrings();
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(PsItemStringTable::texts(PS::Patch, items.at(i)), before.at(i));
}

// Runs without a GUI application, so no widget may be created in these tests.
QTEST_GUILESS_MAIN(TestPerformanceItemStrings)
#include "tst_performanceitemstrings.moc"
