#include "abstractcommand.h"
#include "boxwatcher.h"
#include "bulkdumpcommand.h"
#include "devicehandler.h"
#include "heardstory.h"
#include "keyboardcommunicator.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "parametertabactions.h"
#include "psparameterid.h"
#include "psblobtransfer.h"
#include "pstypes.h"
#include "sentlog.h"
#include "sysexmessage.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>

using heardstory::describeHeard;
using heardstory::heardData;
using heardstory::heardWrite;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
namespace PS = kez::dman::sysex::PS;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

// Far beyond the time the work takes once it notices the instrument gone,
// far below what its reply time-outs and retries would take: the reply
// time-outs stay the program's own.
constexpr int EndBoundMs = 10000;

} // namespace

// The instrument goes away in the middle of the parameter-edit page's work
// (its ports close, as an unplugged instrument's do) while the window's
// thread waits on it: the work ends at once, its box says what reached the
// instrument, nothing more is sent, and a new instrument connects.
class TestMainWindowVanish : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void vanishingInstrumentEndsTheWork_data();
    void vanishingInstrumentEndsTheWork();

private:
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }
    ParameterEditorWidget *tabNamed(const QString &name) const;

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowVanish::initTestCase()
{
    m_rig.withParameterEditor = true;
    QVERIFY(m_rig.start());
    // The program's own reply time-outs: the work must not wait them out.
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(
        kez::dman::comm::AbstractCommand::DefaultParameterReplyTimeout);
    kez::dman::comm::BulkDumpCommand::setDefaultReplyTimeout(kez::dman::comm::BulkDumpCommand::DefaultReplyTimeout);
    m_rig.buildForVanishing();
}

void TestMainWindowVanish::cleanupTestCase()
{
    m_rig.stop();
}

// Each case begins with an instrument that answers, connected to the window;
// after a case whose instrument vanished, a new one arrives.
void TestMainWindowVanish::init()
{
    // A case that failed early may have left a vanishing to come.
    m_rig.replaceVanishedInstrument();
}

ParameterEditorWidget *TestMainWindowVanish::tabNamed(const QString &name) const
{
    return page()->findChild<ParameterEditorWidget *>(name);
}

void TestMainWindowVanish::vanishingInstrumentEndsTheWork_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("before"); // done on the Tone tab while the instrument is there (empty: nothing)
    QTest::addColumn<bool>("movedAway"); // then part 1 plays another tone, so that a send switches
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("vanishCount"); // the instrument hears this many messages ...
    QTest::addColumn<int>("vanishKind");  // ... of this kind ...
    // ... and category (-1: any) after the action began. The data selector
    // may still read a name as a pick begins, writing and reading system
    // parameters: a count of those would not tell where the work was.
    QTest::addColumn<int>("vanishCategory");
    QTest::addColumn<QStringList>("boxSays");
    QTest::addColumn<bool>("switchHeard"); // the box says the instrument switched: it heard the switch
    QTest::addColumn<bool>("dataHeard");   // it says some data may have reached it: it heard some

    const QString disconnected = QStringLiteral("The instrument was disconnected.");
    const int any = -1;
    const QString switchedThenRead = QStringLiteral("The instrument was switched to it; its data was not changed.");
    QTest::newRow("tone pick, after the switch")
        << "tabTone" << "" << false << "pick pcm user 1" << 1 << int(MsgKind::IPS) << int(PS::Patch)
        << QStringList{"could not be checked", "The instrument may have switched.", disconnected} << true << false;
    QTest::newRow("tone pick, in the DSP tab's read as it follows")
        << "tabTone" << "" << false << "pick pcm user 2" << 1 << int(MsgKind::HBR) << any
        << QStringList{"The instrument was switched to PCM Melody", "Reading DSP of the current tone from the "
                       "instrument failed.", "The tabs may not show what the instrument holds.", disconnected}
        << true << false;
    QTest::newRow("tone pick, in the tone's read")
        << "tabTone" << "" << false << "pick pcm user 3" << 2 << int(MsgKind::HBR) << any
        << QStringList{"Reading PCM Melody", switchedThenRead, disconnected} << true << false;
    QTest::newRow("dsp pick, in its read")
        << "tabDsp" << "pick pcm user 2" << false << "pick - preset 5" << 1 << int(MsgKind::HBR) << any
        << QStringList{"Reading DSP", switchedThenRead, disconnected} << true << false;
    QTest::newRow("receive, in its read")
        << "tabTone" << "pick pcm user 1" << false << "receive" << 1 << int(MsgKind::HBR) << any
        << QStringList{"Reading PCM Melody", "Nothing on the instrument was changed.", disconnected} << false << false;
    QTest::newRow("receive, as it asks where the instrument is")
        << "tabTone" << "pick pcm user 1" << false << "receive" << 1 << int(MsgKind::IPR) << int(PS::Patch)
        << QStringList{"Reading the timbre type of part 1", "Nothing on the instrument was changed.", disconnected}
        << false << false;
    QTest::newRow("send after a switch, before any data")
        << "tabTone" << "pick pcm user 1" << true << "send" << 1 << int(MsgKind::SBS) << any
        << QStringList{"The instrument was switched to PCM Melody", "then writing its data failed",
                       "None of the data reached the instrument.", disconnected}
        << true << false;
    // The instrument's display takes the first two packets.
    QTest::newRow("send, part of the data")
        << "tabTone" << "pick pcm user 1" << false << "send" << 3 << int(MsgKind::HBS) << any
        << QStringList{"Writing PCM Melody", "Part of the data may have reached the instrument.", disconnected}
        << false << true;
    QTest::newRow("store, in its read-back")
        << "tabTone" << "pick pcm preset 5" << false << "store 4" << 1 << int(MsgKind::EBS) << any
        << QStringList{"The data was stored in PCM Melody", "Reading it back from the instrument failed", disconnected}
        << false << true;
}

void TestMainWindowVanish::vanishingInstrumentEndsTheWork()
{
    QFETCH(QString, tab);
    QFETCH(QString, before);
    QFETCH(bool, movedAway);
    QFETCH(QString, action);
    QFETCH(int, vanishCount);
    QFETCH(int, vanishKind);
    QFETCH(int, vanishCategory);
    QFETCH(QStringList, boxSays);
    QFETCH(bool, switchHeard);
    QFETCH(bool, dataHeard);

    ParameterEditorWidget *shown = tabNamed(tab);
    QVERIFY(shown);
    parametertabs::showTab(page(), shown);
    QTRY_VERIFY(shown->isVisible());
    if (!before.isEmpty()) {
        const BoxWatcher untroubled;
        parametertabs::showTab(page(), page()->tabTone());
        QVERIFY(parametertabs::act(page()->tabTone(), before));
        QVERIFY(untroubled.seen.isEmpty());
        parametertabs::showTab(page(), shown);
    }
    if (movedAway)
        m_rig.instrument().setParameter(PS::Patch, PsGetParameterIdByName(PS::Patch, "PATCH_SG_PART_TONE_NUM"), 0, 0);
    QVERIFY(m_rig.loopback->settle(5000));
    m_rig.instrument().clearTranscript();
    const QByteArray shownMelody = m_rig.instrument().currentData(PS::Melody);

    kez::dman::midi::DeviceHandler *handler = kez::dman::comm::KeyboardCommunicator::instance()->deviceHandler();
    qztest::SentLog sent(handler);
    // The program notices the ports gone through its watcher, or through the
    // window's own look at the port lists, whichever comes first.
    std::atomic<int> sentWhenNoticed{-1};
    const auto noticed = [&] {
        int unset = -1;
        sentWhenNoticed.compare_exchange_strong(unset, int(sent.messages().size()));
    };
    QObject noticing;
    connect(handler, &kez::dman::midi::DeviceHandler::portsVanished, &noticing, noticed, Qt::DirectConnection);
    connect(m_rig.window.get(), &kez::dman::gui::MainWindow::midiDeviceConnectionFailed, &noticing, noticed);
    BoxWatcher boxes;
    m_rig.loopback->vanishAfter(vanishCount, vanishKind, vanishCategory);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(parametertabs::act(shown, action));
    const qint64 workMs = clock.elapsed();
    const QList<qztest::TranscriptEntry> heard = m_rig.instrument().transcript();
    const QString story = QStringLiteral("%1 ms; the instrument heard (kind:category/parameter) %2")
                              .arg(workMs)
                              .arg(describeHeard(heard));

    QVERIFY2(m_rig.loopback->hasVanished(), qPrintable(QStringLiteral("still there after the work: ") + story));
    QVERIFY2(workMs < EndBoundMs, qPrintable(story));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 1, 5000);
    const QString box = boxes.seen.first().text;
    for (const QString &words : boxSays)
        QVERIFY2(box.contains(words), qPrintable(box + QLatin1Char('\n') + story));
    QCOMPARE(heardWrite(heard, PS::Patch, "PATCH_SG_PART_TONE_NUM")
                 || heardWrite(heard, PS::Patch, "PATCH_SG_DSP_SETUP_NUMBER"),
             switchHeard);
    QCOMPARE(heardData(heard, PS::Melody) || heardData(heard, PS::Tone), dataHeard);
    // What the box says was stored, is.
    if (action.startsWith(QLatin1String("store ")))
        QCOMPARE(kez::ted::data::decodePsBlob(
                     PS::Melody, m_rig.instrument().area(PS::Melody, PS::Store, action.section(' ', 1).toInt()).data),
                 kez::ted::data::decodePsBlob(PS::Melody, shownMelody));
    QTRY_VERIFY(m_rig.window->windowTitle().contains(kez::dman::gui::MainWindow::disconnectedText));
    QVERIFY(!m_rig.window->isConnected());
    // Nothing went to the ports once the program had noticed them gone.
    QTRY_VERIFY(sentWhenNoticed >= 0);
    QCOMPARE(int(sent.messages().size()), int(sentWhenNoticed));
}

QTEST_MAIN(TestMainWindowVanish)
#include "tst_mainwindowvanish.moc"
