/*
 * Exercises PatchCommonUnitWidget against a PsDataContainer and a test rig that records the
 * messages sent out. Each test builds its own CommonUnitHost, so values and clipboard start fresh,
 * while the rig is shared and reset before each test. Values go in through load(), and user
 * actions are played by triggering copy and paste actions or by clicking. The results are then
 * read from three places: the controls, the container and the rig. Loading must send nothing, so
 * messages heard after a load come from the user action alone.
 */
#include "editorpartscombobox.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsslider.h"
#include "editortesthost.h"
#include "messagecatcher.h"
#include "patchcommonunitwidget.h"
#include "performanceitemstrings.h"
#include "psdatacontainer.h"

#include <QGroupBox>
#include <QTest>

#include <algorithm>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

// The order counts: copyGroupsSelectTheirKeys() collects matching titles in this order and
// compares them as a list.
const QStringList kCommonCopyGroups{"All Patch", "Common", "AnalogInput", "Dsp", "Master"};

// The nineteen controls in the order the form creates them.
const QStringList kCommonControlCreationOrder{
        "extinNoiseGateThresh", "extinPan",     "extinNoiseGateRelease", "extinReverbSend", "extinChorusSend",
        "extinAutoLevelControl", "extinDsp",    "extinMute",             "extinVolume",     "dspReverbSend",
        "dspPan",                "dspMute",     "dspVolume",             "masterCoarse",    "masterFine",
        "masterPan",             "masterCardAudioLevel", "masterDsp",    "masterVolume"};

// The unit hosted as the root editor on a performance, with the page's texts.
struct CommonUnitHost
{
    // Declared before the unit, so it is built first and destroyed last; the unit never outlives
    // the container it is driven on.
    PsDataContainer container{PS::Patch};
    PatchCommonUnitWidget unit;

    CommonUnitHost()
    {
        installPerformanceItemStrings();
        tedtest::driveAsFrame(unit, container);
    }
    template<typename T>
    T *control(const char *name) const
    {
        return unit.findChild<T *>(QLatin1String(name));
    }
    // The widget that carries a copy group's actions.
    QWidget *groupCarrier(const QString &title)
    {
        static const QHash<QString, QString> boxes{{"Common", "commonGroupBox"},
                                                   {"AnalogInput", "analogInputGroupBox"},
                                                   {"Dsp", "dspGroupBox"},
                                                   {"Master", "masterGroupBox"}};
        // The whole unit carries the "All Patch" actions itself. The cast gives both branches of
        // the conditional the same pointer type.
        return title == QLatin1String("All Patch") ? static_cast<QWidget *>(&unit)
                                                   : unit.findChild<QGroupBox *>(boxes.value(title));
    }
    bool trigger(const QString &title, const QString &verb)
    {
        QWidget *carrier = groupCarrier(title);
        // Actions are found by their text, verb first: "Copy" and "Master" give "Copy Master". A
        // missing carrier or action ends as false, so the caller's QVERIFY fails instead of a null
        // pointer being used.
        QAction *action = carrier ? tedtest::actionWithText(carrier->actions(), verb + QLatin1Char(' ') + title) : nullptr;
        if (action)
            action->trigger();
        return action;
    }
    void load(const PsDataContainer::ValueMap &values)
    {
        // The container must be filled first, because the controls then take their values from it.
        container.setValues(values);
        unit.loadAllPartValues();
    }
};

// An inverted lamp is lit while its state is off: state false and inverted true differ, so the
// result is true. A plain lamp is lit when its state is on.
bool isLit(const EditorPartsIlluminatedSwitchButton *lamp)
{
    return lamp->state() != lamp->isInverted();
}

// Takes a copy, so the caller's list keeps its order. Used where a test checks which messages were
// sent but not in what order.
QList<QByteArray> sorted(QList<QByteArray> messages)
{
    std::sort(messages.begin(), messages.end());
    return messages;
}

} // namespace

class TestPatchCommonUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void copyGroupsSelectTheirKeys_data();
    void copyGroupsSelectTheirKeys();
    void masterPasteBringsTheValuesBack();
    void muteLampsAreInverted();
    void autoLevelOffersItsTextsAndReportsOthers();
    void formKeepsItsSizes();
    void focusFollowsCreationOrder();
    void panelIsGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPatchCommonUnitWidget::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, so they can rely on a started rig.
    QVERIFY(m_rig.start());
}

void TestPatchCommonUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestPatchCommonUnitWidget::init()
{
    // Drops what an earlier test left in the rig; without it the exact message comparisons would
    // depend on test order.
    QVERIFY(m_rig.reset());
}

// Each row pairs one value path with the groups whose copy must contain it. The groups must be
// listed in the order of kCommonCopyGroups.
void TestPatchCommonUnitWidget::copyGroupsSelectTheirKeys_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("groups");
    const QStringList masterGroups{"All Patch", "Common", "Master"};
    QTest::newRow("master volume") << "|PATCH_SG_MASTER_VOLUME|0" << masterGroups;
    QTest::newRow("card audio level") << "|PATCH_SG_CARD_AUDIO_LEVEL|0" << masterGroups;
    QTest::newRow("analog input pan") << "|PATCH_SG_ANALOG_INPUT_PAN|0" << QStringList{"All Patch", "Common", "AnalogInput"};
    QTest::newRow("dsp output pan") << "|PATCH_SG_DSP_OUTPUT_PAN|0" << QStringList{"All Patch", "Common", "Dsp"};
    // Part volume and tempo are not covered by the Common group or its sub-groups, so only the
    // copy of the whole patch may hold them.
    QTest::newRow("part volume") << "0|PATCH_SG_PART_VOLUME|0" << QStringList{"All Patch"};
    QTest::newRow("tempo") << "|PATCH_ETC_TEMPO|0" << QStringList{"All Patch"};
}

void TestPatchCommonUnitWidget::copyGroupsSelectTheirKeys()
{
    QFETCH(QString, path);
    QFETCH(QStringList, groups);
    CommonUnitHost host;
    host.load({{"|PATCH_SG_MASTER_VOLUME|0", "100"},
               {"|PATCH_SG_CARD_AUDIO_LEVEL|0", "90"},
               {"|PATCH_SG_ANALOG_INPUT_PAN|0", "70"},
               {"|PATCH_SG_DSP_OUTPUT_PAN|0", "60"},
               {"0|PATCH_SG_PART_VOLUME|0", "50"},
               {"|PATCH_ETC_TEMPO|0", "120"}});

    QStringList copying;
    for (const QString &title : kCommonCopyGroups) {
        QVERIFY2(host.trigger(title, QStringLiteral("Copy")), qPrintable(title));
        const auto entries = host.unit.clipboard().value(title);
        // The clipboard keeps a list of entries per group title, with the path as the first half
        // of each entry. For the tempo path only "All Patch" matches, so the list ends with that
        // one title.
        if (std::any_of(entries.cbegin(), entries.cend(), [&](const auto &entry) { return entry.first == path; }))
            copying.append(title);
    }
    QCOMPARE(copying, groups);
    // Neither the load nor the five copies may send a message.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestPatchCommonUnitWidget::masterPasteBringsTheValuesBack()
{
    CommonUnitHost host;
    // The analog input pan is the counter-check: it lies outside the Master group, so the paste
    // must leave it alone.
    const PsDataContainer::ValueMap first{{"|PATCH_SG_MASTER_VOLUME|0", "100"},
                                          {"|PATCH_SG_MASTER_PAN|0", "70"},
                                          {"|PATCH_SG_CARD_AUDIO_LEVEL|0", "90"},
                                          {"|PATCH_SG_MASTER_LINE_SELECT|0", "DSP"},
                                          {"|PATCH_SG_ANALOG_INPUT_PAN|0", "30"}};
    host.load(first);
    QVERIFY(host.trigger(QStringLiteral("Master"), QStringLiteral("Copy")));
    // Every value differs from the first load, so the paste has to change each Master value to
    // pass. The pan goes from 30 to 50 here and must still be 50 at the end.
    host.load({{"|PATCH_SG_MASTER_VOLUME|0", "20"},
               {"|PATCH_SG_MASTER_PAN|0", "40"},
               {"|PATCH_SG_CARD_AUDIO_LEVEL|0", "10"},
               {"|PATCH_SG_MASTER_LINE_SELECT|0", "Chorus"},
               {"|PATCH_SG_ANALOG_INPUT_PAN|0", "50"}});
    QCOMPARE(m_rig.heard(), QList<QByteArray>());

    QVERIFY(host.trigger(QStringLiteral("Master"), QStringLiteral("Paste")));

    for (const char *path : {"|PATCH_SG_MASTER_VOLUME|0", "|PATCH_SG_MASTER_PAN|0", "|PATCH_SG_CARD_AUDIO_LEVEL|0",
                             "|PATCH_SG_MASTER_LINE_SELECT|0"})
        QCOMPARE(host.container.valueText(QLatin1String(path)), first.value(QLatin1String(path)));
    QCOMPARE(host.container.valueText(QStringLiteral("|PATCH_SG_ANALOG_INPUT_PAN|0")), QStringLiteral("50"));
    QCOMPARE(host.control<EditorPartsSlider>("masterVolume")->value(), 100);
    QCOMPARE(host.control<EditorPartsDial2>("masterPan")->value(), 70);
    QCOMPARE(host.control<EditorPartsDial2>("masterCardAudioLevel")->value(), 90);
    QVERIFY(host.control<EditorPartsIlluminatedSwitchButton>("masterDsp")->state());
    // One message per pasted value, with the parameter number second and the value last. The line
    // select is stored as the text "DSP" but goes out as the number 1.
    const QList<QByteArray> expected{tedtest::parameterMessage(PS::Patch, 2, {}, 0, 100),
                                     tedtest::parameterMessage(PS::Patch, 3, {}, 0, 70),
                                     tedtest::parameterMessage(PS::Patch, 129, {}, 0, 90),
                                     tedtest::parameterMessage(PS::Patch, 4, {}, 0, 1)};
    QCOMPARE(sorted(m_rig.heardParameters()), sorted(expected));
}

void TestPatchCommonUnitWidget::muteLampsAreInverted()
{
    CommonUnitHost host;
    auto *mute = host.control<EditorPartsIlluminatedSwitchButton>("extinMute");
    QVERIFY(mute->isInverted());
    QVERIFY(host.control<EditorPartsIlluminatedSwitchButton>("dspMute")->isInverted());
    QVERIFY(!host.control<EditorPartsIlluminatedSwitchButton>("extinDsp")->isInverted());
    // Enabled means not muted: the value 1 puts the lamp's state on, and with inversion that
    // leaves it dark. The click turns the state off, which lights the lamp, stores "0" and sends 0
    // for parameter 116.
    host.load({{"|PATCH_SG_ANALOG_INPUT_PART_ENABLE|0", "1"}});
    QVERIFY(!isLit(mute));

    QTest::mouseClick(mute, Qt::LeftButton);

    QVERIFY(isLit(mute));
    QCOMPARE(host.container.valueText(QStringLiteral("|PATCH_SG_ANALOG_INPUT_PART_ENABLE|0")), QStringLiteral("0"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{tedtest::parameterMessage(PS::Patch, 116, {}, 0, 0)});
}

void TestPatchCommonUnitWidget::autoLevelOffersItsTextsAndReportsOthers()
{
    CommonUnitHost host;
    auto *autoLevel = host.control<EditorPartsComboBox>("extinAutoLevelControl");
    QStringList texts;
    for (int i = 0; i < autoLevel->count(); ++i)
        texts.append(autoLevel->itemText(i));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(texts, (QStringList{"OFF", "1", "2", "3"}));

    host.load({{"|PATCH_SG_ANALOG_INPUT_AUTO_LEVEL_CONTROL|0", "2"}});
    QCOMPARE(autoLevel->currentText(), QStringLiteral("2"));
    {
        // The block limits the catcher to the one load whose message is counted.
        MessageCatcher catcher;
        host.load({{"|PATCH_SG_ANALOG_INPUT_AUTO_LEVEL_CONTROL|0", "Hyper"}});
        QCOMPARE(catcher.texts().size(), 1);
        QVERIFY(catcher.texts().first().contains(QStringLiteral("Failed to Set Value: Hyper")));
    }
    // A text the box doesn't offer leaves the old choice on show, while the container keeps the
    // loaded "Hyper". The two differ from here on, and no message is sent to level them.
    QCOMPARE(autoLevel->currentText(), QStringLiteral("2"));
    QCOMPARE(host.container.valueText(QStringLiteral("|PATCH_SG_ANALOG_INPUT_AUTO_LEVEL_CONTROL|0")),
             QStringLiteral("Hyper"));
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestPatchCommonUnitWidget::formKeepsItsSizes()
{
    CommonUnitHost host;
    host.unit.show();
    // The second size is about twice the first, so a control that stretched with the window would
    // miss its fixed size. The common group box may not pass 450 even when the window is 1000
    // wide.
    for (const QSize &size : {QSize(492, 618), QSize(1000, 1200)}) {
        host.unit.resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&host.unit));
        // The window system may apply a resize later, so the size is polled before the children
        // are measured.
        QTRY_COMPARE(host.unit.size(), size);
        for (const char *name : {"extinMute", "extinDsp", "dspMute", "masterDsp"})
            QCOMPARE(host.control<QWidget>(name)->size(), QSize(44, 24));
        QVERIFY(host.control<QWidget>("commonGroupBox")->width() <= 450);
        for (const char *name : {"groupBox_7", "groupBox_12", "groupBox_2"})
            QCOMPARE(host.control<QWidget>(name)->height(), 140);
    }
    QCOMPARE(host.control<QWidget>("extinNoiseGateRelease")->font().pointSize(), 12);
    // WA_SetFont is set only on a widget given a font of its own, so this control must inherit its
    // font, unlike the release control with its 12 points.
    QVERIFY(!host.control<QWidget>("extinNoiseGateThresh")->testAttribute(Qt::WA_SetFont));
    QVERIFY(host.control<QGroupBox>("commonGroupBox")->isFlat());
}

void TestPatchCommonUnitWidget::focusFollowsCreationOrder()
{
    CommonUnitHost host;
    QStringList order;
    // The focus chain is a ring, so the walk ends when it comes back to the unit.
    for (QWidget *widget = host.unit.nextInFocusChain(); widget != &host.unit; widget = widget->nextInFocusChain()) {
        // The chain also holds widgets that are not in the list, such as group boxes, so they are
        // filtered by name. A missing or moved control still fails the comparison.
        if (kCommonControlCreationOrder.contains(widget->objectName()))
            order.append(widget->objectName());
    }
    QCOMPARE(order, kCommonControlCreationOrder);
}

void TestPatchCommonUnitWidget::panelIsGrabbed()
{
    CommonUnitHost host;
    // The enable value 0 makes the grabbed picture show a lit mute lamp.
    host.load({{"|PATCH_SG_MASTER_VOLUME|0", "100"}, {"|PATCH_SG_ANALOG_INPUT_PART_ENABLE|0", "0"}});
    host.unit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.unit));
    QVERIFY(!tedtest::saveGrab(host.unit, QStringLiteral("patchcommonunitwidget")).isEmpty());
}

QTEST_MAIN(TestPatchCommonUnitWidget)
#include "tst_patchcommonunitwidget.moc"
