/*
 * Drives the TransferForCheckWidget page against a loopback instrument, from its starting state
 * through receiving, sending, cancelling and suspending to the bulk session query. The rig is
 * started once for the run, while each test or data row opens its own page. A test puts data into
 * the instrument, operates the page's controls by object name, and then compares the shown texts,
 * the traced lines, the instrument's areas and the transcript of its messages. Sending needs a set
 * received before it, so the send tests start with a receive. Faults set on the instrument give
 * late answers, errors or silence.
 */
#include "alldatabulksendcommand.h"
#include "checkpagefixture.h"
#include "pscategoryinfo.h"
#include "simplefader.h"
#include "transferforcheckwidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace kez::dman;
using gui::TransferForCheckWidget;
using kez::ted::gui::SimpleFader;
using checkpagetest::TraceCatcher;

namespace {

// Plain ints, so that they fit the int test columns and compare with the combo box data.
constexpr int CheckTone = sysex::PS::Tone;
constexpr int CheckAll = sysex::PS::All;
constexpr int CheckUser = sysex::PS::User;
constexpr int CheckStore = sysex::PS::Store;
// The loopback instrument shows a restore's first frame at once.
constexpr int LoopbackFramePauseMs = 10;

// The form in which the page shows received and sent bytes, so its text boxes can be compared
// directly.
QString hex(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

} // namespace

// QObject has to stay first in the list of bases, as moc requires.
class TestTransferForCheckWidget : public QObject, public checkpagetest::PageFixture<TransferForCheckWidget>
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startsOnToneUser();
    void numberRangeFollowsTheChoice_data();
    void numberRangeFollowsTheChoice();
    void presetNumberFallsBackOnUser();
    void sendSideWaitsForData();
    void receivedSetIsSentBack_data();
    void receivedSetIsSentBack();
    void heldCategoryIsTheOneAskedFor();
    void wholeMemoryIsReceivedAndRestored_data();
    void wholeMemoryIsReceivedAndRestored();
    void failedReceiveChangesNothing_data();
    void failedReceiveChangesNothing();
    void cancelledSendsTraceCancel();
    void suspendToggles_data();
    void suspendToggles();
    void bulkSessionState_data();
    void bulkSessionState();

private:
    // Receives the Tone set of the area into the page; false when it did not arrive.
    bool receiveTone(int memoryType, int number, const QByteArray &data);
    QList<QByteArray> wholeMemoryImage(int seed);
};

void TestTransferForCheckWidget::initTestCase()
{
    startRig();
}

void TestTransferForCheckWidget::cleanupTestCase()
{
    stopRig();
}

void TestTransferForCheckWidget::init()
{
    openPage();
}

void TestTransferForCheckWidget::cleanup()
{
    closePage();
    // The whole memory test shortens this pause for the process; putting it back here also covers
    // a test that failed halfway.
    comm::AllDataBulkSendCommand::setDefaultFirstFramePause(comm::AllDataBulkSendCommand::FirstFramePauseMs);
}

// Stores the data on the instrument, has the page receive it and waits until its hex text appears.
// A memory type other than CheckStore is chosen as User, so only these two may be passed. The data
// must differ from what the page already shows, or the wait ends before the new receive is done.
bool TestTransferForCheckWidget::receiveTone(int memoryType, int number, const QByteArray &data)
{
    instrument().setArea(CheckTone, memoryType, number, data, QStringLiteral("Tone %1").arg(number));
    choose("categorySelect", QStringLiteral("TONE"));
    choose("receiveMemTypeSelect", memoryType == CheckStore ? QStringLiteral("Store") : QStringLiteral("User"));
    // The number comes after the memory type, which sets the range of the fader: 5 fits Store's 0
    // to 309 but not User's 0 to 2.
    child<SimpleFader>("receivePsNumber")->setValue(quint64(number));
    click("receiveButton");
    return QTest::qWaitFor([&] { return child<QTextEdit>("receiveText")->toPlainText() == hex(data); },
                           TransferTimeoutMs);
}

// Builds one block for each size the current keyboard info lists. Each block gets a seed of its
// own, seed plus its index, so that seed 1 gives 1, 2, 3 and so on.
QList<QByteArray> TestTransferForCheckWidget::wholeMemoryImage(int seed)
{
    QList<QByteArray> blocks;
    const QList<int> sizes = data::currentKeyboardInfo()->allDataBlockSizes();
    for (int block = 0; block < sizes.size(); ++block)
        blocks.append(bulktest::pattern(sizes.at(block), seed + block));
    return blocks;
}

void TestTransferForCheckWidget::startsOnToneUser()
{
    QCOMPARE(child<QComboBox>("categorySelect")->currentText(), QStringLiteral("TONE"));
    QCOMPARE(child<QComboBox>("categorySelect")->currentData().toInt(), CheckTone);
    // The position counts from zero, so ALL is the ninth entry.
    QCOMPARE(child<QComboBox>("categorySelect")->findText(QStringLiteral("ALL")), 8);
    QCOMPARE(child<QComboBox>("receiveMemTypeSelect")->currentText(), QStringLiteral("User"));
    QCOMPARE(child<QComboBox>("sendMemType")->currentText(), QStringLiteral("User"));
    QCOMPARE(child<SimpleFader>("receivePsNumber")->value(), 0u);
    QCOMPARE(child<SimpleFader>("sendPsNumber")->value(), 0u);
    // Numbers count from zero, so the maximum is one less than the number of sets: three user
    // tones give 2.
    QCOMPARE(child<SimpleFader>("receivePsNumber")->maximum(),
             quint64(PsGetCategoryInfo(sysex::PS::Tone).userCount - 1));
    QCOMPARE(child<SimpleFader>("receivePsNumber")->maximum(), 2u);
    QVERIFY(child<QPushButton>("receiveButton")->isEnabled());
    // Stays off until a whole memory has been received; a single set does not turn it on.
    QVERIFY(!child<QPushButton>("allSendButton")->isEnabled());
    // Construction traces the choice of TONE and both numbers.
    QCOMPARE(m_traces->lines(), QStringList({"\"TONE\"", "3", "0", "0"}));
}

void TestTransferForCheckWidget::numberRangeFollowsTheChoice_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("memoryType");
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<bool>("faderEnabled");
    QTest::addColumn<bool>("receiveEnabled");
    QTest::newRow("tone preset") << "TONE" << "Preset" << quint64(625) << true << true;
    QTest::newRow("tone store") << "TONE" << "Store" << quint64(309) << true << true;
    // No sets to choose from: the maximum is 0, and both the fader and the receive button are off.
    QTest::newRow("stepseq user") << "STEPSEQ" << "User" << quint64(0) << false << false;
    QTest::newRow("stepseq preset") << "STEPSEQ" << "Preset" << quint64(99) << true << true;
    // The fader is off here as well, but receiving stays possible, because with ALL the button
    // fetches the whole memory.
    QTest::newRow("all user") << "ALL" << "User" << quint64(0) << false << true;
    QTest::newRow("all store") << "ALL" << "Store" << quint64(6) << true << true;
}

void TestTransferForCheckWidget::numberRangeFollowsTheChoice()
{
    QFETCH(QString, category);
    QFETCH(QString, memoryType);
    QFETCH(quint64, maximum);
    QFETCH(bool, faderEnabled);
    QFETCH(bool, receiveEnabled);
    // Through a choice without sets and back: the controls come back too.
    choose("categorySelect", QStringLiteral("STEPSEQ"));
    choose("categorySelect", category);
    choose("receiveMemTypeSelect", memoryType);
    auto *fader = child<SimpleFader>("receivePsNumber");
    QCOMPARE(fader->maximum(), maximum);
    QCOMPARE(fader->isEnabled(), faderEnabled);
    QCOMPARE(child<QPushButton>("receiveButton")->isEnabled(), receiveEnabled);
}

void TestTransferForCheckWidget::presetNumberFallsBackOnUser()
{
    const QByteArray data = bulktest::pattern(64, 3);
    // A choice traces two lines, the shown text and then its value, so the last two lines belong
    // to this one.
    choose("receiveMemTypeSelect", QStringLiteral("Preset"));
    QCOMPARE(m_traces->lines().mid(m_traces->lines().size() - 2), QStringList({"\"Preset\"", "1"}));
    // 300 lies within Preset's 0 to 625 but above User's maximum of 2, so going back to User has
    // to lower it to 2.
    child<SimpleFader>("receivePsNumber")->setValue(300);
    QCOMPARE(m_traces->lines().last(), QStringLiteral("300"));
    choose("receiveMemTypeSelect", QStringLiteral("User"));
    QCOMPARE(child<SimpleFader>("receivePsNumber")->value(), 2u);
    QCOMPARE(m_traces->lines().last(), QStringLiteral("2"));
    // The page asks for the lowered number.
    instrument().setArea(CheckTone, CheckUser, 2, data);
    click("receiveButton");
    QTRY_COMPARE_WITH_TIMEOUT(child<QTextEdit>("receiveText")->toPlainText(), hex(data), TransferTimeoutMs);
    // The request carries category 3, memory type 0 and number 2, which shows that the lowered
    // number reached the instrument and not just the fader.
    QVERIFY(bulktest::transcriptLines(instrument()).contains(QStringLiteral("HBR 3/0/2")));
}

void TestTransferForCheckWidget::sendSideWaitsForData()
{
    // Nothing has been received yet, so there is no category to name and nothing to send.
    QVERIFY(!child<QPushButton>("sendButton")->isEnabled());
    QVERIFY(!child<SimpleFader>("sendPsNumber")->isEnabled());
    QVERIFY(child<QLabel>("sendCategory")->text().isEmpty());
    // A memory type chosen now is kept and traced, and holds once data comes.
    m_traces->clear();
    choose("sendMemType", QStringLiteral("Store"));
    QCOMPARE(m_traces->lines(), QStringList({"\"Store\"", "2"}));
    QVERIFY(!child<QPushButton>("sendButton")->isEnabled());
    QVERIFY(!child<SimpleFader>("sendPsNumber")->isEnabled());

    QVERIFY(receiveTone(CheckUser, 1, bulktest::pattern(40, 1)));
    QCOMPARE(child<QLabel>("sendCategory")->text(), PsGetCategoryInfo(sysex::PS::Tone).name);
    QVERIFY(child<QPushButton>("sendButton")->isEnabled());
    QVERIFY(child<SimpleFader>("sendPsNumber")->isEnabled());
    // The range is that of Store, chosen before the data came, although the set itself was
    // received from User, whose maximum is 2.
    QCOMPARE(child<SimpleFader>("sendPsNumber")->maximum(), 309u);
}

// Both numbers lie within the range of their memory type. Only a send to User is expected to
// select the category on the instrument afterwards.
void TestTransferForCheckWidget::receivedSetIsSentBack_data()
{
    QTest::addColumn<int>("memoryType");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("selectsCategory");
    QTest::newRow("store") << CheckStore << 7 << false;
    QTest::newRow("user") << CheckUser << 1 << true;
}

void TestTransferForCheckWidget::receivedSetIsSentBack()
{
    QFETCH(int, memoryType);
    QFETCH(int, number);
    QFETCH(bool, selectsCategory);
    const QByteArray data = bulktest::pattern(300, 5);
    // Received from Store 5 and sent to another place in both rows, so the data found there must
    // come from the send.
    QVERIFY(receiveTone(CheckStore, 5, data));
    QVERIFY(m_traces->contains(QStringLiteral("Receive Start:  QVariant(QString, \"Receive Bulk Data\")")));
    // Waits for the receive's traffic to end before the transcript is cleared; a late message
    // would otherwise be counted with the send.
    QVERIFY(m_rig.loopback->settle(5000));
    instrument().clearTranscript();

    choose("sendMemType", memoryType == CheckStore ? QStringLiteral("Store") : QStringLiteral("User"));
    child<SimpleFader>("sendPsNumber")->setValue(quint64(number));
    // Cleared so that the "No Error" waited for below is the one of this send.
    m_traces->clear();
    click("sendButton");
    // Compared without waiting: the text is filled in by the click itself, before the transfer is
    // done.
    QCOMPARE(child<QTextEdit>("sendText")->toPlainText(), hex(data));
    QTRY_VERIFY_WITH_TIMEOUT(m_traces->contains(QStringLiteral("No Error")), TransferTimeoutMs);
    QCOMPARE(instrument().area(CheckTone, memoryType, number).data, data);
    // The result is traced as three lines in a row: the heading, the name with number and memory
    // type, and the outcome. The row with Store 7 gives "Tone" 7 2 in the middle.
    const QStringList finish = m_traces->lines().mid(m_traces->lines().indexOf(QStringLiteral("send Finish: ")));
    QCOMPARE(finish.mid(0, 3), QStringList({"send Finish: ", "\"Tone\" " + QString::number(number) + " "
                                                                    + QString::number(memoryType),
                                            "No Error"}));

    // A read queued behind any parameter write the finish queued: once it is
    // answered, that write has gone out.
    bool answered = false;
    m_rig.communicator->getParameterValue(sysex::PS::System, 40, 0, 0, {}, CheckUser, &answered);
    QVERIFY(answered);
    QVERIFY(m_rig.loopback->settle(5000));
    const QStringList lines = bulktest::transcriptLines(instrument());
    // Cut at the last data frame of category 3, so only a parameter write that follows the data
    // counts.
    const QStringList afterData = lines.mid(lines.lastIndexOf(QRegularExpression(QStringLiteral("HBS 3/.*"))));
    QVERIFY(!afterData.isEmpty());
    QCOMPARE(afterData.contains(QStringLiteral("IPS 0/25")), selectsCategory);
    QCOMPARE(m_traces->contains(QStringLiteral("SYSTEM_PS_CATEGORY_ID: 3")), selectsCategory);
    // Holds in both rows, so the value alone does not tell whether this send wrote it; the
    // transcript check above does.
    QCOMPARE(instrument().parameter(sysex::PS::System, 25), quint32(CheckTone));
}

// The category a set was received with stays with it, whatever is chosen while the receive runs or
// after it.
void TestTransferForCheckWidget::heldCategoryIsTheOneAskedFor()
{
    const QByteArray data = bulktest::pattern(120, 9);
    instrument().setArea(CheckTone, CheckUser, 0, data);
    // Answers come late: the choice below is made while the receive runs.
    // Its result reaches the page through the event loop, which does not run
    // between the two, so a short delay keeps that order as well as a long one.
    auto faults = instrument().faults();
    faults.answerDelayMs = 10;
    instrument().setFaults(faults);
    click("receiveButton");
    // Made right after the click, so PATCH is the current choice by the time the Tone data
    // arrives.
    choose("categorySelect", QStringLiteral("PATCH"));
    QTRY_COMPARE_WITH_TIMEOUT(child<QTextEdit>("receiveText")->toPlainText(), hex(data), TransferTimeoutMs);
    QCOMPARE(child<QLabel>("sendCategory")->text(), PsGetCategoryInfo(sysex::PS::Tone).name);
    instrument().setFaults({});

    choose("sendMemType", QStringLiteral("Store"));
    child<SimpleFader>("sendPsNumber")->setValue(4);
    click("sendButton");
    QTRY_COMPARE_WITH_TIMEOUT(instrument().area(CheckTone, CheckStore, 4).data, data, TransferTimeoutMs);
    // Together with the check above this shows that the send went by the held category and not by
    // the PATCH still chosen.
    QVERIFY(!instrument().hasArea(sysex::PS::Patch, CheckStore, 4));
}

// Two ways to the same transfer: the ordinary receive button with ALL chosen, or the All button
// while another category is chosen.
void TestTransferForCheckWidget::wholeMemoryIsReceivedAndRestored_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("button");
    QTest::newRow("receive with ALL") << "ALL" << "receiveButton";
    QTest::newRow("All with TONE") << "TONE" << "allReceiveButton";
}

// Receives all blocks, overwrites them on the instrument with another image and sends the received
// one back. The first image has to return block by block.
void TestTransferForCheckWidget::wholeMemoryIsReceivedAndRestored()
{
    QFETCH(QString, category);
    QFETCH(QString, button);
    const QList<QByteArray> image = wholeMemoryImage(1);
    QList<int> sizes;
    for (int block = 0; block < image.size(); ++block) {
        instrument().setArea(CheckAll, CheckStore, block, image.at(block));
        sizes.append(int(image.at(block).size()));
    }
    // Taken from the same image as the areas, so the sizes the instrument is given match the data
    // it holds.
    instrument().setBlockSizes(sizes);
    choose("categorySelect", category);
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    click(button.toLatin1().constData());
    QVERIFY(m_traces->contains(QStringLiteral("ALL Receive")));
    // The whole memory is many blocks long, hence a limit of two minutes in place of the one for a
    // single set.
    QTRY_COMPARE_WITH_TIMEOUT(child<QTextEdit>("receiveText")->toPlainText(), QStringLiteral("All Data Received"),
                              120000);
    QCOMPARE(child<QPushButton>("allReceiveButton")->text(), QStringLiteral("All Received"));
    QVERIFY(child<QPushButton>("allSendButton")->isEnabled());
    QCOMPARE(child<QLabel>("sendCategory")->text(), PsGetCategoryInfo(sysex::PS::All).name);
    QVERIFY(child<QPushButton>("sendButton")->isEnabled());
    QVERIFY(!m_traces->contains(QStringLiteral("Error")));

    // Other data on the instrument; "send" puts the received image back.
    const QList<QByteArray> other = wholeMemoryImage(20);
    for (int block = 0; block < other.size(); ++block)
        instrument().setArea(CheckAll, CheckStore, block, other.at(block));
    m_traces->clear();
    // Set before the click, so that the restore starts with the short pause; cleanup() puts the
    // usual one back.
    comm::AllDataBulkSendCommand::setDefaultFirstFramePause(LoopbackFramePauseMs);
    click("sendButton");
    QCOMPARE(m_traces->lines().first(), QStringLiteral("All Send"));
    QTRY_VERIFY_WITH_TIMEOUT(m_traces->contains(QStringLiteral("All Send Finish")), 120000);
    // Compared with a plain == so that a failure prints the number of the block and not its bytes.
    for (int block = 0; block < image.size(); ++block)
        QVERIFY2(instrument().area(CheckAll, CheckStore, block).data == image.at(block), qPrintable(QString::number(block)));
}

// An empty list means that the row checks no particular trace lines; the whole memory row wants
// "Error" directly after its finish line.
void TestTransferForCheckWidget::failedReceiveChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("traced");
    QTest::newRow("single") << "receiveButton" << QStringList{};
    QTest::newRow("whole memory") << "allReceiveButton" << QStringList{"All Receive Finish", "Error"};
}

void TestTransferForCheckWidget::failedReceiveChangesNothing()
{
    QFETCH(QString, button);
    QFETCH(QStringList, traced);
    const QByteArray data = bulktest::pattern(80, 2);
    // Gives the page a held set first, so there is something a failed receive could spoil.
    QVERIFY(receiveTone(CheckUser, 0, data));
    qztest::InstrumentFaults faults;
    // Requests of the kind HBR get an error from here on. It is set only after receiveTone(),
    // which needs such a request answered.
    faults.errOnKinds = {sysex::MsgKind::HBR};
    instrument().setFaults(faults);
    m_traces->clear();
    click(button.toLatin1().constData());
    // The two buttons trace different finish lines, so either one ends the wait. filter() matches
    // part of a line, which allows for text after "Receive Finish: ".
    QTRY_VERIFY_WITH_TIMEOUT(m_traces->lines().contains(QStringLiteral("All Receive Finish"))
                                 || !m_traces->lines().filter(QStringLiteral("Receive Finish: ")).isEmpty(),
                             TransferTimeoutMs);
    const QStringList lines = m_traces->lines();
    if (!traced.isEmpty())
        QCOMPARE(lines.mid(lines.indexOf(traced.first()), traced.size()), traced);
    // Text, category and buttons must be as the successful receive left them.
    QCOMPARE(child<QTextEdit>("receiveText")->toPlainText(), hex(data));
    QCOMPARE(child<QLabel>("sendCategory")->text(), PsGetCategoryInfo(sysex::PS::Tone).name);
    QCOMPARE(child<QPushButton>("allReceiveButton")->text(), QStringLiteral("All"));
    QVERIFY(!child<QPushButton>("allSendButton")->isEnabled());

    // The held set is still what "send" writes.
    instrument().setFaults({});
    // Sent to Store 9 while the set came from User 0, so finding the data there shows that a new
    // send wrote it.
    choose("sendMemType", QStringLiteral("Store"));
    child<SimpleFader>("sendPsNumber")->setValue(9);
    click("sendButton");
    QTRY_COMPARE_WITH_TIMEOUT(instrument().area(CheckTone, CheckStore, 9).data, data, TransferTimeoutMs);
}

void TestTransferForCheckWidget::cancelledSendsTraceCancel()
{
    const QByteArray data = bulktest::pattern(200, 4);
    QVERIFY(receiveTone(CheckUser, 0, data));
    choose("sendMemType", QStringLiteral("Store"));
    child<SimpleFader>("sendPsNumber")->setValue(3);
    // Slow answers keep the first send busy while the second waits in the
    // queue. The sends wait for each far longer than it takes: a wait as long
    // as the delay would end just as the answer comes, and ask again.
    constexpr int AnswerDelayMs = 300;
    constexpr int ReplyTimeoutMs = 1000;
    const int usualTimeoutMs = comm::AbstractCommand::defaultParameterReplyTimeout();
    // Set before the clicks, so that it is in force when the sends start.
    comm::AbstractCommand::setDefaultParameterReplyTimeout(ReplyTimeoutMs);
    // A failing QCOMPARE returns from the function early; the guard puts the process-wide timeout
    // back on that path too.
    const auto usualTimeout = qScopeGuard(
        [usualTimeoutMs] { comm::AbstractCommand::setDefaultParameterReplyTimeout(usualTimeoutMs); });
    qztest::InstrumentFaults faults;
    faults.answerDelayMs = AnswerDelayMs;
    instrument().setFaults(faults);
    m_traces->clear();
    click("sendButton");
    // The second click queues another send of the same set while the first is still busy, so that
    // the one cancel has both a running and a waiting send to stop.
    click("sendButton");
    click("sendCancel");
    QCOMPARE(m_traces->lines().last(), QStringLiteral("Send Cancel"));
    // The cancel is in; the answers still due need not come slowly.
    instrument().setFaults({});
    // Waits for both finish lines, because the cancelled sends report their end as well; after the
    // first alone the second could still be pending.
    QTRY_COMPARE_WITH_TIMEOUT(m_traces->lines().count(QStringLiteral("send Finish: ")), 2, TransferTimeoutMs);
    // The send waiting behind the cancelled one never starts its transfer.
    QCOMPARE(m_traces->lines().last(), QStringLiteral("Cancel"));
    QVERIFY(!m_traces->contains(QStringLiteral("No Error")));
    // Neither send may have completed, so the data must not be in the area both were aimed at.
    QVERIFY(instrument().area(CheckTone, CheckStore, 3).data != data);
}

// The traced texts are compared letter for letter, so they stand here just as the page writes
// them.
void TestTransferForCheckWidget::suspendToggles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("receiveSide");
    QTest::addColumn<QString>("traced");
    QTest::newRow("receive") << "receiveSuspend" << true << "Receive Suspend";
    QTest::newRow("send") << "sendSuspend" << false << "Send Susupend";
}

void TestTransferForCheckWidget::suspendToggles()
{
    QFETCH(QString, button);
    QFETCH(bool, receiveSide);
    QFETCH(QString, traced);
    // Each row watches the signals of both sides, so a button that also toggled the other side
    // would be noticed.
    QSignalSpy spy(m_page.get(), receiveSide ? &TransferForCheckWidget::receiveSuspend
                                             : &TransferForCheckWidget::sendSuspend);
    QSignalSpy other(m_page.get(), receiveSide ? &TransferForCheckWidget::sendSuspend
                                               : &TransferForCheckWidget::receiveSuspend);
    auto *suspend = child<QPushButton>(button.toLatin1().constData());
    m_traces->clear();
    // Clicked directly, and the text is checked at once: the button changes within the click,
    // without a turn of the event loop.
    QTest::mouseClick(suspend, Qt::LeftButton);
    QCOMPARE(suspend->text(), QStringLiteral("Suspending"));
    QTest::mouseClick(suspend, Qt::LeftButton);
    QCOMPARE(suspend->text(), QStringLiteral("suspend"));
    QCOMPARE(spy.size(), 2);
    // The first click reports true for suspended, the second false for going on.
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(other.size(), 0);
    QCOMPARE(m_traces->lines(), QStringList({traced, traced}));
}

// The values 0, 1 and 2 each have their own text. Another value and a missing reply both show ERR.
void TestTransferForCheckWidget::bulkSessionState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("shown");
    QTest::newRow("accepts") << 1 << true << "OK";
    QTest::newRow("refuses") << 0 << true << "NG";
    QTest::newRow("in a session") << 2 << true << "NOW";
    QTest::newRow("other value") << 7 << true << "ERR";
    // The state is 1 here, which would show OK if it were answered, so ERR can come only from the
    // silence.
    QTest::newRow("no reply") << 1 << false << "ERR";
}

void TestTransferForCheckWidget::bulkSessionState()
{
    QFETCH(int, state);
    QFETCH(bool, answered);
    QFETCH(QString, shown);
    instrument().setBulkSessionState(state);
    if (!answered) {
        qztest::InstrumentFaults faults;
        // The parameter the page reads for this check, seen as IPR 0/40 in the transcript; others
        // are still answered.
        faults.silentParameters = {40};
        instrument().setFaults(faults);
    }
    click("sendEnable");
    // Compared right after the click, so the page must have its answer, or have given up waiting,
    // before the click returns.
    QCOMPARE(child<QLabel>("sendEnableLabel")->text(), shown);
    // Holds for the silent row too: the request has to reach the instrument even when no reply
    // comes back.
    QVERIFY(bulktest::transcriptLines(instrument()).contains(QStringLiteral("IPR 0/40")));
}

QTEST_MAIN(TestTransferForCheckWidget)
#include "tst_transferforcheckwidget.moc"
