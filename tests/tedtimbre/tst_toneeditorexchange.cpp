/*
 * Drives a tone editor against a virtual instrument and checks what passes between them: the
 * parameter messages the instrument hears, the values that land in the tone set and the signals
 * the editor emits. The rig starts once; before each test it is reset and the list settings are
 * rebuilt, because the sync part is remembered there. Building a ToneHost already loads the
 * editor, so messages can be waiting as soon as it exists, and reading the heard messages also
 * empties them. Tests that look at one later step therefore drain the messages first and attach
 * their signal spies after the load.
 */
#include "abstractcommand.h"
#include "dsplineselectbutton.h"
#include "dsptestfiles.h"
#include "lookupcombobox.h"
#include "tonedspeditorwidget.h"
#include "tonetesthost.h"
#include "undobuffer.h"

#include <QDial>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tonetest;
using kez::dman::comm::AbstractCommand;
using kez::ted::data::ToneEditorSettings;
using kez::ted::gui::DspLineSelectButton;
using kez::ted::gui::ToneDspEditorWidget;

namespace {

// Keeps the test for an unanswered read short: the editor's read of part 1 has to run into this
// timeout before it gives up.
constexpr int FailingReplyMs = 300;
// Sent as raw 0 or 1 but stored as text, "System Chorus" for 0 and "DSP" for 1, so the tests check
// both forms.
constexpr int LineSelectId = 4;
// Holds the mark that a reload stores as "1". It must not turn up among the heard messages.
constexpr int ToneChangedId = 5;
// Given to the host as its tone and expected again as the value inside syncMessage().
constexpr int ToneNumber = 17;
// Names the entry both in the settings cache and in the user ini file; the tests use it for either
// place.
const QString SyncPartKey = QStringLiteral("ToneSyncPart");

QByteArray exchangeToneMessage(int id, int value)
{
    return qztest::parameterMessage(PS::Tone, id, {}, 0, value);
}

// The block is the part counted from zero, so the part shown as "3" is expected as syncMessage(2).
QByteArray syncMessage(int block)
{
    return qztest::parameterMessage(PS::Patch, 105, {ushort(block)}, 0, ToneNumber, PS::User, 0);
}

} // namespace

// The tone editor's exchanges: the tone-number send to the sync part on each
// reload, the sync part kept in the settings, the sends and the line select
// shared with the performance, the lamp's part-1 check and the embedded DSP
// editor window; against the virtual instrument.
class TestToneEditorExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void reloadSend_data();
    void reloadSend();
    void reloadUnderWriteBlock();
    void syncPartChoice();
    void syncPartWithoutSettings();
    void sendsFromPatch_data();
    void sendsFromPatch();
    void lineSelectFromPatch();
    void lineSelectFromPatchInsideItself();
    void lineSelectClicked();
    void renameReportsEachCharacter();
    void synthPartKeepsLampLit();
    void unansweredPartRead();
    void dspWindow();
    void dspListPath();

private:
    DspLineSelectButton *lamp(const ToneHost &host) const { return host.child<DspLineSelectButton>("lineSelect"); }
    // Part 1's type takes two values: its own entry in the patch set and the timbre type of the
    // tone. Type 0 is a melody tone and 5 a synth tone. Call it before building a host if the lamp
    // should already reflect the type after loading.
    void setPart1Type(int type)
    {
        m_rig.instrument().setParameter(PS::Patch, 105, 0, 0);
        m_rig.instrument().setParameter(PS::Tone, 6, 0, quint32(type));
    }

    tedtest::InstrumentRig m_rig;
    // Rebuilt for each test, so a sync part chosen in one does not become the starting choice of
    // the next.
    std::unique_ptr<tedtest::ListSettings> m_lists;
};

void TestToneEditorExchange::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestToneEditorExchange::cleanupTestCase()
{
    m_rig.stop();
}

// The reset comes first, as the part-1 type written afterwards has to survive it. Type 0 lets the
// lamp go dark; a test that needs a synth part overrides it.
void TestToneEditorExchange::init()
{
    QVERIFY(m_rig.reset());
    setPart1Type(0);
    m_lists = smallListSettings();
    QVERIFY(m_lists);
}

void TestToneEditorExchange::cleanup()
{
    m_lists.reset();
}

// "saved" counts parts from zero and "shown" from one. Values outside 0 to 15 and text that is no
// number fall back to part 1, which means block 0 in the message.
void TestToneEditorExchange::reloadSend_data()
{
    QTest::addColumn<bool>("frame");
    QTest::addColumn<QVariant>("saved");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<QByteArray>>("heard");

    QTest::newRow("frame, part 3") << true << QVariant(2) << "3" << QList<QByteArray>{syncMessage(2)};
    QTest::newRow("frame, part 16") << true << QVariant(15) << "16" << QList<QByteArray>{syncMessage(15)};
    // The box still shows the saved part "3" here; only the message is left out.
    QTest::newRow("tone tab: sync off") << false << QVariant(2) << "3" << QList<QByteArray>();
    QTest::newRow("saved 20: part 1") << true << QVariant(20) << "1" << QList<QByteArray>{syncMessage(0)};
    QTest::newRow("saved -1: part 1") << true << QVariant(-1) << "1" << QList<QByteArray>{syncMessage(0)};
    QTest::newRow("saved x: part 1") << true << QVariant(QStringLiteral("x")) << "1"
                                     << QList<QByteArray>{syncMessage(0)};
}

// Each reload makes the sync part play the tone (unless sync is off) and
// marks the set loaded, without sending the mark.
void TestToneEditorExchange::reloadSend()
{
    QFETCH(bool, frame);
    QFETCH(QVariant, saved);
    QFETCH(QString, shown);
    QFETCH(QList<QByteArray>, heard);

    // The saved value has to be in the cache before the host exists, since building it both
    // selects the part and sends the first message.
    m_lists->settings()->cache[SyncPartKey] = saved;
    ToneHost host({}, frame ? Hosting::Frame : Hosting::ToneTabPage, ToneNumber);
    QCOMPARE(host.child<QComboBox>("syncPartCombobox")->currentText(), shown);
    // Reading the messages empties them, which is why the same list, not a doubled one, is
    // expected after the second reload.
    QCOMPARE(m_rig.heardParameters(), heard);
    QCOMPARE(host.stored(ToneChangedId), QStringLiteral("1"));

    // Every reload sends again.
    host.container.setValues({});
    host.editor->loadAllPartValues();
    QCOMPARE(m_rig.heardParameters(), heard);
    // The set was emptied before the second reload, so this "1" was written anew and is not left
    // from the first.
    QCOMPARE(host.stored(ToneChangedId), QStringLiteral("1"));
    QVERIFY(host.container.contains(PsDataContainer::makeKey(PS::Tone, ToneChangedId, {}, 0)));
}

// A reload while the set refuses writes neither sends nor stores.
void TestToneEditorExchange::reloadUnderWriteBlock()
{
    // The load inside the host sends normally. Checking it here also drains the message, so the
    // empty list expected later speaks for the blocked reload alone.
    ToneHost host({}, Hosting::Frame, ToneNumber);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{syncMessage(0)});
    host.container.setValues({});
    // The block has to span the whole reload. With the set emptied just before, anything the
    // reload stored would show up as an entry.
    host.container.incrementWriteBlock();
    host.editor->loadAllPartValues();
    host.container.decrementWriteBlock();
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QVERIFY(host.container.values().isEmpty());
}

// Choosing "16" writes 15 to the user settings file at once; the next
// editor shows "16".
void TestToneEditorExchange::syncPartChoice()
{
    {
        // The inner scope destroys this editor before the next one is built, so the second can
        // learn the choice only from the settings.
        ToneHost host({}, Hosting::Frame);
        QComboBox *box = host.child<QComboBox>("syncPartCombobox");
        QCOMPARE(box->count(), 16);
        QCOMPARE(box->itemText(0), QStringLiteral("1"));
        box->setCurrentIndex(box->findText(QStringLiteral("16")));
        // A separate QSettings object reads the ini file itself while the editor is still alive,
        // so a value held back until closing would be missed and fail the test.
        const QSettings file(m_lists->settings()->userIniPath(), QSettings::IniFormat);
        QCOMPARE(file.value(SyncPartKey).toInt(), 15);
    }
    // Drops what the first editor sent; the final comparison then covers the second editor only.
    m_rig.heard();
    ToneHost next({}, Hosting::Frame, ToneNumber);
    QCOMPARE(next.child<QComboBox>("syncPartCombobox")->currentText(), QStringLiteral("16"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{syncMessage(15)});
}

// Without a settings instance part "1" is used and a choice writes nothing.
void TestToneEditorExchange::syncPartWithoutSettings()
{
    // The global pointer is put back after the inner scope, when the editor that ran without
    // settings is already gone.
    ToneEditorSettings *kept = kez::ted::data::g_toneEditorSettings;
    kez::ted::data::g_toneEditorSettings = nullptr;
    {
        ToneHost host({}, Hosting::Frame, ToneNumber);
        QComboBox *box = host.child<QComboBox>("syncPartCombobox");
        QCOMPARE(box->currentText(), QStringLiteral("1"));
        box->setCurrentIndex(4);
        host.editor->loadAllPartValues();
        // One comparison covers both reloads: block 0 from building the host, block 4 from the
        // explicit reload. Choosing index 4 in between adds no message of its own.
        QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{syncMessage(0), syncMessage(4)}));
    }
    kez::ted::data::g_toneEditorSettings = kept;
    // Either there is no file or the key reads as 0, which a missing key also gives. A written
    // choice would read as 4.
    QVERIFY(!QFile::exists(m_lists->settings()->userIniPath())
            || QSettings(m_lists->settings()->userIniPath(), QSettings::IniFormat).value(SyncPartKey).toInt() == 0);
}

// Patch parameter 112 maps to tone parameter 1 and 111 to 0, for part 0 only. Rows with an empty
// dial expect no effect, and their toneId of -1 is not looked at.
void TestToneEditorExchange::sendsFromPatch_data()
{
    QTest::addColumn<uint>("part");
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("dial");     // empty: nothing changes
    QTest::addColumn<int>("toneId");

    QTest::newRow("part 1 reverb send") << 0u << 112u << "reverbSend" << 1;
    QTest::newRow("part 1 chorus send") << 0u << 111u << "chorusSend" << 0;
    QTest::newRow("part 2 reverb send") << 1u << 112u << "" << -1;
    QTest::newRow("part 1 other parameter") << 0u << 50u << "" << -1;
}

// The performance's part-1 sends become the tone's, shown and not sent back.
void TestToneEditorExchange::sendsFromPatch()
{
    QFETCH(uint, part);
    QFETCH(uint, id);
    QFETCH(QString, dial);
    QFETCH(int, toneId);

    ToneHost host({}, Hosting::ToneTabPage);
    m_rig.heard();
    // A copy of the whole set, so that a row expecting no change also catches a value stored under
    // some other key.
    const PsDataContainer::ValueMap before = host.container.values();
    QSignalSpy changed(host.editor.get(), &ToneEditorWidget::parameterChanged);

    host.editor->setFromPatch(part, id, QStringLiteral("64"));

    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    if (dial.isEmpty()) {
        QCOMPARE(host.container.values(), before);
        QCOMPARE(changed.size(), 0);
        // 40 and 0 are the values the dials show after loading; the incoming 64 must have reached
        // neither.
        QCOMPARE(host.child<QDial>("reverbSend")->value(), 40);
        QCOMPARE(host.child<QDial>("chorusSend")->value(), 0);
        return;
    }
    QCOMPARE(host.child<QDial>(dial.toLatin1().constData())->value(), 64);
    QCOMPARE(host.stored(toneId), QStringLiteral("64"));
    QCOMPARE(changed.size(), 1);
    // The signal carries the tone's parameter number, not the patch's: 112 comes in and 1 goes
    // out, with the value still as text.
    QCOMPARE(changed.first().at(0).toUInt(), uint(toneId));
    QCOMPARE(changed.first().at(1).toString(), QStringLiteral("64"));
}

// The performance turns the DSP line on: stored, sent once, shown, and not
// reported back.
void TestToneEditorExchange::lineSelectFromPatch()
{
    ToneHost host({}, Hosting::ToneTabPage);
    m_rig.heard();
    // Attached after loading, and expected to stay empty: reporting the change back would return
    // it to the performance it came from.
    QSignalSpy reported(host.editor.get(), &ToneEditorWidget::dspLineSelectChanged);
    host.editor->setDspOnOffFromPatch(true);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{exchangeToneMessage(LineSelectId, 1)});
    QCOMPARE(host.stored(LineSelectId), QStringLiteral("DSP"));
    QVERIFY(lamp(host)->state());
    QCOMPARE(reported.size(), 0);

    host.editor->setDspOnOffFromPatch(false);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{exchangeToneMessage(LineSelectId, 0)});
    // The lamp can go dark only because init() gave part 1 a melody tone; with a synth tone there
    // it would stay lit.
    QVERIFY(!lamp(host)->state());
    QCOMPARE(reported.size(), 0);
}

// A change that arrives while one is under way changes nothing.
void TestToneEditorExchange::lineSelectFromPatchInsideItself()
{
    ToneHost host({}, Hosting::ToneTabPage);
    m_rig.heard();
    int nested = 0;
    // The container's signal fires in the middle of the outer call, which makes the inner call
    // arrive while the first is unfinished. qOverload<> picks the form of the signal without
    // arguments.
    connect(&host.container, qOverload<>(&PsDataContainer::changed), host.editor.get(), [&] {
        ++nested;
        host.editor->setDspOnOffFromPatch(false);
    });
    host.editor->setDspOnOffFromPatch(true);
    // A count of one shows that the inner call stored nothing, as another store would have fired
    // the signal again. Had it gone through, a message with 0 would follow and the set would end
    // at "System Chorus".
    QCOMPARE(nested, 1);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{exchangeToneMessage(LineSelectId, 1)});
    QCOMPARE(host.stored(LineSelectId), QStringLiteral("DSP"));
    QVERIFY(lamp(host)->state());
}

// The user's click on the lamp (part 1 no synth) is stored, sent and reported once.
void TestToneEditorExchange::lineSelectClicked()
{
    ToneHost host;
    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    m_rig.heard();
    QSignalSpy reported(host.editor.get(), &ToneEditorWidget::dspLineSelectChanged);
    QTest::mouseClick(lamp(host), Qt::LeftButton);
    QVERIFY(lamp(host)->state());
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().at(0).toBool(), true);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{exchangeToneMessage(LineSelectId, 1)});

    QTest::mouseClick(lamp(host), Qt::LeftButton);
    QVERIFY(!lamp(host)->state());
    // The spy is not cleared between the clicks, so two reports in total mean one per click.
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.last().at(0).toBool(), false);
}

// Renaming reports each character element whose text changed, once.
void TestToneEditorExchange::renameReportsEachCharacter()
{
    ToneHost host({}, Hosting::ToneTabPage);
    m_rig.heard();
    QSignalSpy changed(host.editor.get(), &ToneEditorWidget::parameterChanged);
    host.editor->nameLineEdit()->setTextAndApply(QStringLiteral("Pad"));
    // The set keeps one element per character. Writing "Pad" over a blank name changes three of
    // them, reported as 80, 97 and 100, all under parameter 7.
    QCOMPARE(changed.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(changed.at(i).at(0).toUInt(), 7u);
        QCOMPARE(changed.at(i).at(1).toString(), QString::number(QStringLiteral("Pad").at(i).unicode()));
    }
    changed.clear();
    // "Pad" and "Pat" differ in the third character only, so a single report with 116 is due.
    host.editor->nameLineEdit()->setTextAndApply(QStringLiteral("Pat"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(1).toString(), QString::number(QLatin1Char('t').unicode()));
}

// While part 1 plays a synth timbre the lamp stays lit, whatever comes.
void TestToneEditorExchange::synthPartKeepsLampLit()
{
    // Must come before the host is built, because the lamp is expected to be lit right after
    // loading.
    setPart1Type(5);
    ToneHost host({}, Hosting::ToneTabPage);
    m_rig.heard();
    QVERIFY(lamp(host)->state());
    host.editor->setDspOnOffFromPatch(false);
    // Lamp and stored value part ways here: the set and the instrument both get the off value,
    // while the lamp keeps showing the synth part.
    QCOMPARE(host.stored(LineSelectId), QStringLiteral("System Chorus"));
    QVERIFY(lamp(host)->state());
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{exchangeToneMessage(LineSelectId, 0)});
}

// When part 1 cannot be read, a lamp set from the performance shows the
// stored state, and a click changes nothing.
void TestToneEditorExchange::unansweredPartRead()
{
    // Starts from a lit lamp, so that switching it off has a visible effect.
    ToneHost host({{toneKey(LineSelectId), QStringLiteral("DSP")}});
    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QVERIFY(lamp(host)->state());
    m_rig.heard();
    AbstractCommand::setDefaultParameterReplyTimeout(FailingReplyMs);
    qztest::InstrumentFaults faults;
    // The instrument stops answering for the patch entry that setPart1Type() writes. This is set
    // after loading, so only the later reads of part 1 fail.
    faults.silentKeys = {{PS::Patch, 105}};
    m_rig.instrument().setFaults(faults);

    QSignalSpy reported(host.editor.get(), &ToneEditorWidget::dspLineSelectChanged);
    host.editor->setDspOnOffFromPatch(false);
    QVERIFY(!lamp(host)->state());
    QTest::mouseClick(lamp(host), Qt::LeftButton);
    QVERIFY(!lamp(host)->state());
    QCOMPARE(reported.size(), 0);
    QCOMPARE(host.stored(LineSelectId), QStringLiteral("System Chorus"));
    // The one message belongs to the call from the performance; the click sent nothing.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{exchangeToneMessage(LineSelectId, 0)});
}

// The embedded DSP editor: a hidden window of its own until the button shows
// it, hidden again on close, on the tone's set and undo history.
void TestToneEditorExchange::dspWindow()
{
    ToneHost host;
    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    // A QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // hidden window from a deleted one.
    QPointer<ToneDspEditorWidget> twin = host.editor->toneDspEditor();
    QVERIFY(twin);
    QCOMPARE(twin->parentWidget(), host.editor.get());
    // It has the editor as parent, which owns it, and is still a top-level window.
    QVERIFY(twin->isWindow());
    QVERIFY(!twin->isVisible());
    QVERIFY(host.editor->childEditors().contains(twin.data()));
    QCOMPARE(twin->psDataContainer(), &host.container);
    QCOMPARE(twin->undoRoot(), host.editor.get());

    QTest::mouseClick(host.child<QPushButton>("dspEditorPushButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(twin.data()));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("toneeditor_with_dsp")).isEmpty());
    QVERIFY(!tedtest::saveGrab(*twin, QStringLiteral("toneeditor_dsp_window")).isEmpty());

    // An edit in the window is a step of the tone's history.
    auto *twinName = twin->nameLineEdit();
    twinName->setTextAndApply(QStringLiteral("Echo"));
    // Element 0 of the DSP name now holds 69, the code of "E". It is read from the tone's set,
    // which both editors share.
    QVERIFY(host.stored(9).startsWith(QString::number(QLatin1Char('E').unicode())));
    QVERIFY(host.editor->canUndo());
    host.editor->undoCurrentData();
    // 32 is a space, the blank the name held before the edit. The undo is called on the tone
    // editor, not on the window where the edit was made.
    QCOMPARE(host.stored(9), QStringLiteral("32"));

    QVERIFY(twin->close());
    QVERIFY(twin);
    QVERIFY(!twin->isVisible());
    QVERIFY(host.editor->isVisible());
}

// A DSP list given before setup is the one the window offers.
void TestToneEditorExchange::dspListPath()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const dsptest::FixtureFiles files = {
        {QStringLiteral("small.lst"), dsptest::listLine("000A", "Delay", "Delay") + dsptest::listLine("0002", "Wah", "Wah")},
        {QStringLiteral("Delay.pls"), dsptest::parameterLine(0, "Time", 0, 0x7f, 0x10, dsptest::Dial)},
        {QStringLiteral("Wah.pls"), dsptest::parameterLine(0, "Wah", 0, 0x7f, 0x10, dsptest::Dial)},
    };
    QVERIFY(dsptest::writeFixtureFiles(folder.path(), files));

    // Assembled by hand because ToneHost finishes the setup while it is being built, too late to
    // give a list path. The container is declared before the editor and so outlives it.
    PsDataContainer container(PS::Tone);
    ToneEditorWidget editor;
    editor.syncPartEnabled = false;
    // Has to come before driveAsFrame(), which sets the editor up.
    editor.setDspListPath(folder.filePath(QStringLiteral("small.lst")));
    tedtest::driveAsFrame(editor, container);
    editor.loadAllPartValues();
    const auto *algorithm = editor.toneDspEditor()->findChild<kez::ted::gui::LookupComboBox *>(QStringLiteral("algorithm"));
    QVERIFY(algorithm);
    // The texts follow the lines of the list file: "Delay" comes first although its number 000A is
    // higher than 0002.
    QCOMPARE(itemTexts(algorithm), (QStringList{"Delay", "Wah"}));
    QCOMPARE(editor.toneDspEditor()->dspListPath(), folder.filePath(QStringLiteral("small.lst")));
}

QTEST_MAIN(TestToneEditorExchange)
#include "tst_toneeditorexchange.moc"
