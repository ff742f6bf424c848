#include "abstractcommand.h"
#include "boxwatcher.h"
#include "bulkdumpcommand.h"
#include "devicehandler.h"
#include "heardstory.h"
#include "illuminatedswitchbutton.h"
#include "keyboardcommunicator.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "mixereditorwidget.h"
#include "mixerpartunitwidget.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "parametertabactions.h"
#include "psparameterid.h"
#include "psbitplacement.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "vanishnotice.h"
#include "sysexmessage.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using heardstory::categoryOf;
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
// The vanishing counts messages of the Tone tab's timbre category.
constexpr int ToneTabTimbre = -2;

int parameterId(PS::Category category, const char *name)
{
    return PsGetParameterIdByName(category, QLatin1String(name));
}

// The paths of the Mixer's part 1 tone (its name), part 2 level and part 1
// DSP line, the last.
QStringList mixerCheckedPaths()
{
    return {kez::ted::data::makeKey(PS::Patch, parameterId(PS::Patch, "PATCH_SG_PART_TONE_NUM"), {0}, 0),
            kez::ted::data::makeKey(PS::Patch, parameterId(PS::Patch, "PATCH_SG_PART_VOLUME"), {1}, 0),
            kez::ted::data::makeKey(PS::Patch, parameterId(PS::Patch, "PATCH_SG_PART_LINE_SELECT"), {0}, 0)};
}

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
    void reconnectionStartsThePageAfresh();
    void reconnectionReachesNothingBeforeIt_data();
    void reconnectionReachesNothingBeforeIt();

private:
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }
    ParameterEditorWidget *tabNamed(const QString &name) const;
    // Changes a value of the tab's data as the user does: it is sent, and the tab is marked.
    void edit(ParameterEditorWidget *tab, const char *parameter);
    // Runs "<action>" on the Tone tab, or "<tab name>: <action>" on that tab,
    // while the instrument is there: no box may show.
    void prepare(const QString &step);
    // The instrument goes, and a new one connects.
    void replaceInstrument();
    // What the Mixer shows of part 1's tone, part 2's level and part 1's DSP
    // line, by parameter path, and whether part 1's lamp is lit ("lamp").
    QHash<QString, QString> mixerShows() const;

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
    // The window has noticed an instrument that went, and raised no box for
    // it when the case's work was over (one left open would hold up the wait).
    const BoxWatcher boxes(QMessageBox::Ok);
    if (m_rig.loopback->hasVanished())
        QTRY_VERIFY_WITH_TIMEOUT(!m_rig.window->isConnected(), EndBoundMs);
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.value(0).text));
    // A case that failed early may have left a vanishing to come.
    m_rig.replaceVanishedInstrument();
}

ParameterEditorWidget *TestMainWindowVanish::tabNamed(const QString &name) const
{
    return page()->findChild<ParameterEditorWidget *>(name);
}

void TestMainWindowVanish::prepare(const QString &step)
{
    const BoxWatcher untroubled;
    const QString tabName =
        step.contains(QLatin1Char(':')) ? step.section(QLatin1Char(':'), 0, 0) : QStringLiteral("tabTone");
    ParameterEditorWidget *tab = tabNamed(tabName);
    QVERIFY(tab);
    QWidget *shown = page()->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentWidget();
    parametertabs::showTab(page(), tab);
    QVERIFY(parametertabs::act(tab, step.section(QLatin1Char(':'), -1).trimmed()));
    QVERIFY2(untroubled.seen.isEmpty(), qPrintable(untroubled.seen.value(0).text));
    parametertabs::showTab(page(), shown);
}

void TestMainWindowVanish::vanishingInstrumentEndsTheWork_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("before"); // done while the instrument is there (empty: nothing), see prepare()
    QTest::addColumn<bool>("movedAway"); // then part 1 plays another tone, so that a send switches
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("vanishCount"); // the instrument hears this many messages ...
    QTest::addColumn<int>("vanishKind");  // ... of this kind ...
    // ... and category (-1: any; -2: the Tone tab's timbre) after the action
    // began. The data selector
    // may still read a name as a pick begins, writing and reading system
    // parameters: a count of those would not tell where the work was.
    QTest::addColumn<int>("vanishCategory");
    QTest::addColumn<QStringList>("boxSays");
    QTest::addColumn<QStringList>("boxNeverSays");
    QTest::addColumn<bool>("switchHeard"); // the box says the instrument switched: it heard the switch
    QTest::addColumn<bool>("dataHeard");   // it says some data may have reached it: it heard some

    const QString disconnected = QStringLiteral("The instrument was disconnected.");
    const int any = -1;
    const QString mayNotShow = QStringLiteral("The tabs may not show what the instrument holds.");
    QTest::newRow("tone pick, after the switch")
        << "tabTone" << "" << false << "pick pcm user 1" << 1 << int(MsgKind::IPS) << int(PS::Patch)
        << QStringList{"could not be checked", "The instrument may have switched.", disconnected} << QStringList() << true << false;
    QTest::newRow("tone pick, in the DSP tab's read as it follows")
        << "tabTone" << "" << false << "pick pcm user 2" << 1 << int(MsgKind::HBR) << any
        << QStringList{"The instrument was switched to PCM Melody", "Reading DSP of the current tone from the "
                       "instrument failed.", mayNotShow, disconnected}
        << QStringList() << true << false;
    QTest::newRow("tone pick, in the tone's read")
        << "tabTone" << "" << false << "pick pcm user 3" << 2 << int(MsgKind::HBR) << any
        << QStringList{"The instrument was switched to PCM Melody PNO:U:0-3.\nReading PCM Melody PNO:U:0-3 from the "
                       "instrument failed.", mayNotShow, disconnected}
        << QStringList{"Nothing on the instrument was changed."} << true << false;
    QTest::newRow("dsp pick, in its read")
        << "tabDsp" << "pick pcm user 2" << false << "pick - preset 5" << 1 << int(MsgKind::HBR) << any
        << QStringList{"The instrument was switched to DSP P:0-5.\nReading DSP P:0-5 from the instrument failed.",
                       mayNotShow, disconnected}
        << QStringList{"Nothing on the instrument was changed."} << true << false;
    QTest::newRow("receive, in its read")
        << "tabTone" << "pick pcm user 1" << false << "receive" << 1 << int(MsgKind::HBR) << any
        << QStringList{"Reading PCM Melody", "Nothing on the instrument was changed.", disconnected} << QStringList() << false << false;
    QTest::newRow("receive, as it asks where the instrument is")
        << "tabTone" << "pick pcm user 1" << false << "receive" << 1 << int(MsgKind::IPR) << int(PS::Patch)
        << QStringList{"Reading the timbre type of part 1", "Nothing on the instrument was changed.", disconnected}
        << QStringList() << false << false;
    QTest::newRow("send after a switch, before any data")
        << "tabTone" << "pick pcm user 1" << true << "send" << 1 << int(MsgKind::SBS) << any
        << QStringList{"The instrument was switched to PCM Melody PNO:U:0-1.\nWriting PCM Melody PNO:U:0-1 to the "
                       "instrument failed.\nNone of its data reached the instrument.", disconnected}
        << QStringList() << true << false;
    // The instrument's display takes the first two packets.
    QTest::newRow("send, part of the data")
        << "tabTone" << "pick pcm user 1" << false << "send" << 3 << int(MsgKind::HBS) << any
        << QStringList{"Writing PCM Melody", "Part of the data may have reached the instrument.", disconnected}
        << QStringList() << false << true;
    QTest::newRow("performance send, in the part-1 tone's data")
        << "tabPatch" << "tabPatch: pick - user 2" << false << "send" << 1 << int(MsgKind::HBS) << ToneTabTimbre
        << QStringList{"Performance U:0-2 was written to the instrument.", "Part of the data may have reached",
                       disconnected}
        << QStringList{"Nothing on the instrument was changed."} << false << true;
    QTest::newRow("tone send, in the DSP's data")
        << "tabTone" << "pick pcm user 1" << false << "send" << 1 << int(MsgKind::HBS) << int(PS::Dsp)
        << QStringList{"PCM Melody PNO:U:0-1 was written to the instrument.", "DSP", disconnected}
        << QStringList{"Nothing on the instrument was changed."} << false << true;
    QTest::newRow("dsp pick, after its read")
        << "tabDsp" << "pick pcm user 2" << false << "pick - preset 6" << 1 << int(MsgKind::EBS) << any
        << QStringList{"The instrument was switched to DSP", disconnected} << QStringList() << true << false;
    QTest::newRow("performance reset, after the filter is turned off")
        << "tabPatch" << "tabPatch: pick - user 1" << false << "reset" << 1 << int(MsgKind::IPS) << int(PS::Spec)
        << QStringList{"performance filter was turned off for the read and stays off", disconnected}
        << QStringList{"Nothing on the instrument was changed."} << false << false;
    QTest::newRow("performance reset, after the switch")
        << "tabPatch" << "tabPatch: pick - user 1" << false << "reset" << 1
        << int(qztest::LoopbackInstrument::ChannelMessages) << any
        << QStringList{"could not be checked", "performance filter was turned off for the read and stays off",
                       disconnected}
        << QStringList{"Nothing on the instrument was changed."} << false << false;
    QTest::newRow("store, in its read-back")
        << "tabTone" << "pick pcm preset 5" << false << "store 4" << 1 << int(MsgKind::EBS) << any
        << QStringList{"The data was stored in PCM Melody", "Reading it back from the instrument failed", disconnected}
        << QStringList() << false << true;
    // The stored area's switch reached the instrument before its read-back.
    const QString readBackFailed = QStringLiteral("Reading it back from the instrument failed");
    QTest::newRow("store, in its read-back after the switch")
        << "tabTone" << "pick pcm preset 5" << false << "store 4" << 1 << int(MsgKind::HBR) << any
        << QStringList{"The data was stored in PCM Melody PNO:U:0-4.\nThe instrument was switched to PCM Melody "
                       "PNO:U:0-4.\n" + readBackFailed, disconnected}
        << QStringList{"Nothing on the instrument was changed."} << true << true;
    QTest::newRow("performance store, in its read-back after the switch")
        << "tabPatch" << "tabPatch: pick - user 1" << false << "store 3" << 1 << int(MsgKind::HBR) << any
        << QStringList{"The data was stored in Performance U:0-3.\nThe instrument was switched to Performance "
                       "U:0-3.\n" + readBackFailed,
                       readBackFailed + ", so the tab may not show what the area holds.\nThe instrument's "
                       "performance filter was turned off for the read and stays off.", disconnected}
        << QStringList{"Nothing on the instrument was changed."} << false << false;
    // The switch to the stored area reached the instrument, its check did not.
    QTest::newRow("performance store, after the switch")
        << "tabPatch" << "tabPatch: pick - user 1" << false << "store 3" << 1
        << int(qztest::LoopbackInstrument::ChannelMessages) << any
        << QStringList{"The data was stored in Performance U:0-3.\n" + readBackFailed
                           + ", so the tab may not show what the area holds.\nSwitching the instrument to "
                             "Performance U:0-3 could not be checked: reading its current area failed.\nThe "
                             "instrument may have switched.\nThe instrument's performance filter was turned off "
                             "for the read and stays off.",
                       disconnected}
        << QStringList{"Nothing on the instrument was changed."} << false << false;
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
    QFETCH(QStringList, boxNeverSays);
    QFETCH(bool, switchHeard);
    QFETCH(bool, dataHeard);

    ParameterEditorWidget *shown = tabNamed(tab);
    QVERIFY(shown);
    parametertabs::showTab(page(), shown);
    QTRY_VERIFY(shown->isVisible());
    if (!before.isEmpty())
        prepare(before);
    if (vanishCategory == ToneTabTimbre)
        vanishCategory = page()->tabTone()->category();
    if (movedAway)
        m_rig.instrument().setParameter(PS::Patch, PsGetParameterIdByName(PS::Patch, "PATCH_SG_PART_TONE_NUM"), 0, 0);
    QVERIFY(m_rig.loopback->settle(5000));
    m_rig.instrument().clearTranscript();
    const QByteArray shownMelody = m_rig.instrument().currentData(PS::Melody);

    VanishNotice notice(kez::dman::comm::KeyboardCommunicator::instance()->deviceHandler(), m_rig.window.get());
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
    for (const QString &words : boxNeverSays)
        QVERIFY2(!box.contains(words), qPrintable(box + QLatin1Char('\n') + story));
    QCOMPARE(heardWrite(heard, PS::Patch, "PATCH_SG_PART_TONE_NUM")
                 || heardWrite(heard, PS::Patch, "PATCH_SG_DSP_SETUP_NUMBER"),
             switchHeard);
    QCOMPARE(heardData(heard, PS::Melody) || heardData(heard, PS::Tone)
                 || heardData(heard, page()->tabTone()->category()),
             dataHeard);
    // What the box says was stored, is.
    if (action.startsWith(QLatin1String("store ")) && shown == page()->tabTone())
        QCOMPARE(kez::ted::data::decodePsBlob(
                     PS::Melody, m_rig.instrument().area(PS::Melody, PS::Store, action.section(' ', 1).toInt()).data),
                 kez::ted::data::decodePsBlob(PS::Melody, shownMelody));
    QTRY_VERIFY(m_rig.window->windowTitle().contains(kez::dman::gui::MainWindow::disconnectedText));
    QVERIFY(!m_rig.window->isConnected());
    // Nothing went to the ports once the program had noticed them gone.
    QTRY_VERIFY(notice.noticed());
    QCOMPARE(notice.sentSinceNoticed(), 0);
    // One box for the whole work, however many tabs followed it.
    QCOMPARE(boxes.seen.size(), 1);
}

void TestMainWindowVanish::edit(ParameterEditorWidget *tab, const char *parameter)
{
    QVERIFY(parametertabs::editOneStep(tab, QLatin1String(parameter)));
    QVERIFY(m_rig.loopback->settle(5000));
    QVERIFY(tab->isParameterEdited());
}

// A new instrument is a new start: the tabs select nothing and hold nothing
// of the one before, the edits made there stay kept, unsent until their entry
// is chosen again, and nothing the tabs took from the earlier instrument is
// written to the new one.
void TestMainWindowVanish::reconnectionStartsThePageAfresh()
{
    ParameterEditorWidget *tone = page()->tabTone();
    ParameterEditorWidget *dsp = page()->tabDsp();
    prepare(QStringLiteral("pick pcm user 9"));
    edit(tone, "MELODY_EDIT_CUTOFF_FREQ");
    prepare(QStringLiteral("pick pcm user 8"));
    prepare(QStringLiteral("tabDsp: pick - user 4"));
    parametertabs::showTab(page(), dsp);
    edit(dsp, "DSP_DSP_PARAMETER7");
    const QString keptDsp = dsp->dataName();

    replaceInstrument();
    QVERIFY(!QTest::currentTestFailed());
    // The connection reads the new instrument and writes none of the data
    // the tabs held (the window's own system writes of a connection aside).
    const QList<qztest::TranscriptEntry> connecting = m_rig.instrument().transcript();
    const bool wroteOnConnecting = std::any_of(connecting.cbegin(), connecting.cend(), [](const auto &entry) {
        return (entry.kind == MsgKind::IPS || entry.kind == MsgKind::HBS) && categoryOf(entry) != PS::System;
    });
    QVERIFY2(!wroteOnConnecting, qPrintable(describeHeard(connecting)));
    const QByteArray currentDsp = m_rig.instrument().currentData(PS::Dsp);
    const QByteArray storedDsp = m_rig.instrument().area(PS::Dsp, PS::Store, 4).data;

    // Nothing of the earlier instrument is shown as the new one's.
    for (ParameterEditorWidget *tab : {page()->tabPatch(), tone})
        QCOMPARE(tab->dataName(), QStringLiteral("Not Selected"));
    QCOMPARE(tone->category(), PS::Synth);
    for (ParameterEditorWidget *tab : {page()->tabPatch(), tone, dsp}) {
        QVERIFY2(!tab->isParameterEdited(), qPrintable(tab->objectName()));
        QVERIFY2(tab->dataName() != keptDsp || tab != dsp, qPrintable(tab->dataName()));
    }
    QVERIFY(tone->cachedDataNames().contains(QStringLiteral("PNO:U:0-9")));
    QVERIFY(dsp->cachedDataNames().contains(keptDsp));

    // The tone with kept edits is chosen again: its edits go to the new
    // instrument, nothing the DSP tab held does.
    m_rig.instrument().clearTranscript();
    const BoxWatcher boxes;
    parametertabs::showTab(page(), tone);
    QVERIFY(parametertabs::act(tone, QStringLiteral("pick pcm user 9")));
    QVERIFY(m_rig.loopback->settle(5000));
    const QList<qztest::TranscriptEntry> heard = m_rig.instrument().transcript();
    const QString story = describeHeard(heard);
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.value(0).text));
    QVERIFY2(heardData(heard, PS::Melody), qPrintable(story));
    QVERIFY2(!heardWrite(heard, PS::Patch, "PATCH_SG_DSP_SETUP_NUMBER"), qPrintable(story));
    QVERIFY2(!heardData(heard, PS::Dsp), qPrintable(story));
    QCOMPARE(m_rig.instrument().currentData(PS::Dsp), currentDsp);
    QCOMPARE(m_rig.instrument().area(PS::Dsp, PS::Store, 4).data, storedDsp);
    QCOMPARE(tone->dataName(), QStringLiteral("PNO:U:0-9"));
    QVERIFY(tone->isParameterEdited());
    QVERIFY(dsp->dataName() != keptDsp);
    QVERIFY(dsp->cachedDataNames().contains(keptDsp));
}

void TestMainWindowVanish::replaceInstrument()
{
    m_rig.loopback->vanish();
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.window->isConnected(), EndBoundMs);
    m_rig.replaceVanishedInstrument();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_rig.loopback->settle(5000));
}

QHash<QString, QString> TestMainWindowVanish::mixerShows() const
{
    const kez::ted::data::PsDataContainer *mixer = page()->mixerEditor()->psDataContainer();
    QHash<QString, QString> shown;
    for (const QString &key : mixerCheckedPaths())
        shown.insert(key, mixer->valueText(key));
    const auto *lamp = dynamic_cast<const kez::IlluminatedSwitchButton *>(
        page()->mixerEditor()->partUnits().at(0)->partOfPsId(parameterId(PS::Patch, "PATCH_SG_PART_LINE_SELECT")));
    shown.insert(QStringLiteral("lamp"), lamp && lamp->state() ? QStringLiteral("lit") : QStringLiteral("out"));
    return shown;
}

void TestMainWindowVanish::reconnectionReachesNothingBeforeIt_data()
{
    QTest::addColumn<QStringList>("before");       // with the earlier instrument, each as prepare() takes it
    QTest::addColumn<QString>("shown");            // the tab shown as that instrument goes
    QTest::addColumn<bool>("part1LampLit");        // part 1's lamp is lit then (looked at where true)
    QTest::addColumn<bool>("settingsRefused");     // the new one refuses bulk sessions once connected
    QTest::addColumn<QStringList>("after");        // then with the new one, each as prepare() takes it
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("neverWritten"); // parameters of the category the new one never hears written

    const QStringList undoRedo{"undo", "redo"};
    const auto on = [](const char *tab, const QStringList &steps) {
        QStringList named;
        for (const QString &step : steps)
            named.append(QLatin1String(tab) + QLatin1String(": ") + step);
        return named;
    };
    const QStringList partVolume{"PATCH_SG_PART_VOLUME"};
    QTest::newRow("mixer level, the mixer shown")
        << on("tabMixer", {"turn PATCH_SG_PART_VOLUME 1"}) << "tabMixer" << false << false
        << on("tabMixer", undoRedo) << int(PS::Patch) << partVolume;
    QTest::newRow("mixer level, another tab shown")
        << on("tabMixer", {"turn PATCH_SG_PART_VOLUME 1"}) << "tabPatch" << false << false
        << on("tabMixer", undoRedo) << int(PS::Patch) << partVolume;
    QTest::newRow("performance level with nothing selected, another tab shown")
        << on("tabPatch", {"turn PATCH_SG_PART_VOLUME 2"}) << "tabTone" << false << false
        << on("tabPatch", undoRedo) << int(PS::Patch) << partVolume;
    QTest::newRow("setting, another tab shown, not read again")
        << on("tabSpec", {"turn SPEC_TRANSPOSE"}) << "tabPatch" << false << true << on("tabSpec", undoRedo)
        << int(PS::Spec) << QStringList{"SPEC_TRANSPOSE"};
    // A melody with kept edits picked on the new instrument, whose part 1
    // plays a solo synth (as the earlier one's did after a performance).
    const QStringList keptMelody{"pick pcm user 7", "edit MELODY_EDIT_CUTOFF_FREQ"};
    const QStringList partLine{"PATCH_SG_PART_LINE_SELECT"};
    QTest::newRow("kept melody") << keptMelody << "tabTone" << false << false << QStringList{"pick pcm user 7"}
                                 << int(PS::Patch) << partLine;
    QTest::newRow("solo synth performance, then a kept melody")
        << keptMelody + QStringList{"tabPatch: pick - user 3"} << "tabTone" << true << false
        << QStringList{"pick pcm user 7"} << int(PS::Patch) << partLine;
}

// Nothing a tab took from an earlier instrument shows as the new one's, no
// Undo or Redo reaches back before the new one connected, and nothing the
// earlier one held is written to the new one.
void TestMainWindowVanish::reconnectionReachesNothingBeforeIt()
{
    QFETCH(QStringList, before);
    QFETCH(QString, shown);
    QFETCH(bool, part1LampLit);
    QFETCH(bool, settingsRefused);
    QFETCH(QStringList, after);
    QFETCH(int, category);
    QFETCH(QStringList, neverWritten);
    // The next case begins with an instrument of its own (init()).
    const auto nextInstrument = qScopeGuard([this] { m_rig.loopback->vanish(); });

    // The Setting tab holds the instrument's settings, read as it shows.
    parametertabs::showTab(page(), page()->tabSpec());
    QTRY_VERIFY(page()->tabSpec()->holdsData());
    for (const QString &step : before)
        prepare(step);
    QVERIFY(!QTest::currentTestFailed());
    parametertabs::showTab(page(), tabNamed(shown));
    const QHash<QString, QString> earlier = mixerShows();
    QVERIFY(!part1LampLit || earlier.value(QStringLiteral("lamp")) == QLatin1String("lit"));

    replaceInstrument();
    QVERIFY(!QTest::currentTestFailed());
    if (settingsRefused)
        m_rig.instrument().setBulkSessionState(0);
    // The Mixer shows the new instrument's levels, or its starting values
    // (with values the other tabs passed on) and says so; never the earlier
    // one's; and part 1's lamp shows its line.
    const kez::ted::data::PsDataContainer *mixer = page()->mixerEditor()->psDataContainer();
    const PsValueMap held = kez::ted::data::decodePsBlob(PS::Patch, m_rig.instrument().currentData(PS::Patch));
    const QHash<QString, QString> now = mixerShows();
    const bool mixerHolds = page()->tabMixer()->holdsData();
    QCOMPARE(parametertabs::shownNotice(page()->tabMixer()).isEmpty(), mixerHolds);
    for (const QString &key : mixerCheckedPaths()) {
        const QString starting = mixer->reference().value(key, mixer->defaultText(key));
        const QString instruments = mixer->valueToText(PS::Patch, key, int(held.value(key)));
        QVERIFY2(now.value(key) == instruments || (!mixerHolds && now.value(key) == starting),
                 qPrintable(QStringLiteral("%1 shows %2 (earlier %3; starting %4; the instrument's %5)")
                                .arg(key, now.value(key), earlier.value(key), starting, instruments)));
    }
    const QString line = mixerCheckedPaths().last();
    QCOMPARE(now.value(QStringLiteral("lamp")) == QLatin1String("lit"), mixer->value(line) != 0);
    // No step of any tab's Undo or Redo was made before the connection.
    for (ParameterEditorWidget *tab : page()->findChildren<ParameterEditorWidget *>()) {
        for (const char *button : {"undo", "redo"}) {
            const bool enabled = tab->findChild<QToolButton *>(QLatin1String(button))->isEnabled();
            QVERIFY2(!enabled, qPrintable(tab->objectName() + QLatin1Char(' ') + QLatin1String(button)));
        }
    }

    m_rig.instrument().clearTranscript();
    for (const QString &step : after)
        prepare(step);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_rig.loopback->settle(5000));
    const QList<qztest::TranscriptEntry> heard = m_rig.instrument().transcript();
    for (const QString &parameter : neverWritten) {
        QVERIFY2(!heardWrite(heard, PS::Category(category), qPrintable(parameter)),
                 qPrintable(parameter + QLatin1String(": ") + describeHeard(heard)));
    }
}

QTEST_MAIN(TestMainWindowVanish)
#include "tst_mainwindowvanish.moc"
