/*
 * Checks lamp buttons first on their own and then bound to a Patch parameter in an editor. With
 * checkTimbreType on, a DspLineSelectButton asks the instrument for the tone and its timbre type
 * before it settles its state. The tests set parameters and silences on the instrument behind
 * m_rig, then compare the lamp, its signals, the container's stored value and the messages the
 * instrument heard. The rig starts once for all tests and is reset before each one.
 */
#include "dsplineselectbutton.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "patchtesteditor.h"
#include "editortesthost.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace tedtest;
using kez::IlluminatedSwitchButton;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DspLineSelectButton;
using kez::ted::gui::EditorPartsIlluminatedSwitchButton;
namespace PS = kez::dman::sysex::PS;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

constexpr int PartToneNumberId = 105; // Patch: tone number of a part
constexpr int TimbreTypeId = 6;       // Tone: timbre type

// A Patch editor with one lamp part on the master EQ switch.
class LampEditor : public PatchTestEditor
{
    Q_OBJECT
public:
    void setupParts() override { registerParts(lamp, uint(eqSwitchId()), {}, 0); }

    // Created by a member initialiser, so the lamp exists as soon as the editor is built and
    // setupParts() can register it.
    EditorPartsIlluminatedSwitchButton *lamp = addPart<EditorPartsIlluminatedSwitchButton>();
};

int countOfKind(const QList<QByteArray> &messages, int kind)
{
    return int(std::count_if(messages.cbegin(), messages.cend(), [kind](const QByteArray &msg) {
        // The size test comes first so that a message too short to hold a kind byte is skipped
        // instead of read past its end. The cast matters because char may be signed, and kinds
        // from 0x80 up would then compare as negative.
        return msg.size() > kez::dman::sysex::KindOffset && quint8(msg.at(kez::dman::sysex::KindOffset)) == kind;
    }));
}

// A Patch editor with a DSP line lamp on the master EQ switch.
class DspLampEditor : public PatchTestEditor
{
    Q_OBJECT
public:
    void setupParts() override { registerParts(lamp, uint(eqSwitchId()), {}, 0); }

    DspLineSelectButton *lamp = addPart<DspLineSelectButton>();
};

} // namespace

class TestLampBinding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dspLampFollowsTimbre_data();
    void dspLampFollowsTimbre();
    void dspLampKeepsStateWhenSilent();
    void dspLampWithoutCheckAsksNothing();
    void boundLampStoresPressAndLoadsQuietly();
    void boundDspLamp_data();
    void boundDspLamp();

private:
    InstrumentRig m_rig;
};

void TestLampBinding::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestLampBinding::cleanupTestCase()
{
    m_rig.stop();
}

void TestLampBinding::init()
{
    QVERIFY(m_rig.reset());
}

void TestLampBinding::dspLampFollowsTimbre_data()
{
    QTest::addColumn<int>("timbreType");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("shown");
    // Timbre type 5 forces the lamp on whatever is asked, while type 3 lets it follow the request.
    QTest::newRow("synth, asked off") << 5 << false << true;
    QTest::newRow("synth, asked on") << 5 << true << true;
    QTest::newRow("drawbar, asked off") << 3 << false << false;
    QTest::newRow("drawbar, asked on") << 3 << true << true;
}

void TestLampBinding::dspLampFollowsTimbre()
{
    QFETCH(int, timbreType);
    QFETCH(bool, asked);
    QFETCH(bool, shown);
    // The lamp finds its timbre in two steps, the part's tone number and then that tone's timbre
    // type, so both are set up.
    m_rig.instrument().setParameter(PS::Patch, PartToneNumberId, 0, 12);
    m_rig.instrument().setParameter(PS::Tone, TimbreTypeId, 0, quint32(timbreType));
    DspLineSelectButton lamp;
    lamp.checkTimbreType = true;
    lamp.setState(!asked);
    // The opposite state is set first so that the second call is a real request. With type 5 the
    // lamp is on already after this step, even when off was asked.
    QCOMPARE(lamp.state(), !asked || timbreType == 5);
    QSignalSpy states(&lamp, qOverload<bool>(&IlluminatedSwitchButton::stateChanged));

    lamp.setState(asked);

    QCOMPARE(lamp.state(), shown);
    // One signal is expected even where the lamp was on before and stays on, so stateChanged
    // reports each answered request and not just a visible change.
    QCOMPARE(states.count(), 1);
    QCOMPARE(lamp.valueString(), shown ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestLampBinding::dspLampKeepsStateWhenSilent()
{
    // A short reply timeout keeps the unanswered reads from slowing the test. It is a default for
    // all commands, and nothing here puts it back afterwards.
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(200);
    m_rig.instrument().setParameter(PS::Tone, TimbreTypeId, 0, 3);
    DspLineSelectButton lamp;
    // Set while the check is still off, so the lamp goes on without asking the instrument.
    lamp.setState(true);
    lamp.checkTimbreType = true;
    qztest::InstrumentFaults faults;
    faults.silentParameters = {TimbreTypeId};
    m_rig.instrument().setFaults(faults);
    QSignalSpy states(&lamp, qOverload<bool>(&IlluminatedSwitchButton::stateChanged));
    QSignalSpy values(&lamp, &EditorPartsIlluminatedSwitchButton::psDataChangeRequired);

    // Both calls try to switch the lamp off by different routes. With no timbre answer neither may
    // change the state or the style sheet, or emit a signal.
    lamp.setState(false);
    lamp.toggle();

    QVERIFY(lamp.state());
    QCOMPARE(lamp.styleSheet(), IlluminatedSwitchButton::onStyleSheet);
    QCOMPARE(states.count(), 0);
    QCOMPARE(values.count(), 0);
    // Each state asked for the tone and its timbre, the timbre once more after
    // the instrument's status; the second state's tone read, after that
    // silence, after the status too.
    QCOMPARE(m_rig.heard(MsgKind::IPR).size(), 9);
}

void TestLampBinding::dspLampWithoutCheckAsksNothing()
{
    m_rig.instrument().setParameter(PS::Tone, TimbreTypeId, 0, 5);
    DspLineSelectButton lamp;
    QVERIFY(!lamp.checkTimbreType);
    lamp.setState(true);
    // The instrument holds type 5 here, which would force the lamp on if it were asked. Ending up
    // off shows that the timbre plays no part.
    lamp.setState(false);
    QVERIFY(lamp.isOff());
    QCOMPARE(m_rig.heard(MsgKind::IPR), QList<QByteArray>());
}

void TestLampBinding::boundLampStoresPressAndLoadsQuietly()
{
    // Declared before the editor, so the container is destroyed after the editor that works on it.
    PsDataContainer container(PS::Patch);
    LampEditor editor;
    container.setValues({{EqSwitchPath, "0"}});
    driveAsFrame(editor, container);
    // QTest clicks the centre of a widget when no position is given, so the size is set to fix
    // where the clicks land.
    editor.lamp->resize(24, 24);

    editor.loadAllPartValues();
    QVERIFY(editor.lamp->isOff());
    QCOMPARE(m_rig.heard(), QList<QByteArray>());

    QTest::mousePress(editor.lamp, Qt::LeftButton);
    QTest::mouseRelease(editor.lamp, Qt::LeftButton);
    QVERIFY(editor.lamp->state());
    QCOMPARE(container.valueText(EqSwitchPath), QStringLiteral("1"));
    // Press and release together must send exactly one parameter message, carrying the value 1.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, eqSwitchId(), {}, 0, 1)});

    container.setValues({{EqSwitchPath, "0"}});
    editor.loadAllPartValues();
    QVERIFY(editor.lamp->isOff());
    QCOMPARE(container.valueText(EqSwitchPath), QStringLiteral("0"));
    // Loading a value only updates the lamp. If a load were treated like a click, the instrument
    // would receive its own value back as an edit.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestLampBinding::boundDspLamp_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("timbre");   // -1: the instrument does not answer
    QTest::addColumn<QString>("stored"); // the value before
    QTest::addColumn<QString>("load");   // a value loaded, or empty for a click
    QTest::addColumn<bool>("lamp");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<int>("sent");
    // A load does not depend on the answer: the lamp shows the stored 1 and signals once, and
    // nothing is sent.
    QTest::newRow("silent, load shows the stored value") << true << -1 << "0" << "1" << true << 1 << "1" << 0;
    QTest::newRow("silent, click refused") << true << -1 << "0" << "" << false << 0 << "0" << 0;
    // The click asks for off but the timbre forces on, so the value stored and sent is the forced
    // 1, not the requested 0.
    QTest::newRow("synth, click off stays on") << true << 5 << "1" << "" << true << 1 << "1" << 1;
    // Here lamp and container differ on purpose: the lamp shows on, while the loaded 0 stays
    // stored and is not overwritten.
    QTest::newRow("synth, load off shows on") << true << 5 << "1" << "0" << true << 1 << "0" << 0;
    QTest::newRow("other timbre, click") << true << 3 << "1" << "" << false << 1 << "0" << 1;
    QTest::newRow("check off, plain toggle") << false << 5 << "0" << "" << true << 1 << "1" << 1;
}

// The DSP line lamp bound in an editor: a value load always shows (a synth
// timbre still forcing the lamp on), a click needs an answer.
void TestLampBinding::boundDspLamp()
{
    QFETCH(bool, check);
    QFETCH(int, timbre);
    QFETCH(QString, stored);
    QFETCH(QString, load);
    QFETCH(bool, lamp);
    QFETCH(int, signalCount);
    QFETCH(QString, storedAfter);
    QFETCH(int, sent);
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(200);
    m_rig.instrument().setParameter(PS::Patch, PartToneNumberId, 0, 12);
    // The -1 used for silence would turn into a huge number as quint32, so it is stored as 0; the
    // fault below produces the silence.
    m_rig.instrument().setParameter(PS::Tone, TimbreTypeId, 0, quint32(std::max(timbre, 0)));
    qztest::InstrumentFaults faults;
    if (timbre < 0)
        faults.silentKeys = {{PS::Tone, TimbreTypeId}};
    m_rig.instrument().setFaults(faults);
    PsDataContainer container(PS::Patch);
    container.setValues({{EqSwitchPath, stored}});
    DspLampEditor editor;
    driveAsFrame(editor, container);
    editor.lamp->resize(24, 24);
    // Loaded while checkTimbreType is still false, so the lamp takes the stored value as it is.
    // The check and the spy come afterwards to keep this load out of the counts.
    editor.loadAllPartValues();
    QCOMPARE(editor.lamp->state(), stored == "1");
    editor.lamp->checkTimbreType = check;
    QSignalSpy states(editor.lamp, qOverload<bool>(&IlluminatedSwitchButton::stateChanged));

    if (load.isEmpty()) {
        QTest::mousePress(editor.lamp, Qt::LeftButton);
        QTest::mouseRelease(editor.lamp, Qt::LeftButton);
    } else {
        container.setValues({{EqSwitchPath, load}});
        editor.loadAllPartValues();
    }

    QCOMPARE(editor.lamp->state(), lamp);
    QCOMPARE(states.count(), signalCount);
    QCOMPARE(container.valueText(EqSwitchPath), storedAfter);
    const QList<QByteArray> heard = m_rig.heard();
    QCOMPARE(countOfKind(heard, MsgKind::IPS), sent);
    // Reads must go out exactly when the check is on, for loads as well as clicks and even when
    // the instrument stays silent.
    QCOMPARE(countOfKind(heard, MsgKind::IPR) == 0, !check);
}

QTEST_MAIN(TestLampBinding)
#include "tst_lampbinding.moc"
