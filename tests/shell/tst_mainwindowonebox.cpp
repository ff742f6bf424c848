#include "boxwatcher.h"
#include "bulkdumpcommand.h"
#include "datacategory.h"
#include "editorwidgetbase.h"
#include "heardstory.h"
#include "individualparametercommand.h"
#include "keyboardcommunicatorted.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "parametertabactions.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "fileresult.h"
#include "qzfile.h"
#include "requestedmessages.h"
#include "sysexmessage.h"
#include "systemparametercommand.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <tuple>

using heardstory::describeHeard;
using heardstory::heardCount;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
namespace PS = kez::dman::sysex::PS;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

// A bulk reply time-out for the cases whose packets are lost: a failed
// transfer waits it out with its retries, so it is short, yet far above what
// a packet's answer takes on a busy machine.
constexpr int OneBoxLostPacketReplyTimeoutMs = 1000;
// Far above what the work takes, retries of a lost packet included.
constexpr int OneBoxWorkEndsMs = 30000;

// Part 1's line select (its DSP lamp), in a performance.
constexpr int kOneBoxPartLineSelectId = 114;
// The instrument's performance filter, a setting.
constexpr int kOneBoxPerformanceFilterId = 1;
// Whether the instrument takes program changes, a setting a performance
// switch reads to choose its messages.
constexpr int kOneBoxProgramChangeEnableId = 64;

// A tone's timbre type (its kind).
constexpr int kOneBoxTimbreTypeId = 6;
// The timbre type of a solo synth.
constexpr uint kOneBoxSoloSynthTimbreType = 5;

// Every area the instrument holds, with its data and name: what a store
// would change.
using OneBoxHeldAreas = QList<std::tuple<int, int, int, QByteArray, QString>>;
OneBoxHeldAreas oneBoxHeldAreas(const qztest::VirtualInstrument &instrument)
{
    OneBoxHeldAreas held;
    for (const auto &[category, memoryType, number] : instrument.areaKeys()) {
        // The current data (memory type 0) follows every switch; the areas are what a store writes.
        if (memoryType == PS::User)
            continue;
        const qztest::InstrumentArea area = instrument.area(category, memoryType, number);
        held.append({category, memoryType, number, area.data, area.name});
    }
    return held;
}

} // namespace

// Each piece of the parameter-edit page's work that fails ends with one box,
// which tells what reached the instrument and what did not: the first
// failure stops the work, and the tabs that follow it neither write on nor
// show boxes of their own.
class TestMainWindowOneBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void failedTransferGivesOneBox_data();
    void failedTransferGivesOneBox();
    void refusedKeptEditPickGivesOneBox();
    void unansweredLastReadOfAPickGivesOneBox();
    void unansweredReadBackOfAStoreStillSetsTheFilterBack();
    void storeOnAnInstrumentThatStoppedClaimsNoFilterSetBack();
    void replyLostOnceGivesNoBox_data();
    void replyLostOnceGivesNoBox();
    void oneLostReplyAfterASilenceGivesNoBox_data();
    void oneLostReplyAfterASilenceGivesNoBox();
    void hungInstrumentGivesOneBoxNamingItsRequest_data();
    void hungInstrumentGivesOneBoxNamingItsRequest();
    void performanceTheInstrumentDidNotSwitchToIsToldFirst();
    void switchThatNeverLeftIsNotClaimed();
    void dspRefusalAdviceLeadsSomewhere_data();
    void dspRefusalAdviceLeadsSomewhere();

private:
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }
    ParameterEditorWidget *tabNamed(const QString &name) const;
    // Makes the tab the page's current one.
    void showTab(ParameterEditorWidget *tab);
    // Runs each step on the tab ("<action>" as parametertabs::act takes it,
    // with "%file" in a step naming the case's data file) with no box shown;
    // then the instrument has heard it all.
    void runUntroubled(ParameterEditorWidget *tab, const QStringList &steps);
    // Runs each step as runUntroubled() does, "<tab name>: <action>" on that
    // tab, shown, and "<action>" on `tab`, which is shown afterwards.
    void prepareTabs(ParameterEditorWidget *tab, const QStringList &steps);
    // The text of the single box of the work once everything has settled,
    // checked against what was requested; empty when the check failed.
    // `story` tells what the instrument heard.
    QString onlyBox(const BoxWatcher &boxes, const RequestedMessages &requested, int id, const QString &story);
    // Runs `action` on the tab, shown, against an instrument with `faults`
    // that keeps its ports: the communication error box of the work, as
    // onlyBox() checks it; `heard` gets what the instrument heard.
    QString onlyBoxOf(ParameterEditorWidget *tab, const qztest::InstrumentFaults &faults, const QString &action,
                      QList<qztest::TranscriptEntry> *heard);
    // What the instrument heard, told for a failed check.
    static QString storyOf(const QList<qztest::TranscriptEntry> &heard);
    // Runs `action` on the tab, shown, against an instrument with `faults`:
    // no box may show, and the work goes on to its end, which moves data of
    // the category `moved` (received, or sent).
    void runPastFaults(ParameterEditorWidget *tab, const qztest::InstrumentFaults &faults, const QString &action,
                       int moved);
    // The data file the case saves and opens.
    QString dataFile() const { return QDir(m_rig.data->path()).filePath(QStringLiteral("onebox.ZTN")); }

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowOneBox::initTestCase()
{
    m_rig.withParameterEditor = true;
    QVERIFY(m_rig.start());
    m_rig.buildForVanishing();
}

void TestMainWindowOneBox::cleanupTestCase()
{
    m_rig.stop();
}

// Each case begins with an instrument that answers, connected to the window,
// and the Tone tab shown; after a case whose instrument vanished, a new one
// arrives.
void TestMainWindowOneBox::init()
{
    m_rig.replaceVanishedInstrument();
    showTab(page()->tabTone());
}

void TestMainWindowOneBox::cleanup()
{
    kez::dman::comm::BulkDumpCommand::setDefaultReplyTimeout(kez::dman::comm::BulkDumpCommand::DefaultReplyTimeout);
    QFile::remove(dataFile());
    if (m_rig.loopback->hasVanished())
        return;
    m_rig.instrument().setFaults({});
    QVERIFY(m_rig.loopback->settle(5000));
}

ParameterEditorWidget *TestMainWindowOneBox::tabNamed(const QString &name) const
{
    return page()->findChild<ParameterEditorWidget *>(name);
}

void TestMainWindowOneBox::showTab(ParameterEditorWidget *tab)
{
    parametertabs::showTab(page(), tab);
    QTRY_VERIFY(tab->isVisible());
}

void TestMainWindowOneBox::runUntroubled(ParameterEditorWidget *tab, const QStringList &steps)
{
    const BoxWatcher untroubled;
    for (QString step : steps) {
        step.replace(QLatin1String("%file"), dataFile());
        QVERIFY2(parametertabs::act(tab, step), qPrintable(step));
        QVERIFY(m_rig.loopback->settle(5000));
        const QString shown = untroubled.seen.isEmpty() ? QString() : untroubled.seen.first().text;
        QVERIFY2(shown.isEmpty(), qPrintable(step + QLatin1String(": ") + shown));
    }
}

void TestMainWindowOneBox::prepareTabs(ParameterEditorWidget *tab, const QStringList &steps)
{
    for (const QString &step : steps) {
        const bool elsewhere = step.contains(QLatin1Char(':'));
        ParameterEditorWidget *on = elsewhere ? tabNamed(step.section(QLatin1Char(':'), 0, 0)) : tab;
        QVERIFY2(on, qPrintable(step));
        showTab(on);
        runUntroubled(on, {step.section(QLatin1Char(':'), -1).trimmed()});
        if (QTest::currentTestFailed())
            return;
    }
    showTab(tab);
}

QString TestMainWindowOneBox::onlyBox(const BoxWatcher &boxes, const RequestedMessages &requested, int id,
                                     const QString &story)
{
    if (!QTest::qWaitFor([&] { return !boxes.seen.isEmpty(); }, OneBoxWorkEndsMs)) {
        QTest::qFail(qPrintable(QStringLiteral("no box; ") + story), __FILE__, __LINE__);
        return QString();
    }
    // Whatever the work left to come has reached the instrument and the window.
    if (!m_rig.loopback->hasVanished() && !m_rig.loopback->settle(5000)) {
        QTest::qFail("the instrument did not settle", __FILE__, __LINE__);
        return QString();
    }
    const bool closed = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
    QCoreApplication::processEvents();
    QStringList texts;
    for (const BoxWatcher::Seen &seen : boxes.seen)
        texts.append(seen.text);
    const QString shown = texts.join(QLatin1String("\n--- next box ---\n"));
    if (boxes.seen.size() != 1 || !closed) {
        QTest::qFail(qPrintable(shown + QLatin1Char('\n') + story), __FILE__, __LINE__);
        return QString();
    }
    // A second box asked for while the first is open is dropped by the
    // message dialog: the work asks for one.
    QStringList asked;
    for (int i = 0; i < requested.ids.size(); ++i)
        asked.append(QStringLiteral("#%1: %2").arg(requested.ids.at(i)).arg(requested.details.at(i).toString()));
    if (requested.ids != QList<int>{id}) {
        QTest::qFail(qPrintable(QStringLiteral("asked for ") + asked.join(QLatin1Char('\n')) + QLatin1Char('\n') + story),
                     __FILE__, __LINE__);
        return QString();
    }
    return boxes.seen.first().text;
}

QString TestMainWindowOneBox::onlyBoxOf(ParameterEditorWidget *tab, const qztest::InstrumentFaults &faults,
                                       const QString &action, QList<qztest::TranscriptEntry> *heard)
{
    m_rig.instrument().clearTranscript();
    BoxWatcher boxes;
    RequestedMessages requested;
    m_rig.instrument().setFaults(faults);
    if (!parametertabs::act(tab, action) || !m_rig.loopback->settle(5000)) {
        QTest::qFail(qPrintable(action), __FILE__, __LINE__);
        return QString();
    }
    *heard = m_rig.instrument().transcript();
    return onlyBox(boxes, requested, kez::dman::gui::MessageId::CommunicationError, storyOf(*heard));
}

QString TestMainWindowOneBox::storyOf(const QList<qztest::TranscriptEntry> &heard)
{
    return QStringLiteral("the instrument heard (kind:category/parameter) ") + describeHeard(heard);
}

void TestMainWindowOneBox::failedTransferGivesOneBox_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("before"); // steps on the tab while the instrument is well
    QTest::addColumn<qztest::InstrumentFaults>("faults");
    QTest::addColumn<QList<int>>("vanish"); // vanishAfter's count, kind and category; empty: it stays
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("boxSays");
    QTest::addColumn<QStringList>("boxNeverSays");
    // The categories whose data the instrument heard whole (their data end),
    // and those of which it heard no data, data end nor session end.
    QTest::addColumn<QList<int>>("heardWhole");
    QTest::addColumn<QList<int>>("heardNothingOf");
    // The bulk sessions it heard end (a failed item is tried again within
    // its session); -1: not counted.
    QTest::addColumn<int>("sessions");

    const QString nothingChanged = QStringLiteral("Nothing on the instrument was changed.");
    const QString disconnected = QStringLiteral("The instrument was disconnected.");

    // The part-1 tone's first packet is lost every time: the performance
    // reached the instrument whole, the tone did not, and the DSP tab,
    // which would follow, writes nothing.
    qztest::InstrumentFaults toneLost;
    toneLost.packetFault = {qztest::PacketFault::LosePacket, PS::Tone, 0, 0, -1};
    QTest::newRow("performance send, the tone's packet lost")
        << "tabPatch" << QStringList{"pick - user 2"} << toneLost << QList<int>() << "send"
        << QStringList{"Performance U:0-2 was written to the instrument.",
                       "Writing Solo Synth SOL:P:0-0 to the instrument failed."}
        << QStringList{nothingChanged, "DSP"} << QList<int>{PS::Patch} << QList<int>{PS::Dsp} << 2;

    // Every packet is lost: the tone's transfer fails, and the DSP tab
    // tries none after it.
    qztest::InstrumentFaults allLost;
    allLost.ignorePackets = true;
    const QStringList toneFailed{"Writing PCM Melody PNO:U:0-1 to the instrument failed."};
    QTest::newRow("tone send, every packet lost")
        << "tabTone" << QStringList{"pick pcm user 1"} << allLost << QList<int>() << "send" << toneFailed
        << QStringList{"DSP"} << QList<int>() << QList<int>{PS::Dsp} << 1;
    QTest::newRow("tone file opened, every packet lost")
        << "tabTone" << QStringList{"pick pcm user 1", "save %file"} << allLost << QList<int>() << "open %file"
        << toneFailed << QStringList{"DSP"} << QList<int>() << QList<int>{PS::Dsp} << 1;

    // The ports close in the DSP tab's part of an opened tone file: the tone
    // reached the instrument, the DSP did not.
    QTest::newRow("tone file opened, gone in the DSP's data")
        << "tabTone" << QStringList{"pick pcm user 1", "save %file"} << qztest::InstrumentFaults()
        << QList<int>{1, MsgKind::HBS, PS::Dsp} << "open %file"
        << QStringList{"PCM Melody PNO:U:0-1 was written to the instrument.",
                       "Writing DSP of the current tone to the instrument failed.", disconnected}
        << QStringList{nothingChanged} << QList<int>{PS::Melody, PS::Tone} << QList<int>() << -1;

    // A drawbar organ's page sends its drawbars as controller messages
    // before its bulk data: the ports close after the first of them.
    QTest::newRow("drawbar send, gone after its first controllers")
        << "tabTone" << QStringList{"pick drawbarOrgan preset 6"} << qztest::InstrumentFaults()
        << QList<int>{2, qztest::LoopbackInstrument::ChannelMessages, -1} << "send"
        << QStringList{"Part of the data may have reached the instrument.", disconnected}
        << QStringList{nothingChanged, "None of its data reached the instrument."} << QList<int>() << QList<int>()
        << -1;

    // A saved file's read-back is cut: the tone and its DSP had reached the
    // instrument, and no file is written.
    QTest::newRow("tone file saved, gone in its read-back")
        << "tabTone" << QStringList{"pick pcm user 1"} << qztest::InstrumentFaults()
        << QList<int>{1, MsgKind::HBR, -1} << "save %file"
        << QStringList{"PCM Melody PNO:U:0-1 was written to the instrument.\n"
                       "DSP of the current tone was written to the instrument.\n"
                       "Reading PCM Melody PNO:U:0-1 back from the instrument failed.\n"
                       "No file was written.",
                       disconnected}
        << QStringList{nothingChanged} << QList<int>{PS::Dsp} << QList<int>() << -1;
}

// A send or an opened file whose transfer fails ends at that failure with
// one box: it names what reached the instrument and what failed, and no tab
// writes after it.
void TestMainWindowOneBox::failedTransferGivesOneBox()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, before);
    QFETCH(qztest::InstrumentFaults, faults);
    QFETCH(QList<int>, vanish);
    QFETCH(QString, action);
    QFETCH(QStringList, boxSays);
    QFETCH(QStringList, boxNeverSays);
    QFETCH(QList<int>, heardWhole);
    QFETCH(QList<int>, heardNothingOf);
    QFETCH(int, sessions);

    ParameterEditorWidget *shown = tabNamed(tab);
    QVERIFY(shown);
    showTab(shown);
    runUntroubled(shown, before);
    QVERIFY(!QTest::currentTestFailed());
    m_rig.instrument().clearTranscript();

    BoxWatcher boxes;
    RequestedMessages requested;
    kez::dman::comm::BulkDumpCommand::setDefaultReplyTimeout(OneBoxLostPacketReplyTimeoutMs);
    m_rig.instrument().setFaults(faults);
    if (!vanish.isEmpty())
        m_rig.loopback->vanishAfter(vanish.at(0), vanish.at(1), vanish.at(2));
    QVERIFY(parametertabs::act(shown, QString(action).replace(QLatin1String("%file"), dataFile())));
    if (!vanish.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.loopback->hasVanished(), OneBoxWorkEndsMs);
    else
        QVERIFY(m_rig.loopback->settle(5000));
    const QList<qztest::TranscriptEntry> heard = m_rig.instrument().transcript();
    const QString story = storyOf(heard);
    const QString box = onlyBox(boxes, requested, kez::dman::gui::MessageId::CommunicationError, story);
    if (box.isEmpty())
        return;
    for (const QString &words : boxSays)
        QVERIFY2(box.contains(words), qPrintable(QStringLiteral("missing \"%1\" in:\n%2\n%3").arg(words, box, story)));
    for (const QString &words : boxNeverSays)
        QVERIFY2(!box.contains(words), qPrintable(QStringLiteral("\"%1\" in:\n%2\n%3").arg(words, box, story)));
    for (const int category : heardWhole)
        QVERIFY2(heardCount(heard, MsgKind::ESS, category) > 0, qPrintable(QString::number(category) + ": " + story));
    for (const int category : heardNothingOf) {
        QVERIFY2(heardCount(heard, MsgKind::HBS, category) + heardCount(heard, MsgKind::ESS, category)
                         + heardCount(heard, MsgKind::EBS, category)
                     == 0,
                 qPrintable(QString::number(category) + ": " + story));
    }
    if (sessions >= 0)
        QVERIFY2(heardCount(heard, MsgKind::EBS) == sessions, qPrintable(story));
    // The controller messages the box says may have reached it, did.
    if (!vanish.isEmpty() && vanish.at(1) == qztest::LoopbackInstrument::ChannelMessages)
        QVERIFY2(heardCount(heard, -1) >= vanish.at(0), qPrintable(story));
    // What the box says reached the instrument, did: the performance is
    // the instrument's now.
    if (heardWhole.contains(PS::Patch))
        QCOMPARE(kez::ted::data::decodePsBlob(PS::Patch, m_rig.instrument().currentData(PS::Patch)),
                 kez::ted::data::decodePsBlob(PS::Patch, kez::ted::data::encodePsDataContainer(
                                                            *shown->editorOfCategory(PS::Patch)->psDataContainer())));
    if (box.contains(QLatin1String("No file was written.")))
        QVERIFY(!QFile::exists(dataFile()));
    if (!vanish.isEmpty())
        QTRY_VERIFY(!m_rig.window->isConnected());
}

// A pick of a tone whose kept edit the instrument refuses to take: one box
// says that writing the tone failed; none says that the instrument stopped
// answering or that the tone was read.
void TestMainWindowOneBox::refusedKeptEditPickGivesOneBox()
{
    ParameterEditorWidget *tone = page()->tabTone();
    showTab(tone);
    runUntroubled(tone, {QStringLiteral("pick pcm preset 2"), QStringLiteral("edit MELODY_VOLUME")});
    QVERIFY(!QTest::currentTestFailed());
    auto *select = tone->findChild<QToolButton *>(QStringLiteral("dataSelect"));
    QVERIFY2(select->text().startsWith(QLatin1Char('!')), qPrintable(select->text()));
    runUntroubled(tone, {QStringLiteral("pick pcm preset 3")});
    QVERIFY(!QTest::currentTestFailed());
    qztest::InstrumentFaults refusing;
    refusing.rjcOnKind = MsgKind::SBS;
    QList<qztest::TranscriptEntry> heard;
    const QString box = onlyBoxOf(tone, refusing, QStringLiteral("pick pcm preset 2"), &heard);
    if (box.isEmpty())
        return;
    const QString story = storyOf(heard);
    QVERIFY2(box.startsWith(QLatin1String("Communication Error\nThe instrument was switched to PCM Melody PNO:P:0-2.\n"
                                          "Writing PCM Melody PNO:P:0-2 to the instrument failed.\n"
                                          "None of its data reached the instrument.")),
             qPrintable(box + QLatin1Char('\n') + story));
    for (const char *words : {"stopped answering", "was read from the instrument"})
        QVERIFY2(!box.contains(QLatin1String(words)), qPrintable(box + QLatin1Char('\n') + story));
    // The refused session was the instrument's to refuse: it heard it.
    QVERIFY2(heardCount(heard, MsgKind::SBS) == 1, qPrintable(story));
}

// A pick's last request, the check of part 1's lit DSP lamp, goes
// unanswered while the ports stay: the work tells it in one box, as it does
// when the instrument is unplugged, after the switch that reached it, and
// names the request the instrument did not answer.
void TestMainWindowOneBox::unansweredLastReadOfAPickGivesOneBox()
{
    ParameterEditorWidget *performance = page()->tabPatch();
    showTab(performance);
    // Read afresh: a tone an earlier case chose for its part 1 is an edit
    // of it, which the reset drops.
    runUntroubled(performance, {QStringLiteral("pick - user 2"), QStringLiteral("reset")});
    ParameterEditorWidget *tone = page()->tabTone();
    showTab(tone);
    QVERIFY(!QTest::currentTestFailed());
    qztest::InstrumentFaults lampUnanswered;
    lampUnanswered.silentKeys.insert({PS::Patch, kOneBoxPartLineSelectId});
    QList<qztest::TranscriptEntry> heard;
    const QString box = onlyBoxOf(tone, lampUnanswered, QStringLiteral("pick pcm user 1"), &heard);
    if (box.isEmpty())
        return;
    const QString story = storyOf(heard);
    QVERIFY2(box.startsWith(QLatin1String("Communication Error\nThe instrument was switched to PCM Melody PNO:U:0-1.\n")),
             qPrintable(box + QLatin1Char('\n') + story));
    QVERIFY2(box.contains(QLatin1String("The instrument stopped answering: it did not answer when asked for the line "
                                        "select of a part.")),
             qPrintable(box + QLatin1Char('\n') + story));
}

// A performance stored, whose read-back the instrument leaves unanswered
// while its ports stay: the reset puts the performance filter it turned off
// for the read back, and one box tells the store, the switch, the failed
// read-back and the filter, in that order.
void TestMainWindowOneBox::unansweredReadBackOfAStoreStillSetsTheFilterBack()
{
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    constexpr quint32 filter = 2;
    instrument.setParameter(PS::Spec, kOneBoxPerformanceFilterId, 0, filter);
    ParameterEditorWidget *performance = page()->tabPatch();
    showTab(performance);
    runUntroubled(performance, {QStringLiteral("pick - user 1")});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(instrument.parameter(PS::Spec, kOneBoxPerformanceFilterId), filter);

    kez::dman::comm::BulkDumpCommand::setDefaultReplyTimeout(OneBoxLostPacketReplyTimeoutMs);
    qztest::InstrumentFaults readBackUnanswered;
    readBackUnanswered.silentKinds.insert(MsgKind::HBR);
    QList<qztest::TranscriptEntry> heard;
    const QString box = onlyBoxOf(performance, readBackUnanswered, QStringLiteral("store 3"), &heard);
    if (box.isEmpty())
        return;
    // The program cannot tell an instrument that missed the read-back from
    // one that stopped: it says what it sent, not that it took effect.
    QCOMPARE(box, QStringLiteral("Communication Error\n"
                                 "The data was stored in Performance U:0-3.\n"
                                 "The instrument was switched to Performance U:0-3.\n"
                                 "Reading it back from the instrument failed, so the tab may not show what the area "
                                 "holds.\n"
                                 "The instrument's performance filter was turned off for the read. The write that "
                                 "sets it back was sent, but the instrument was not answering: the filter may still "
                                 "be off."));
    QCOMPARE(instrument.parameter(PS::Spec, kOneBoxPerformanceFilterId), filter);
}

// A performance stored, after which the instrument stops answering (its
// ports kept) right when it has told its performance filter: the box says
// the write that sets the filter back went out, never that the filter is
// back, and the instrument heard that write last.
void TestMainWindowOneBox::storeOnAnInstrumentThatStoppedClaimsNoFilterSetBack()
{
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    constexpr quint32 filter = 2;
    instrument.setParameter(PS::Spec, kOneBoxPerformanceFilterId, 0, filter);
    ParameterEditorWidget *performance = page()->tabPatch();
    prepareTabs(performance, {QStringLiteral("pick - user 1")});
    QVERIFY(!QTest::currentTestFailed());

    qztest::InstrumentFaults stopsAfterFilter;
    stopsAfterFilter.silenceAfterAnswers.insert({PS::Spec, kOneBoxPerformanceFilterId}, 1);
    QList<qztest::TranscriptEntry> heard;
    const QString box = onlyBoxOf(performance, stopsAfterFilter, QStringLiteral("store 3"), &heard);
    if (box.isEmpty())
        return;
    const QString story = storyOf(heard);
    QVERIFY2(box.startsWith(QLatin1String("Communication Error\nThe data was stored in Performance U:0-3.\n")),
             qPrintable(box + QLatin1Char('\n') + story));
    QVERIFY2(box.endsWith(QLatin1String("The instrument's performance filter was turned off for the read. The write "
                                        "that sets it back was sent, but the instrument was not answering: the "
                                        "filter may still be off.")),
             qPrintable(box + QLatin1Char('\n') + story));
    QVERIFY2(!box.contains(QLatin1String("set back.")), qPrintable(box));
    QVERIFY2(heardstory::lastWriteIs(heard, PS::Spec, kOneBoxPerformanceFilterId), qPrintable(story));
}

void TestMainWindowOneBox::replyLostOnceGivesNoBox_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("before"); // see prepareTabs()
    QTest::addColumn<int>("lostId");         // the parameter one of whose reads loses its reply
    QTest::addColumn<int>("answered");       // its reads answered before that one
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("moved"); // the category whose data goes over at the action's end; -1: none

    const auto performance = [](const char *name) { return PsGetParameterIdByName(PS::Patch, name); };
    const int partTone = performance("PATCH_SG_PART_TONE_NUM");
    const int bulkSessions = kez::dman::comm::SystemParameterCommand::BulkSessionEnabled;
    QTest::newRow("tone send, whether the instrument is at the tone")
        << "tabTone" << QStringList{"pick pcm user 1"} << partTone << 0 << "send" << -1;
    QTest::newRow("tone file saved, whether the instrument is at the tone")
        << "tabTone" << QStringList{"pick pcm user 1"} << partTone << 0 << "save %file" << -1;
    QTest::newRow("performance send, its DSP setting before it is put back")
        << "tabPatch" << QStringList{"pick - user 2"} << performance("PATCH_SG_DSP_SETUP_NUMBER") << 0 << "send"
        << -1;
    // The performances are read afresh: a tone a case before chose for part
    // 1 is an edit of the performance, which the reset drops.
    QTest::newRow("tone pick, part 1's lit DSP lamp checked last")
        << "tabTone" << QStringList{"tabPatch: pick - user 2", "tabPatch: reset"}
        << performance("PATCH_SG_PART_LINE_SELECT") << 0 << "pick pcm user 1" << int(PS::Melody);
    QTest::newRow("tone pick, its switch checked")
        << "tabTone" << QStringList{} << partTone << 0 << "pick pcm user 1" << int(PS::Melody);
    QTest::newRow("tone pick, whether the instrument takes data now")
        << "tabTone" << QStringList{} << bulkSessions << 0 << "pick pcm user 1" << int(PS::Melody);
    QTest::newRow("performance pick, whether program change is on")
        << "tabPatch" << QStringList{"reset"} << kOneBoxProgramChangeEnableId << 0 << "pick - user 2"
        << int(PS::Patch);
    QTest::newRow("performance pick, whether the instrument takes data now")
        << "tabPatch" << QStringList{} << bulkSessions << 0 << "pick - user 2" << int(PS::Patch);
    QTest::newRow("DSP pick, part 1's tone after the kept values")
        << "tabDsp" << QStringList{"tabTone: pick pcm preset 4"} << partTone << 1 << "pick - preset 2"
        << int(PS::Dsp);
    QTest::newRow("Mixer receive, whether the instrument takes data now")
        << "tabMixer" << QStringList{} << bulkSessions << 0 << "receive" << int(PS::Patch);
}

// A live instrument misses one reply of any read of the work: the read is
// asked again, the work goes on to its end as it would have (a pick or a
// receive moves the tab's data), and no box says that the instrument stopped
// answering or that anything failed.
void TestMainWindowOneBox::replyLostOnceGivesNoBox()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, before);
    QFETCH(int, lostId);
    QFETCH(int, answered);
    QFETCH(QString, action);
    QFETCH(int, moved);
    ParameterEditorWidget *shown = tabNamed(tab);
    QVERIFY(shown);
    QVERIFY(lostId >= 0);
    prepareTabs(shown, before);
    QVERIFY(!QTest::currentTestFailed());

    qztest::InstrumentFaults lostOnce;
    lostOnce.answersBeforeLoss.insert(lostId, answered);
    runPastFaults(shown, lostOnce, action, moved);
    if (QTest::currentTestFailed())
        return;
    // The lost reply was the one asked for: the fault struck.
    QVERIFY(m_rig.instrument().faults().answersBeforeLoss.isEmpty());
}

void TestMainWindowOneBox::runPastFaults(ParameterEditorWidget *tab, const qztest::InstrumentFaults &faults,
                                         const QString &action, int moved)
{
    m_rig.instrument().clearTranscript();
    m_rig.instrument().setFaults(faults);
    // A box is asked for as the work ends, before the action returns; one
    // that shows is answered before the next case.
    const RequestedMessages requested;
    const BoxWatcher answering;
    const auto closed = qScopeGuard([&] {
        if (!requested.ids.isEmpty() && !QTest::qWaitFor([&] {
                return !answering.seen.isEmpty() && !QApplication::activeModalWidget();
            }, 5000))
            qWarning("the box of the case did not close");
    });
    QString step = action;
    step.replace(QLatin1String("%file"), dataFile());
    QVERIFY2(parametertabs::act(tab, step), qPrintable(step));
    QVERIFY(m_rig.loopback->settle(5000));
    const QList<qztest::TranscriptEntry> heard = m_rig.instrument().transcript();
    const QString story = storyOf(heard);
    QVERIFY2(requested.ids.isEmpty(), qPrintable(requested.details.value(0).toString() + QLatin1Char('\n') + story));
    if (action.startsWith(QLatin1String("save ")))
        QVERIFY2(QFile::exists(dataFile()), qPrintable(story));
    // The work went on to its end: the tab's data went over (read, or sent
    // where the tab keeps edits of the entry), and the tab holds it, not its
    // starting values.
    if (moved >= 0) {
        const auto data = std::find_if(heard.cbegin(), heard.cend(), [moved](const qztest::TranscriptEntry &entry) {
            return (entry.kind == MsgKind::HBR || entry.kind == MsgKind::HBS) && heardstory::categoryOf(entry) == moved;
        });
        QVERIFY2(data != heard.cend(), qPrintable(story));
        // Its transfer was not given up on the way: no session of the
        // category ended before its data.
        const QList<qztest::TranscriptEntry> beforeData(heard.cbegin(), data);
        QVERIFY2(heardCount(beforeData, MsgKind::EBS, moved) == 0, qPrintable(story));
    }
    QVERIFY2(parametertabs::shownNotice(tab).isEmpty(), qPrintable(parametertabs::shownNotice(tab)));
}

void TestMainWindowOneBox::oneLostReplyAfterASilenceGivesNoBox_data()
{
    QTest::addColumn<QStringList>("before"); // see prepareTabs()
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("moved"); // the category whose data goes over at the action's end
    // The work's first reads, the first of which asks the status first: for
    // a pick whether the instrument takes data now, for a file part 1's tone
    // and its timbre type, which the file's DSP must fit.
    QTest::addColumn<QList<int>>("firstReads");
    // A preset's name is not read from the instrument: the pick's own read
    // is the first after the silence.
    QTest::newRow("tone pick") << QStringList{} << "pick pcm preset 3" << int(PS::Melody)
                               << QList<int>{kez::dman::comm::SystemParameterCommand::BulkSessionEnabled};
    QTest::newRow("tone file opened") << QStringList{"pick pcm user 1", "save %file"} << "open %file"
                                      << int(PS::Melody)
                                      << QList<int>{PsGetParameterIdByName(PS::Patch, "PATCH_SG_PART_TONE_NUM"),
                                                    kOneBoxTimbreTypeId};
}

// A pick ends in its box because the instrument left its first read
// unanswered twice. The next work starts afresh: as a late answer of that
// read may still come, it asks the instrument's status first, and that
// read's reply is lost. It is asked again, and the work goes on to its end
// with no box.
void TestMainWindowOneBox::oneLostReplyAfterASilenceGivesNoBox()
{
    QFETCH(QStringList, before);
    QFETCH(QString, action);
    QFETCH(int, moved);
    ParameterEditorWidget *tone = page()->tabTone();
    prepareTabs(tone, before);
    QVERIFY(!QTest::currentTestFailed());

    const int bulkSessions = kez::dman::comm::SystemParameterCommand::BulkSessionEnabled;
    qztest::InstrumentFaults silentTwice;
    silentTwice.unansweredRequests.insert(bulkSessions, 2);
    QList<qztest::TranscriptEntry> heard;
    const QString box = onlyBoxOf(tone, silentTwice, QStringLiteral("pick pcm user 2"), &heard);
    if (box.isEmpty())
        return;
    QVERIFY2(box.contains(QLatin1String("Reading whether the instrument takes data now failed.")),
             qPrintable(box + QLatin1Char('\n') + storyOf(heard)));

    const int status = kez::dman::comm::IndividualParameterCommand::DataManagerStatusId;
    qztest::InstrumentFaults statusLostOnce;
    statusLostOnce.unansweredRequests.insert(status, 1);
    const auto *talk = kez::ted::comm::KeyboardCommunicatorTed::instance();
    const quint64 unansweredBefore = talk->unansweredCount();
    runPastFaults(tone, statusLostOnce, action, moved);
    if (QTest::currentTestFailed())
        return;
    // No read of the work failed, quietly or not.
    QCOMPARE(talk->unansweredCount(), unansweredBefore);
    // The fault struck: the status read was asked first, asked again, and
    // then the work's first reads.
    QFETCH(QList<int>, firstReads);
    const QList<int> ids = m_rig.instrument().requestedIds();
    QVERIFY2(ids.mid(0, 2 + firstReads.size()) == (QList<int>{status, status} + firstReads),
             qPrintable(storyOf(m_rig.instrument().transcript())));
}

void TestMainWindowOneBox::hungInstrumentGivesOneBoxNamingItsRequest_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("before"); // see prepareTabs()
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("selectorOpens"); // a pick's data selector opens
    QTest::addColumn<QString>("boxSays");    // the failure the box tells
    const QString partTone = QStringLiteral("The instrument stopped answering: it did not answer when asked for the "
                                            "tone of a part.");
    QTest::newRow("tone pick") << "tabTone" << QStringList{} << "pick pcm user 1" << true << partTone;
    QTest::newRow("tone file opened") << "tabTone" << QStringList{"pick pcm user 1", "save %file"} << "open %file"
                                      << true << partTone;
    QTest::newRow("DSP send") << "tabDsp" << QStringList{"tabTone: pick pcm preset 4", "pick - preset 2"} << "send"
                              << true << "Reading the timbre type of part 1 from the instrument failed.";
    // The DSP tab reads part 1's timbre before its selector opens.
    QTest::newRow("DSP pick") << "tabDsp" << QStringList{"tabTone: pick pcm preset 4"} << "pick - preset 2" << false
                              << partTone;
}

// The instrument hangs, its ports kept, at the first read of the tone of
// part 1 in a piece of work made of many reads. The work asks it once more
// (the status read asked before it goes unanswered too) and then nothing:
// one box names the read the instrument left unanswered, and none claims a
// read that never left.
void TestMainWindowOneBox::hungInstrumentGivesOneBoxNamingItsRequest()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, before);
    QFETCH(QString, action);
    QFETCH(bool, selectorOpens);
    QFETCH(QString, boxSays);
    ParameterEditorWidget *shown = tabNamed(tab);
    QVERIFY(shown);
    prepareTabs(shown, before);
    QVERIFY(!QTest::currentTestFailed());

    const int partTone = PsGetParameterIdByName(PS::Patch, "PATCH_SG_PART_TONE_NUM");
    qztest::InstrumentFaults hanging;
    hanging.answersBeforeHang.insert(partTone, 0);
    m_rig.instrument().clearTranscript();
    BoxWatcher boxes;
    RequestedMessages requested;
    m_rig.instrument().setFaults(hanging);
    QCOMPARE(parametertabs::act(shown, QString(action).replace(QLatin1String("%file"), dataFile())), selectorOpens);
    QVERIFY(m_rig.loopback->settle(5000));
    const QList<qztest::TranscriptEntry> heard = m_rig.instrument().transcript();
    const QString story = storyOf(heard);
    const QString box = onlyBox(boxes, requested, kez::dman::gui::MessageId::CommunicationError, story);
    if (box.isEmpty())
        return;
    QVERIFY2(box.contains(boxSays), qPrintable(box + QLatin1Char('\n') + story));
    QVERIFY2(!box.contains(QLatin1String("takes data now")), qPrintable(box + QLatin1Char('\n') + story));
    // After the read it left unanswered, the instrument heard the status
    // read asked before that read would be asked again, and nothing more.
    const auto hungRead = std::find_if(heard.cbegin(), heard.cend(), [partTone](const qztest::TranscriptEntry &entry) {
        return entry.kind == MsgKind::IPR && heardstory::categoryOf(entry) == PS::Patch
            && heardstory::parameterIdOf(entry) == partTone;
    });
    QVERIFY2(hungRead != heard.cend(), qPrintable(story));
    const QList<qztest::TranscriptEntry> after(hungRead + 1, heard.cend());
    QVERIFY2(after.size() == 1 && after.first().kind == MsgKind::IPR && heardstory::categoryOf(after.first()) == PS::System
                 && heardstory::parameterIdOf(after.first())
                     == kez::dman::comm::IndividualParameterCommand::DataManagerStatusId,
             qPrintable(story));
}

// The instrument does not take the performance the Performance tab switches
// it to: the box begins with that failure, and no tab that follows writes
// after it.
void TestMainWindowOneBox::performanceTheInstrumentDidNotSwitchToIsToldFirst()
{
    ParameterEditorWidget *performance = page()->tabPatch();
    prepareTabs(performance, {QStringLiteral("pick - user 1")});
    QVERIFY(!QTest::currentTestFailed());
    qztest::InstrumentFaults staysPut;
    staysPut.ignoresPerformanceSwitch = true;
    QList<qztest::TranscriptEntry> heard;
    const QString box = onlyBoxOf(performance, staysPut, QStringLiteral("pick - user 2"), &heard);
    if (box.isEmpty())
        return;
    const QString story = storyOf(heard);
    QVERIFY2(box.startsWith(QLatin1String("Communication Error\nThe instrument did not switch to Performance U:0-2: "
                                          "it reports another area.")),
             qPrintable(box + QLatin1Char('\n') + story));
    // The data selector may write system parameters as it reads area names.
    QVERIFY2(heardCount(heard, MsgKind::IPS) == heardCount(heard, MsgKind::IPS, PS::System), qPrintable(story));
}

// A performance pick whose read of how the instrument takes a switch goes
// unanswered however often it is asked: the switch's messages never leave,
// and the one box says that nothing on the instrument was changed, not that
// the instrument may have switched.
void TestMainWindowOneBox::switchThatNeverLeftIsNotClaimed()
{
    ParameterEditorWidget *performance = page()->tabPatch();
    prepareTabs(performance, {QStringLiteral("pick - user 1")});
    QVERIFY(!QTest::currentTestFailed());
    qztest::InstrumentFaults switchReadUnanswered;
    switchReadUnanswered.silentKeys.insert({PS::Spec, kOneBoxProgramChangeEnableId});
    QList<qztest::TranscriptEntry> heard;
    const QString box = onlyBoxOf(performance, switchReadUnanswered, QStringLiteral("pick - preset 1"), &heard);
    if (box.isEmpty())
        return;
    const QString story = storyOf(heard);
    QVERIFY2(box.startsWith(QLatin1String("Communication Error\nThe instrument was not switched to Performance P:0-1")),
             qPrintable(box + QLatin1Char('\n') + story));
    QVERIFY2(box.endsWith(QLatin1String("\nNothing on the instrument was changed.")),
             qPrintable(box + QLatin1Char('\n') + story));
    QVERIFY2(!box.contains(QLatin1String("may have switched")), qPrintable(box + QLatin1Char('\n') + story));
    // No channel message, and no write but the data selector's.
    QVERIFY2(heardCount(heard, -1) == 0, qPrintable(story));
    QVERIFY2(heardCount(heard, MsgKind::IPS) == heardCount(heard, MsgKind::IPS, PS::System), qPrintable(story));
}

void TestMainWindowOneBox::dspRefusalAdviceLeadsSomewhere_data()
{
    // The DSP tab's work, as parametertabs::act takes it ("%file" names a
    // DSP file of the tab's set, "%new" a file not there yet; "store" is
    // Save as User Data, whose area selector must not open).
    QTest::addColumn<QString>("work");
    // Words of the advice, which names a way the tab or the window offers.
    QTest::addColumn<QString>("advice");
    QTest::newRow("Send") << "send" << "Choose a solo synth tone for part 1 on the Tone tab, then try again.";
    QTest::newRow("Save as User Data") << "store" << "To hear this one, choose a solo synth tone for part 1";
    QTest::newRow("Save File") << "save %new" << "To hear this one, choose a solo synth tone for part 1";
    QTest::newRow("Open File") << "open %file" << "drag it onto the area on the Transfer page";
}

// The DSP tab refuses its work with a DSP that only a solo synth plays while
// part 1 plays another tone, with one box whose advice leads somewhere:
// beside a solo synth the tab sends a DSP but stores, saves and opens none,
// so only the Send is to be tried again there. Nothing reaches the
// instrument, and the store's area selector does not open.
void TestMainWindowOneBox::dspRefusalAdviceLeadsSomewhere()
{
    QFETCH(QString, work);
    QFETCH(QString, advice);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    // Part 1 plays a melody; the instrument's current DSP, read into the tab,
    // is one only a solo synth plays.
    runUntroubled(page()->tabTone(), {QStringLiteral("pick pcm preset 4")});
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(instrument.parameter(PS::Tone, 6) != kOneBoxSoloSynthTimbreType);
    ParameterEditorWidget *dsp = page()->tabDsp();
    showTab(dsp);
    runUntroubled(dsp, {QStringLiteral("pick - preset 6")});
    QVERIFY(!QTest::currentTestFailed());
    kez::ted::data::PsDataContainer *shown = dsp->editorOfCategory(PS::Dsp)->psDataContainer();
    const QString algorithmKey = kez::ted::data::makeKey(PS::Dsp, 2, {}, 0);
    const int soloChorus = shown->textToValue(QStringLiteral("Solo-Synth Chorus"), algorithmKey);
    QVERIFY(soloChorus >= 0);
    kez::ted::data::PsValueMap solo = kez::ted::data::decodePsBlob(PS::Dsp, instrument.currentData(PS::Dsp));
    solo.insert(algorithmKey, uint(soloChorus));
    const QByteArray soloSet = kez::ted::data::encodePsBlob(PS::Dsp, solo, 2);
    instrument.setArea(PS::Dsp, PS::User, 0, soloSet);
    runUntroubled(dsp, {QStringLiteral("receive")});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(shown->valueText(algorithmKey), QStringLiteral("Solo-Synth Chorus"));
    auto file = kez::dman::data::DataCategory::fromCategoryNumber(PS::Dsp)->newFile().dynamicCast<kez::dman::file::QzFile>();
    file->setEntries({{PS::Dsp, soloSet}});
    const QString dspFile = QDir(m_rig.data->path()).filePath(QStringLiteral("onebox.DS7"));
    const auto removeFile = qScopeGuard([&dspFile] { QFile::remove(dspFile); });
    QCOMPARE(file->save(dspFile), int(kez::dman::file::FileResult::Success));
    QVERIFY(m_rig.loopback->settle(5000));
    instrument.clearTranscript();
    const OneBoxHeldAreas areasBefore = oneBoxHeldAreas(instrument);

    {
        BoxWatcher boxes;
        RequestedMessages requested;
        ModalAnswerer<kez::ped::gui::EditDataSelector> selector({chooseArea(QString(), 1)});
        QString action = work;
        action.replace(QLatin1String("%file"), dspFile);
        action.replace(QLatin1String("%new"), QDir(m_rig.data->path()).filePath(QStringLiteral("refused.DS7")));
        if (work == QLatin1String("store"))
            dsp->findChild<QToolButton *>(QStringLiteral("saveToMemory"))->click();
        else
            QVERIFY2(parametertabs::act(dsp, action), qPrintable(action));
        QVERIFY(m_rig.loopback->settle(5000));
        const QList<qztest::TranscriptEntry> heard = instrument.transcript();
        const QString story = storyOf(heard);
        QVERIFY2(selector.answered() == 0, qPrintable(QStringLiteral("the area selector opened; ") + story));
        const QString refusal = onlyBox(boxes, requested, kez::dman::gui::MessageId::NotDone, story);
        if (refusal.isEmpty())
            return;
        QVERIFY2(refusal.contains(QLatin1String("\"Solo-Synth Chorus\" is for solo synth tones only")),
                 qPrintable(refusal));
        QVERIFY2(refusal.contains(advice), qPrintable(refusal));
        QVERIFY2(heardCount(heard, MsgKind::IPS) + heardCount(heard, MsgKind::HBS) == 0, qPrintable(story));
        QVERIFY(oneBoxHeldAreas(instrument) == areasBefore);
        QVERIFY(!QFile::exists(QDir(m_rig.data->path()).filePath(QStringLiteral("refused.DS7"))));
    }

    // The advice followed: beside a solo synth the tab offers the Send, and
    // plays the set it shows; it offers no store and no files.
    showTab(page()->tabTone());
    runUntroubled(page()->tabTone(), {QStringLiteral("pick soloSynth preset 3")});
    QVERIFY(!QTest::currentTestFailed());
    showTab(dsp);
    QTRY_VERIFY(!dsp->findChild<QToolButton *>(QStringLiteral("saveToMemory"))->isVisible());
    for (const char *hidden : {"saveToFile", "loadFromFile"})
        QVERIFY(!dsp->findChild<QToolButton *>(QLatin1String(hidden))->isVisible());
    QVERIFY(dsp->findChild<QToolButton *>(QStringLiteral("reloadData"))->isVisible());
    QCOMPARE(shown->valueText(algorithmKey), QStringLiteral("Solo-Synth Chorus"));
    QCOMPARE(int(kez::ted::data::decodePsBlob(PS::Dsp, instrument.currentData(PS::Dsp)).value(algorithmKey)),
             soloChorus);
    // The Transfer page, where a DSP file goes to a user DSP area.
    QVERIFY(m_rig.window->findChild<QToolButton *>(QStringLiteral("toolButtonTransfer"))->isVisible());
}

QTEST_MAIN(TestMainWindowOneBox)
#include "tst_mainwindowonebox.moc"
