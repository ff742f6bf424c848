/*
 * Checks how BulkSendCommand delivers data sets to a simulated instrument, comparing the exact
 * messages sent, the progress reported, the error returned and what the instrument holds
 * afterwards. sendCommand() wraps the bytes in a buffer owned by the command, and runSend() runs
 * the command to its end and lets the rig settle. Tests that cancel, suspend or cut the connection
 * midway use startSlowTransfer() and wait for the outcome themselves. Faults and instrument state
 * have to be set before the command is queued. The record of the open session and the running flag
 * are static in BulkDumpCommand, so they outlive a single command.
 */
#include "bulkfixture.h"
#include "bulksendcommand.h"
#include "genericchecker.h"
#include "pstypes.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <thread>

using namespace kez::dman;
using namespace kez::dman::comm;
using namespace bulktest;

namespace {

constexpr int SendMelody = sysex::PS::Melody;
constexpr int SendStore = sysex::PS::Store;
using ErrPackets = QMap<int, int>;

QSharedPointer<BulkSendCommand> sendCommand(midi::DeviceHandler *handler, int category, int number,
                                            const QByteArray &data)
{
    auto *buffer = new QBuffer;
    buffer->setData(data);
    auto command = QSharedPointer<BulkSendCommand>::create(handler, category, number, buffer);
    // The command takes the buffer with it when it is destroyed, so callers keep just the command.
    buffer->setParent(command.data());
    return command;
}

// Spells a packet the way the transcript does: Melody item 4 in Store with 100 bytes gives "HBS
// 5/2/4 100".
QString packetLine(int category, int memoryType, int number, int size)
{
    return QStringLiteral("HBS %1/%2/%3 %4").arg(category).arg(memoryType).arg(number).arg(size);
}

QStringList packetSizes(const QStringList &lines)
{
    QStringList sizes;
    // Fields split at spaces count from 0, so in "HBS 5/2/7 152" field 2 is the size.
    for (const QString &line : matching(lines, QStringLiteral("HBS ")))
        sizes.append(line.section(QLatin1Char(' '), 2));
    return sizes;
}

// Asks like the replace question does: keeps asking for patience a while,
// on the asking transfer's thread or, as the question's dialog does, on
// another.
class WaitingChecker : public etc::GenericChecker
{
public:
    explicit WaitingChecker(bool askElsewhere = false) : m_askElsewhere(askElsewhere) {}

    // Keeps the provisional result it was asked about for the test to look at, asks for patience
    // twice and then agrees. The caller is blocked until this returns.
    bool check(const QVariant &subject) override
    {
        asked = subject.value<BulkSendCommandResult>();
        const auto askTwice = [this] {
            Q_EMIT waitRequired();
            Q_EMIT waitRequired();
        };
        // Joining makes sure that both signals have been emitted, and the lambda has finished with
        // this object, before the answer is given.
        if (m_askElsewhere)
            std::thread(askTwice).join();
        else
            askTwice();
        // The sleep runs no event loop, so a slot that needs this thread's loop is not called
        // during it.
        QThread::msleep(50);
        return true;
    }
    BulkSendCommandResult asked;

private:
    bool m_askElsewhere;
};

} // namespace


class TestBulkSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void lcdImageAndItemExchange();
    void packetsRetriesAndProgress_data();
    void packetsRetriesAndProgress();
    void errToSessionStartCutsPackets();
    void missingRepliesEndWithReject_data();
    void missingRepliesEndWithReject();
    void refusalsBeforeTheSession_data();
    void refusalsBeforeTheSession();
    void checkerWaitKeepsInstrumentAlive_data();
    void checkerWaitKeepsInstrumentAlive();
    void instrumentRejectEndsWithoutAnswer();
    void cancelMidTransferRejectsCurrentItem();
    void cancelWhileSuspendedEndsPromptly();
    void followUpsGoFirstWhenAsked();
    void emptyAndNoCategoryEntriesAreSkipped();
    void storeToneCountsAfterPresetAndUserTones();
    void openSessionClosedBeforeSpecSend_data();
    void openSessionClosedBeforeSpecSend();
    void lossOnTheWireIsNeverReportedAsDelivered_data();
    void lossOnTheWireIsNeverReportedAsDelivered();
    void portClosedMidTransferIsCommunicationError();

private:
    BulkSendCommandResult runSend(const QSharedPointer<BulkSendCommand> &command);
    // Queues a 30-packet send to an instrument that answers after 10 ms.
    QSharedPointer<BulkSendCommand> startSlowTransfer(QVariant &outcome);
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    midi::DeviceHandler *handler() { return m_rig.handler(); }

    BulkRig m_rig;
};

void TestBulkSend::init()
{
    QVERIFY(m_rig.start());
}

void TestBulkSend::cleanup()
{
    m_rig.stop();
}

// Settling comes before the return because callers go on to read the transcript. An outcome of
// another type turns into a default-constructed result without an error here.
BulkSendCommandResult TestBulkSend::runSend(const QSharedPointer<BulkSendCommand> &command)
{
    const QVariant outcome = run(*m_rig.communicator, command);
    m_rig.settle();
    return outcome.value<BulkSendCommandResult>();
}

// The outcome is captured by reference, so the caller's variable must outlive the finished signal.
// An invalid QVariant means that the command has not finished yet. The item is Melody 6, hence the
// 5/2/6 in the tests that use it.
QSharedPointer<BulkSendCommand> TestBulkSend::startSlowTransfer(QVariant &outcome)
{
    qztest::InstrumentFaults faults;
    faults.answerDelayMs = 10;
    instrument().setFaults(faults);
    auto command = sendCommand(handler(), SendMelody, 6, pattern(152 * 30, 5));
    // Connected before the command is queued, so that an early finish cannot be missed.
    connect(command.data(), qOverload<const QVariant &>(&AbstractCommand::finished), this,
            [&outcome](const QVariant &value) { outcome = value; });
    m_rig.communicator->enqueue(TestCommunicator::HeavyLevel, command);
    return command;
}

void TestBulkSend::lcdImageAndItemExchange()
{
    QTemporaryDir dir;
    const QString lcdPath = dir.filePath(QStringLiteral("loading.lcd"));
    QFile lcd(lcdPath);
    QVERIFY(lcd.open(QIODevice::WriteOnly));
    lcd.write(pattern(200, 9));
    lcd.close();

    const QByteArray data = pattern(100, 1);
    auto command = sendCommand(handler(), SendMelody, 4, data);
    command->setLcdImagePath(lcdPath);
    const BulkSendCommandResult result = runSend(command);

    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.category, SendMelody);
    QCOMPARE(result.memoryType, SendStore);
    QCOMPARE(result.number, 4);
    // Unlike a receive, a send carries the picture and the item in the same SBS 3 session. The 200
    // bytes of the picture are split into 152 and 48, and each of the two sets is closed by its
    // own ESS.
    const QStringList expected{
        "IPR 0/40",
        "IPS 0/25", "IPS 0/26", "IPS 0/27", "IPR 0/29",
        "IPS 0/25", "IPS 0/26", "IPS 0/27", "IPR 0/37",
        "SBS 3",
        packetLine(48, 0, 0, 152), packetLine(48, 0, 0, 48), "ESS 48/0/0",
        packetLine(SendMelody, SendStore, 4, 100), "ESS 5/2/4",
        "EXI",
    };
    QCOMPARE(transcriptLines(instrument()), expected);
    QCOMPARE(instrument().area(SendMelody, SendStore, 4).data, data);
    // A send leaves its last item recorded as the open session, where a receive leaves none.
    QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(SendMelody, 4));
    QVERIFY(!BulkDumpCommand::isAnyRunning());
}

void TestBulkSend::packetsRetriesAndProgress_data()
{
    QTest::addColumn<ErrPackets>("errPackets");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<int>("error");

    QTest::newRow("plain") << QMap<int, int>{} << QStringList{"152", "152", "96"}
                           << QList<int>{152, 304, 400} << int(CommandErrorCode::NoError);
    // The map gives a packet's index, from 0, and how many times it is answered with ERR. Here
    // packet 2 is refused once, so the size is halved to 76 and stays there: 152 + 76 + 76 + 76 +
    // 20 = 400. Progress counts a packet as it is sent, which is why 304 appears although that
    // packet was refused, and 228 is left out because it lies below what was already reported.
    QTest::newRow("ERR to packet 2") << QMap<int, int>{{1, 1}}
                                     << QStringList{"152", "152", "76", "76", "76", "20"}
                                     << QList<int>{152, 304, 380, 400} << int(CommandErrorCode::NoError);
    // The item starts again in a new session, in packets of the size reached.
    QStringList again{"152", "152", "76", "38", "32"};
    // The 0 marks the restart, from which progress counts up again.
    QList<int> progressAgain{152, 304, 0};
    // Twelve packets of 32 make 384 bytes, and the last 16 complete the 400.
    for (int done = 32; done < 400; done += 32) {
        again.append(QStringLiteral("32"));
        progressAgain.append(done);
    }
    again.append(QStringLiteral("16"));
    progressAgain.append(400);
    // The refused packet is cut from 152 to 76, 38 and then 32, not 19, because 32 is the smallest
    // size. The fourth ERR in a row ends the attempt.
    QTest::newRow("four ERR in a row") << QMap<int, int>{{1, 4}} << again << progressAgain
                                       << int(CommandErrorCode::NoError);
    // Twelve refusals use up three attempts of four. The second and third attempts each send one
    // accepted packet of 32 and then the next one four times, so 64 is the furthest they report.
    QTest::newRow("four ERR in a row on every attempt")
        << QMap<int, int>{{1, 12}}
        << QStringList{"152", "152", "76", "38", "32", "32", "32", "32", "32", "32", "32", "32", "32", "32", "32"}
        << QList<int>{152, 304, 0, 32, 64, 0, 32, 64} << int(CommandErrorCode::Rejected);
    // An ACK starts the count of refusals afresh, so three for each of two packets do not end the
    // attempt. After 152 + 32 + 32 = 216 accepted bytes, 184 remain: five packets of 32 and one of
    // 24. Progress is silent until it passes 304, so the next value is 312.
    QTest::newRow("ACK between three ERR each")
        << QMap<int, int>{{1, 3}, {2, 3}}
        << QStringList{"152", "152", "76", "38", "32", "32", "32", "32", "32", "32", "32", "32", "32", "32", "24"}
        << QList<int>{152, 304, 312, 344, 376, 400} << int(CommandErrorCode::NoError);
}

void TestBulkSend::packetsRetriesAndProgress()
{
    // QFETCH is a macro and would split QMap<int, int> at its comma, so the column is fetched
    // through the alias.
    QFETCH(ErrPackets, errPackets);
    QFETCH(QStringList, sizes);
    QFETCH(QList<int>, progress);
    QFETCH(int, error);

    qztest::InstrumentFaults faults;
    faults.errPackets = errPackets;
    instrument().setFaults(faults);
    const QByteArray data = pattern(400, 2);
    auto command = sendCommand(handler(), SendMelody, 7, data);
    QList<int> reported;
    connect(command.data(), &AbstractCommand::progress, this, [&reported](int done, int total) {
        QCOMPARE(total, 400);
        reported.append(done);
    });
    const BulkSendCommandResult result = runSend(command);
    // Delivers progress signals still queued for this thread before they are compared.
    QCoreApplication::processEvents();

    QCOMPARE(int(result.error), error);
    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(packetSizes(lines), sizes);
    QCOMPARE(reported, progress);
    if (error == CommandErrorCode::NoError) {
        QCOMPARE(instrument().area(SendMelody, SendStore, 7).data, data);
        QCOMPARE(lines.last(), QStringLiteral("EXI"));
    } else {
        // A rejected item leaves nothing behind in the instrument, not even the packets it had
        // accepted.
        QCOMPARE(lines.last(), QStringLiteral("RJC 5/2/7"));
        QVERIFY(!instrument().hasArea(SendMelody, SendStore, 7));
    }
}

// An ERR to SBS is not answered by another SBS. It halves the packet size before the first packet
// goes out: 76 + 76 + 48 = 200.
void TestBulkSend::errToSessionStartCutsPackets()
{
    qztest::InstrumentFaults faults;
    faults.errOnKinds = {sysex::MsgKind::SBS};
    instrument().setFaults(faults);
    const QByteArray data = pattern(200, 6);
    auto command = sendCommand(handler(), SendMelody, 12, data);
    QCOMPARE(runSend(command).error, CommandErrorCode::NoError);

    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(matching(lines, QStringLiteral("SBS")).size(), 1);
    QCOMPARE(packetSizes(lines), (QStringList{"76", "76", "48"}));
    QCOMPARE(instrument().area(SendMelody, SendStore, 12).data, data);
}

void TestBulkSend::missingRepliesEndWithReject_data()
{
    QTest::addColumn<QSet<int>>("silentKinds");
    QTest::addColumn<QSet<int>>("errOnKinds");
    QTest::addColumn<QStringList>("tail");

    // Each of the item's three attempts is a session of its own.
    const auto threeAttempts = [](const QStringList &attempt) {
        // The first attempt has no SBS in front because the comparison starts at the first HBS
        // line; the later two bring their own.
        const QStringList again = QStringList{"RJC 5/2/3", "SBS 3"} + attempt;
        return attempt + again + again + QStringList{"RJC 5/2/3"};
    };
    // ERR has to go unanswered as well, since a reply to it could let the transfer recover. An
    // attempt then waits in vain four times: after the packet and after three ERR 0.
    QTest::newRow("silence") << QSet<int>{sysex::MsgKind::HBS, sysex::MsgKind::ERR} << QSet<int>{}
                             << threeAttempts({packetLine(SendMelody, SendStore, 3, 50), "ERR 0", "ERR 0", "ERR 0"});
    // ESS is sent four times before the attempt is given up. The 50 bytes still fit one packet on
    // the next attempt, so an ERR to ESS does not cut the packet size as an ERR to a packet does.
    QTest::newRow("ERR to every ESS")
        << QSet<int>{} << QSet<int>{sysex::MsgKind::ESS}
        << threeAttempts({packetLine(SendMelody, SendStore, 3, 50), "ESS 5/2/3", "ESS 5/2/3", "ESS 5/2/3", "ESS 5/2/3"});
}

void TestBulkSend::missingRepliesEndWithReject()
{
    QFETCH(QSet<int>, silentKinds);
    QFETCH(QSet<int>, errOnKinds);
    QFETCH(QStringList, tail);

    qztest::InstrumentFaults faults;
    faults.silentKinds = silentKinds;
    faults.errOnKinds = errOnKinds;
    instrument().setFaults(faults);
    auto command = sendCommand(handler(), SendMelody, 3, pattern(50, 3));
    waitBrieflyForWithheldAnswers(handler(), command.data(), faults);
    const BulkSendCommandResult result = runSend(command);

    QCOMPARE(result.error, CommandErrorCode::Rejected);
    QCOMPARE(linesFrom(transcriptLines(instrument()), QStringLiteral("HBS")), tail);
}

void TestBulkSend::refusalsBeforeTheSession_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("available");
    QTest::addColumn<bool>("occupied");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<bool>("checker");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("written");

    // The set is 400 bytes long, so 399 and 400 mark the two sides of the capacity check.
    QTest::newRow("sessions disabled") << 0 << 1000 << false << false << false << 1 << false;
    QTest::newRow("capacity short") << 1 << 399 << false << false << false << 2 << false;
    QTest::newRow("capacity just enough") << 1 << 400 << false << false << false << 0 << true;
    // The checker would say yes here, but it does not override a mismatch with the area the user
    // was shown.
    QTest::newRow("identity differs") << 1 << 1000 << true << true << true << 8 << false;
    // Without a checker an occupied area is left alone and the error is still 0, so an error of 0
    // alone does not prove that the data was written.
    QTest::newRow("occupied, no checker") << 1 << 1000 << true << false << false << 0 << false;
    QTest::newRow("occupied, always yes") << 1 << 1000 << true << false << true << 0 << true;
}

void TestBulkSend::refusalsBeforeTheSession()
{
    QFETCH(int, state);
    QFETCH(int, available);
    QFETCH(bool, occupied);
    QFETCH(bool, verify);
    QFETCH(bool, checker);
    QFETCH(int, error);
    QFETCH(bool, written);

    const QByteArray old = pattern(300, 8);
    instrument().setBulkSessionState(state);
    instrument().setAvailableSize(quint32(available));
    if (occupied)
        instrument().setArea(SendMelody, SendStore, 2, old, QStringLiteral("Current"));
    const QByteArray data = pattern(400, 4);
    auto command = sendCommand(handler(), SendMelody, 2, data);
    // The command gets a pointer to the checker, which therefore has to live until the run is
    // over.
    etc::AlwaysYesChecker yes;
    if (checker)
        command->setChecker(&yes);
    // The size 300 agrees with the stored set and the name "Earlier" does not, so the name alone
    // causes the refusal.
    if (verify)
        command->setVerifyInfo({true, true, QStringLiteral("Earlier"), 300});
    const BulkSendCommandResult result = runSend(command);

    QCOMPARE(int(result.error), error);
    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(lines.contains(QStringLiteral("SBS 3")), written);
    QCOMPARE(instrument().area(SendMelody, SendStore, 2).data, written ? data : (occupied ? old : QByteArray()));
    // When sessions are disabled, the first question settles the matter and nothing about the area
    // is asked.
    if (state == 0)
        QCOMPARE(lines, QStringList{"IPR 0/40"});
}

void TestBulkSend::checkerWaitKeepsInstrumentAlive_data()
{
    QTest::addColumn<bool>("askedElsewhere");
    QTest::newRow("asked on the transfer's thread") << false;
    QTest::newRow("asked on another thread") << true;
}

void TestBulkSend::checkerWaitKeepsInstrumentAlive()
{
    QFETCH(bool, askedElsewhere);
    instrument().setArea(SendMelody, SendStore, 5, pattern(10, 1));
    const QByteArray data = pattern(40, 2);
    auto command = sendCommand(handler(), SendMelody, 5, data);
    WaitingChecker checker(askedElsewhere);
    command->setChecker(&checker);
    QCOMPARE(runSend(command).error, CommandErrorCode::NoError);

    // The checker is asked with a provisional result: it names the area in question and carries
    // NotRecorded, although the send ends without an error.
    QCOMPARE(checker.asked.error, CommandErrorCode::NotRecorded);
    QCOMPARE(checker.asked.category, SendMelody);
    QCOMPARE(checker.asked.memoryType, SendStore);
    QCOMPARE(checker.asked.number, 5);
    // One EXI per wait, and the one that ends the session; a wait asked for
    // once the question was answered sends nothing more.
    Q_EMIT checker.waitRequired();
    m_rig.settle();
    // Two waits and the session's end make three. A fourth would mean that the finished command
    // still listens to the checker.
    QCOMPARE(matching(transcriptLines(instrument()), QStringLiteral("EXI")).size(), 3);
    QCOMPARE(instrument().area(SendMelody, SendStore, 5).data, data);
}

void TestBulkSend::instrumentRejectEndsWithoutAnswer()
{
    qztest::InstrumentFaults faults;
    // The packet index counts from 0, so the second packet draws the reject and two HBS lines are
    // expected.
    faults.rjcOnKind = sysex::MsgKind::HBS;
    faults.rjcOnPacket = 1;
    instrument().setFaults(faults);
    auto command = sendCommand(handler(), SendMelody, 8, pattern(400, 3));
    QCOMPARE(runSend(command).error, CommandErrorCode::CommunicationError);

    // The transcript stops at the refused packet: no RJC or EXI follows and no new attempt is
    // made, unlike after repeated ERR answers.
    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(linesFrom(lines, QStringLiteral("HBS")),
             (QStringList{packetLine(SendMelody, SendStore, 8, 152), packetLine(SendMelody, SendStore, 8, 152)}));
    QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(int(sysex::PS::None), -1));
}

void TestBulkSend::cancelMidTransferRejectsCurrentItem()
{
    QVariant outcome;
    const auto command = startSlowTransfer(outcome);
    // The third of 30 packets is early enough for the cancel to land in the middle of the
    // transfer. The later check for fewer than 30 HBS lines confirms that it did.
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::HBS, 3, 5000));
    QVERIFY(BulkDumpCommand::isAnyRunning());
    command->cancel();
    QVERIFY(QTest::qWaitFor([&outcome] { return outcome.isValid(); }));
    QVERIFY(m_rig.settle());

    QCOMPARE(outcome.value<BulkSendCommandResult>().error, CommandErrorCode::Cancelled);
    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(lines.last(), QStringLiteral("RJC 5/2/6"));
    // Exactly one RJC: the cancel must not set off the retries that follow other failures.
    QCOMPARE(matching(lines, QStringLiteral("RJC")).size(), 1);
    QVERIFY(!lines.contains(QStringLiteral("EXI")));
    QVERIFY(matching(lines, QStringLiteral("HBS")).size() < 30);
    QVERIFY(!BulkDumpCommand::isAnyRunning());
}

void TestBulkSend::cancelWhileSuspendedEndsPromptly()
{
    QVariant outcome;
    const auto command = startSlowTransfer(outcome);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::HBS, 2, 5000));
    command->setSuspended(true);
    // Kept alive while suspended.
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EXI, 2, 3000));
    // Two EXI messages have come by now, so the suspended command is known to repeat its
    // keep-alive before it is cancelled.
    command->cancel();
    QElapsedTimer clock;
    clock.start();
    // The wait allows twice the permitted second, so a slow ending is normally reported with its
    // measured time by the next check.
    QVERIFY(QTest::qWaitFor([&outcome] { return outcome.isValid(); }, 2000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(outcome.value<BulkSendCommandResult>().error, CommandErrorCode::Cancelled);
    QVERIFY(m_rig.settle());
    QCOMPARE(transcriptLines(instrument()).last(), QStringLiteral("RJC 5/2/6"));
}

void TestBulkSend::followUpsGoFirstWhenAsked()
{
    const QByteArray main = pattern(160, 1);
    const BulkDataItemList followUps{{sysex::PS::Drum, SendStore, 1, pattern(30, 2)},
                                     {sysex::PS::Drum, SendStore, 2, pattern(40, 3)}};
    auto command = sendCommand(handler(), SendMelody, 9, main);
    command->setFollowUps(followUps);
    // Sends the follow-ups ahead of the main item; the order of the packet lines below depends on
    // it.
    command->setMainFirst(false);
    // The transcript is compared whole: on a loaded machine a reply later than
    // the rig's short time-out would restart an item and add its packets again.
    command->setReplyTimeout(15000);
    const BulkSendCommandResult result = runSend(command);

    QCOMPARE(result.error, CommandErrorCode::NoError);
    const QStringList lines = transcriptLines(instrument());
    // The three items share one session: SBS and EXI appear once, and each item ends with its own
    // ESS. The 160 bytes of the main item go as 152 and 8.
    QCOMPARE(linesFrom(lines, QStringLiteral("SBS")),
             (QStringList{"SBS 3", packetLine(6, SendStore, 1, 30), "ESS 6/2/1", packetLine(6, SendStore, 2, 40),
                          "ESS 6/2/2", packetLine(SendMelody, SendStore, 9, 152), packetLine(SendMelody, SendStore, 9, 8),
                          "ESS 5/2/9", "EXI"}));
    QCOMPARE(instrument().area(sysex::PS::Drum, SendStore, 2).data, followUps.at(1).data);
    QCOMPARE(instrument().area(SendMelody, SendStore, 9).data, main);
    // The record names the item sent last, which is the main one here because the follow-ups went
    // first.
    QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(SendMelody, 9));
}

void TestBulkSend::emptyAndNoCategoryEntriesAreSkipped()
{
    auto command = sendCommand(handler(), SendMelody, 1, pattern(20, 1));
    // One entry has data but no category, the other a category but no data. Either lack is enough
    // for an entry to be left out.
    command->setFollowUps({{sysex::PS::None, SendStore, 3, pattern(10, 2)}, {sysex::PS::Drum, SendStore, 4, {}}});
    const BulkSendCommandResult result = runSend(command);

    QCOMPARE(result.error, CommandErrorCode::NoError);
    const QStringList lines = transcriptLines(instrument());
    // A single read of 0/37 shows that the skipped entries are dropped before the instrument is
    // asked anything on their account.
    QCOMPARE(matching(lines, QStringLiteral("IPR 0/37")).size(), 1);
    QCOMPARE(matching(lines, QStringLiteral("HBS")), QStringList{packetLine(SendMelody, SendStore, 1, 20)});

    // With nothing to send at all the command fails before the session.
    instrument().clearTranscript();
    // An empty main item is an error when there is nothing else to send, while an empty follow-up
    // is passed over.
    auto empty = sendCommand(handler(), SendMelody, 11, {});
    QCOMPARE(runSend(empty).error, CommandErrorCode::DataFormatError);
    QVERIFY(matching(transcriptLines(instrument()), QStringLiteral("SBS")).isEmpty());
}

void TestBulkSend::storeToneCountsAfterPresetAndUserTones()
{
    auto command = sendCommand(handler(), sysex::PS::Tone, 5, pattern(60, 1));
    QCOMPARE(runSend(command).error, CommandErrorCode::NoError);

    const QStringList lines = transcriptLines(instrument());
    // A stored tone tells whether it holds data through its own parameter.
    QVERIFY(lines.contains(QStringLiteral("IPR 3/5")));
    // Other categories use IPR 0/29 for this question, as the exchange for a melody shows.
    QVERIFY(!lines.contains(QStringLiteral("IPR 0/29")));
    // Part 1's tone has to be set directly before the session opens. Were the IPS line missing,
    // indexOf() would give -1 and the sum 0, which could match just an SBS at the very start.
    QCOMPARE(lines.indexOf(QStringLiteral("IPS 2/105")) + 1, lines.indexOf(QStringLiteral("SBS 3")));
    // Stored tone 5 comes out as 5 + 626 + 3 = 634.
    QCOMPARE(instrument().parameter(sysex::PS::Patch, 105), quint32(5 + 626 + 3));
    QCOMPARE(instrument().area(sysex::PS::Tone, SendStore, 5).data, pattern(60, 1));

    // A caller that switches part 1 to the stored tone itself, after the
    // store, has the command leave part 1's tone alone.
    instrument().clearTranscript();
    auto unselected = sendCommand(handler(), sysex::PS::Tone, 6, pattern(60, 2));
    unselected->setStoreToneSelectedFirst(false);
    QCOMPARE(runSend(unselected).error, CommandErrorCode::NoError);
    QVERIFY(!transcriptLines(instrument()).contains(QStringLiteral("IPS 2/105")));
    // Still 634 from the first send; selecting tone 6 would have made it 635.
    QCOMPARE(instrument().parameter(sysex::PS::Patch, 105), quint32(5 + 626 + 3));
    QCOMPARE(instrument().area(sysex::PS::Tone, SendStore, 6).data, pattern(60, 2));
}

void TestBulkSend::openSessionClosedBeforeSpecSend_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("closes");
    QTest::newRow("state 2") << 2 << true;
    QTest::newRow("state 1") << 1 << false;
}

void TestBulkSend::openSessionClosedBeforeSpecSend()
{
    QFETCH(int, state);
    QFETCH(bool, closes);

    instrument().setBulkSessionState(state);
    // Puts a session on record without sending anything, so the test does not depend on what an
    // earlier one left there.
    BulkDumpCommand::recordOpenSession(sysex::PS::Tone, 10);
    auto command = sendCommand(handler(), sysex::PS::Spec, 0, pattern(30, 1));
    QCOMPARE(runSend(command).error, CommandErrorCode::NoError);

    const QStringList lines = transcriptLines(instrument());
    // The same record is present in both rows, so the state the instrument reports decides whether
    // EBS is sent. The session closed is the recorded one, tone 10, not the set about to be sent.
    QCOMPARE(lines.contains(QStringLiteral("EBS 3/2/10")), closes);
    if (closes) {
        QCOMPARE(lines.indexOf(QStringLiteral("EBS 3/2/10")) + 1, lines.indexOf(QStringLiteral("SBS 3")));
        const qint64 pause = m_rig.sentGap(QStringLiteral("EBS 3/2/10"), QStringLiteral("SBS 3"));
        // The instrument gets at least 1200 ms between the close and the new session. One
        // millisecond less is accepted in the measurement.
        QVERIFY2(pause >= 1200 - 1, qPrintable(QString::number(pause)));
    }
    QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(int(sysex::PS::Spec), 0));
}

void TestBulkSend::lossOnTheWireIsNeverReportedAsDelivered_data()
{
    QTest::addColumn<qztest::InstrumentFaults>("faults");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("stored"); // the instrument holds the whole set afterwards

    // Loses a message on its way to the instrument, counted from 0 among those of its kind.
    const auto lost = [](int kind, int index) {
        qztest::InstrumentFaults faults;
        faults.dropKind = kind;
        faults.dropIndex = index;
        return faults;
    };
    // Loses the instrument's answer instead, so the message itself did arrive. The sender sees the
    // same silence in both cases.
    const auto answerLost = [](int kind, int index) {
        qztest::InstrumentFaults faults;
        faults.dropAnswerKind = kind;
        faults.dropAnswerIndex = index;
        return faults;
    };
    qztest::InstrumentFaults deaf;
    deaf.ignorePackets = true;

    // A repeated acknowledgement cannot tell a lost answer from a lost
    // message: the item is sent again from its start.
    const int rejected = CommandErrorCode::Rejected;
    const int done = CommandErrorCode::NoError;
    QTest::newRow("10th packet lost") << lost(sysex::MsgKind::HBS, 9) << done << true;
    // 3057 bytes are 20 packets of 152 and one of 17, so index 20 is the last of the 21.
    QTest::newRow("last packet lost") << lost(sysex::MsgKind::HBS, 20) << done << true;
    QTest::newRow("item end lost") << lost(sysex::MsgKind::ESS, 0) << done << true;
    QTest::newRow("every packet ignored") << deaf << rejected << false;
    QTest::newRow("packet acknowledgement lost") << answerLost(sysex::MsgKind::HBS, 4) << done << true;
    QTest::newRow("item end acknowledgement lost") << answerLost(sysex::MsgKind::ESS, 0) << done << true;
    QTest::newRow("session acknowledgement lost")
        << answerLost(sysex::MsgKind::SBS, 0) << int(CommandErrorCode::NoError) << true;
}

void TestBulkSend::lossOnTheWireIsNeverReportedAsDelivered()
{
    QFETCH(qztest::InstrumentFaults, faults);
    QFETCH(int, error);
    QFETCH(bool, stored);

    instrument().setFaults(faults);
    // The instrument must end up with exactly these bytes even where the item was sent twice, so a
    // repeated packet may not be stored in addition to the first.
    const QByteArray data = pattern(3057, 4); // 21 packets
    auto command = sendCommand(handler(), SendMelody, 10, data);
    waitBrieflyForWithheldAnswers(handler(), command.data(), faults);
    const BulkSendCommandResult result = runSend(command);

    QCOMPARE(int(result.error), error);
    // The last message may still be on its way to the instrument.
    const int last = error == CommandErrorCode::NoError ? sysex::MsgKind::EXI : sysex::MsgKind::RJC;
    // Waiting for the closing message first matters, because the instrument may look idle just
    // before it arrives.
    QVERIFY(instrument().waitForReceived(last, 1, 5000));
    QVERIFY(instrument().waitIdle(5000));
    QCOMPARE(instrument().area(SendMelody, SendStore, 10).data, stored ? data : QByteArray());
    const QStringList lines = transcriptLines(instrument());
    // Each loss is asked about at most three times, so a silent instrument
    // ends the transfer within four reply time-outs.
    QVERIFY(matching(lines, QStringLiteral("ERR")).size() <= 3);
    if (error == CommandErrorCode::NoError) {
        QCOMPARE(lines.last(), QStringLiteral("EXI"));
    } else {
        QCOMPARE(lines.last(), QStringLiteral("RJC 5/2/10"));
        // An item that was given up must not be closed with EXI as a finished one is, nor stay on
        // record as the open session.
        QVERIFY(!lines.contains(QStringLiteral("EXI")));
        QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(int(sysex::PS::None), -1));
    }
}

void TestBulkSend::portClosedMidTransferIsCommunicationError()
{
    QVariant outcome;
    startSlowTransfer(outcome);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::HBS, 3, 5000));
    // Closed from outside while packets are still under way. The command has to notice this itself
    // and end with a communication error, not as cancelled, within the wait below.
    handler()->close();
    QVERIFY(QTest::qWaitFor([&outcome] { return outcome.isValid(); }, 5000));

    QCOMPARE(outcome.value<BulkSendCommandResult>().error, CommandErrorCode::CommunicationError);
    // The running flag is static, so leaving it set here would show up in commands that come
    // later.
    QVERIFY(!BulkDumpCommand::isAnyRunning());
}

// The tests need an event loop but no window system, so a QCoreApplication is enough. The moc
// output is included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBulkSend)
#include "tst_bulksend.moc"
