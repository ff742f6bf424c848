/*
 * Checks how the meaning of a multifunction key's three arguments follows from the key's target.
 * Some tests ask the static tables directly by target and index number. Others store a key's
 * target as text in a PsDataContainer and convert through the container, which makes the delegate
 * registered for the item read that key's target first. The delegates are registered once for the
 * program, while init() restores the target texts and makes a new container, because one test
 * swaps those texts for plain numbers.
 */
#include "multifunctionkeytarget.h"
#include "patchmultifunctionkeydelegate.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psresources.h"

#include <QTest>

#include <memory>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsItemStringTable;
namespace PS = kez::dman::sysex::PS;

namespace {

// Items 181 to 183 are the three arguments, so an argument's index number is its item number minus
// 181.
constexpr int kMfkTargetItem = 180;

// Builds the container path of a key's item, which must lie between 180 and 183. mfkPath(3, 182)
// takes names[2] and gives "3|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX2|0"; the names count from 1
// while the index numbers count from 0, so this is index number 1.
QString mfkPath(int key, int item)
{
    static const char *const names[] = {"TARGET", "INDEX1", "INDEX2", "INDEX3"};
    return QStringLiteral("%1|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_%2|0").arg(key).arg(QLatin1String(names[item - 180]));
}

// The raw value a text of a (target, index number) pair stands for; -1 without that text.
int mfkValueOf(int target, int indexNumber, const QString &text)
{
    const qsizetype position = PatchMultiFunctionKeyDelegateBase::indexTexts(target, indexNumber).indexOf(text);
    if (position < 0)
        return -1;
    // An empty list means that a text's position is its raw value. Otherwise the two lists run in
    // parallel: among the tones "U:300" is at position 722, but its value is 822.
    const QList<int> values = PatchMultiFunctionKeyDelegateBase::indexValues(target, indexNumber);
    return values.isEmpty() ? int(position) : values.value(position, -1);
}

} // namespace

// The texts of the keys' three arguments, as a key panel installs them. The
// texts of these items are process-wide, so this program installs nothing else.
class TestMultiFunctionKeyDelegates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void targetTexts();
    void tablesByTargetAndIndex_data();
    void tablesByTargetAndIndex();
    void toneKeyConvertsThroughContainer();
    void toneDefaultFollowsZone_data();
    void toneDefaultFollowsZone();
    void pitchBendKeyConvertsThroughContainer();
    void keysConvertEachThroughOwnTarget();
    void targetBeyondTheListHasNothing();
    void indexNumbersTellDelegatesApart();

private:
    // A null zone leaves the key's zone as it is; an empty but non-null one would be stored.
    void storeKey(int key, const QString &target, const QString &zone = QString());
    // Made anew by init(), so keys stored by one test or data row are not seen by the next.
    std::unique_ptr<PsDataContainer> m_container;
};

void TestMultiFunctionKeyDelegates::initTestCase()
{
    kez::dman::sysex::initPsResources();
    // The delegate classes count from 1 and report index numbers from 0; the first belongs to item
    // 181. Swapping two of them would give an argument the texts of its neighbour.
    PsItemStringTable::setDelegate(PS::Patch, 181, new PatchMultiFunctionKeyIndex1Delegate);
    PsItemStringTable::setDelegate(PS::Patch, 182, new PatchMultiFunctionKeyIndex2Delegate);
    PsItemStringTable::setDelegate(PS::Patch, 183, new PatchMultiFunctionKeyIndex3Delegate);
}

void TestMultiFunctionKeyDelegates::init()
{
    // Needed before every test, since targetBeyondTheListHasNothing() leaves the numbers 0 to 255
    // in place of the target names.
    PsItemStringTable::setItems(PS::Patch, kMfkTargetItem, multiFunctionKeyTargetTexts());
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    // Lowers the new container's write block before storeKey() writes to it.
    m_container->decrementWriteBlock();
}

void TestMultiFunctionKeyDelegates::storeKey(int key, const QString &target, const QString &zone)
{
    // Starts from the values already held, so that keys stored earlier in the same test stay when
    // the map is written back.
    PsDataContainer::ValueMap values = m_container->values();
    // The target is stored as text, so it must be one of the texts currently set for item 180 to
    // be understood as a target number.
    values.insert(mfkPath(key, 180), target);
    if (!zone.isNull())
        values.insert(mfkPath(key, 181), zone);
    m_container->setValues(values);
}

// The enumerators serve as positions in the list, so the order of the texts is what ties a name to
// its target number.
void TestMultiFunctionKeyDelegates::targetTexts()
{
    const QStringList texts = multiFunctionKeyTargetTexts();
    QCOMPARE(texts.size(), int(MultiFunctionKeyTargetCount));
    QCOMPARE(texts.at(MultiFunctionKeyNone), QStringLiteral("---"));
    QCOMPARE(texts.at(MultiFunctionKeyPhrase1), QStringLiteral("Pharse 1")); // stored by this text in set files
    QCOMPARE(texts.at(MultiFunctionKeyTone), QStringLiteral("Tone"));
    QCOMPARE(texts.at(MultiFunctionKeyPitchBend), QStringLiteral("Pitch Bend"));
    QCOMPARE(texts.at(MultiFunctionKeyPolyPressure), QStringLiteral("Poly Press"));
}

// count is the size of the whole table, while texts and values are samples from it, paired by
// position. Rows with empty samples check only the size and the default.
void TestMultiFunctionKeyDelegates::tablesByTargetAndIndex_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("indexNumber");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("defaultValue");

    // Three commands at 27 to 29 come before the tempos 30 to 255, whose value is the tempo
    // itself: 3 + 226 = 229 texts.
    QTest::newRow("tempo") << 3 << 0 << 229 << QStringList{"TAP", "+", "-", "30", "255"}
                           << QList<int>{27, 28, 29, 30, 255} << 120;
    // Two commands, 520 presets, 200 user tones and 10 more from U:300 make 732 texts. The values
    // jump from 721 to 822 between U:199 and U:300, so from there on position and value differ by
    // 100.
    QTest::newRow("tone list") << 4 << 1 << 732 << QStringList{"+", "-", "P:000", "P:519", "U:000", "U:199", "U:300", "U:309"}
                               << QList<int>{0, 1, 2, 521, 522, 721, 822, 831} << 2;
    QTest::newRow("tone zone") << 4 << 0 << 4 << QStringList{"1", "4"} << QList<int>{0, 3} << 0;
    // KeyOn takes 0, so a bend is stored as bend + 257: -256 gives 1, 0 gives 257 and 255 gives
    // 512.
    QTest::newRow("pitch bend") << 13 << 1 << 513 << QStringList{"KeyOn", "-256", "-01", "000", "255"}
                                << QList<int>{0, 1, 256, 257, 512} << 257;
    // Four entries come first, then 100 presets from 4 and 100 user entries from 104, which puts
    // U:9-9 at 203.
    QTest::newRow("DSP") << 7 << 0 << 204 << QStringList{"Off", "ton", "P:0-0", "U:9-9"} << QList<int>{0, 3, 4, 203} << 3;
    // The value is the position, not the number shown: button 5 is stored as 1.
    QTest::newRow("phrase 1 button") << 1 << 0 << 2 << QStringList{"1", "5"} << QList<int>{0, 1} << 0;
    QTest::newRow("phrase 1 phrase") << 1 << 1 << 200 << QStringList{"P:0-0", "P:9-9", "U:0-0"} << QList<int>{0, 99, 100} << 0;
    // Stored as shift + 127, so the default 127 means no shift.
    QTest::newRow("phrase 1 shift") << 1 << 2 << 255 << QStringList{"-127", "0", "127"} << QList<int>{0, 127, 254} << 127;
    QTest::newRow("phrase 2 button") << 2 << 0 << 2 << QStringList{"1", "6"} << QList<int>{0, 1} << 0;
    QTest::newRow("step sequence") << 5 << 0 << 202 << QStringList{"+", "-", "P:0-0"} << QList<int>{0, 1, 2} << 2;
    QTest::newRow("step sequence pattern") << 5 << 2 << 9 << QStringList{"Stay", "1", "8"} << QList<int>{0, 1, 8} << 0;
    QTest::newRow("chain") << 6 << 0 << 102 << QStringList{"+", "-", "U:0-0", "U:9-9"} << QList<int>{0, 1, 2, 101} << 2;
    QTest::newRow("DSP line") << 8 << 0 << 16 << QStringList{"01", "16"} << QList<int>{0, 15} << 0;
    // Twelve notes to an octave starting at C -1, so C 4 is 5 * 12 = 60. The octave is padded to
    // two characters, hence the two spaces in the text.
    QTest::newRow("note") << 9 << 1 << 128 << QStringList{"C -1", "C  4"} << QList<int>{0, 60} << 60;
    // KeyOn takes the place of velocity 0 here, so 1 to 127 keep their own numbers.
    QTest::newRow("note velocity") << 9 << 2 << 128 << QStringList{"KeyOn", "001", "127"} << QList<int>{0, 1, 127} << 0;
    QTest::newRow("controller") << 10 << 1 << 120 << QStringList{"000", "119"} << QList<int>{0, 119} << 0;
    // Unlike the velocity above, KeyOn comes in addition to 0 to 127, which moves these up by one:
    // 127 is stored as 128.
    QTest::newRow("controller value") << 10 << 2 << 129 << QStringList{"KeyOn", "000", "127"} << QList<int>{0, 1, 128} << 0;
    QTest::newRow("program") << 11 << 1 << 128 << QStringList{"000", "127"} << QList<int>{0, 127} << 0;
    QTest::newRow("channel pressure") << 12 << 1 << 128 << QStringList{"KeyOn"} << QList<int>{0} << 0;
    QTest::newRow("channel pressure third") << 12 << 2 << 0 << QStringList{} << QList<int>{} << 0;
    QTest::newRow("poly pressure") << 14 << 1 << 128 << QStringList{"C  4"} << QList<int>{60} << 60;
    QTest::newRow("tempo second") << 3 << 1 << 0 << QStringList{} << QList<int>{} << 0;
    // Target 0 and a target past the end both give empty tables and the default 0 for all three
    // arguments.
    for (int index = 0; index < 3; ++index) {
        QTest::addRow("none %d", index) << 0 << index << 0 << QStringList{} << QList<int>{} << 0;
        QTest::addRow("beyond the list %d", index) << 15 << index << 0 << QStringList{} << QList<int>{} << 0;
    }
    QTest::newRow("negative target") << -1 << 0 << 0 << QStringList{} << QList<int>{} << 0;
}

void TestMultiFunctionKeyDelegates::tablesByTargetAndIndex()
{
    QFETCH(int, target);
    QFETCH(int, indexNumber);
    QFETCH(int, count);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, values);
    QFETCH(int, defaultValue);

    const QStringList all = PatchMultiFunctionKeyDelegateBase::indexTexts(target, indexNumber);
    QCOMPARE(all.size(), count);
    const QList<int> allValues = PatchMultiFunctionKeyDelegateBase::indexValues(target, indexNumber);
    // Either the positions are the values, or there is exactly one value per text; a shorter list
    // would leave the last texts without a value.
    QVERIFY(allValues.isEmpty() || allValues.size() == all.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(mfkValueOf(target, indexNumber, texts.at(i)), values.at(i));
    QCOMPARE(PatchMultiFunctionKeyDelegateBase::indexDefault(target, indexNumber), defaultValue);
}

void TestMultiFunctionKeyDelegates::toneKeyConvertsThroughContainer()
{
    storeKey(3, QStringLiteral("Tone"), QStringLiteral("1"));
    const QString toneKey = mfkPath(3, 182);
    QCOMPARE(m_container->valueToText(PS::Patch, toneKey, 822), QStringLiteral("U:300"));
    QCOMPARE(m_container->textToValue(QStringLiteral("U:300"), toneKey), 822);
    // 722 falls into the gap after U:199, so the conversion falls back to the plain number.
    QCOMPARE(m_container->valueToText(PS::Patch, toneKey, 722), QStringLiteral("722")); // no text for it
    QCOMPARE(m_container->valueToText(PS::Patch, toneKey, 2), QStringLiteral("P:000"));
    // The table is asked without a key and so shows the state left by the last conversion, that of
    // key 3 with its tone target.
    QCOMPARE(PsItemStringTable::texts(PS::Patch, 182).size(), 732);
    QVERIFY(PsItemStringTable::hasDefaultValue(PS::Patch, 182));
}

void TestMultiFunctionKeyDelegates::toneDefaultFollowsZone_data()
{
    QTest::addColumn<QString>("zone"); // null: none stored
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<QString>("defaultText");

    // Zone 1 starts at P:000, the others at P:100. The two commands in front of the tones make
    // these the values 2 and 102.
    QTest::newRow("zone 1") << "1" << 2 << "P:000";
    QTest::newRow("zone 2") << "2" << 102 << "P:100";
    QTest::newRow("zone 3") << "3" << 102 << "P:100";
    QTest::newRow("zone 4") << "4" << 102 << "P:100";
    QTest::newRow("no zone stored") << QString() << 2 << "P:000";
    // A text that is not a zone is treated like no zone at all and gives the default of zone 1.
    QTest::newRow("zone that is no zone") << "north" << 2 << "P:000";
}

void TestMultiFunctionKeyDelegates::toneDefaultFollowsZone()
{
    QFETCH(QString, zone);
    QFETCH(int, defaultValue);
    QFETCH(QString, defaultText);

    storeKey(3, QStringLiteral("Tone"), zone);
    const QString toneKey = mfkPath(3, 182);
    QCOMPARE(m_container->defaultValue(toneKey), defaultValue);
    QCOMPARE(m_container->defaultText(toneKey), defaultText);
    // No tone has been stored for the key, so its value text is the default.
    QCOMPARE(m_container->valueText(toneKey), defaultText);

    // Only the zone changes: the default follows at once.
    storeKey(3, QStringLiteral("Tone"), zone == QStringLiteral("3") ? QStringLiteral("1") : QStringLiteral("3"));
    // Zone 3 is changed to 1 and goes back to P:000; the other rows are changed to 3 and expect
    // P:100, which for zones 2 and 4 is the text they already had.
    QCOMPARE(m_container->defaultText(toneKey),
             zone == QStringLiteral("3") ? QStringLiteral("P:000") : QStringLiteral("P:100"));
}

void TestMultiFunctionKeyDelegates::pitchBendKeyConvertsThroughContainer()
{
    storeKey(3, QStringLiteral("Pitch Bend"));
    const QString bendKey = mfkPath(3, 182);
    // 256 is -1 + 257, and the text is padded to the form "-01", which the way back must accept as
    // well.
    QCOMPARE(m_container->valueToText(PS::Patch, bendKey, 256), QStringLiteral("-01"));
    QCOMPARE(m_container->textToValue(QStringLiteral("-01"), bendKey), 256);
    QCOMPARE(m_container->valueToText(PS::Patch, bendKey, 0), QStringLiteral("KeyOn"));
    QCOMPARE(m_container->defaultText(bendKey), QStringLiteral("000"));
    QCOMPARE(m_container->defaultText(mfkPath(3, 181)), QStringLiteral("01"));
}

// The delegates refresh per key, so alternating keys never see each other's target.
void TestMultiFunctionKeyDelegates::keysConvertEachThroughOwnTarget()
{
    // Two keys share item 182 and two share item 181 under different targets, so the one delegate
    // of an item has to switch between them.
    storeKey(3, QStringLiteral("Tone"), QStringLiteral("1"));
    storeKey(7, QStringLiteral("Pitch Bend"));
    storeKey(9, QStringLiteral("Tempo"));
    // The second round starts with key 3 after keys 7 and 9 were the last ones read, which would
    // expose a target kept from the previous key.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(m_container->valueToText(PS::Patch, mfkPath(3, 182), 822), QStringLiteral("U:300"));
        QCOMPARE(m_container->valueToText(PS::Patch, mfkPath(7, 182), 256), QStringLiteral("-01"));
        QCOMPARE(m_container->textToValue(QStringLiteral("U:300"), mfkPath(3, 182)), 822);
        QCOMPARE(m_container->textToValue(QStringLiteral("-01"), mfkPath(7, 182)), 256);
        QCOMPARE(m_container->valueToText(PS::Patch, mfkPath(9, 181), 27), QStringLiteral("TAP"));
        QCOMPARE(m_container->valueToText(PS::Patch, mfkPath(3, 181), 1), QStringLiteral("2"));
        QCOMPARE(m_container->defaultText(mfkPath(9, 181)), QStringLiteral("120"));
    }
}

// A target read from a file or the instrument may be any byte.
void TestMultiFunctionKeyDelegates::targetBeyondTheListHasNothing()
{
    // The real target list has no text for 15 or 255, so plain numbers replace it and storeKey()
    // can store such a target by its text.
    QStringList bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(QString::number(value));
    PsItemStringTable::setItems(PS::Patch, kMfkTargetItem, bytes);
    for (const QString &target : {QStringLiteral("15"), QStringLiteral("255")}) {
        storeKey(4, target);
        for (int item = 181; item <= 183; ++item) {
            const QString path = mfkPath(4, item);
            // texts() and values() take no key, so the delegate must be pointed at key 4 by hand
            // before they are read.
            PsItemStringTable::update(PS::Patch, item, m_container.get(), {4}, 0);
            QVERIFY(PsItemStringTable::texts(PS::Patch, item).isEmpty());
            QVERIFY(PsItemStringTable::values(PS::Patch, item).isEmpty());
            QCOMPARE(m_container->defaultValue(path), 0);
            // With no table left, a value is shown as its own number and the default is 0, rather
            // than anything from an earlier target.
            QCOMPARE(m_container->valueToText(PS::Patch, path, 5), QStringLiteral("5"));
        }
    }
    QCOMPARE(PatchMultiFunctionKeyDelegateBase::indexTexts(15, 0), QStringList());
    QCOMPARE(PatchMultiFunctionKeyDelegateBase::indexTexts(4, 1).size(), 732); // the tables as they were
}

void TestMultiFunctionKeyDelegates::indexNumbersTellDelegatesApart()
{
    storeKey(2, QStringLiteral("Note"));
    // Separate objects that are not registered for any item, so they stay at target 0 until
    // update() is called on them.
    PatchMultiFunctionKeyIndex1Delegate first;
    PatchMultiFunctionKeyIndex2Delegate second;
    PatchMultiFunctionKeyIndex3Delegate third;
    QCOMPARE(first.indexNumber(), 0);
    QCOMPARE(second.indexNumber(), 1);
    QCOMPARE(third.indexNumber(), 2);
    QVERIFY(first.texts().isEmpty()); // target 0 before any update
    for (PatchMultiFunctionKeyDelegateBase *delegate :
         std::initializer_list<PatchMultiFunctionKeyDelegateBase *>{&first, &second, &third}) {
        // Reads the target of key 2 from the container; all three must arrive at the same target
        // although they serve different arguments.
        delegate->update(m_container.get(), {2}, 0);
        QCOMPARE(delegate->target(), int(MultiFunctionKeyNote));
        QVERIFY(delegate->hasDefaultValue());
        QVERIFY(delegate->ranges().isEmpty());
    }
    // The same target gives three different tables, which shows that the index number and not only
    // the target selects the texts.
    QCOMPARE(first.texts().first(), QStringLiteral("01"));
    QCOMPARE(second.texts().at(60), QStringLiteral("C  4"));
    QCOMPARE(second.defaultValue(), 60);
    QCOMPARE(third.texts().first(), QStringLiteral("KeyOn"));
}

// Only data is converted and no widget is made, so the test runs without a display.
QTEST_GUILESS_MAIN(TestMultiFunctionKeyDelegates)
#include "tst_multifunctionkeydelegates.moc"
