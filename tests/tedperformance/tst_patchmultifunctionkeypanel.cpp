/*
 * Tests the panel of 25 multi-function keys, each with a target and up to three arguments whose
 * meaning, labels and choices follow from the target. MultiFunctionKeyPanelHost fills a
 * performance with defaults, lays a test's values over them and loads the panel. The tests then
 * pick combo texts and compare the stored numbers, labels, undo steps and messages heard by the
 * shared instrument rig. Changing an argument depends on the target the instrument reports, so
 * tests set that up in the instrument first.
 */
#include "editortesthost.h"
#include "keyboardinfo.h"
#include "lookupcombobox.h"
#include "mxq70info.h"
#include "patchmultifunctionkeybasewidget.h"
#include "patchmultifunctionkeyunitwidget.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "undobuffer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

// The four ids must stay consecutive and in this order: stored() loops from the target to the
// third argument.
constexpr int kMfkPanelTargetId = 180;
constexpr int kMfkPanelIndex1Id = 181;
constexpr int kMfkPanelIndex2Id = 182;
constexpr int kMfkPanelIndex3Id = 183;
// A short reply timeout, so that the test with a silent instrument does not wait long for its
// failure.
constexpr int kMfkPanelReadFailureMs = 300;

QString mfkTargetPath(int key)
{
    return QStringLiteral("%1|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_TARGET|0").arg(key);
}

// Keys count from 0 but arguments from 1: mfkIndexPath(3, 2) gives
// "3|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX2|0".
QString mfkIndexPath(int key, int argument)
{
    return QStringLiteral("%1|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX%2|0").arg(key).arg(argument);
}

// The first part is empty where the other paths carry a key number, since the low key is one value
// for the whole panel.
const QString kMfkLowKeyPath = QStringLiteral("|PATCH_ETC_MULTIFUNCKEY_LOWKEY|0");

QStringList mfkComboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// The panel as the root editor of a whole performance at its defaults but
// for the given values.
struct MultiFunctionKeyPanelHost
{
    // Must precede the panel in the declaration, so that it outlives the panel driven on it.
    PsDataContainer container{PS::Patch};
    PatchMultiFunctionKeyBaseWidget panel;

    explicit MultiFunctionKeyPanelHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaults(container);
        // Works on a copy of the defaults in which insert() replaces the entries a test names, so
        // the rest of the performance keeps its defaults. Data comes before driveAsFrame and
        // loading, so this set-up leaves no undo step and no message, as setUp checks.
        PsDataContainer::ValueMap all = container.values();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            all.insert(it.key(), it.value());
        container.setValues(all);
        tedtest::driveAsFrame(panel, container);
        panel.loadAllPartValues();
    }
    PatchMultiFunctionKeyUnitWidget *unit(int key) const { return panel.keyUnits().at(key); }
    LookupComboBox *combo(int key, const char *name) const
    {
        return unit(key)->findChild<LookupComboBox *>(QLatin1String(name));
    }
    QString label(int key, const char *name) const
    {
        return unit(key)->findChild<QLabel *>(QLatin1String(name))->text();
    }
    QStringList labels(int key) const
    {
        return {label(key, "labelIndex1"), label(key, "labelIndex2"), label(key, "labelIndex3")};
    }
    // The user picks the text in the combo.
    void choose(int key, const char *name, const QString &text) const
    {
        LookupComboBox *box = combo(key, name);
        const int index = box->findText(text);
        // On failure this returns from choose() only; the failure is recorded, but the calling
        // test goes on with its next statement.
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
    }
    // Returns the target and then arguments 1 to 3 as numbers: {4, 0, 54, 3} is Tone, zone "1" and
    // a tone number split over the last two.
    QList<int> stored(int key) const
    {
        QList<int> values;
        for (int id = kMfkPanelTargetId; id <= kMfkPanelIndex3Id; ++id)
            values.append(container.value(id, {ushort(key)}, 0));
        return values;
    }
    // The buffer's first entry is the state before any change, hence the minus one; without a
    // buffer there are no steps. The tests call this before undoing anything.
    int undoSteps() { return panel.undoBuffer() ? panel.undoBuffer()->count() - 1 : 0; }
};

QByteArray mfkMessage(int id, int key, int value)
{
    return qztest::parameterMessage(PS::Patch, id, {ushort(key)}, 0, value);
}

} // namespace

class TestPatchMultiFunctionKeyPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void setUp_data();
    void setUp();
    void targetAndZone();
    void loadedToneIsShown();
    void twoByteArguments();
    void stepSeqLabels();
    void instrumentTargetWins();
    void silentInstrument();
    void stopFaces_data();
    void stopFaces();
    void grab();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPatchMultiFunctionKeyPanel::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestPatchMultiFunctionKeyPanel::cleanupTestCase()
{
    m_rig.stop();
}

// Tests change the instrument's parameters and faults, so each function and each data row begins
// with a reset.
void TestPatchMultiFunctionKeyPanel::init()
{
    QVERIFY(m_rig.reset());
}

void TestPatchMultiFunctionKeyPanel::setUp_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("phrase1");
    QTest::addColumn<bool>("phrase2");
    QTest::addColumn<QString>("title");

    // The rows sit at the edges of the two phrase ranges: keys 0 and 10 offer the first phrase and
    // key 12 the second, while keys 11 and 23 offer neither. Those two are the keys that can show
    // a stop face, see stopFaces.
    QTest::newRow("key 0") << 0 << true << false << "C  5";
    QTest::newRow("key 10") << 10 << true << false << "Bb 5";
    QTest::newRow("key 11") << 11 << false << false << "B  5";
    QTest::newRow("key 12") << 12 << false << true << "C  6";
    QTest::newRow("key 23") << 23 << false << false << "B  6";
    QTest::newRow("key 24") << 24 << false << false << "C  7";
}

void TestPatchMultiFunctionKeyPanel::setUp()
{
    QFETCH(int, key);
    QFETCH(bool, phrase1);
    QFETCH(bool, phrase2);
    QFETCH(QString, title);
    MultiFunctionKeyPanelHost host;
    QCOMPARE(host.panel.keyUnits().size(), 25);
    QCOMPARE(host.unit(key)->findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), title);
    const QStringList targets = mfkComboTexts(host.combo(key, "target"));
    // The texts must match the combo's letter for letter, including this spelling; the same text
    // is used as the stored value in other tests.
    QCOMPARE(targets.contains(QStringLiteral("Pharse 1")), phrase1);
    QCOMPARE(targets.contains(QStringLiteral("Phrase 2")), phrase2);
    // Thirteen targets are common to the tested keys, and a phrase target adds one: 14 on key 0,
    // 13 on key 11.
    QCOMPARE(targets.size(), 13 + int(phrase1) + int(phrase2));
    QCOMPARE(targets.first(), QStringLiteral("---"));
    QCOMPARE(targets.last(), QStringLiteral("Poly Press"));
    QCOMPARE(host.labels(key), (QStringList{"---", "---", "---"}));
    QVERIFY(!host.combo(key, "index3")->isEnabled());
    // Building and loading the panel must neither send anything nor count as a change.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.undoSteps(), 0);
}

void TestPatchMultiFunctionKeyPanel::targetAndZone()
{
    MultiFunctionKeyPanelHost host;
    const QList<int> before = host.stored(3);
    // Gives the instrument the same target, 4 for Tone, that the panel is about to have. Otherwise
    // the later argument change would be overruled, as in instrumentTargetWins.
    m_rig.instrument().setParameter(PS::Patch, kMfkPanelTargetId, 0, 4, 0, {3});

    host.choose(3, "target", QStringLiteral("Tone"));

    QCOMPARE(host.labels(3), (QStringList{"Zone", "Tone", "---"}));
    // A new target also resets its arguments: zone "1" is stored as 0 and the tone "P:000" as 2,
    // low byte first. All four values are sent, in id order, even those that are 0.
    QCOMPARE(host.stored(3), (QList<int>{4, 0, 2, 0}));
    QCOMPARE(m_rig.heardParameters(),
             (QList<QByteArray>{mfkMessage(kMfkPanelTargetId, 3, 4), mfkMessage(kMfkPanelIndex1Id, 3, 0),
                                mfkMessage(kMfkPanelIndex2Id, 3, 2), mfkMessage(kMfkPanelIndex3Id, 3, 0)}));
    QCOMPARE(host.combo(3, "index2")->currentText(), QStringLiteral("P:000"));
    QCOMPARE(host.undoSteps(), 1);

    host.choose(3, "index1", QStringLiteral("2"));

    // The tone list depends on the zone: zone "2" leaves out P:000 to P:099 and P:420 to P:519.
    const QStringList tones = mfkComboTexts(host.combo(3, "index2"));
    QVERIFY(!tones.contains(QStringLiteral("P:000")) && !tones.contains(QStringLiteral("P:099")));
    QVERIFY(!tones.contains(QStringLiteral("P:420")) && !tones.contains(QStringLiteral("P:519")));
    QVERIFY(tones.contains(QStringLiteral("P:100")) && tones.contains(QStringLiteral("P:419")));
    // Those two ranges are the 200 taken away: 2 + 320 + 210 makes 532 entries.
    QCOMPARE(tones.size(), 2 + 520 - 200 + 210);
    // The previous tone is not on offer in the new zone, so the panel has to move to one that is.
    QCOMPARE(host.combo(3, "index2")->currentText(), QStringLiteral("P:100"));
    // The stored number is the position in the full list, not the row in the shortened one: P:100
    // is 102, as P:000 is 2. The zone and the tone it forces change together in one undo step.
    QCOMPARE(host.stored(3), (QList<int>{4, 1, 102, 0}));
    QCOMPARE(host.undoSteps(), 2);

    // Each change is one step over all four values.
    host.panel.undoCurrentData();
    QCOMPARE(host.stored(3), (QList<int>{4, 0, 2, 0}));
    // Works only if undo also refills the combo for the old zone, as P:000 is missing from the
    // list of zone "2".
    QCOMPARE(host.combo(3, "index2")->currentText(), QStringLiteral("P:000"));
    host.panel.undoCurrentData();
    QCOMPARE(host.stored(3), before);
    QCOMPARE(host.labels(3), (QStringList{"---", "---", "---"}));
    QCOMPARE(host.combo(3, "target")->currentText(), QStringLiteral("---"));
}

void TestPatchMultiFunctionKeyPanel::loadedToneIsShown()
{
    // Values are given as texts: "1" for the zone becomes the number 0. The tone is 54 + 3 * 256 =
    // 822, shown as U:300.
    MultiFunctionKeyPanelHost host({{mfkTargetPath(3), QStringLiteral("Tone")},
                                    {mfkIndexPath(3, 1), QStringLiteral("1")},
                                    {mfkIndexPath(3, 2), QStringLiteral("54")},
                                    {mfkIndexPath(3, 3), QStringLiteral("3")}});
    QCOMPARE(host.stored(3), (QList<int>{4, 0, 54, 3}));
    QCOMPARE(host.combo(3, "index2")->currentText(), QStringLiteral("U:300"));
    QCOMPARE(host.labels(3), (QStringList{"Zone", "Tone", "---"}));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.undoSteps(), 0);

    // A number without a text shows no tone.
    host.container.setValue(722 & 0xFF, kMfkPanelIndex2Id, {3}, 0, false);
    // 722 splits into 210 for the second argument and 2 for the third, as 2 * 256 + 210 = 722.
    host.container.setValue(722 >> 8, kMfkPanelIndex3Id, {3}, 0, false);
    host.panel.loadAllPartValues();
    QCOMPARE(host.combo(3, "index2")->currentIndex(), -1);
}

void TestPatchMultiFunctionKeyPanel::twoByteArguments()
{
    MultiFunctionKeyPanelHost host({{mfkTargetPath(3), QStringLiteral("Tone")}});
    m_rig.instrument().setParameter(PS::Patch, kMfkPanelTargetId, 0, 4, 0, {3});

    host.choose(3, "index2", QStringLiteral("U:300"));

    // An argument change sends the three arguments but not the target, unlike a target change,
    // which sends all four. U:300 goes out as 54 and 3.
    QCOMPARE(m_rig.heardParameters(),
             (QList<QByteArray>{mfkMessage(kMfkPanelIndex1Id, 3, 0), mfkMessage(kMfkPanelIndex2Id, 3, 54),
                                mfkMessage(kMfkPanelIndex3Id, 3, 3)}));
    QCOMPARE(host.stored(3), (QList<int>{4, 0, 54, 3}));
    // Reloading proves that the two stored bytes are joined again into the same tone.
    host.panel.loadAllPartValues();
    QCOMPARE(host.combo(3, "index2")->currentText(), QStringLiteral("U:300"));

    // Pitch Bend's centre, "000", is position 257: 1 and 1.
    host.choose(3, "target", QStringLiteral("Pitch Bend"));
    // Picking a target puts its own default in place of the tone bytes 54 and 3, so no argument
    // carries over from the old target.
    QCOMPARE(host.stored(3).mid(2), (QList<int>{1, 1}));
    QCOMPARE(host.combo(3, "index2")->currentText(), QStringLiteral("000"));
    QCOMPARE(host.labels(3), (QStringList{"Part", "Value", "---"}));
}

void TestPatchMultiFunctionKeyPanel::stepSeqLabels()
{
    {
        MultiFunctionKeyPanelHost host({{mfkTargetPath(5), QStringLiteral("Step Seq")}});
        QCOMPARE(host.labels(5), (QStringList{"StepSeq", "---", "---"}));
        QVERIFY(!host.unit(5)->index3Available());
        QVERIFY(!host.combo(5, "index3")->isEnabled());
    }
    // The keyboard info is global to the process, so it is kept here and put back at the end for
    // the tests that follow.
    const kez::dman::data::KeyboardInfo *previous = kez::dman::data::currentKeyboardInfo();
    kez::dman::data::setCurrentKeyboardInfo(kez::dman::data::Mxq70Info2::instance());
    {
        // The panel is built after the switch and, thanks to the inner scope, destroyed before the
        // old keyboard info returns. With this keyboard the second label reads "Pattern" and the
        // third argument becomes usable.
        MultiFunctionKeyPanelHost host({{mfkTargetPath(5), QStringLiteral("Step Seq")}});
        QCOMPARE(host.labels(5), (QStringList{"StepSeq", "Pattern", "---"}));
        QVERIFY(host.unit(5)->index3Available());
        QVERIFY(host.combo(5, "index3")->isEnabled());
        auto *grid = qobject_cast<QGridLayout *>(host.unit(5)->findChild<QGroupBox *>()->layout());
        int row = -1, column = -1, rows = 0, columns = 0;
        // The third argument's combo is expected in row 2, above the second argument's in row 3,
        // so the grid does not follow the argument numbers here.
        grid->getItemPosition(grid->indexOf(host.combo(5, "index3")), &row, &column, &rows, &columns);
        QCOMPARE(row, 2);
        grid->getItemPosition(grid->indexOf(host.combo(5, "index2")), &row, &column, &rows, &columns);
        QCOMPARE(row, 3);
    }
    kez::dman::data::setCurrentKeyboardInfo(previous);
}

void TestPatchMultiFunctionKeyPanel::instrumentTargetWins()
{
    MultiFunctionKeyPanelHost host({{mfkTargetPath(3), QStringLiteral("Tone")}});
    // The instrument holds 9, Note, while the panel still shows Tone, as if the target had been
    // changed on the instrument.
    m_rig.instrument().setParameter(PS::Patch, kMfkPanelTargetId, 0, 9, 0, {3});

    host.choose(3, "index2", QStringLiteral("U:300"));

    // Before an argument is written, the instrument's target is read. If it differs, the panel
    // takes it over with its labels and drops the pick, which was chosen from the wrong list.
    QCOMPARE(host.stored(3).first(), 9);
    QCOMPARE(host.combo(3, "target")->currentText(), QStringLiteral("Note"));
    QCOMPARE(host.labels(3), (QStringList{"Part", "Key", "Velocity"}));
    const QList<QByteArray> heard = m_rig.heardParameters();
    // value(0) yields an empty array if nothing was heard, so the comparison fails cleanly instead
    // of reading past the end.
    QCOMPARE(heard.value(0), mfkMessage(kMfkPanelTargetId, 3, 9));
    // 54 is the low byte of U:300; hearing it would mean the dropped pick was sent all the same.
    QVERIFY(!heard.contains(mfkMessage(kMfkPanelIndex2Id, 3, 54)));
}

void TestPatchMultiFunctionKeyPanel::silentInstrument()
{
    MultiFunctionKeyPanelHost host({{mfkTargetPath(3), QStringLiteral("Tone")}});
    const QList<int> before = host.stored(3);
    const QString shown = host.combo(3, "index2")->currentText();
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kMfkPanelReadFailureMs);
    qztest::InstrumentFaults faults;
    // Leaves requests for the target unanswered, so the read that precedes an argument change
    // times out.
    faults.silentParameters = {kMfkPanelTargetId};
    m_rig.instrument().setFaults(faults);
    // Has to exist before the pick, because a spy records only signals emitted after it is
    // attached.
    QSignalSpy failures(&host.panel, &EditorWidgetBase::communicationErrorOccured);

    host.choose(3, "index2", QStringLiteral("U:300"));

    QCOMPARE(host.stored(3), before);
    // The combo already showed the new pick, so it must be set back to the old text; data, undo
    // steps and instrument stay untouched, and the failure is reported exactly once.
    QCOMPARE(host.combo(3, "index2")->currentText(), shown);
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestPatchMultiFunctionKeyPanel::stopFaces_data()
{
    QTest::addColumn<int>("lowOffset");
    QTest::addColumn<bool>("stop1");
    QTest::addColumn<bool>("stop2");

    // A stop face gives way as the low key rises: key 11 has it at offset 0 but not at 11, and key
    // 23 still has it at 22 but not at 24.
    QTest::newRow("offset 0") << 0 << true << true;
    QTest::newRow("offset 11") << 11 << false << true;
    QTest::newRow("offset 22") << 22 << false << true;
    QTest::newRow("offset 24") << 24 << false << false;
}

void TestPatchMultiFunctionKeyPanel::stopFaces()
{
    QFETCH(int, lowOffset);
    QFETCH(bool, stop1);
    QFETCH(bool, stop2);
    MultiFunctionKeyPanelHost host({{mfkTargetPath(0), QStringLiteral("Pharse 1")},
                                    {mfkTargetPath(12), QStringLiteral("Phrase 2")},
                                    {kMfkLowKeyPath, QString::number(72 + lowOffset)}});
    // True when the target combo has been hidden in favour of the stop face. isHidden() is needed
    // because the panel is never shown in this test, and isVisible() would be false for every
    // child.
    auto faceOf = [&host](int key) { return host.unit(key)->findChild<QComboBox *>(QStringLiteral("target"))->isHidden(); };
    QCOMPARE(faceOf(11), stop1);
    QCOMPARE(faceOf(23), stop2);
    QCOMPARE(host.label(11, "labelTarget"), stop1 ? QStringLiteral("Phrase 1 Stop") : QStringLiteral("Target"));
    QCOMPARE(host.label(23, "labelTarget"), stop2 ? QStringLiteral("Phrase 2 Stop") : QStringLiteral("Target"));

    // A new low key re-evaluates both at once.
    auto *lowKey = host.panel.findChild<LookupComboBox *>(QStringLiteral("keyRangeLow"));
    // The combo offers only the 25 notes from 72 to 96, so its row is the offset from 72.
    QCOMPARE(lowKey->count(), 25);
    QCOMPARE(lowKey->itemText(0), QStringLiteral("C  5"));
    QCOMPARE(lowKey->itemText(24), QStringLiteral("C  7"));
    // The shared table must keep all its 128 texts: the combo shortens its own list and not the
    // table.
    QCOMPARE(kez::ted::data::PsItemStringTable::texts(PS::Patch, 179).size(), 128);
    lowKey->setCurrentIndex(24);
    // Row 24 must be stored as the note number 72 + 24 = 96, not as the row.
    QCOMPARE(host.container.value(kMfkLowKeyPath), 96);
    QVERIFY(!faceOf(11) && !faceOf(23));
    // Going back to the lowest note must restore both stop faces, so the switch works in both
    // directions.
    lowKey->setCurrentIndex(0);
    QVERIFY(faceOf(11) && faceOf(23));
}

void TestPatchMultiFunctionKeyPanel::grab()
{
    MultiFunctionKeyPanelHost host({{mfkTargetPath(0), QStringLiteral("Pharse 1")},
                                    {mfkTargetPath(3), QStringLiteral("Tone")},
                                    {mfkTargetPath(9), QStringLiteral("Note")}});
    // Not the size hint: the header's spacer asks for all the width there is.
    host.panel.resize(760, 560);
    host.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.panel));
    // Only checks that a picture was saved; its content is not compared.
    QVERIFY(!tedtest::saveGrab(host.panel, QStringLiteral("multifunctionkeypanel")).isEmpty());
}

QTEST_MAIN(TestPatchMultiFunctionKeyPanel)
#include "tst_patchmultifunctionkeypanel.moc"
