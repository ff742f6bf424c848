/*
 * Hosts the setting page with a data container and checks its value texts, filter mask, local
 * control switch, form and dial ranges. Most behaviour tests load a stored text, click or reset a
 * control, and compare the lamps, the container and the messages heard by the shared rig. Form
 * tests look at object names, classes, captions and sizes instead. The filter switches share one
 * stored number, so their tests also check that a change to one leaves the other bits alone.
 */
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "messagecatcher.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "pslookupcombobox.h"
#include "speceditorwidget.h"
#include "specitemids.h"
#include "ui_speceditorwidget.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsItemStringTable;
namespace PS = kez::dman::sysex::PS;

namespace {

// The setting page hosted as the parameter-editor page hosts it, its values shown.
struct SpecPageHost
{
    // Declared ahead of the editor, so it is still there while the editor is destroyed.
    PsDataContainer container{PS::Spec};
    SpecEditorWidget editor;

    SpecPageHost()
    {
        // The editor is tied to the container before its parts are loaded, so a fresh host already
        // shows the defaults.
        tedtest::driveAsFrame(editor, container);
        editor.loadAllPartValues();
    }
    Ui::SpecEditorWidget &ui() const { return *editor.ui(); }
    QString key(int id) const { return container.key(id, {}, 0); }
    QString value(int id) const { return container.valueText(id, {}, 0); }
    void load(const PsDataContainer::ValueMap &values)
    {
        container.setValues(values);
        editor.loadAllPartValues();
    }
    template <typename T>
    T *control(const QString &name) const
    {
        return editor.findChild<T *>(name);
    }
};

QByteArray specMessage(int id, int value)
{
    return qztest::parameterMessage(PS::Spec, id, {}, 0, value);
}

// The filter switches that are lit, by their texts, in the page's order.
QStringList litSpecFilterTexts(const SpecEditorWidget &editor)
{
    // Reads the lamps and not the mask, so a test can tell when the display and the stored number
    // disagree. The expected lists must follow the order of patchFilterSwitches.
    QStringList lit;
    for (const auto &[button, bit] : editor.patchFilterSwitches()) {
        if (button->state())
            lit << button->text();
    }
    return lit;
}

// The height a box layout asks for from its visible items: margins, items
// and the spacing between them; a hidden item adds nothing.
int specVisibleBoxHeight(const QBoxLayout &box)
{
    const QMargins margins = box.contentsMargins();
    int height = margins.top() + margins.bottom();
    int shown = 0;
    for (int i = 0; i < box.count(); ++i) {
        QLayoutItem *item = box.itemAt(i);
        // A widget item counts as empty while its widget is hidden, so it adds neither a height
        // nor a gap.
        if (item->isEmpty())
            continue;
        height += item->sizeHint().height();
        ++shown;
    }
    // Three shown items have two gaps. qMax keeps the number of gaps at 0 when nothing is shown,
    // where shown - 1 would be -1.
    return height + box.spacing() * qMax(0, shown - 1);
}

} // namespace

class TestSpecEditorWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void valueTexts_data();
    void valueTexts();
    void valueTextTablesAndCombos();
    void unshownValueIsReported_data();
    void unshownValueIsReported();
    void filterMask_data();
    void filterMask();
    void filterDefaultPutsBackOneBit_data();
    void filterDefaultPutsBackOneBit();
    void localControlSilences_data();
    void localControlSilences();
    void formContract_data();
    void formContract();
    void formHiddenRowsAndFixedRow();
    void dialRanges_data();
    void dialRanges();
    void pageIsGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestSpecEditorWidget::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSpecEditorWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestSpecEditorWidget::init()
{
    QVERIFY(m_rig.reset());
}

void TestSpecEditorWidget::valueTexts_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("text"); // empty: no text
    // One raw step is 0.1: the default 512 lies 245 above the lowest, 267, and 415.5 + 24.5 is
    // 440.0. The range 267 to 771 holds 505 values, which is the number of texts expected in
    // valueTextTablesAndCombos.
    QTest::newRow("tune lowest") << SpecItem::MasterTune << 267 << "415.5";
    QTest::newRow("tune default") << SpecItem::MasterTune << 512 << "440.0";
    QTest::newRow("tune highest") << SpecItem::MasterTune << 771 << "465.9";
    QTest::newRow("tune below") << SpecItem::MasterTune << 266 << "";
    QTest::newRow("device id 16") << SpecItem::DeviceId << 15 << "16";
    // The raw values of this item have a gap: 15 reads 16, but the next text, All, belongs to 127,
    // and raw 16 has no text.
    QTest::newRow("device id all") << SpecItem::DeviceId << 127 << "All";
    QTest::newRow("device id raw 16") << SpecItem::DeviceId << 16 << "";
    // Beats start at raw 1, so 0 has no text and the last of the 22 texts is raw 22.
    QTest::newRow("beat first") << SpecItem::PhraseBeat << 1 << "2/4";
    QTest::newRow("beat default") << SpecItem::PhraseBeat << 3 << "4/4";
    QTest::newRow("beat last") << SpecItem::PhraseBeat << 22 << "16/8";
    QTest::newRow("beat 0") << SpecItem::PhraseBeat << 0 << "";
    QTest::newRow("end quantize default") << SpecItem::PhraseEndQuantize << 2 << "4th Note";
    QTest::newRow("basic channel 16") << SpecItem::BasicChannel << 15 << "16";
}

void TestSpecEditorWidget::valueTexts()
{
    QFETCH(int, item);
    QFETCH(int, raw);
    QFETCH(QString, text);
    // Nothing in this test fills the tables directly, so the page is built before they are read.
    SpecPageHost host;
    bool ok = false;
    const QString shown = PsItemStringTable::toString(PS::Spec, item, raw, &ok);
    // An empty text in the row means that the lookup has to fail; the text is compared on success
    // alone.
    QCOMPARE(ok, !text.isEmpty());
    if (ok)
        QCOMPARE(shown, text);
}

void TestSpecEditorWidget::valueTextTablesAndCombos()
{
    SpecPageHost host;
    QCOMPARE(PsItemStringTable::texts(PS::Spec, SpecItem::MasterTune).size(), 505);
    QCOMPARE(PsItemStringTable::texts(PS::Spec, SpecItem::DeviceId).size(), 17);
    QCOMPARE(PsItemStringTable::texts(PS::Spec, SpecItem::PhraseBeat).size(), 22);
    QCOMPARE(PsItemStringTable::texts(PS::Spec, SpecItem::MidiOutSelect),
             QStringList({"Keyboard", "MIDI IN", "USB IN"}));
    QCOMPARE(PsItemStringTable::texts(PS::Spec, SpecItem::UsbOutSelect), QStringList({"Keyboard", "MIDI IN"}));
    // The combos offer them and show the defaults.
    QCOMPARE(host.ui().masterFine->count(), 505);
    QCOMPARE(host.ui().masterFine->currentText(), QStringLiteral("440.0"));
    QCOMPARE(host.ui().deviceId->count(), 17);
    // Place 16 offers the text of raw 127, so a combo's place must not be taken for the raw value.
    QCOMPARE(host.ui().deviceId->itemText(16), QStringLiteral("All"));
    QCOMPARE(host.ui().phraseBeat->currentText(), QStringLiteral("4/4"));
    QCOMPARE(host.ui().phraseEndQuantize->currentText(), QStringLiteral("4th Note"));
    QCOMPARE(host.ui().phraseNoteQuantize->count(), 5);
    // Choosing a text sends its raw value.
    host.ui().phraseBeat->setCurrentIndex(21);
    // Place 21 is the twenty-second beat, raw 22, because the beats start at 1. The container
    // takes the text and the message takes the number.
    QCOMPARE(host.value(SpecItem::PhraseBeat), QStringLiteral("16/8"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{specMessage(SpecItem::PhraseBeat, 22)});
}

void TestSpecEditorWidget::unshownValueIsReported_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("stored");
    // Neither number has a text: 100 falls in the gap below 127, and 800 lies above the highest
    // tune, 771.
    QTest::newRow("device id 100") << SpecItem::DeviceId << "100";
    QTest::newRow("tune 800") << SpecItem::MasterTune << "800";
}

void TestSpecEditorWidget::unshownValueIsReported()
{
    QFETCH(int, item);
    QFETCH(QString, stored);
    SpecPageHost host;
    {
        MessageCatcher catcher;
        host.load({{host.key(item), stored}});
        QCOMPARE(catcher.texts().size(), 1);
        QVERIFY(catcher.texts().first().contains(QStringLiteral("Failed to Set Value: ") + stored));
    }
    // A number without a text is reported once, stays in the container as it was and sends
    // nothing, so showing the page does not change the setting.
    QCOMPARE(host.value(item), stored);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestSpecEditorWidget::filterMask_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("clicked"); // empty: nothing clicked
    QTest::addColumn<QStringList>("lit");
    QTest::addColumn<QString>("storedAfter");
    // The mask adds up one bit per filter: 16 for Reverb and 32 for Chorus make 48, Tempo adds 8
    // to give 56, and Step Seq is 1.
    QTest::newRow("48") << "48" << "" << QStringList{"System Reverb", "System Chorus"} << "48";
    QTest::newRow("48 + Tempo") << "48" << "performanceFilterTempo"
                                << QStringList{"Tempo", "System Reverb", "System Chorus"} << "56";
    QTest::newRow("48 - Reverb") << "48" << "performanceFilterReverb" << QStringList{"System Chorus"} << "32";
    // 448 is 64 + 128 + 256. Master EQ is 64; the other two bits light nothing in the list and
    // have to survive a click, so turning Master EQ off leaves 384.
    QTest::newRow("448") << "448" << "" << QStringList{"Master EQ"} << "448";
    QTest::newRow("448 + Tempo") << "448" << "performanceFilterTempo" << QStringList{"Tempo", "Master EQ"}
                                 << "456";
    QTest::newRow("448 - EQ") << "448" << "performanceFilterEq" << QStringList{} << "384";
    // A text that is no number lights nothing and stays stored until a click. The click then
    // counts from 0, so Step Seq stores 1.
    QTest::newRow("abc") << "abc" << "" << QStringList{} << "abc";
    QTest::newRow("abc + Step Seq") << "abc" << "performanceFilterStepSequncer" << QStringList{"Step Seq"} << "1";
}

void TestSpecEditorWidget::filterMask()
{
    QFETCH(QString, stored);
    QFETCH(QString, clicked);
    QFETCH(QStringList, lit);
    QFETCH(QString, storedAfter);
    SpecPageHost host;
    host.load({{host.key(SpecItem::PatchFilter), stored}});
    const QStringList litBefore = litSpecFilterTexts(host.editor);
    // The result is dropped on purpose: the call clears what was heard during the load, and the
    // comparison below sees the click alone.
    m_rig.heard();

    if (!clicked.isEmpty()) {
        auto *button = host.control<EditorPartsIlluminatedSwitchButton>(clicked);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(litSpecFilterTexts(host.editor), lit);
    QCOMPARE(host.value(SpecItem::PatchFilter), storedAfter);
    QList<QByteArray> expected;
    if (!clicked.isEmpty())
        expected << specMessage(SpecItem::PatchFilter, storedAfter.toInt());
    QCOMPARE(m_rig.heard(), expected);
    if (clicked.isEmpty())
        return;

    // One undo step brings the stored mask and the lamp back.
    QCOMPARE(host.editor.undoBuffer()->cursor(), 1);
    host.editor.undoCurrentData();
    QCOMPARE(host.value(SpecItem::PatchFilter), stored);
    QCOMPARE(litSpecFilterTexts(host.editor), litBefore);
}

void TestSpecEditorWidget::filterDefaultPutsBackOneBit_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("defaulted");
    QTest::addColumn<QStringList>("lit");
    QTest::addColumn<QString>("storedAfter");
    // Tempo is off by default, Chorus and Reverb are on. A default can therefore clear a bit, 56 -
    // 8 = 48, or set one, 0 + 32 = 32.
    QTest::newRow("56, Tempo") << "56" << "performanceFilterTempo" << QStringList{"System Reverb", "System Chorus"}
                               << "48";
    QTest::newRow("0, Chorus") << "0" << "performanceFilterChorus" << QStringList{"System Chorus"} << "32";
    // 456 also holds the bits 128 and 256, which have no lamp in the list; they have to come
    // through, so 456 - 8 gives 448.
    QTest::newRow("456, Tempo") << "456" << "performanceFilterTempo" << QStringList{"Master EQ"} << "448";
    QTest::newRow("abc, Reverb") << "abc" << "performanceFilterReverb" << QStringList{"System Reverb"} << "16";
}

// "Default" on one filter switch changes its own bit only, so every other
// lamp still shows what is stored.
void TestSpecEditorWidget::filterDefaultPutsBackOneBit()
{
    QFETCH(QString, stored);
    QFETCH(QString, defaulted);
    QFETCH(QStringList, lit);
    QFETCH(QString, storedAfter);
    SpecPageHost host;
    host.load({{host.key(SpecItem::PatchFilter), stored}});
    m_rig.heard();

    host.editor.setPartsToDefault(host.control<EditorPartsIlluminatedSwitchButton>(defaulted));

    QCOMPARE(host.value(SpecItem::PatchFilter), storedAfter);
    QCOMPARE(litSpecFilterTexts(host.editor), lit);
    QCOMPARE(m_rig.heard(), QList<QByteArray>{specMessage(SpecItem::PatchFilter, storedAfter.toInt())});
    // Loading the lamps again from the container shows that they already matched the stored number
    // after the default.
    host.editor.loadAllPartValues();
    QCOMPARE(litSpecFilterTexts(host.editor), lit);
}

void TestSpecEditorWidget::localControlSilences_data()
{
    QTest::addColumn<bool>("switchOff");
    QTest::newRow("off") << true;
    QTest::newRow("on") << false;
}

void TestSpecEditorWidget::localControlSilences()
{
    QFETCH(bool, switchOff);
    SpecPageHost host;
    // Loads the state opposite to the one wanted, so that a single click reaches it: a stored 1 is
    // switched off to 0.
    host.load({{host.key(SpecItem::LocalControl), switchOff ? "1" : "0"}});
    QCOMPARE(host.ui().localControl->state(), switchOff);
    m_rig.heard();

    QTest::mouseClick(host.ui().localControl, Qt::LeftButton);

    QList<QByteArray> expected{specMessage(SpecItem::LocalControl, switchOff ? 0 : 1)};
    if (switchOff) {
        // Switching off sends the setting first, then two control changes with value 0 on each of
        // the 16 channels: 120, All Sound Off, and 121, Reset All Controllers. Channel 0 expects
        // the bytes B0 78 00 and B0 79 00. That makes 33 messages, against one for switching on.
        for (int channel = 0; channel < 16; ++channel) {
            expected << QByteArray::fromHex(QByteArray::number(0xB0 | channel, 16) + "7800")
                     << QByteArray::fromHex(QByteArray::number(0xB0 | channel, 16) + "7900");
        }
    }
    QCOMPARE(m_rig.heard(), expected);
}

void TestSpecEditorWidget::formContract_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text"); // label or button text, group title
    const auto row = [](const char *name, const char *className, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className) << QString::fromUtf8(text);
    };
    // These names are compared with the one the meta-object reports, which includes the namespace.
    // A subclass without Q_OBJECT would report its base class instead.
    const char *dial = "kez::ted::gui::EditorPartsDial2";
    const char *combo = "kez::ted::gui::PsLookupComboBox";
    const char *lamp = "kez::ted::gui::EditorPartsIlluminatedSwitchButton";
    const char *caption = "kez::ted::gui::CaptionLabel";
    const char *group = "kez::ted::gui::EditorGroupBox";
    row("groupBox_5", group, "");
    row("label_2", caption, "Tuning");
    // The one combo listed as LookupComboBox; the others in this form are PsLookupComboBox.
    row("masterFine", "kez::ted::gui::LookupComboBox", "");
    row("label_16", caption, "Hz");
    row("label_3", caption, "Master\nCoarse Tune");
    row("masterCoarse", dial, "");
    row("label_10", caption, "Transpose");
    row("transpose", dial, "");
    row("label_11", caption, "Octave\nShift");
    row("octaveShift", dial, "");
    row("label_4", caption, "LCD\nContrast");
    row("lcdContrast", dial, "");
    row("label", caption, "Start Up Item");
    row("startUp", combo, "");
    row("localControl", lamp, "Local Control");
    row("apo", lamp, "Auto Power Off");
    row("groupBox", group, "MIDI");
    row("label_5", caption, "Device ID");
    row("deviceId", combo, "");
    row("label_6", caption, "Basic Channel");
    row("basicChannel", combo, "");
    row("label_7", caption, "MIDI Out Select");
    row("midiOutSelect", combo, "");
    row("label_8", caption, "USB Out Select");
    row("usbOutSelect", combo, "");
    row("label_9", caption, "Sync Mode");
    row("syncMode", combo, "");
    row("midiIn", lamp, "MIDI IN");
    row("usbIn", lamp, "USB IN");
    row("groupBox_2", group, "NRPN Change");
    row("nrpnPerformance", lamp, "Performance");
    row("nrpnStepSequencer", lamp, "Step Seq");
    row("nrpnPhrase", lamp, "Phrase");
    row("nrpnArpeggio", lamp, "Arpeggio");
    row("groupBox_3", group, "Performance Filter");
    row("performanceFilterStepSequncer", lamp, "Step Seq");
    row("performanceFilterArpeggio", lamp, "Arpeggio");
    row("performanceFilterPhrase", lamp, "Phrase");
    row("performanceFilterTempo", lamp, "Tempo");
    row("performanceFilterReverb", lamp, "System Reverb");
    row("performanceFilterChorus", lamp, "System Chorus");
    row("performanceFilterEq", lamp, "Master EQ");
    row("performanceFilterLooper", lamp, "Looper");
    row("performanceFilterMfk", lamp, "Multi Func Key");
    row("groupBox_4", group, "Phrase");
    row("phraseGuide", lamp, "Guide");
    row("label_12", caption, "Precount");
    row("phrasePrecount", combo, "");
    row("label_13", caption, "Beat");
    row("phraseBeat", combo, "");
    row("label_14", caption, "End Quantize");
    row("phraseEndQuantize", combo, "");
    row("label_15", caption, "Note Quantize");
    row("phraseNoteQuantize", combo, "");
}

void TestSpecEditorWidget::formContract()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    SpecEditorWidget page;
    QWidget *widget = page.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    // A widget that is neither label, button nor group box has no text compared, and its row
    // carries an empty one.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), text);
}

void TestSpecEditorWidget::formHiddenRowsAndFixedRow()
{
    SpecPageHost host;
    Ui::SpecEditorWidget &ui = host.ui();
    QCOMPARE(host.editor.size(), QSize(893, 629));
    host.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    // isHidden is true for a widget that was hidden itself, even though its page is shown, and
    // does not depend on the state of its parents as isVisible does.
    QVERIFY(ui.syncModeBase->isHidden());
    QVERIFY(ui.performanceFilterLooper->isHidden());
    QVERIFY(ui.performanceFilterMfk->isHidden());
    // The hidden rows take no room: each box asks for its visible rows only.
    for (QGroupBox *box : {ui.groupBox, ui.groupBox_3}) {
        auto *layout = qobject_cast<QBoxLayout *>(box->layout());
        QCOMPARE(layout->sizeHint().height(), specVisibleBoxHeight(*layout));
    }
    // QRect::bottom() is top + height - 1, hence the + 1: with a top of 0 and a height of 20 it
    // gives 19, and midiIn has to start one spacing after 20. Nothing between the two may take
    // room.
    QCOMPARE(ui.midiIn->y(), ui.widget_10->geometry().bottom() + 1 + ui.verticalLayout_3->spacing());
    // Five boxes left to right; the row keeps its size when the page grows.
    QList<QWidget *> boxes{ui.groupBox_5, ui.groupBox, ui.groupBox_2, ui.groupBox_3, ui.groupBox_4};
    for (int i = 1; i < boxes.size(); ++i)
        QVERIFY(boxes.at(i)->x() > boxes.at(i - 1)->x());
    const QSize row = ui.widget_5->size();
    QCOMPARE(row, ui.widget_5->sizeHint());
    host.editor.resize(1400, 1000);
    // The window system may settle the size after resize returns, so the test waits for it before
    // it looks at the row again.
    QTRY_COMPARE(host.editor.size(), QSize(1400, 1000));
    QCOMPARE(ui.widget_5->size(), row);
}

void TestSpecEditorWidget::dialRanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("coarse tune") << "masterCoarse" << -24 << 24;
    QTest::newRow("transpose") << "transpose" << -12 << 12;
    QTest::newRow("octave shift") << "octaveShift" << -3 << 3;
    QTest::newRow("contrast") << "lcdContrast" << 1 << 17;
}

void TestSpecEditorWidget::dialRanges()
{
    QFETCH(QString, name);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    SpecPageHost host;
    auto *dial = host.control<EditorPartsDial2>(name);
    // The dial's own position is the shown number plus displayOffset, and the rows give shown
    // numbers. With an offset of 24, for example, position 0 shows as -24.
    QCOMPARE(dial->minimum() - dial->displayOffset(), lowest);
    QCOMPARE(dial->maximum() - dial->displayOffset(), highest);
}

void TestSpecEditorWidget::pageIsGrabbed()
{
    SpecPageHost host;
    // 56 is 8 + 16 + 32, so Tempo, System Reverb and System Chorus are lit in the picture.
    host.load({{host.key(SpecItem::LocalControl), "0"}, {host.key(SpecItem::PatchFilter), "56"}});
    host.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    // Asks for a non-empty result; the picture is not compared with a reference.
    QVERIFY(!tedtest::saveGrab(host.editor, QStringLiteral("settingpage")).isEmpty());
}

QTEST_MAIN(TestSpecEditorWidget)
#include "tst_speceditorwidget.moc"
