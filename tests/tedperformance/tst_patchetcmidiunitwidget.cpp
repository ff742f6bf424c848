/*
 * Checks the sixteen MIDI units of a performance page, one for each part: their default channels,
 * the effect of their output switches, their place in the grid and the form itself. A test either
 * loads values into the container and then into the controls, or clicks a control, and compares
 * the control, the stored value and the messages the instrument rig heard. Parts count from 0 in
 * the code and from 1 in titles and channel texts.
 */
#include "detachabletabwidget.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "messagecatcher.h"
#include "patchetcmidiunitcontainerwidget.h"
#include "patchetceffectunitwidget.h"
#include "patchetcmidiunitwidget.h"
#include "patcheditorwidget.h"
#include "performancepagehost.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "ui_patchetcmidiunitwidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

// These items have one value for each part, so every key and message for them carries the part as
// its block.
constexpr int kMidiOutChannelId = 200;
constexpr int kMidiInChannelId = 201;
constexpr int kMidiGeneratorOutId = 202;
constexpr int kMidiPortOutId = 203;
constexpr int kMidiUsbOutId = 204;

// The performance page with access to its MIDI units.
struct MidiPageHost : tedtest::ShownPerformancePage
{
    PatchEtcMidiUnitContainerWidget *midiUnits() const { return editor.midiUnitContainer(); }
    // The part counts from 0 to 15; at() does not accept anything outside the list.
    PatchEtcMidiUnitWidget *unit(int part) const { return midiUnits()->units().at(part); }
    Ui::PatchEtcMidiUnitWidget &ui(int part) const { return *unit(part)->ui(); }
    QString key(int id, int part) const { return container.key(id, {ushort(part)}, 0); }
    // Two steps: the container takes the values, then the controls are filled from it. Without the
    // second step the controls would go on showing the old values. Nothing is sent to the
    // instrument, as unshownChannelIsReported checks.
    void load(const PsDataContainer::ValueMap &values)
    {
        container.setValues(values);
        editor.loadAllPartValues();
    }
    // Grows the page to at least 700 by 460, then shows it. The caller still has to wait for the
    // window to be exposed before grabbing it.
    void showMidiTab()
    {
        auto *tabs = editor.findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
        tabs->setCurrentWidget(editor.findChild<QWidget *>(QStringLiteral("tabMIDI")));
        editor.resize(editor.sizeHint().expandedTo(QSize(700, 460)));
        editor.show();
    }
};

// The overriding records of a part's two channel keys.
QList<PsParameterAttrib> midiChannelOverrides(const PsDataContainer &container, int part)
{
    QList<PsParameterAttrib> records;
    for (const int id : {kMidiOutChannelId, kMidiInChannelId}) {
        // The lookup goes by key and yields null where no override was entered. An empty record
        // then takes its place, so index 0 is the out channel and index 1 the in channel in either
        // case.
        const PsParameterAttrib *record = PsDataContainer::attribOverride(container.key(id, {ushort(part)}, 0));
        records.append(record ? *record : PsParameterAttrib());
    }
    return records;
}

// Builds a MIDI control change with value 0 on the part's channel: part 2 with controller 0x78
// gives b2 78 00. The part must be 0 to 15 to fit the low half of the status byte, and the
// controller at least 0x10 to give two hex digits.
QByteArray midiControlChange(int part, int controller)
{
    return QByteArray::fromHex(QByteArray::number(0xB0 | part, 16) + QByteArray::number(controller, 16) + "00");
}

} // namespace

class TestPatchEtcMidiUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void channelsDefaultToThePart_data();
    void channelsDefaultToThePart();
    void unshownChannelIsReported();
    void generatorOffSilencesThePart_data();
    void generatorOffSilencesThePart();
    void unitsFillTwoRows();
    void formSizesFontsAndOrder();
    void formCompilesWithoutWarning();
    void midiTabIsGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPatchEtcMidiUnitWidget::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestPatchEtcMidiUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestPatchEtcMidiUnitWidget::init()
{
    QVERIFY(m_rig.reset());
}

// Covers the first, a middle and the last part. Part index 4 must show channel "5".
void TestPatchEtcMidiUnitWidget::channelsDefaultToThePart_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("channel");
    QTest::newRow("part 1") << 0 << "1";
    QTest::newRow("part 5") << 4 << "5";
    QTest::newRow("part 16") << 15 << "16";
}

// A part's default channel is its own number, so the shared default of the item does not fit and a
// record per part overrides it. The test checks the new page, the reset to default and the
// records.
void TestPatchEtcMidiUnitWidget::channelsDefaultToThePart()
{
    QFETCH(int, part);
    QFETCH(QString, channel);
    MidiPageHost host;
    QCOMPARE(host.ui(part).extOutCh->currentText(), channel);
    QCOMPARE(host.ui(part).extInCh->currentText(), channel);
    QCOMPARE(host.value(kMidiInChannelId, part), channel);
    // Kept for the comparison with the second page at the end.
    const QList<PsParameterAttrib> overrides = midiChannelOverrides(host.container, part);

    // "Default" after other channels: the part's own channel, never "Off".
    host.load({{host.key(kMidiOutChannelId, part), "9"}, {host.key(kMidiInChannelId, part), "Off"}});
    QCOMPARE(host.ui(part).extInCh->currentText(), QStringLiteral("Off"));
    // Drops what was heard so far, so that the comparison below sees the two resets alone.
    m_rig.heardParameters();
    host.unit(part)->setPartsToDefault(host.ui(part).extInCh);
    host.unit(part)->setPartsToDefault(host.ui(part).extOutCh);
    QCOMPARE(host.ui(part).extInCh->currentText(), channel);
    QCOMPARE(host.ui(part).extOutCh->currentText(), channel);
    // The two lists count differently because the in channel has "Off" in front. For part index 4,
    // channel "5" is value 5 as in channel but value 4 as out channel.
    QCOMPARE(host.container.value(kMidiInChannelId, {ushort(part)}, 0), part + 1);
    QCOMPARE(host.container.value(kMidiOutChannelId, {ushort(part)}, 0), part);
    // In the order of the two calls above: in channel first, then out channel.
    const QList<QByteArray> defaults{tedtest::message(kMidiInChannelId, part, part + 1),
                                     tedtest::message(kMidiOutChannelId, part, part)};
    QCOMPARE(m_rig.heardParameters(), defaults);

    // A second page enters the same records again.
    MidiPageHost second;
    // The records are looked up by key and not held by one page, so opening another page must
    // leave them with the same content.
    QCOMPARE(midiChannelOverrides(second.container, part), overrides);
    QCOMPARE(overrides.at(0).defaultValue, quint32(part));
    QCOMPARE(overrides.at(1).defaultValue, quint32(part + 1));
    // The override replaces the default value; the upper limit must still be that of the item's
    // general record.
    QCOMPARE(overrides.at(1).max, PsGetParameterAttrib(PS::Patch, kMidiInChannelId).max);
}

void TestPatchEtcMidiUnitWidget::unshownChannelIsReported()
{
    MidiPageHost host;
    // Starts from "7", which differs from this part's own channel "4". The check below can then
    // tell a control that kept its text from one that fell back to its default.
    host.load({{host.key(kMidiOutChannelId, 3), "7"}});
    {
        // The catcher lives in its own block, so it takes the messages of this one load and is
        // gone before the remaining checks.
        MessageCatcher catcher;
        host.load({{host.key(kMidiOutChannelId, 3), "17"}});
        QCOMPARE(catcher.texts().size(), 1);
        QVERIFY(catcher.texts().first().contains(QStringLiteral("Failed to Set Value: 17")));
    }
    // Control and container differ on purpose here: the list has no "17" to show, but the loaded
    // value must survive so that it is not lost when the page is stored.
    QCOMPARE(host.ui(3).extOutCh->currentText(), QStringLiteral("7"));
    QCOMPARE(host.value(kMidiOutChannelId, 3), QStringLiteral("17"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

// Only switching the generator off silences a part. The other rows show that switching it on, or
// switching another output off, sends nothing beyond the parameter.
void TestPatchEtcMidiUnitWidget::generatorOffSilencesThePart_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("silenced");
    QTest::newRow("part 3 generator off") << 2 << "genOut" << kMidiGeneratorOutId << true;
    QTest::newRow("part 16 generator off") << 15 << "genOut" << kMidiGeneratorOutId << true;
    QTest::newRow("part 3 generator on") << 2 << "genOut" << kMidiGeneratorOutId << false;
    QTest::newRow("part 3 MIDI out") << 2 << "midiOut" << kMidiPortOutId << false;
    QTest::newRow("part 16 USB out") << 15 << "usbOut" << kMidiUsbOutId << false;
}

void TestPatchEtcMidiUnitWidget::generatorOffSilencesThePart()
{
    QFETCH(int, part);
    QFETCH(QString, control);
    QFETCH(int, id);
    QFETCH(bool, silenced);
    MidiPageHost host;
    // "generator on" starts from off; every other row from the default on.
    const bool switchOn = QTest::currentDataTag() == QByteArray("part 3 generator on");
    // Loading "0" gives the click something to switch on. It makes no undo step, so the count at
    // the end is 1 for this row as well.
    if (switchOn)
        host.load({{host.key(id, part), "0"}});
    auto *lamp = host.unit(part)->findChild<EditorPartsIlluminatedSwitchButton *>(control);
    QCOMPARE(lamp->state(), !switchOn);
    // Uses heard() instead of heardParameters(), since the control changes to come are not
    // parameter messages. The call also empties the record before the click.
    m_rig.heard();

    QTest::mouseClick(lamp, Qt::LeftButton);

    QCOMPARE(lamp->state(), switchOn);
    QCOMPARE(host.value(id, part), switchOn ? QStringLiteral("1") : QStringLiteral("0"));
    QList<QByteArray> expected{tedtest::message(id, part, switchOn ? 1 : 0)};
    // The order matters: the parameter first, then controller 0x78 (all sound off) and 0x79 (reset
    // all controllers), both on the part's own channel.
    if (silenced)
        expected << midiControlChange(part, 0x78) << midiControlChange(part, 0x79);
    QCOMPARE(m_rig.heard(), expected);
    QCOMPARE(host.undoSteps(), 1);
}

void TestPatchEtcMidiUnitWidget::unitsFillTwoRows()
{
    MidiPageHost host;
    PatchEtcMidiUnitContainerWidget *container = host.midiUnits();
    QVERIFY(container);
    QCOMPARE(container->psCategory(), PS::Patch);
    QVERIFY(host.editor.childEditors().contains(container));
    auto *page = host.editor.findChild<QWidget *>(QStringLiteral("midi"));
    QCOMPARE(container->parentWidget(), page);
    auto *box = qobject_cast<QHBoxLayout *>(page->layout());
    QVERIFY(box);
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemAt(0)->widget(), container);
    QCOMPARE(box->spacing(), 2);
    QCOMPARE(box->contentsMargins(), QMargins());
    // Between the effect unit and the end of the page's children.
    QCOMPARE(host.editor.childEditors().indexOf(container), host.editor.childEditors().indexOf(host.editor.effectUnit()) + 1);

    auto *grid = qobject_cast<QGridLayout *>(container->layout());
    QVERIFY(grid);
    QCOMPARE(container->units().size(), 16);
    for (int part = 0; part < 16; ++part) {
        PatchEtcMidiUnitWidget *unit = host.unit(part);
        QCOMPARE(unit->part(), part);
        QVERIFY(container->childEditors().contains(unit));
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(unit), &row, &column, &rowSpan, &columnSpan);
        // Eight units to a row: part 7 sits at column 7 of row 0, part 8 at column 0 of row 1.
        QCOMPARE(QPoint(column, row), QPoint(part % 8, part / 8));
        // An empty alignment lets a unit fill its cell; any flag would shrink it to its size hint.
        QCOMPARE(grid->itemAt(grid->indexOf(unit))->alignment(), Qt::Alignment());
        QCOMPARE(host.ui(part).partBase->title(), QStringLiteral("Part %1").arg(part + 1));
        QCOMPARE(unit->parts().size(), 5);
        // The order in which the parts are bound. It differs from the focus order in the form,
        // where the out channel comes second.
        const QList<int> ids{kMidiGeneratorOutId, kMidiPortOutId, kMidiUsbOutId, kMidiOutChannelId, kMidiInChannelId};
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(int(EditorPartsMixin::psIdOf(unit->parts().at(i)->widget())), ids.at(i));
            QCOMPARE(unit->parts().at(i)->psBlock(), EditorPartsMixin::BlockNumber{ushort(part)});
        }
    }
    // The part comes first in the key and counts from 0, so this is the unit titled "Part 10".
    QCOMPARE(host.ui(9).usbOut->psDataKey(&host.container),
             QStringLiteral("9|PATCH_ETC_MIDI_USBOUT|0"));
}

void TestPatchEtcMidiUnitWidget::formSizesFontsAndOrder()
{
    // Built alone, without a page, to see the form as designed. The title is still the bare
    // "Part", without the number it has on a page.
    PatchEtcMidiUnitWidget unit(0);
    Ui::PatchEtcMidiUnitWidget &ui = *unit.ui();
    QCOMPARE(unit.size(), QSize(69, 182));
    QCOMPARE(ui.partBase->title(), QStringLiteral("Part"));
    const QList<QWidget *> controls{ui.genOut, ui.extOutCh, ui.midiOut, ui.usbOut, ui.extInCh};
    QCOMPARE(tedtest::focusOrderOf(controls), controls);

    QCOMPARE(ui.extOutCh->font().pointSize(), 8);
    QVERIFY(ui.extInCh->font().pointSize() != 8);
    QCOMPARE(ui.extInCh->font().pointSize(), ui.partBase->font().pointSize());
    for (QLabel *label : {ui.label_3, ui.label_4}) {
        QVERIFY(!label->font().bold());
        // Checks that the weight is set on the label itself. Otherwise the label would take over a
        // bold font from its parent, and the check for not bold could pass by chance.
        QVERIFY(label->font().resolveMask() & QFont::WeightResolved);
    }
    QCOMPARE(ui.label_3->text(), QStringLiteral("ExtOut"));
    for (QLabel *ch : {ui.label, ui.label_2}) {
        QCOMPARE(ch->text(), QStringLiteral("ch"));
        QCOMPARE(ch->font().pointSize(), 9);
    }

    // The layout gives the controls their final sizes when the widget is shown, so widths and
    // heights are measured after that.
    unit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unit));
    QCOMPARE(ui.extOutCh->width(), 46);
    QCOMPARE(ui.extInCh->width(), 46);
    QCOMPARE(ui.genOut->height(), 20);
    const int usbHeight = ui.usbOut->height();
    unit.resize(unit.width() + 40, unit.height() + 120);
    // Lets the layout react to the new size. The 120 extra pixels of height must not stretch the
    // buttons.
    QCoreApplication::processEvents();
    QCOMPARE(ui.usbOut->height(), usbHeight);
    QCOMPARE(ui.midiOut->height(), usbHeight);
    QCOMPARE(ui.extInCh->sizeAdjustPolicy(), QComboBox::AdjustToContents);
}

void TestPatchEtcMidiUnitWidget::formCompilesWithoutWarning()
{
    const QString uic = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/uic");
    // Skipped rather than failed, as the tool belongs to the Qt installation and not to the code
    // under test.
    if (!QFile::exists(uic))
        QSKIP("uic is not installed where Qt says");
    QProcess process;
    process.start(uic, {QStringLiteral(QZ_MIDI_UNIT_FORM)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The form compiler reports warnings on standard error and may still exit with 0, so both are
    // checked.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());
}

void TestPatchEtcMidiUnitWidget::midiTabIsGrabbed()
{
    MidiPageHost host;
    // Puts two states other than the defaults into the picture: part 2 with its generator off and
    // part 6 with its in channel off.
    host.load({{host.key(kMidiGeneratorOutId, 1), "0"}, {host.key(kMidiInChannelId, 5), "Off"}});
    host.showMidiTab();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    QVERIFY(!tedtest::saveGrab(host.editor, QStringLiteral("midiunits")).isEmpty());
}

QTEST_MAIN(TestPatchEtcMidiUnitWidget)
#include "tst_patchetcmidiunitwidget.moc"
