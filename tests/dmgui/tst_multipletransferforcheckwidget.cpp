/*
 * Drives the multiple transfer check page through its controls and compares the result with the
 * page's text boxes, its trace lines and the virtual instrument's memory and transcript. Sets
 * received with the Receive group join the Send list, where "set" gives an entry a new target or
 * marks it as a receive. Running that list sends or receives entry by entry, and the sets of
 * marked entries land in a second list, Send2, from which they can be sent back. Controls are
 * found by object name, and transfers finish asynchronously, so tests wait for trace lines before
 * comparing.
 */
#include "checkpagefixture.h"
#include "multipletransferforcheckwidget.h"
#include "pscategoryinfo.h"
#include "simplefader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

using namespace kez::dman;
using gui::MultipleTransferForCheckWidget;
using kez::ted::gui::SimpleFader;
using checkpagetest::TraceCatcher;

namespace {

constexpr int Patch = sysex::PS::Patch;
constexpr int MultiCheckTone = sysex::PS::Tone;
constexpr int StepSeq = sysex::PS::StepSeq;
constexpr int MultiCheckUser = sysex::PS::User;
constexpr int Preset = sysex::PS::Preset;
constexpr int MultiCheckStore = sysex::PS::Store;

// Serves both for picking an entry in the memory type boxes and for building expected log lines,
// so the page must use the same words in both places.
QString memoryTypeText(int memoryType)
{
    switch (memoryType) {
    case MultiCheckUser:
        return QStringLiteral("User");
    case Preset:
        return QStringLiteral("Preset");
    // Every value other than User and Preset is written as Store.
    default:
        return QStringLiteral("Store");
    }
}

// The controls of one list group: index box, memory type, number, "set",
// "list" and "send".
struct Group
{
    // Each field is the object name of a child widget, so one helper can work on either list by
    // being handed its group.
    const char *index;
    const char *memoryType;
    const char *number;
    const char *set;
    const char *list;
    const char *send;
    const char *text;
};

// retarget recognises this group by the address of its index string, so a group meant as Send has
// to be this constant or a copy of it.
constexpr Group SendGroup{"sendIndex", "sendMemType", "sendPsNumber", "setSendList", "dispSendList", "sendButton",
                          "sendText"};
constexpr Group SendReceiveGroup{"sendReceiveIndex", "sendReceiveMemType", "sendReceivePsNumber",
                                 "setSendReceiveList", "dispSendReceiveList", "sendReceiveButton",
                                 "sendReceiveText"};

} // namespace

// Lets a Group be stored as a test data column; the macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Group)

class TestMultipleTransferForCheckWidget : public QObject, public checkpagetest::PageFixture<MultipleTransferForCheckWidget>
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startsOnToneUser();
    void receivesJoinTheSendList();
    void entriesAreRetargeted();
    void listRunsInOrderAndSendsBack();
    void failingSendCancelsTheSendsAfterIt();
    void failedReceiveAddsNothing();
    void setOnEmptyListDoesNothing_data();
    void setOnEmptyListDoesNothing();
    void categoriesWithoutSetsDisableTheirControls();

private:
    // Receives the set of the area with the Receive group; false when the
    // receive log did not grow by its line.
    bool receive(const QString &category, int categoryNumber, int memoryType, int number, const QByteArray &data);
    // Gives the entry of the group another target (and receive mark) with "set".
    void retarget(const Group &group, int index, int memoryType, int number, bool receive = false);
    // Counts over the trace held so far, not just the latest run, so callers expect running
    // totals. The anchored pattern leaves out "Send Receive Finish: " lines; failed and cancelled
    // sends do count.
    int finishedSends() const { return m_traces->lines().filter(QRegularExpression(QStringLiteral("^Send Finish \\d+$"))).size(); }
};

void TestMultipleTransferForCheckWidget::initTestCase()
{
    startRig();
}

void TestMultipleTransferForCheckWidget::cleanupTestCase()
{
    stopRig();
}

void TestMultipleTransferForCheckWidget::init()
{
    openPage();
}

void TestMultipleTransferForCheckWidget::cleanup()
{
    closePage();
}

bool TestMultipleTransferForCheckWidget::receive(const QString &category, int categoryNumber, int memoryType,
                                                 int number, const QByteArray &data)
{
    instrument().setArea(categoryNumber, memoryType, number, data);
    // Category and memory type come before the number because they set the fader's range. A step
    // sequence with User chosen has a maximum of 0, so a number entered too early would be lost.
    choose("categorySelect", category);
    choose("receiveMemTypeSelect", memoryTypeText(memoryType));
    child<SimpleFader>("receivePsNumber")->setValue(quint64(number));
    const QString before = child<QTextEdit>("receiveText")->toPlainText();
    // The line uses the name from the category info, not the box text: choosing "TONE", Store and
    // 5 must add "Tone Store 5" and a line end.
    const QString line = PsGetCategoryInfo(sysex::PS::Category(categoryNumber)).name + QLatin1Char(' ')
        + memoryTypeText(memoryType) + QLatin1Char(' ') + QString::number(number) + QLatin1Char('\n');
    click("receiveButton");
    // The whole text is compared, so an extra or altered line also ends in the timeout and returns
    // false.
    return QTest::qWaitFor([&] { return child<QTextEdit>("receiveText")->toPlainText() == before + line; },
                           TransferTimeoutMs);
}

void TestMultipleTransferForCheckWidget::retarget(const Group &group, int index, int memoryType, int number,
                                                  bool receive)
{
    // The entry is selected first because its category decides which numbers the fader accepts;
    // the memory type follows for the same reason.
    child<QComboBox>(group.index)->setCurrentIndex(index);
    choose(group.memoryType, memoryTypeText(memoryType));
    child<SimpleFader>(group.number)->setValue(quint64(number));
    // Only the Send group has the receive mark, so for Send2 the argument has no effect.
    if (group.index == SendGroup.index)
        child<QCheckBox>("isReceive")->setChecked(receive);
    click(group.set);
}

void TestMultipleTransferForCheckWidget::startsOnToneUser()
{
    auto *categories = child<QComboBox>("categorySelect");
    QCOMPARE(categories->count(), 13);
    QCOMPARE(categories->findText(QStringLiteral("ALL")), -1);
    QCOMPARE(categories->currentText(), QStringLiteral("TONE"));
    // The tone category's User memory offers the numbers 0 to 2.
    QCOMPARE(child<SimpleFader>("receivePsNumber")->maximum(), 2u);
    QCOMPARE(child<QComboBox>("sendIndex")->count(), 0);
    QCOMPARE(child<QComboBox>("sendReceiveIndex")->count(), 0);
    for (const char *box : {"receiveMemTypeSelect", "sendMemType", "sendReceiveMemType"}) {
        QCOMPARE(child<QComboBox>(box)->count(), 3);
        QCOMPARE(child<QComboBox>(box)->currentData().toInt(), MultiCheckUser);
    }
    // Opening the page already leaves two trace lines, which is why other tests filter for
    // particular lines or clear the trace first.
    QCOMPARE(m_traces->lines(), QStringList({"3", "0"}));
}

void TestMultipleTransferForCheckWidget::receivesJoinTheSendList()
{
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 5, bulktest::pattern(100, 1)));
    QVERIFY(receive(QStringLiteral("PATCH"), Patch, MultiCheckUser, 0, bulktest::pattern(60, 2)));
    QCOMPARE(child<QTextEdit>("receiveText")->toPlainText(), QStringLiteral("Tone Store 5\nPatch User 0\n"));
    // A receive extends the list itself but not its display; text and index box stay empty until
    // "list" is clicked.
    QVERIFY(child<QTextEdit>("sendText")->toPlainText().isEmpty());
    QCOMPARE(child<QComboBox>("sendIndex")->count(), 0);

    click("dispSendList");
    QCOMPARE(child<QTextEdit>("sendText")->toPlainText(), QStringLiteral("0: Tone Store 5\n1: Patch User 0\n"));
    auto *index = child<QComboBox>("sendIndex");
    QCOMPARE(index->count(), 2);
    QCOMPARE(index->itemText(1), QStringLiteral("1"));
    // The box's item data carries the entry's position in the list, matching the number shown in
    // front of it.
    QCOMPARE(index->itemData(1).toInt(), 1);
    QCOMPARE(index->currentIndex(), 0);
    // Showing again lists the same.
    click("dispSendList");
    QCOMPARE(child<QTextEdit>("sendText")->toPlainText(), QStringLiteral("0: Tone Store 5\n1: Patch User 0\n"));
}

void TestMultipleTransferForCheckWidget::entriesAreRetargeted()
{
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 5, bulktest::pattern(100, 1)));
    QVERIFY(receive(QStringLiteral("PATCH"), Patch, MultiCheckUser, 0, bulktest::pattern(60, 2)));
    click("dispSendList");
    retarget(SendGroup, 1, MultiCheckStore, 7, true);
    // "set" refreshes the text by itself, without another click on "list", and puts the selection
    // back on entry 0, on which the next steps rely.
    QCOMPARE(child<QTextEdit>("sendText")->toPlainText(),
             QStringLiteral("0: Tone Store 5\n1: Patch Store 7 Receive\n"));
    QCOMPARE(child<QComboBox>("sendIndex")->currentIndex(), 0);

    // Entry 0 (Tone) allows a high preset number; Patch has fewer presets.
    choose("sendMemType", QStringLiteral("Preset"));
    child<SimpleFader>("sendPsNumber")->setValue(600);
    QCOMPARE(child<SimpleFader>("sendPsNumber")->value(), 600u);
    // Switching entries keeps Preset but applies Patch's range, so the 600 accepted for Tone is
    // cut to 99, the last of its presets.
    child<QComboBox>("sendIndex")->setCurrentIndex(1);
    QCOMPARE(child<SimpleFader>("sendPsNumber")->maximum(), quint64(PsGetCategoryInfo(sysex::PS::Patch).presetCount - 1));
    QCOMPARE(child<SimpleFader>("sendPsNumber")->value(), 99u);
    QCOMPARE(m_traces->lines().last(), QStringLiteral("1"));
    // The mark was given to this entry above; clearing it before "set" takes "Receive" off its
    // line.
    child<QCheckBox>("isReceive")->setChecked(false);
    click("setSendList");
    QCOMPARE(child<QTextEdit>("sendText")->toPlainText(), QStringLiteral("0: Tone Store 5\n1: Patch Preset 99\n"));
}

void TestMultipleTransferForCheckWidget::listRunsInOrderAndSendsBack()
{
    const QByteArray first = bulktest::pattern(120, 1);
    const QByteArray marked = bulktest::pattern(90, 7);
    const QByteArray last = bulktest::pattern(70, 3);
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 5, first));
    // This set only provides a list entry. Its target is changed to Store 30 with the receive
    // mark, so the 50 bytes here are not sent.
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 6, bulktest::pattern(50, 2)));
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 8, last));
    instrument().setArea(MultiCheckTone, MultiCheckStore, 30, marked);
    click("dispSendList");
    retarget(SendGroup, 0, MultiCheckStore, 20);
    retarget(SendGroup, 1, MultiCheckStore, 30, true);
    retarget(SendGroup, 2, MultiCheckStore, 21);
    // Drops the messages of the three receives above, so the order below is taken from this run
    // alone.
    instrument().clearTranscript();

    click("sendButton");
    // Three entries run but only two are sends; the marked one reports with "Send Receive Finish:
    // " instead and is awaited separately.
    QTRY_COMPARE_WITH_TIMEOUT(finishedSends(), 2, TransferTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_traces->lines().filter(QStringLiteral("Send Receive Finish: ")).isEmpty(),
                             TransferTimeoutMs);
    QCOMPARE(instrument().area(MultiCheckTone, MultiCheckStore, 20).data, first);
    QCOMPARE(instrument().area(MultiCheckTone, MultiCheckStore, 21).data, last);
    QStringList order;
    for (const QString &line : bulktest::transcriptLines(instrument())) {
        // The first two words name the message kind and the target: Tone, Store, 20 reads "HBS
        // 3/2/20". A transfer may repeat them, so each target is kept at its first appearance
        // only.
        const QString target = line.section(QLatin1Char(' '), 0, 1);
        if ((target.startsWith(QLatin1String("HBS 3/")) || target.startsWith(QLatin1String("HBR 3/")))
            && !order.contains(target))
            order.append(target);
    }
    QCOMPARE(order, QStringList({"HBS 3/2/20", "HBR 3/2/30", "HBS 3/2/21"}));
    // The finish number counts sends, so the receive between them takes none.
    QCOMPARE(m_traces->lines().filter(QRegularExpression(QStringLiteral("^Send Finish \\d+$"))),
             QStringList({"Send Finish 0", "Send Finish 1"}));
    QVERIFY(m_traces->contains(QStringLiteral("\"Tone\" 20 2")));

    // The marked receive's set is listed in Send2 and goes back from there.
    QVERIFY(child<QTextEdit>("sendReceiveText")->toPlainText().isEmpty());
    click("dispSendReceiveList");
    QCOMPARE(child<QTextEdit>("sendReceiveText")->toPlainText(), QStringLiteral("0: Tone Store 30\n"));
    retarget(SendReceiveGroup, 0, MultiCheckStore, 22);
    QCOMPARE(child<QTextEdit>("sendReceiveText")->toPlainText(), QStringLiteral("0: Tone Store 22\n"));
    click("sendReceiveButton");
    // The running number continues from the Send list into Send2: the third send finishes as
    // number 2.
    QTRY_COMPARE_WITH_TIMEOUT(finishedSends(), 3, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(instrument().area(MultiCheckTone, MultiCheckStore, 22).data, marked, TransferTimeoutMs);
    QCOMPARE(m_traces->lines().filter(QRegularExpression(QStringLiteral("^Send Finish \\d+$"))).last(),
             QStringLiteral("Send Finish 2"));
}

void TestMultipleTransferForCheckWidget::failingSendCancelsTheSendsAfterIt()
{
    const QByteArray marked = bulktest::pattern(90, 7);
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 5, bulktest::pattern(120, 1)));
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 6, marked));
    click("dispSendList");
    // A first run fills the Send2 list and counts one send finish.
    retarget(SendGroup, 0, MultiCheckStore, 6, true);
    click("sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!m_traces->lines().filter(QStringLiteral("Send Receive Finish: ")).isEmpty(),
                             TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(finishedSends(), 1, TransferTimeoutMs);
    // Without the last argument the receive mark is taken off again, so both entries are sends in
    // the second run.
    retarget(SendGroup, 0, MultiCheckStore, 20);
    retarget(SendGroup, 1, MultiCheckStore, 21);
    // The first send's first packet is refused; later packets pass.
    qztest::InstrumentFaults faults;
    faults.rjcOnKind = sysex::MsgKind::HBS;
    instrument().setFaults(faults);

    click("sendButton");
    // One finish from the first run and two from this one. The cancelled send reports as well, so
    // the total reaches 3 although neither send succeeded.
    QTRY_COMPARE_WITH_TIMEOUT(finishedSends(), 3, TransferTimeoutMs);
    const QStringList lines = m_traces->lines();
    // A finish line is followed by its target and its result, so three lines from the match
    // describe one send.
    const QStringList firstFinish = lines.mid(lines.indexOf(QStringLiteral("Send Finish 1")), 3);
    QCOMPARE(firstFinish, QStringList({"Send Finish 1", "\"Tone\" 20 2", "Error"}));
    const QStringList secondFinish = lines.mid(lines.indexOf(QStringLiteral("Send Finish 2")), 3);
    QCOMPARE(secondFinish, QStringList({"Send Finish 2", "\"Tone\" 21 2", "Cancel"}));
    // Being cancelled means the second send did not even begin: no packet for Store 21 reached the
    // instrument.
    QVERIFY(bulktest::matching(bulktest::transcriptLines(instrument()), QStringLiteral("HBS 3/2/21")).isEmpty());

    // "clear" in Send leaves Send2 alone.
    click("dispSendReceiveList");
    QCOMPARE(child<QTextEdit>("sendReceiveText")->toPlainText(), QStringLiteral("0: Tone Store 6\n"));
    click("clearSendList");
    QVERIFY(child<QTextEdit>("receiveText")->toPlainText().isEmpty());
    QVERIFY(child<QTextEdit>("sendText")->toPlainText().isEmpty());
    QCOMPARE(child<QComboBox>("sendIndex")->count(), 0);
    // Listing again shows that the entries themselves are gone and not just the displayed text.
    click("dispSendList");
    QVERIFY(child<QTextEdit>("sendText")->toPlainText().isEmpty());
    click("dispSendReceiveList");
    QCOMPARE(child<QTextEdit>("sendReceiveText")->toPlainText(), QStringLiteral("0: Tone Store 6\n"));
    click("clearSendReceiveList");
    QVERIFY(child<QTextEdit>("sendReceiveText")->toPlainText().isEmpty());
    QCOMPARE(child<QComboBox>("sendReceiveIndex")->count(), 0);
}

void TestMultipleTransferForCheckWidget::failedReceiveAddsNothing()
{
    QVERIFY(receive(QStringLiteral("TONE"), MultiCheckTone, MultiCheckStore, 5, bulktest::pattern(100, 1)));
    qztest::InstrumentFaults faults;
    faults.errOnKinds = {sysex::MsgKind::HBR};
    instrument().setFaults(faults);
    // The first receive left its own "Receive Finish: " line, which would end the wait below
    // before the failing one is done.
    m_traces->clear();
    // The controls still point at Tone Store 5, so the same receive is repeated, this time
    // answered with an error.
    click("receiveButton");
    QTRY_VERIFY_WITH_TIMEOUT(!m_traces->lines().filter(QStringLiteral("Receive Finish: ")).isEmpty(),
                             TransferTimeoutMs);
    // Gives a log line queued behind the finish trace its chance to appear before the text is
    // compared.
    QCoreApplication::processEvents();
    QCOMPARE(child<QTextEdit>("receiveText")->toPlainText(), QStringLiteral("Tone Store 5\n"));
    click("dispSendList");
    QCOMPARE(child<QTextEdit>("sendText")->toPlainText(), QStringLiteral("0: Tone Store 5\n"));
}

void TestMultipleTransferForCheckWidget::setOnEmptyListDoesNothing_data()
{
    QTest::addColumn<Group>("group");
    QTest::newRow("send") << SendGroup;
    QTest::newRow("send2") << SendReceiveGroup;
}

void TestMultipleTransferForCheckWidget::setOnEmptyListDoesNothing()
{
    QFETCH(Group, group);
    // Tried both before and after "list", since with no entries the index box has no current item
    // to change in either state.
    click(group.set);
    QVERIFY(child<QTextEdit>(group.text)->toPlainText().isEmpty());
    click(group.list);
    click(group.set);
    QVERIFY(child<QTextEdit>(group.text)->toPlainText().isEmpty());
    QCOMPARE(child<QComboBox>(group.index)->count(), 0);
    // Sending an empty list queues nothing.
    click(group.send);
    QVERIFY(m_rig.communicator->isQueueEmpty(comm::KeyboardCommunicator::HeavyLevel));
}

void TestMultipleTransferForCheckWidget::categoriesWithoutSetsDisableTheirControls()
{
    // The page starts on User memory, which step sequences lack: the fader and button go off and
    // the range shrinks to 0.
    choose("categorySelect", QStringLiteral("STEPSEQ"));
    QVERIFY(!child<SimpleFader>("receivePsNumber")->isEnabled());
    QVERIFY(!child<QPushButton>("receiveButton")->isEnabled());
    QCOMPARE(child<SimpleFader>("receivePsNumber")->maximum(), 0u);

    // A StepSeq set (no User memory) in both lists.
    QVERIFY(receive(QStringLiteral("STEPSEQ"), StepSeq, Preset, 3, bulktest::pattern(40, 5)));
    QVERIFY(child<QPushButton>("receiveButton")->isEnabled());
    click("dispSendList");
    // Marking the entry as a receive puts a step sequence into Send2 as well, so the loop below
    // can check both groups alike.
    retarget(SendGroup, 0, Preset, 3, true);
    click("sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!m_traces->lines().filter(QStringLiteral("Send Receive Finish: ")).isEmpty(),
                             TransferTimeoutMs);
    click("dispSendReceiveList");
    for (const Group &group : {SendGroup, SendReceiveGroup}) {
        choose(group.memoryType, QStringLiteral("User"));
        // The control's name is the failure message, as it tells which of the two groups was being
        // checked.
        QVERIFY2(!child<SimpleFader>(group.number)->isEnabled(), group.number);
        QVERIFY2(!child<QPushButton>(group.set)->isEnabled(), group.set);
        QCOMPARE(child<SimpleFader>(group.number)->value(), 0u);
        // Going back to a memory type that exists must enable the controls again and restore the
        // range, here 0 to 99.
        choose(group.memoryType, QStringLiteral("Store"));
        QVERIFY(child<SimpleFader>(group.number)->isEnabled());
        QVERIFY(child<QPushButton>(group.set)->isEnabled());
        QCOMPARE(child<SimpleFader>(group.number)->maximum(), 99u);
    }
}

QTEST_MAIN(TestMultipleTransferForCheckWidget)
#include "tst_multipletransferforcheckwidget.moc"
