/*
 * Drives the container of four zone units as a root editor and checks its widgets, the data
 * container, the undo buffer and the messages that an instrument rig hears. ZoneContainerHost
 * joins editor and data and finds controls by zone and object name. A test usually loads value
 * texts, operates a control and then compares the places that the change should or should not
 * reach. The rig is shared by the whole class and reset before each test, while the host is built
 * afresh inside every test.
 */
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editortesthost.h"
#include "patchetczoneunitcontainerwidget.h"
#include "patchetczoneunitwidget.h"
#include "performanceitemstrings.h"
#include "psdatacontainer.h"
#include "undobuffer.h"

#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QTest>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

// The low id serves twice: for building expected messages and for turning key numbers into note
// names.
constexpr int ZoneKeyLowId = 185;
constexpr int ZoneKeyHighId = 186;

// Builds the key under which a zone's value is stored: zonePath(1, "PATCH_ETC_ZONE_KEYRANGE_LOW")
// gives "1|PATCH_ETC_ZONE_KEYRANGE_LOW|0". Zones count from 0 here.
QString zonePath(int zone, const char *name)
{
    return QStringLiteral("%1|%2|0").arg(zone).arg(QLatin1String(name));
}

// The four zone units in their container, hosted as the root editor on a
// performance with the page's texts.
struct ZoneContainerHost
{
    // Declared before the editor, so it is built first and destroyed last; the editor is driven on
    // this container for its whole life.
    PsDataContainer container{PS::Patch};
    PatchEtcZoneUnitContainerWidget zones;

    ZoneContainerHost()
    {
        installPerformanceItemStrings();
        tedtest::driveAsFrame(zones, container);
    }
    // The cast is unchecked and relies on the child editors being zone units in zone order, which
    // containerHoldsFourZones verifies through zone().
    PatchEtcZoneUnitWidget *unit(int zone) const
    {
        return static_cast<PatchEtcZoneUnitWidget *>(zones.childEditors().at(zone));
    }
    // Matches both the type and the object name and yields null if either differs, so the name
    // must be that of a T inside the unit.
    template<typename T>
    T *control(int zone, const char *name) const
    {
        return unit(zone)->findChild<T *>(QLatin1String(name));
    }
    EditorPartsDial2 *dial(int zone, const char *name) const { return control<EditorPartsDial2>(zone, name); }
    EditorPartsIlluminatedSwitchButton *lamp(int zone, const char *name) const
    {
        return control<EditorPartsIlluminatedSwitchButton>(zone, name);
    }
    // The data has to be in place before the parts load, as they take what they show from the
    // container.
    void load(const PsDataContainer::ValueMap &values)
    {
        container.setValues(values);
        zones.loadAllPartValues();
    }
    // Always asks with the low key's id; the tests use the same names for the high key, so both
    // ends must share one set of texts.
    QString noteName(int zone, int key) const
    {
        return container.valueToText(PS::Patch, ZoneKeyLowId, key, {ushort(zone)}, 0);
    }
    // The cursor falls on undo, so this counts the steps currently applied and not those recorded:
    // 1 after a change, 0 once it is undone.
    int undoSteps() { return zones.undoBuffer()->cursor(); }
};

} // namespace

class TestPatchEtcZoneUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void containerHoldsFourZones();
    void zoneSwitchesDefaultByZone();
    void keyRangeLoads_data();
    void keyRangeLoads();
    void keyRangeStaysOrdered_data();
    void keyRangeStaysOrdered();
    void unboundSwitchesChangeNoData();
    void dialsKeepTheirSize();
    void containerIsGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPatchEtcZoneUnitWidget::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestPatchEtcZoneUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

// Qt Test calls this before each test function and each data row, so the exact message lists
// compared below do not depend on what ran earlier.
void TestPatchEtcZoneUnitWidget::init()
{
    QVERIFY(m_rig.reset());
}

void TestPatchEtcZoneUnitWidget::containerHoldsFourZones()
{
    ZoneContainerHost host;
    QCOMPARE(host.zones.psCategory(), PS::Patch);
    QCOMPARE(host.zones.childEditors().size(), 4);
    QLayout *layout = host.zones.layout();
    QVERIFY(qobject_cast<QVBoxLayout *>(layout));
    for (int zone = 0; zone < 4; ++zone) {
        PatchEtcZoneUnitWidget *unit = host.unit(zone);
        QCOMPARE(unit->zone(), zone);
        QCOMPARE(unit->psCategory(), PS::Patch);
        QCOMPARE(layout->itemAt(zone)->widget(), unit);
        // Titles count from 1 while zones count from 0: zone 0 is "Zone 1".
        QCOMPARE(unit->findChild<QGroupBox *>(QStringLiteral("zoneBase"))->title(), QStringLiteral("Zone %1").arg(zone + 1));
        QCOMPARE(unit->parts().size(), 15);
        for (EditorPartsMixin *part : unit->parts())
            QCOMPARE(part->psBlock(), (EditorPartsMixin::BlockNumber{ushort(zone)}));
        QCOMPARE(host.dial(zone, "keyRangeHigh")->psDataKey(&host.container), zonePath(zone, "PATCH_ETC_ZONE_KEYRANGE_HI"));
        // These two lamps have no stored value behind them; unboundSwitchesChangeNoData checks
        // what follows from that.
        QVERIFY(!host.lamp(zone, "funcSwEnable")->isBound());
        QVERIFY(!host.lamp(zone, "sliderEnable")->isBound());
    }
}

void TestPatchEtcZoneUnitWidget::zoneSwitchesDefaultByZone()
{
    ZoneContainerHost host;
    // No values are given, so the lamps must show their defaults: on in zone 0, off in zones 1 to
    // 3.
    host.load({});
    for (int zone = 0; zone < 4; ++zone) {
        const bool first = zone == 0;
        QCOMPARE(host.lamp(zone, "zoneEnable")->state(), first);
        QCOMPARE(host.lamp(zone, "knob2Enable")->state(), first);
        QCOMPARE(host.lamp(zone, "arpeggioEnable")->state(), first);

        // Flip it, then take the default back.
        auto *enable = host.lamp(zone, "zoneEnable");
        QTest::mouseClick(enable, Qt::LeftButton);
        QCOMPARE(enable->state(), !first);
        QAction *reset = tedtest::actionWithText(enable->contextMenu()->actions(), QStringLiteral("Default"));
        QVERIFY(reset);
        reset->trigger();
        QCOMPARE(enable->state(), first);
        QCOMPARE(host.container.valueText(zonePath(zone, "PATCH_ETC_ZONE_ZONE_ENABLE")), first ? "1" : "0");
        // The click sends the flipped value and the reset sends the default: 0 then 1 for zone 0,
        // 1 then 0 for the others. Only the current zone's two messages are expected, so
        // heardParameters() has to hand over just what arrived since its previous call.
        const QList<QByteArray> expected{tedtest::message(184, zone, first ? 0 : 1), tedtest::message(184, zone, first ? 1 : 0)};
        QCOMPARE(m_rig.heardParameters(), expected);
    }
}

// Stored texts of the key range: note names, plain numbers, and texts that
// are neither (the dial's default).
void TestPatchEtcZoneUnitWidget::keyRangeLoads_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    // The null string marks the row whose text the test itself asks of the container, which does
    // not exist yet at this point.
    QTest::newRow("note name") << QString() << 60;
    QTest::newRow("number") << "64" << 64;
    // In the "shown" column, -1 stands for the dial's own default value.
    QTest::newRow("neither") << "Middle" << -1;
}

void TestPatchEtcZoneUnitWidget::keyRangeLoads()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    ZoneContainerHost host;
    const QString text = stored.isNull() ? host.noteName(1, 60) : stored;
    // Pins the text to a literal, with two spaces, so that the note name row does not merely
    // compare the table with itself.
    QCOMPARE(host.noteName(1, 60), QStringLiteral("C  4"));
    host.load({{zonePath(1, "PATCH_ETC_ZONE_KEYRANGE_LOW"), text}, {zonePath(1, "PATCH_ETC_ZONE_KEYRANGE_HI"), "G  9"}});

    EditorPartsDial2 *low = host.dial(1, "keyRangeLow");
    QCOMPARE(low->value(), shown < 0 ? low->defaultValue() : shown);
    QCOMPARE(host.dial(1, "keyRangeHigh")->value(), 127);
    // Loading must not rewrite the stored text: "64" does not become a note name, and "Middle"
    // stays although the dial shows its default.
    QCOMPARE(host.container.valueText(zonePath(1, "PATCH_ETC_ZONE_KEYRANGE_LOW")), text);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

// The turned dial stops at the other one, which never moves. With 60 and 72 stored, turning low to
// 80 gives 72 and 72, and turning high to 50 gives 60 and 60. Equal ends are allowed.
void TestPatchEtcZoneUnitWidget::keyRangeStaysOrdered_data()
{
    QTest::addColumn<bool>("turnLow");
    QTest::addColumn<int>("turnedTo");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // Stored: low 60, high 72.
    QTest::newRow("low inside") << true << 64 << 64 << 72;
    QTest::newRow("low onto high") << true << 72 << 72 << 72;
    QTest::newRow("low above high") << true << 80 << 72 << 72;
    QTest::newRow("high inside") << false << 70 << 60 << 70;
    QTest::newRow("high onto low") << false << 60 << 60 << 60;
    QTest::newRow("high below low") << false << 50 << 60 << 60;
}

void TestPatchEtcZoneUnitWidget::keyRangeStaysOrdered()
{
    QFETCH(bool, turnLow);
    QFETCH(int, turnedTo);
    QFETCH(int, low);
    QFETCH(int, high);
    constexpr int zone = 2;
    ZoneContainerHost host;
    const QString lowPath = zonePath(zone, "PATCH_ETC_ZONE_KEYRANGE_LOW");
    const QString highPath = zonePath(zone, "PATCH_ETC_ZONE_KEYRANGE_HI");
    host.load({{lowPath, host.noteName(zone, 60)}, {highPath, host.noteName(zone, 72)}});
    EditorPartsDial2 *lowDial = host.dial(zone, "keyRangeLow");
    EditorPartsDial2 *highDial = host.dial(zone, "keyRangeHigh");

    (turnLow ? lowDial : highDial)->setValue(turnedTo);

    QCOMPARE(lowDial->value(), low);
    QCOMPARE(highDial->value(), high);
    QCOMPARE(host.container.valueText(lowPath), host.noteName(zone, low));
    QCOMPARE(host.container.valueText(highPath), host.noteName(zone, high));
    // Just one message is expected, for the turned dial and with the limited value: low turned to
    // 80 sends 72, and 80 never reaches the instrument.
    const QList<QByteArray> heard{turnLow ? tedtest::message(ZoneKeyLowId, zone, low)
                                          : tedtest::message(ZoneKeyHighId, zone, high)};
    QCOMPARE(m_rig.heardParameters(), heard);
    QCOMPARE(host.undoSteps(), 1);

    // Undo must bring back the value from before the turn, and redo the limited value, not the one
    // the dial was turned to.
    host.zones.undoCurrentData();
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(lowDial->value(), 60);
    QCOMPARE(highDial->value(), 72);
    QCOMPARE(host.container.valueText(turnLow ? lowPath : highPath), host.noteName(zone, turnLow ? 60 : 72));
    host.zones.redoCurrentData();
    QCOMPARE(lowDial->value(), low);
    QCOMPARE(highDial->value(), high);
    QCOMPARE(host.container.valueText(turnLow ? lowPath : highPath), host.noteName(zone, turnLow ? low : high));
}

void TestPatchEtcZoneUnitWidget::unboundSwitchesChangeNoData()
{
    ZoneContainerHost host;
    host.load({{zonePath(0, "PATCH_ETC_ZONE_ZONE_ENABLE"), "1"}});
    // Taken after loading, so the comparison below sees only what the clicks do.
    const auto before = host.container.values();
    for (const char *name : {"funcSwEnable", "sliderEnable"}) {
        auto *lamp = host.lamp(0, name);
        const bool state = lamp->state();
        QTest::mouseClick(lamp, Qt::LeftButton);
        QCOMPARE(lamp->state(), !state);
    }
    QCOMPARE(host.container.values(), before);
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestPatchEtcZoneUnitWidget::dialsKeepTheirSize()
{
    ZoneContainerHost host;
    host.zones.show();
    for (const QSize &size : {host.zones.sizeHint(), QSize(1400, 900)}) {
        host.zones.resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&host.zones));
        // A window system may apply a resize late, so the size is polled until it arrives;
        // measuring the children earlier could catch the old layout.
        QTRY_COMPARE(host.zones.size(), size);
        for (const char *name : {"keyRangeLow", "keyRangeHigh", "bendRangeLow", "bendRangeHigh", "octaveShift", "transpose"})
            QCOMPARE(host.dial(3, name)->size(), QSize(40, 40));
        for (const char *name : {"zoneEnable", "knob1Enable", "funcSwEnable", "arpeggioEnable"}) {
            auto *lamp = host.lamp(3, name);
            QVERIFY(lamp->width() >= 30 && lamp->height() >= 30);
            QCOMPARE(lamp->text(), QString());
        }
    }
}

void TestPatchEtcZoneUnitWidget::containerIsGrabbed()
{
    ZoneContainerHost host;
    // Switches on a zone that is off by default, so the picture has lit lamps outside the first
    // unit. Only the saving is checked, not the pixels.
    host.load({{zonePath(1, "PATCH_ETC_ZONE_ZONE_ENABLE"), "1"}});
    host.zones.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.zones));
    QVERIFY(!tedtest::saveGrab(host.zones, QStringLiteral("patchetczoneunitcontainerwidget")).isEmpty());
}

// The moc include below is required because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestPatchEtcZoneUnitWidget)
#include "tst_patchetczoneunitwidget.moc"
