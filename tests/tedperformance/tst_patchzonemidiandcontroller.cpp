/*
 * Hosts the performance editor with a data container and checks its four zone MIDI units and its
 * controller unit. The tests load stored values or work a control, then compare what the widgets
 * show, what text the container holds and which parameter messages the test rig heard. The rig is
 * shared by the whole class and reset before each test, so message lists can be compared in full.
 * A host is built afresh inside the tests, so stored values do not carry over.
 */
#include "comboitems.h"
#include "detachabletabwidget.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "messagecatcher.h"
#include "patchetccontrollerunitwidget.h"
#include "patcheditorwidget.h"
#include "patchzonemidioutunitwidget.h"
#include "psdatacontainer.h"

#include <QGroupBox>
#include <QTest>

using namespace kez::ted::gui;
using kez::dman::gui::DetachableTabWidget;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int ZoneMidiSwitchesId = 180;   // the three switches, packed
constexpr int ZoneMidiProgramNumberId = 183;
constexpr int PedalId = 157;

QString zoneMidiPath(int zone)
{
    return QStringLiteral("%1|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_TARGET|0").arg(zone);
}

// Mixer, bank and program lamps; bits 0-1 of 3 are no choice and show both
// select lamps dark.
using ZoneMidiLamps = QList<bool>;

// The lamps expected for a packed number. Bit 2 is Mixer; a select of 1 lights Program alone, and
// 2 lights Bank and Program together. So 6 gives all three lamps, 5 gives Mixer and Program, and 3
// gives none.
ZoneMidiLamps lampsOfPacked(int packed)
{
    const int select = packed & 3;
    return {bool(packed & 4), select == 2, select == 1 || select == 2};
}

// The performance page hosted as the parameter-editor page hosts it.
struct PerformanceUnitsHost
{
    // Declared ahead of the editor, so the container is built first and destroyed last.
    PsDataContainer container{PS::Patch};
    PatchEditorWidget editor;

    PerformanceUnitsHost() { tedtest::driveAsFrame(editor, container); }
    PatchZoneMidiOutUnitWidget *zoneUnit(int zone) const { return editor.zoneMidiOutUnits().at(zone); }
    template<typename T>
    T *zoneControl(int zone, const char *name) const
    {
        // findChild gives null unless a child has both this object name and type T. Callers use
        // the result unchecked, so the name must match the form exactly.
        return zoneUnit(zone)->findChild<T *>(QLatin1String(name));
    }
    EditorPartsIlluminatedSwitchButton *lamp(int zone, const char *name) const
    {
        return zoneControl<EditorPartsIlluminatedSwitchButton>(zone, name);
    }
    ZoneMidiLamps lamps(int zone) const
    {
        return {lamp(zone, "mixer")->state(), lamp(zone, "bank")->state(), lamp(zone, "programChange")->state()};
    }
    template<typename T>
    T *controllerControl(const char *name) const
    {
        return editor.controllerUnit()->findChild<T *>(QLatin1String(name));
    }
    void load(const PsDataContainer::ValueMap &values)
    {
        // The container is filled first because the reload brings its values into the widgets.
        container.setValues(values);
        editor.loadAllPartValues();
    }
    void showTab(const char *page)
    {
        auto *tabs = editor.findChild<DetachableTabWidget *>(QStringLiteral("tabWidget"));
        // The wanted page becomes current before the window is sized and shown, so its controls
        // are on screen for clicks, size checks and grabs.
        tabs->setCurrentWidget(editor.findChild<QWidget *>(QLatin1String(page)));
        editor.resize(editor.sizeHint().expandedTo(QSize(640, 240)));
        editor.show();
    }
};

} // namespace

class TestPatchZoneMidiAndController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void zoneUnitsSitOnTheirPage();
    void switchesPackOneNumber_data();
    void switchesPackOneNumber();
    void numbersShowTheirTexts();
    void controllerBindsItsAssignments();
    void pedalReportsWhatItCannotShow_data();
    void pedalReportsWhatItCannotShow();
    void formsKeepTheirSizes();
    void tabsAreGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPatchZoneMidiAndController::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestPatchZoneMidiAndController::cleanupTestCase()
{
    m_rig.stop();
}

// QTest calls this before every test function and every data row, so messages heard in one row do
// not count in the next.
void TestPatchZoneMidiAndController::init()
{
    QVERIFY(m_rig.reset());
}

void TestPatchZoneMidiAndController::zoneUnitsSitOnTheirPage()
{
    PerformanceUnitsHost host;
    QCOMPARE(host.editor.zoneMidiOutUnits().size(), 4);
    QWidget *page = host.editor.findChild<QWidget *>(QStringLiteral("tabZoneMidi"));
    for (int zone = 0; zone < 4; ++zone) {
        PatchZoneMidiOutUnitWidget *unit = host.zoneUnit(zone);
        QCOMPARE(unit->zone(), zone);
        QCOMPARE(unit->psCategory(), PS::Patch);
        QVERIFY(host.editor.childEditors().contains(unit));
        QVERIFY(page->isAncestorOf(unit));
        QCOMPARE(unit->findChild<QGroupBox *>(QStringLiteral("base"))->title(), QStringLiteral("Zone %1").arg(zone + 1));
        QCOMPARE(unit->parts().size(), 6);
        // The block number is the zone counted from 0 and becomes the first field of the data key,
        // while the title counts from 1: the unit titled Zone 3 has keys that start with 2.
        for (EditorPartsMixin *part : unit->parts())
            QCOMPARE(part->psBlock(), (EditorPartsMixin::BlockNumber{ushort(zone)}));
    }
    QCOMPARE(host.zoneControl<LookupComboBox>(2, "programNumber")->psDataKey(&host.container),
             QStringLiteral("2|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX3|0"));
    // Left to right, zone 1 first, in one fixed-size row.
    for (int zone = 1; zone < 4; ++zone)
        QVERIFY(host.zoneUnit(zone)->x() > host.zoneUnit(zone - 1)->x());
    QWidget *row = host.zoneUnit(0)->parentWidget();
    QCOMPARE(row->parentWidget(), page);
    QCOMPARE(row->minimumSize(), row->maximumSize());

    PatchEtcControllerUnitWidget *controller = host.editor.controllerUnit();
    QVERIFY(controller);
    QCOMPARE(controller->parentWidget(), host.editor.findChild<QWidget *>(QStringLiteral("controller")));
    QVERIFY(host.editor.childEditors().contains(controller));
}

// The rows show how the switches depend on each other. Bank needs Program, so pressing Bank at 0
// stores 2, which lights both. Turning Program off clears both select bits: 6 becomes 4. Turning
// Bank off falls back to Program alone: 6 becomes 5.
void TestPatchZoneMidiAndController::switchesPackOneNumber_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("packed");
    QTest::newRow("0 + Bank") << 0 << "bank" << 2;
    QTest::newRow("4 + Bank") << 4 << "bank" << 6;
    QTest::newRow("6 - Program") << 6 << "programChange" << 4;
    QTest::newRow("2 - Bank") << 2 << "bank" << 1;
    QTest::newRow("6 - Bank") << 6 << "bank" << 5;
    QTest::newRow("1 + Program off") << 1 << "programChange" << 0;
    QTest::newRow("0 + Program") << 0 << "programChange" << 1;
    QTest::newRow("5 - Mixer") << 5 << "mixer" << 1;
    // A stored select of 3 counts as no choice once a switch is pressed: Mixer gives 4, not 7, and
    // Bank gives 2.
    QTest::newRow("3 + Mixer") << 3 << "mixer" << 4;
    QTest::newRow("3 + Bank") << 3 << "bank" << 2;
}

void TestPatchZoneMidiAndController::switchesPackOneNumber()
{
    QFETCH(int, stored);
    QFETCH(QString, pressed);
    QFETCH(int, packed);
    // Zone 1 rather than 0, so a path or message that lost its zone would fail.
    constexpr int zone = 1;
    PerformanceUnitsHost host;
    host.showTab("tabZoneMidi");
    host.load({{zoneMidiPath(zone), QString::number(stored)}});
    QCOMPARE(host.lamps(zone), lampsOfPacked(stored));

    QTest::mouseClick(host.lamp(zone, qPrintable(pressed)), Qt::LeftButton);

    QCOMPARE(host.container.valueText(zoneMidiPath(zone)), QString::number(packed));
    QCOMPARE(host.lamps(zone), lampsOfPacked(packed));
    // One press sends one message with the whole packed number, even where two lamps change, as in
    // 0 + Bank. The comparison stands before undo and redo, so it covers the press alone.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{tedtest::message(ZoneMidiSwitchesId, zone, packed)});

    host.editor.undoCurrentData();
    // Undo has to restore the exact stored number: a stored 3 comes back as 3, not as 0, though
    // both show the same lamps.
    QCOMPARE(host.container.valueText(zoneMidiPath(zone)), QString::number(stored));
    QCOMPARE(host.lamps(zone), lampsOfPacked(stored));
    host.editor.redoCurrentData();
    QCOMPARE(host.container.valueText(zoneMidiPath(zone)), QString::number(packed));
    QCOMPARE(host.lamps(zone), lampsOfPacked(packed));
    // The other zones are untouched.
    QCOMPARE(host.lamps(0), lampsOfPacked(0));
}

void TestPatchZoneMidiAndController::numbersShowTheirTexts()
{
    PerformanceUnitsHost host;
    host.load({});
    auto *program = host.zoneControl<LookupComboBox>(0, "programNumber");
    QCOMPARE(program->count(), 128);
    // Program texts run one ahead of the raw value: raw 0 reads 1 and raw 127 reads 128. The bank
    // texts start at 0.
    QCOMPARE(program->itemText(127), QStringLiteral("128"));
    QCOMPARE(program->currentText(), QStringLiteral("1"));
    QCOMPARE(host.zoneControl<LookupComboBox>(0, "bankMsb")->currentText(), QStringLiteral("0"));
    QCOMPARE(host.zoneControl<LookupComboBox>(0, "bankLsb")->currentText(), QStringLiteral("0"));
    QCOMPARE(host.zoneControl<LookupComboBox>(0, "bankLsb")->count(), 128);

    // Program 1 is already current, and choosing the current entry signals no change, so the test
    // moves to 5 first and then back.
    program->setCurrentIndex(program->findText(QStringLiteral("5")));
    program->setCurrentIndex(program->findText(QStringLiteral("1")));
    host.zoneControl<LookupComboBox>(3, "bankMsb")->setCurrentIndex(127);
    // The container keeps the text shown, 1, while the message for the same choice carries the raw
    // value 0.
    QCOMPARE(host.container.valueText(QStringLiteral("0|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX3|0")), QStringLiteral("1"));
    const QList<QByteArray> expected{tedtest::message(ZoneMidiProgramNumberId, 0, 4),
                                     tedtest::message(ZoneMidiProgramNumberId, 0, 0), tedtest::message(182, 3, 127)};
    QCOMPARE(m_rig.heardParameters(), expected);
}

void TestPatchZoneMidiAndController::controllerBindsItsAssignments()
{
    PerformanceUnitsHost host;
    host.load({});
    // Object names count the knobs from 1, data keys from 0.
    for (int knob = 0; knob < 4; ++knob) {
        auto *target = host.controllerControl<LookupComboBox>(qPrintable(QStringLiteral("knob%1Target").arg(knob + 1)));
        QCOMPARE(target->psDataKey(&host.container), QStringLiteral("%1|PATCH_ETC_KNOB_PARAM|0").arg(knob));
    }
    QCOMPARE(host.controllerControl<EditorPartsDial2>("touchOffVelocity")->psDataKey(&host.container),
             QStringLiteral("|PATCH_ETC_TOUCH_OFF_VELOCITY|0"));
    QCOMPARE(host.controllerControl<LookupComboBox>("touchCurveType")->count(), 3);

    auto *pedal = host.controllerControl<LookupComboBox>("pedalAssign");
    QCOMPARE(qztest::comboItemTexts(pedal),
             (QStringList{"Hold", "Sostenuto", "Soft", "StepSeq Start/Stop", "Phrase Play/Stop", "Phrase Rec",
                          "Rotary Slow/Fast"}));
    // Place and raw value differ in this list: place 4 sends 4, but place 6 sends 8, because two
    // of the raw values between them are not offered. The place must not be sent as the value.
    pedal->setCurrentIndex(6);
    QCOMPARE(host.container.valueText(QStringLiteral("|PATCH_ETC_PEDAL|0")), QStringLiteral("Rotary Slow/Fast"));
    pedal->setCurrentIndex(4);
    const QList<QByteArray> expected{tedtest::parameterMessage(PS::Patch, PedalId, {}, 0, 8),
                                     tedtest::parameterMessage(PS::Patch, PedalId, {}, 0, 4)};
    QCOMPARE(m_rig.heardParameters(), expected);
}

void TestPatchZoneMidiAndController::pedalReportsWhatItCannotShow_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("trimmed entry") << "Looper Rec";
    // Raw 8 is Rotary Slow/Fast, yet the stored text 8 names no entry, and as a place it lies past
    // the seven offered.
    QTest::newRow("number past the list") << "8";
}

void TestPatchZoneMidiAndController::pedalReportsWhatItCannotShow()
{
    QFETCH(QString, stored);
    PerformanceUnitsHost host;
    host.load({{"|PATCH_ETC_PEDAL|0", "Soft"}});
    auto *pedal = host.controllerControl<LookupComboBox>("pedalAssign");
    QCOMPARE(pedal->currentText(), QStringLiteral("Soft"));
    {
        // Lives for this block alone, so the one message counted belongs to the second load.
        MessageCatcher catcher;
        host.load({{"|PATCH_ETC_PEDAL|0", stored}});
        QCOMPARE(catcher.texts().size(), 1);
        QVERIFY(catcher.texts().first().contains(QStringLiteral("Failed to Set Value: ") + stored));
    }
    QCOMPARE(pedal->currentText(), QStringLiteral("Soft"));
    // A value that cannot be shown is reported, not replaced: the combo keeps Soft, the container
    // keeps the stored text and nothing is sent.
    QCOMPARE(host.container.valueText(QStringLiteral("|PATCH_ETC_PEDAL|0")), stored);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestPatchZoneMidiAndController::formsKeepTheirSizes()
{
    PatchZoneMidiOutUnitWidget unit(0);
    // Forty wide letters would stretch a combo sized by its contents; the widths below must stay
    // at 60 all the same.
    const QString longText(40, QLatin1Char('W'));
    for (const char *name : {"bankMsb", "bankLsb", "programNumber"})
        unit.findChild<QComboBox *>(QLatin1String(name))->addItem(longText);
    auto *base = unit.findChild<QGroupBox *>(QStringLiteral("base"));
    unit.show();
    // Tries the smallest size and a much larger one, so the controls and the group box may neither
    // shrink nor stretch.
    for (const QSize &size : {unit.minimumSizeHint(), QSize(500, 400)}) {
        unit.resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&unit));
        QTRY_COMPARE(unit.size(), size);
        for (const char *name : {"mixer", "bank", "programChange"})
            QCOMPARE(unit.findChild<QWidget *>(QLatin1String(name))->size(), QSize(60, 20));
        for (const char *name : {"bankMsb", "bankLsb", "programNumber"})
            QCOMPARE(unit.findChild<QWidget *>(QLatin1String(name))->width(), 60);
        QCOMPARE(base->size(), base->sizeHint());
    }

    PerformanceUnitsHost host;
    host.showTab("tabController");
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    QTRY_COMPARE(host.controllerControl<QWidget>("touchOffVelocity")->size(), QSize(30, 30));
}

void TestPatchZoneMidiAndController::tabsAreGrabbed()
{
    PerformanceUnitsHost host;
    // Stored 6 lights all three lamps of zone 0, and 1 lights Program alone in zone 2.
    host.load({{zoneMidiPath(0), "6"}, {zoneMidiPath(2), "1"}});
    for (const char *page : {"tabZoneMidi", "tabController"}) {
        host.showTab(page);
        QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
        QVERIFY(!tedtest::saveGrab(host.editor, QLatin1String(page)).isEmpty());
    }
}

// The tests create widgets, so they need the full application object that this macro sets up.
QTEST_MAIN(TestPatchZoneMidiAndController)
#include "tst_patchzonemidiandcontroller.moc"
