/*
 * Compares the MIDI bytes that reach the loopback instrument with messages written out in the
 * tests, for a drawbar editor hosted as on the parameter-edit page. A traffic test builds a
 * DrawbarPublishHost, empties the record with heard(), acts through a control, an action or
 * sendCc(), and reads heard() again. Each heard() hands over what came in since the last one, so a
 * left-out call would mix the host's start-up traffic into the next comparison. One rig, started
 * once and reset before every test, serves them all. The last test follows the widgets the editor
 * borrows from the tone editor and gives back.
 */
#include "drawbareditorwidgetforpublish.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsmixin.h"
#include "parametereditorpage.h"
#include "psitemstringtable.h"
#include "publishtonebasehost.h"
#include "tonedspeditorwidget.h"

#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::gui::DrawbarEditorWidgetForPublish;
using kez::ted::gui::EditorPartsMixin;

namespace {

using DrawbarPublishHost = publishtest::PublishToneBaseHost<DrawbarEditorWidgetForPublish>;

// Item ids of the Drawbar set. The bar item needs a block to say which bar: 0 is bar16, 1 is bar8,
// 4 is bar1 and 6 is bar223. The other three are used without a block.
constexpr int kDrawbarTestBarId = 0;
constexpr int kDrawbarTestPercussionId = 1;
constexpr int kDrawbarTestTypeId = 5;
constexpr int kDrawbarTestVibratoRateId = 6;

// Gives the key under which load() takes a value, at element 0. The blocks must match those later
// given to stored(), or the test reads another value than the one it loaded.
QString drawbarKey(int id, const QVector<ushort> &blocks = {})
{
    return kez::ted::data::PsDataContainer::makeKey(PS::Drawbar, id, blocks, 0);
}

// The channel messages among what the instrument heard.
QList<QByteArray> drawbarChannelMessages(const QList<QByteArray> &heard)
{
    // Keeps messages whose first byte is 0x80 to 0xEF. System messages, which start at 0xF0 and
    // include the exclusive ones that carry parameters, drop out, so a test can tell control
    // changes from parameter traffic.
    QList<QByteArray> messages;
    for (const QByteArray &message : heard) {
        // The cast to quint8 matters: where char is signed, 0xB0 is negative and would pass the
        // upper limit whatever its value. The empty check comes first because at(0) needs a byte.
        if (!message.isEmpty() && (quint8(message.at(0)) & 0x80) && quint8(message.at(0)) < 0xF0)
            messages.append(message);
    }
    return messages;
}

// Moves a control as the user would: a bar or dial to a position, a switch
// on (1) or off (0), the type box to an entry.
void drawbarMove(QWidget *control, int value)
{
    // These setters signal only a real change, so the target must differ from the value shown, or
    // nothing is sent. A widget of another kind is left alone without a word, and the caller then
    // sees the missing message.
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        slider->setValue(value);
    else if (auto *lamp = qobject_cast<kez::ted::gui::EditorPartsIlluminatedSwitchButton *>(control))
        lamp->setState(value != 0);
    else if (auto *box = qobject_cast<QComboBox *>(control))
        box->setCurrentIndex(value);
}

// Finds an editor part by the object name of its widget, as sendCc() takes the part and not the
// widget. Null when no part has the name, so callers check before use.
EditorPartsMixin *drawbarPart(const DrawbarPublishHost &host, const QString &name)
{
    for (EditorPartsMixin *part : host.editor->parts()) {
        if (part->widget()->objectName() == name)
            return part;
    }
    return nullptr;
}

} // namespace

// The drawbar organ of the Tone tab on the loopback instrument: every edit,
// undo and redo reaches the instrument as one control change on channel 1 and
// never as a parameter message; loading sends nothing; the whole tone goes
// out as seventeen control changes; the tone's common controls and its DSP
// rotary-switch group sit in the form.
class TestDrawbarEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void editSendsControlChange_data();
    void editSendsControlChange();
    void sendCcKeepsBytesInRange_data();
    void sendCcKeepsBytesInRange();
    void partWithoutControllerSendsNothing();
    void loadEditUndoRedo();
    void wholeToneAsControlChanges();
    void pasteSendsWhatItMoved();
    void takeovers();

private:
    // Shared by all tests, so whatever one leaves unread must not count in the next; init() resets
    // it for that.
    tedtest::InstrumentRig m_rig;
};

void TestDrawbarEditorForPublish::initTestCase()
{
    // The program's global value texts, as the main window installs them.
    kez::ted::data::PsItemStringTable::initialize();
    // A failed check here makes Qt Test skip all the test functions, so none runs without an open
    // instrument.
    QVERIFY(m_rig.start());
}

void TestDrawbarEditorForPublish::cleanupTestCase()
{
    m_rig.stop();
}

void TestDrawbarEditorForPublish::init()
{
    // Runs before each data row too, not just once per test function.
    QVERIFY(m_rig.reset());
}

// Each row loads one value, moves one control and names the single message due. B04672 reads as
// control change on channel 1 (B0), controller 46, value 72, all in hex. The loaded text has to
// differ from the target, or the control would not move.
void TestDrawbarEditorForPublish::editSendsControlChange_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("block"); // -1: none
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<QByteArray>("message");

    // Bar positions 0 to 8 are spread over the controller's range: the messages in these tests
    // pair 0 with 00, 1 with 0F, 3 with 2B, 6 with 56 and 8 with 72.
    QTest::newRow("bar16 to 8") << "bar16" << kDrawbarTestBarId << 0 << "0" << 8 << QByteArray::fromHex("B04672");
    QTest::newRow("bar1 to 0") << "bar1" << kDrawbarTestBarId << 4 << "5" << 0 << QByteArray::fromHex("B04E00");
    QTest::newRow("bar223 to 3") << "bar223" << kDrawbarTestBarId << 6 << "0" << 3 << QByteArray::fromHex("B04A2B");
    // Both percussion lamps share one stored item but have a controller each, 54 for the 2nd and
    // 55 for the 3rd. Switching one must send only its own: from "3rd", turning on the 2nd gives
    // B0547F and no message for controller 55.
    QTest::newRow("3rd on") << "percussion3rd" << kDrawbarTestPercussionId << -1 << "OFF" << 1
                            << QByteArray::fromHex("B0557F");
    QTest::newRow("3rd off") << "percussion3rd" << kDrawbarTestPercussionId << -1 << "2nd+3rd" << 0
                             << QByteArray::fromHex("B05500");
    QTest::newRow("2nd on beside 3rd") << "percussion2nd" << kDrawbarTestPercussionId << -1 << "3rd" << 1
                                       << QByteArray::fromHex("B0547F");
    QTest::newRow("type 1") << "type" << kDrawbarTestTypeId << -1 << "Sine" << 1 << QByteArray::fromHex("B04F7F");
    QTest::newRow("vibratoRate 30") << "vibratoRate" << kDrawbarTestVibratoRateId << -1 << "0" << 30
                                    << QByteArray::fromHex("B0591E");
}

void TestDrawbarEditorForPublish::editSendsControlChange()
{
    QFETCH(QString, control);
    QFETCH(int, id);
    QFETCH(int, block);
    QFETCH(QString, loaded);
    QFETCH(int, moveTo);
    QFETCH(QByteArray, message);
    // An int column cannot hold an absent block, so -1 stands for it and becomes an empty path.
    const QVector<ushort> blocks = block < 0 ? QVector<ushort>{} : QVector<ushort>{ushort(block)};

    DrawbarPublishHost host;
    m_rig.heard(); // the tone editor's own traffic
    host.load({{drawbarKey(id, blocks), loaded}});
    // Proves that the set took the text. A text it cannot convert would leave the default, and the
    // move would start from the wrong value.
    QCOMPARE(host.stored(id, blocks), loaded);
    // The Latin-1 bytes are a temporary that lives to the end of this statement, long enough for
    // the lookup by name.
    QWidget *widget = host.child<QWidget>(control.toLatin1().constData());
    QVERIFY(widget);
    QVERIFY2(m_rig.heard().isEmpty(), "loading sent something");

    drawbarMove(widget, moveTo);
    const QList<QByteArray> sent = m_rig.heard();
    QCOMPARE(drawbarChannelMessages(sent), QList<QByteArray>{message});
    QCOMPARE(sent.size(), 1); // no parameter message beside it
    // Asks only that the stored text changed, as its form differs by control; loadEditUndoRedo()
    // compares exact texts.
    QVERIFY(host.stored(id, blocks) != loaded);
}

// Texts beyond an item's range must end at its limits: bar 9 and bar 200 both send 72, as position
// 8 does, rate 300 sends 7F, and negative texts send 00.
void TestDrawbarEditorForPublish::sendCcKeepsBytesInRange_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("bar 9") << "bar16" << "9" << QByteArray::fromHex("B04672");
    QTest::newRow("bar 200") << "bar8" << "200" << QByteArray::fromHex("B04872");
    QTest::newRow("bar -1") << "bar1" << "-1" << QByteArray::fromHex("B04E00");
    QTest::newRow("percussion 2") << "percussion3rd" << "3rd" << QByteArray::fromHex("B0557F");
    QTest::newRow("percussion 3") << "percussion2nd" << "2nd+3rd" << QByteArray::fromHex("B0547F");
    QTest::newRow("rate 300") << "vibratoRate" << "300" << QByteArray::fromHex("B0597F");
    QTest::newRow("depth -5") << "vibratoDepth" << "-5" << QByteArray::fromHex("B05A00");
    // A text the set cannot convert gives the item's default (Sine).
    QTest::newRow("type unknown") << "type" << "Organ" << QByteArray::fromHex("B04F00");
}

void TestDrawbarEditorForPublish::sendCcKeepsBytesInRange()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QByteArray, message);
    DrawbarPublishHost host;
    EditorPartsMixin *part = drawbarPart(host, control);
    QVERIFY(part);
    m_rig.heard();

    // Called directly, so that the text reaches the conversion without passing through a control
    // that might limit it first.
    host.editor->sendCc(part, text);
    QCOMPARE(m_rig.heard(), QList<QByteArray>{message});
    // Skips the status byte, the only one that may have its top bit set. In a data byte that bit
    // would make a receiver read the start of a new message.
    for (char byte : message.mid(1))
        QVERIFY(quint8(byte) <= 0x7F);
}

void TestDrawbarEditorForPublish::partWithoutControllerSendsNothing()
{
    DrawbarPublishHost host;
    m_rig.heard();
    // A part of the tone editor beside it has no controller.
    EditorPartsMixin *foreign = host.tone.editor->parts().value(0);
    // value(0) gives null for an empty list, so this check guards the calls below.
    QVERIFY(foreign);
    // No controller is reported as an empty message, and sendCc() must then stay silent instead of
    // sending a message of no length.
    QVERIFY(DrawbarEditorWidgetForPublish::controlChangeOf(foreign, 1).isEmpty());
    host.editor->sendCc(foreign, QStringLiteral("1"));
    QVERIFY(m_rig.heard().isEmpty());
}

void TestDrawbarEditorForPublish::loadEditUndoRedo()
{
    DrawbarPublishHost host;
    m_rig.heard(); // the tone editor's own traffic
    auto *bar8 = host.child<QAbstractSlider>("bar8");
    host.load({{drawbarKey(kDrawbarTestBarId, {1}), QStringLiteral("6")},
               {drawbarKey(kDrawbarTestPercussionId), QStringLiteral("2nd+3rd")},
               {drawbarKey(kDrawbarTestTypeId), QStringLiteral("Vintage")}});
    QCOMPARE(bar8->value(), 6);
    QVERIFY(m_rig.heard().isEmpty());

    // Counted after the load, so that only the two edits below matter, whatever the buffer held
    // before.
    const int stepsBefore = host.editor->undoBuffer()->count();
    bar8->setValue(3);
    QCOMPARE(m_rig.heard(), QList<QByteArray>{QByteArray::fromHex("B0482B")}); // no parameter message
    QCOMPARE(host.stored(kDrawbarTestBarId, {1}), QStringLiteral("3"));
    auto *third = host.child<kez::ted::gui::EditorPartsIlluminatedSwitchButton>("percussion3rd");
    QVERIFY(third->state());
    third->setState(false);
    QCOMPARE(m_rig.heard(), QList<QByteArray>{QByteArray::fromHex("B05500")});
    // Turning off the 3rd takes only its share out of the common item: "2nd+3rd" becomes "2nd",
    // not "OFF".
    QCOMPARE(host.stored(kDrawbarTestPercussionId), QStringLiteral("2nd"));
    QCOMPARE(host.editor->undoBuffer()->count(), stepsBefore + 2);

    // Undo and redo bring the values back to the instrument too.
    host.editor->undoCurrentData();
    // Steps come back last first: the lamp's edit, then the bar's, which sends 56 for position 6.
    // One redo after both undos repeats the bar's edit alone.
    QCOMPARE(m_rig.heard(), QList<QByteArray>{QByteArray::fromHex("B0557F")});
    QCOMPARE(host.stored(kDrawbarTestPercussionId), QStringLiteral("2nd+3rd"));
    host.editor->undoCurrentData();
    QCOMPARE(m_rig.heard(), QList<QByteArray>{QByteArray::fromHex("B04856")});
    QCOMPARE(host.stored(kDrawbarTestBarId, {1}), QStringLiteral("6"));
    host.editor->redoCurrentData();
    QCOMPARE(m_rig.heard(), QList<QByteArray>{QByteArray::fromHex("B0482B")});
    QCOMPARE(host.stored(kDrawbarTestBarId, {1}), QStringLiteral("3"));
}

void TestDrawbarEditorForPublish::wholeToneAsControlChanges()
{
    DrawbarPublishHost host;
    m_rig.heard(); // the tone editor's own traffic
    host.load({{drawbarKey(kDrawbarTestBarId, {0}), QStringLiteral("8")},
               {drawbarKey(kDrawbarTestBarId, {4}), QStringLiteral("1")},
               {drawbarKey(kDrawbarTestPercussionId), QStringLiteral("3rd")},
               {drawbarKey(kDrawbarTestTypeId), QStringLiteral("Vintage")},
               {drawbarKey(kDrawbarTestVibratoRateId), QStringLiteral("30")}});
    QVERIFY(host.editor->isExcludedFromBulkSend());
    QVERIFY(m_rig.heard().isEmpty());

    // Despite the name, this sends one control change for each control, those at their defaults
    // included, which is why five loaded values still give seventeen messages.
    host.editor->sendPsDataByBulkDump();
    const QList<QByteArray> heard = m_rig.heard();
    QCOMPARE(heard.size(), 17);
    QCOMPARE(drawbarChannelMessages(heard).size(), 17);
    QByteArray controllers;
    for (const QByteArray &message : heard) {
        QCOMPARE(quint8(message.at(0)), quint8(0xB0));
        controllers.append(message.at(1));
    }
    // The order is fixed too: nine bars from 1' down to 16', then vibrato 59 and 5A, percussion 54
    // to 58, and the type 4F last. The positions checked below rely on it.
    QCOMPARE(controllers.toHex(' ').toUpper(),
             QByteArray("4E 4D 4C 4B 4A 49 47 48 46 59 5A 54 55 56 57 58 4F"));
    QCOMPARE(heard.first(), QByteArray::fromHex("B04E0F"));   // 1' at 1
    QCOMPARE(heard.at(8), QByteArray::fromHex("B04672"));     // 16' at 8
    QCOMPARE(heard.at(9), QByteArray::fromHex("B0591E"));     // vibrato rate 30
    QCOMPARE(heard.at(11), QByteArray::fromHex("B05400"));    // 2nd off
    QCOMPARE(heard.at(12), QByteArray::fromHex("B0557F"));    // 3rd on
    QCOMPARE(heard.last(), QByteArray::fromHex("B04F7F"));    // type Vintage

    // The tab's send of a page holding the editor sends the same, and no bulk data.
    kez::ped::gui::ParameterEditorPage page;
    page.appendEditor(host.editor.get());
    // Being excluded from bulk sends must not make the tab pass over the editor: the page's send
    // has to give the same messages in the same order.
    QVERIFY(host.frame.sendPage(&page));
    QCOMPARE(m_rig.heard(), heard);
}

void TestDrawbarEditorForPublish::pasteSendsWhatItMoved()
{
    DrawbarPublishHost host;
    host.load({{drawbarKey(kDrawbarTestBarId, {0}), QStringLiteral("8")},
               {drawbarKey(kDrawbarTestPercussionId), QStringLiteral("2nd+3rd")}});
    QAction *copy = tedtest::actionWithText(host.editor->actions(), QStringLiteral("Copy All Drawbar"));
    QAction *paste = tedtest::actionWithText(host.editor->actions(), QStringLiteral("Paste All Drawbar"));
    QVERIFY(copy && paste);
    copy->trigger();
    // Puts bar16 back to 0 and leaves only the 3rd lamp on, so the copied tone differs from the
    // shown one in two controls.
    host.load({{drawbarKey(kDrawbarTestPercussionId), QStringLiteral("3rd")}});
    m_rig.heard();

    // Only the moved controls, once each; the set sends no parameter message.
    const QList<QByteArray> pasted = {QByteArray::fromHex("B04672"), QByteArray::fromHex("B0547F")};
    paste->trigger();
    // Bar16 goes from 0 to 8 and the 2nd lamp comes on. The 3rd is on before and after, so
    // controller 55 stays silent. Undo sends the old values of the same two controls, in the same
    // order.
    QCOMPARE(m_rig.heard(), pasted);
    QCOMPARE(host.stored(kDrawbarTestBarId, {0}), QStringLiteral("8"));
    host.editor->undoCurrentData();
    QCOMPARE(m_rig.heard(), (QList<QByteArray>{QByteArray::fromHex("B04600"), QByteArray::fromHex("B05400")}));
    host.editor->redoCurrentData();
    QCOMPARE(m_rig.heard(), pasted);

    // A load outside a change step still sends nothing.
    host.load({});
    // This load moves bar16 from 8 back to 0, so the silence shows that loading itself does not
    // send, not that nothing moved.
    QVERIFY(m_rig.heard().isEmpty());
}

void TestDrawbarEditorForPublish::takeovers()
{
    DrawbarPublishHost host;
    auto *toneBase = host.child<QWidget>("toneBase");
    auto *rotSwBase = host.child<QWidget>("rotSwBase");
    QGroupBox *rotary = host.tone.editor->toneDspEditor()->rotaryGroupBox();
    QVERIFY(publishtest::heldWithoutMargins(toneBase, host.tone.editor->commonBaseWidget()));
    QVERIFY(publishtest::heldWithoutMargins(rotSwBase, rotary));
    // The checks on visibility need the editor on screen, since isVisible() is false while an
    // ancestor is hidden.
    QVERIFY(host.show());
    QVERIFY(host.tone.editor->commonBaseWidget()->isVisible());
    QVERIFY(rotary->isVisible());
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("drawbarforpublish")).isEmpty());

    // Torn down first, the editor hands both back to the living tone editor.
    host.editor.reset();
    // A Qt widget deletes its children with itself. Had the borrowed group and base still been
    // inside the editor, these pointers would now dangle, and the tone editor would have lost its
    // controls.
    QCOMPARE(rotary->parentWidget(), host.tone.editor->toneDspEditor());
    QCOMPARE(host.tone.editor->commonBaseWidget()->parentWidget(), host.tone.editor.get());
}

// Makes a full QApplication, which the widgets need. The moc file is included after it because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestDrawbarEditorForPublish)
#include "tst_drawbareditorforpublish.moc"
