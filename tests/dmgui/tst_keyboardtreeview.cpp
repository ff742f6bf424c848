/*
 * Runs a KeyboardTreeView against a virtual instrument and checks which rows it reads, in what
 * order, and what the rows show before, during and after the reads. A typical test puts area data
 * or faults into the instrument, reloads the view with a category, then compares the row texts and
 * the recorded queries with what it expects. The memory bar is followed through the view's
 * signals, noted as ordered texts in m_memorySignals. Some tests also hand made-up replies
 * straight to the view's reply slots, to try late, surplus or odd answers. The rig is started once
 * for the class, while init() and cleanup() build and tear down around each test.
 */
#include "areadatacommand.h"
#include "boxwatcher.h"
#include "bulksendcommand.h"
#include "categorymemorycommand.h"
#include "datacategories.h"
#include "devicehandler.h"
#include "deviceinfolist.h"
#include "keyboardviewfixture.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "scriptedcommand.h"
#include "testfiles.h"
#include "tonedatacategories.h"
#include "translucentpixmap.h"

#include <QBuffer>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>

#include <optional>

using namespace kez::dman;
using gui::KeyboardTreeView;
using keyboardviewtest::AreaQuery;
using keyboardviewtest::queriesOf;
using keyboardviewtest::sizeText;

namespace {

constexpr int TreePhrase = sysex::PS::PhraseDir;
constexpr int Arpeggio = sysex::PS::ArpeggioDir;
constexpr int TreeSetting = sysex::PS::Spec;
constexpr int TreeStore = sysex::PS::Store;
// The number of rows a listed Phrase category has, so the last row is 99.
constexpr int PhraseAreas = 100;
// Bytes that an area takes even when it is empty. For 100 areas that is 4,000 bytes, which the
// memory bar leaves out of both the used and the total figure.
constexpr int PhraseOverhead = 40;

const data::DataCategory *treePhrase()
{
    return data::PhraseDataCategory::instance();
}

// The expected text of the area column, taken from the same keyboard information the program uses,
// so the tests hold no area names of their own.
QString treeAreaName(int category, int row)
{
    return data::keyboardInfoInUse()->areaName(category, 2, row);
}

// QIcon has no comparison of its own, so both icons are drawn at 24 by 24 and compared pixel by
// pixel.
bool sameIcon(const QIcon &a, const QIcon &b)
{
    return a.pixmap(24, 24).toImage() == b.pixmap(24, 24).toImage();
}

// Packs the figures in the form the view's reply slot takes, so that memoryBar() can try amounts
// without making the instrument hold them.
QVariant memoryReply(int status, int used, int total, int category = TreePhrase)
{
    return QVariant::fromValue(comm::CategoryMemoryCommandResult{status, used, total, category});
}

// The messages the list asks the message dialog for, with a detail or without.
struct ListMessageRequests
{
    // The signal is overloaded and each overload needs its own spy. count() adds the two, so a
    // test that expects one message, or none, need not know which form the list uses.
    QSignalSpy plain{gui::MessageDialog::instance(), qOverload<int>(&gui::MessageDialog::requested)};
    QSignalSpy withDetail{gui::MessageDialog::instance(),
                          qOverload<int, const QVariant &>(&gui::MessageDialog::requested)};
    qsizetype count() const { return plain.count() + withDetail.count(); }
};

// The box of the list's reads that the instrument left unanswered.
QString silenceBox(const QString &whatWasRead)
{
    // The tests compare the whole box text, so a change to the wording in the program has to be
    // repeated here.
    return QStringLiteral("Communication Error\nThe instrument did not answer while the list read %1.\n"
                          "The rows that show <Error> were not read.\n"
                          "Check that the instrument is switched on and connected, then click Reload.")
        .arg(whatWasRead);
}

// A bulk send whose running state the test switches by hand.
class HeldDump : public comm::BulkSendCommand
{
public:
    // The tests never queue this command. They call begin() and end(), which the using
    // declarations below offer publicly, so no data has to flow for a dump to count as running.
    explicit HeldDump(QIODevice *device) : BulkSendCommand(nullptr, TreePhrase, 0, device) {}
    using BulkDumpCommand::begin;
    using BulkDumpCommand::end;
};

} // namespace

class TestKeyboardTreeView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listsTheAreasAndLoadsTheRowsInSight();
    void disconnectedListIsOneBlankRow();
    void settingIsOneRowWithoutAreaColumn();
    void scrollingLoadsOnlyWhereTheViewStops();
    void categorySwitchDropsTheQueuedQueries();
    void failuresAreRetriedFourTimes();
    void failedQueriesMarkTheLoadingRows();
    void queriesCutByGonePortsGiveNoBox();
    void memoryBar_data();
    void memoryBar();
    void memoryBarWaitsForHeavyWork_data();
    void memoryBarWaitsForHeavyWork();
    void memoryBarOnTheInstrument();
    void memoryQueriesGiveUpAfterTheRetries();
    void dragPayload_data();
    void dragPayload();

private:
    KeyboardTreeView *view() const { return m_rig.view; }
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // Reloads with the category and waits until its rows in sight have their data.
    void loadRowsInSight(const data::DataCategory *category);
    // Records the memory signals as "name value" texts, in order.
    void recordMemorySignals();
    // The instrument answers no area's read of whether it holds data.
    void leaveAreaReadsUnanswered();
    // Gives false if neither "ok" nor "error" is recorded within 10 seconds. It reads
    // m_memorySignals, so recordMemorySignals() has to be called first, and an old "ok" left in
    // the list would end the wait at once.
    bool waitForMemoryAnswer();

    keyboardviewtest::ViewRig m_rig;
    // Filled by the connections of recordMemorySignals() and emptied by init(). Tests also clear
    // it midway, to look at the signals of one step alone.
    QStringList m_memorySignals;
};

void TestKeyboardTreeView::initTestCase()
{
    // A failure here keeps Qt Test from running the test functions at all, so they can rely on a
    // started rig.
    QVERIFY(m_rig.start());
}

void TestKeyboardTreeView::cleanupTestCase()
{
    m_rig.rig.stop();
}

void TestKeyboardTreeView::init()
{
    QVERIFY(m_rig.build());
    m_memorySignals.clear();
}

void TestKeyboardTreeView::cleanup()
{
    QVERIFY(m_rig.tearDown());
}

// Takes the bottom row in sight as the sign that the rows above it are read too, as the queries go
// out from the top down. A failed check returns from this helper alone; the calling test is marked
// failed but runs on.
void TestKeyboardTreeView::loadRowsInSight(const data::DataCategory *category)
{
    view()->reload(category);
    // The expression is evaluated afresh at each poll, so bottomRow() follows the view if its
    // layout still changes.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.text(m_rig.bottomRow(), 1) != KeyboardTreeView::LoadingText, 20000);
    QVERIFY(m_rig.settle());
}

// Silences just this one parameter. A test that wants answers again has to call setFaults({})
// itself.
void TestKeyboardTreeView::leaveAreaReadsUnanswered()
{
    qztest::InstrumentFaults existenceUnanswered;
    existenceUnanswered.silentParameters = {comm::SystemParameterCommand::CurrentPsExistence};
    instrument().setFaults(existenceUnanswered);
}

void TestKeyboardTreeView::recordMemorySignals()
{
    KeyboardTreeView *v = view();
    // The default of -1 means that the signal carries no value. So "ok" is noted bare, while a
    // total of 0 is noted as "total 0" and stays visible in the comparison.
    auto note = [this](const char *name, int value = -1) {
        m_memorySignals.append(value < 0 ? QString::fromLatin1(name)
                                         : QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value));
    };
    connect(v, &KeyboardTreeView::requireCategoryMemoryReset, this, [note] { note("reset"); });
    connect(v, &KeyboardTreeView::notifyCategoryTotalMemory, this, [note](int total) { note("total", total); });
    connect(v, &KeyboardTreeView::notifyCategoryCurrentMemory, this, [note](int value) { note("value", value); });
    connect(v, &KeyboardTreeView::notifyCategoryMemoryOk, this, [note] { note("ok"); });
    connect(v, &KeyboardTreeView::notifyCategoryMemoryError, this, [note] { note("error"); });
    // The flag is turned into 1 or 0 because note() takes an int and treats negative values as
    // absent.
    connect(v, &KeyboardTreeView::notifyMemoryDisplayRequired, this,
            [note](bool visible) { note("visible", visible ? 1 : 0); });
}

bool TestKeyboardTreeView::waitForMemoryAnswer()
{
    // qWaitFor() keeps the event loop running, which lets the replies and the view's signals
    // arrive during the wait.
    return QTest::qWaitFor([this] {
        return m_memorySignals.contains(QStringLiteral("ok")) || m_memorySignals.contains(QStringLiteral("error"));
    }, 10000);
}

void TestKeyboardTreeView::listsTheAreasAndLoadsTheRowsInSight()
{
    // Areas 1 and 3 get data while their neighbours stay empty, so the same pass shows both a
    // filled row and a row that was read and found empty.
    instrument().setArea(TreePhrase, TreeStore, 1, patternBytes(1234, 1), QStringLiteral("Song A"));
    instrument().setArea(TreePhrase, TreeStore, 3, patternBytes(80, 3), QStringLiteral("Intro 16 chars!!"));
    view()->reload(treePhrase());

    QCOMPARE(m_rig.rowCount(), PhraseAreas);
    // Rows 1 and 99, with and without data behind them, must look alike here: until a row is read
    // the list knows nothing but its area name.
    for (int row : {0, 1, 57, 99}) {
        QCOMPARE(m_rig.text(row, 0), treeAreaName(TreePhrase, row));
        QCOMPARE(m_rig.item(row, 0)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(m_rig.text(row, 1), KeyboardTreeView::LoadingText);
        QVERIFY(sameIcon(m_rig.item(row, 1)->icon(), gui::BaseTreeView::blankIcon()));
        QCOMPARE(m_rig.text(row, 2), QString());
        QCOMPARE(m_rig.item(row, 2)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(!(m_rig.item(row, 2)->flags() & Qt::ItemIsSelectable));
    }
    QCOMPARE(view()->standardModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data Name"));
    QVERIFY(!view()->isColumnHidden(0));
    // Nothing is asked before the view has been still for a moment.
    QVERIFY(m_rig.queries().isEmpty());

    const int bottom = m_rig.bottomRow();
    // The lower bound makes sure that rows 1 and 3 are in sight. The upper one leaves room for the
    // rows checked below: with a bottom row of 93 these are 98, the last one read, and 99, the
    // first one not read.
    QVERIFY(bottom > 3 && bottom < PhraseAreas - 6);
    // The list starts at row 0 because there are no rows above the top to add. The comparison is
    // ordered, so it also fixes that the rows are read from the top down.
    const QList<AreaQuery> expected = queriesOf(TreePhrase, 0, bottom + KeyboardTreeView::RowsAroundView);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.queries(), expected, 20000);
    // The queries can be complete before the last answer has come back, so the last row's text is
    // waited for separately.
    QTRY_VERIFY(m_rig.text(bottom + 5, 1) != KeyboardTreeView::LoadingText);
    // Asked once each: a later loading turn finds nothing left to ask.
    m_rig.loadNow();
    QVERIFY(m_rig.settle());
    QCOMPARE(m_rig.queries(), expected);

    QCOMPARE(m_rig.text(1, 1), QStringLiteral("Song A"));
    QVERIFY(sameIcon(m_rig.item(1, 1)->icon(), treePhrase()->icon24()));
    QCOMPARE(m_rig.text(1, 2), sizeText(1234));
    QCOMPARE(m_rig.size(1), 1234);
    QCOMPARE(m_rig.text(3, 1), QStringLiteral("Intro 16 chars!!"));
    // A row that was read and is empty has a blank name and a size of 0, which differs from a row
    // that still shows the loading text.
    for (int row : {0, 2, bottom + 5}) {
        QCOMPARE(m_rig.text(row, 1), QString());
        QVERIFY(sameIcon(m_rig.item(row, 1)->icon(), gui::BaseTreeView::blankIcon()));
        QCOMPARE(m_rig.text(row, 2), QString());
        QCOMPARE(m_rig.size(row), 0);
    }
    // The first row past the margin around the view stays unread.
    QCOMPARE(m_rig.text(bottom + 6, 1), KeyboardTreeView::LoadingText);
}

void TestKeyboardTreeView::disconnectedListIsOneBlankRow()
{
    // Set up before the reload, because the signal that hides the memory display is expected
    // during it.
    QSignalSpy display(view(), &KeyboardTreeView::notifyMemoryDisplayRequired);
    m_rig.rig.communicator->close();
    view()->reload(treePhrase());
    QCOMPARE(m_rig.rowCount(), 1);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(m_rig.text(0, column), QString());
    QCOMPARE(display.count(), 1);
    QCOMPARE(display.last().first().toBool(), false);
    // Nothing is asked of a closed instrument, not even for a stray reply.
    m_rig.loadNow();
    // The reply fits the listed category and row 0, so nothing but the closed connection can be
    // the reason to ignore it. The slot is looked up by name at run time, so a new slot name or
    // argument type has to be followed here by hand.
    QMetaObject::invokeMethod(view(), "onFinishAreaDataLoad",
                              Q_ARG(QVariant, QVariant::fromValue(comm::AreaData{
                                                  comm::CommandErrorCode::NoError, TreePhrase, 0, true,
                                                  QStringLiteral("Stray"), 10})));
    QCOMPARE(m_rig.text(0, 1), QString());
    QVERIFY(m_rig.rig.communicator->isQueueEmpty(KeyboardTreeView::QueryLevel));
    QVERIFY(m_rig.queries().isEmpty());
}

void TestKeyboardTreeView::settingIsOneRowWithoutAreaColumn()
{
    // The name given here must not appear: the row of this category shows a fixed text, though its
    // size comes from the instrument.
    instrument().setArea(TreeSetting, 0, 0, patternBytes(300, 2), QStringLiteral("ignored"));
    loadRowsInSight(data::SpecDataCategory::instance());
    QCOMPARE(m_rig.rowCount(), 1);
    QVERIFY(view()->isColumnHidden(0));
    QCOMPARE(m_rig.text(0, 1), QStringLiteral("Setting"));
    QCOMPARE(m_rig.size(0), 300);
    // One row means one query, with no extra ones for rows around the view.
    QCOMPARE(m_rig.queries(), (QList<AreaQuery>{{TreeSetting, 0}}));
}

void TestKeyboardTreeView::scrollingLoadsOnlyWhereTheViewStops()
{
    instrument().setArea(TreePhrase, TreeStore, 99, patternBytes(50, 9), QStringLiteral("Last"));
    view()->reload(treePhrase());
    // Scrolled before the view could ever be still at the top.
    view()->scrollToBottom();
    const int top = m_rig.topRow();
    // The last check looks one row above the margin. With a margin of 5, a top row of 6 gives 6 -
    // 5 - 1 = 0, so a smaller top row would leave no such row to look at.
    QVERIFY(top > KeyboardTreeView::RowsAroundView);
    QVERIFY(m_rig.queries().isEmpty());

    // Here the margin is added above the view and the list ends at row 99, the mirror image of a
    // view that rests at the top.
    const QList<AreaQuery> expected = queriesOf(TreePhrase, top - KeyboardTreeView::RowsAroundView, PhraseAreas - 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.queries(), expected, 20000);
    QTRY_COMPARE(m_rig.text(99, 1), QStringLiteral("Last"));
    QVERIFY(m_rig.settle());
    // Compared again after settling, so that late queries for the rows that were scrolled past
    // would show up.
    QCOMPARE(m_rig.queries(), expected);
    QCOMPARE(m_rig.text(0, 1), KeyboardTreeView::LoadingText);
    QCOMPARE(m_rig.text(top - KeyboardTreeView::RowsAroundView - 1, 1), KeyboardTreeView::LoadingText);
}

void TestKeyboardTreeView::categorySwitchDropsTheQueuedQueries()
{
    // The queries wait behind a command that holds the communication thread.
    StepHold hold;
    holdCommunicationThread(*m_rig.rig.communicator, hold);
    view()->reload(data::ArpeggioDataCategory::instance());
    // Makes sure that queries of the first category really are waiting. Without this the test
    // could pass because there was nothing to drop.
    QTRY_VERIFY(!m_rig.rig.communicator->isQueueEmpty(KeyboardTreeView::QueryLevel));

    // Must come before the release: while the thread is held none of the queued Arpeggio queries
    // can go out, so any that reaches the instrument later was not dropped.
    view()->reload(treePhrase());
    hold.release();
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.text(m_rig.bottomRow(), 1) != KeyboardTreeView::LoadingText, 20000);
    QVERIFY(m_rig.settle());
    const QList<AreaQuery> queries = m_rig.queries();
    // The new category's reading starts at its first row, with nothing left over in front of it.
    QVERIFY2(!queries.isEmpty() && queries.first() == AreaQuery(TreePhrase, 0), qPrintable(QDebug::toString(queries)));
    QVERIFY2(std::none_of(queries.begin(), queries.end(),
                          [](const AreaQuery &query) { return query.first == Arpeggio; }),
             qPrintable(QDebug::toString(queries)));

    // A reply of the old category that comes late changes nothing.
    QCOMPARE(m_rig.text(1, 1), QString());
    // Row 1 exists in both categories, so the category number in the reply is what tells the view
    // that it does not belong to the list.
    QMetaObject::invokeMethod(view(), "onFinishAreaDataLoad",
                              Q_ARG(QVariant, QVariant::fromValue(comm::AreaData{
                                                  comm::CommandErrorCode::NoError, Arpeggio, 1, true,
                                                  QStringLiteral("Late"), 40})));
    QCOMPARE(m_rig.text(1, 1), QString());
    QCOMPARE(m_rig.size(1), 0);
}

// Follows one row through its whole life: the first query, the silent retries, the error text, and
// the reload that makes it readable again.
void TestKeyboardTreeView::failuresAreRetriedFourTimes()
{
    // Answers the message box and keeps its text for the comparison further down.
    BoxWatcher boxes(QMessageBox::Ok);
    const ListMessageRequests messages;
    leaveAreaReadsUnanswered();
    // One row, so one query at a time: nothing but failures is judged by the
    // short time-out until the answers come back.
    m_rig.failQueriesFast();
    view()->reload(data::SpecDataCategory::instance());

    QTRY_COMPARE_WITH_TIMEOUT(m_rig.text(0, 1), KeyboardTreeView::ErrorText, 20000);
    QVERIFY(m_rig.settle());
    // The first query and four retries make five, all for the same row. The message comes with the
    // fifth failure and not before.
    QCOMPARE(m_rig.queries(), QList<AreaQuery>(5, {TreeSetting, 0}));
    QCOMPARE(messages.count(), 1);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, silenceBox(QStringLiteral("the names of its areas")));

    // A sixth failure neither retries nor speaks.
    QMetaObject::invokeMethod(view(), "onFinishAreaDataLoad",
                              Q_ARG(QVariant, QVariant::fromValue(comm::AreaData{
                                                  comm::CommandErrorCode::CommunicationError, TreeSetting, 0, false, {}, 0})));
    // A retry would leave a query waiting at this level.
    QVERIFY(m_rig.rig.communicator->isQueueEmpty(KeyboardTreeView::QueryLevel));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(m_rig.text(0, 1), KeyboardTreeView::ErrorText);

    // The row stays failed until the next reload.
    m_rig.judgeAnswers();
    instrument().setFaults({});
    m_rig.loadNow();
    QVERIFY(m_rig.settle());
    QCOMPARE(m_rig.text(0, 1), KeyboardTreeView::ErrorText);
    // A reload without a category keeps the current one and puts the failed row back to loading.
    view()->reload();
    QCOMPARE(m_rig.text(0, 1), KeyboardTreeView::LoadingText);
    // The blank text is a successful answer: the area holds no data in this test, so the row has
    // no name to show.
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.text(0, 1), QString(), 10000);
}

// Unlike the test with a single row, many rows are being read here, and the failures of different
// rows add up to one shared limit.
void TestKeyboardTreeView::failedQueriesMarkTheLoadingRows()
{
    BoxWatcher boxes(QMessageBox::Ok);
    const ListMessageRequests messages;
    leaveAreaReadsUnanswered();
    view()->reload(treePhrase());
    // The message marks the moment the limit is reached, and the row texts are checked right after
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 20000);
    // Every row still loading failed with the fifth, those out of sight too.
    for (int row = 0; row < PhraseAreas; ++row)
        QCOMPARE(m_rig.text(row, 1), KeyboardTreeView::ErrorText);
    // Answered again, the settling marker need not time out; a query still
    // queued would now be answered, and counted.
    instrument().setFaults({});
    QVERIFY(m_rig.settle());
    // Five failures reach the limit, and the bound allows one query more. With 100 rows to read, a
    // list that went on asking would soon exceed it.
    QVERIFY(m_rig.queries().size() <= 6);
    QCOMPARE(messages.count(), 1);
    QTRY_COMPARE(boxes.seen.size(), 1);
    // The reload also resets the rows that were marked as failed without having been asked for.
    view()->reload();
    QCOMPARE(m_rig.text(PhraseAreas - 1, 1), KeyboardTreeView::LoadingText);
}

// The instrument goes while the rows in sight are being read: the reads that
// meet the gone ports are not asked again and raise no box (the window
// tells of the disconnection); the rows show that they were not read.
void TestKeyboardTreeView::queriesCutByGonePortsGiveNoBox()
{
    BoxWatcher boxes(QMessageBox::Ok);
    const ListMessageRequests messages;
    leaveAreaReadsUnanswered();
    // The first read waits for its answer until the ports go.
    comm::AbstractCommand::setDefaultParameterReplyTimeout(60000);
    view()->reload(treePhrase());
    m_rig.loadNow();
    const int inSight = m_rig.bottomRow() + 1;
    // There must be more rows than silent retries. If the cut reads counted as failures, they
    // would then pass the limit and raise the box, so its absence below means something.
    QVERIFY(inSight > KeyboardTreeView::SilentRetries);
    // One query is out and the others wait behind it. Its time-out of 60 seconds is longer than
    // the 10 and 20 second waits of this test, so the failure seen below comes from the lost ports
    // and not from the time-out.
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.queries().size(), 1, 10000);

    // The ports go, as an unplugged instrument's do, before the window
    // closes the communicator.
    const auto reopenForTheNextTest = qScopeGuard([this] { m_rig.rig.communicator->close(); });
    // The guard above closes the communicator on every way out of the function, also when a failed
    // check returns early.
    midi::DeviceHandler *handler = m_rig.rig.communicator->deviceHandler();
    handler->loseConnection(handler->connection());
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.text(0, 1), KeyboardTreeView::ErrorText, 20000);
    QTRY_VERIFY(m_rig.rig.communicator->isQueueEmpty(KeyboardTreeView::QueryLevel));
    for (int row = 0; row < inSight; ++row)
        QCOMPARE(m_rig.text(row, 1), KeyboardTreeView::ErrorText);
    // Still the one query from before the loss: the waiting reads ended without reaching the
    // instrument and were not asked again.
    QCOMPARE(m_rig.queries().size(), 1);
    QCOMPARE(messages.count(), 0);
    QVERIFY(boxes.seen.isEmpty());
}

void TestKeyboardTreeView::memoryBar_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("shown"); // -1: a failure, asked again

    // 100 areas of 40 bytes are 4,000 bytes, so of a total of 20,000 the bar measures 16,000.
    const int empty = PhraseAreas * PhraseOverhead;
    QTest::newRow("only the empty areas") << empty << 20000 << 0;
    // 1 of 16,000 bytes is far below one percent but is shown as 1, so that a memory with any data
    // differs from an empty one. The next row, 100 of 16,000 or 0.6 percent, gives 1 as well.
    QTest::newRow("one byte of data") << empty + 1 << 20000 << 1;
    QTest::newRow("a little data") << empty + 100 << 20000 << 1;
    QTest::newRow("half") << empty + 8000 << 20000 << 50;
    // 16,000 of 16,000 would be 100 percent, but the bar stops at 99.
    QTest::newRow("all of it") << 20000 << 20000 << 99;
    QTest::newRow("all of a small memory") << empty + 3 << empty + 3 << 99;
    // 100 less 4,000 is negative, and the bar shows 0 instead.
    QTest::newRow("less than the empty areas") << 100 << 20000 << 0;
    // 4,000 less 4,000 leaves nothing to take a percentage of, so the reply is treated as a
    // failure. The next row goes below zero in the same way.
    QTest::newRow("nothing beside the empty areas") << empty << empty << -1;
    QTest::newRow("a total below the empty areas") << 0 << 100 << -1;
}

void TestKeyboardTreeView::memoryBar()
{
    QFETCH(int, used);
    QFETCH(int, total);
    QFETCH(int, shown);

    recordMemorySignals();
    view()->reload(treePhrase());
    // The instrument's own answer is waited for and then cleared away, so that the record holds
    // just the signals of the reply given by hand.
    QVERIFY(waitForMemoryAnswer());
    QVERIFY(m_rig.settle());
    m_memorySignals.clear();
    QMetaObject::invokeMethod(view(), "onFinishCategoryMemoryLoad",
                              Q_ARG(QVariant, memoryReply(0, used, total)));
    // A usable reply resets the bar, sets its range to 100, gives the percentage and ends with
    // "ok", in this order.
    if (shown >= 0) {
        QCOMPARE(m_memorySignals,
                 (QStringList{"reset", "total 100", QStringLiteral("value %1").arg(shown), "ok"}));
    } else {
        // Counted as a failure: the memory is asked for again, silently.
        QCOMPARE(m_memorySignals, (QStringList{"total 0", "visible 1"}));
        // The record holds no answer at this point, so this waits for the repeated query. The
        // instrument answers it with usable figures.
        QVERIFY(waitForMemoryAnswer());
        QCOMPARE(m_memorySignals.last(), QStringLiteral("ok"));
    }
}

void TestKeyboardTreeView::memoryBarWaitsForHeavyWork_data()
{
    QTest::addColumn<bool>("queued");
    QTest::newRow("heavy command queued") << true;
    QTest::newRow("bulk dump running") << false;
}

void TestKeyboardTreeView::memoryBarWaitsForHeavyWork()
{
    QFETCH(bool, queued);

    view()->reload(data::MelodyDataCategory::instance());
    recordMemorySignals();
    // Optional, so that a hold exists only for the data row that blocks the communication thread.
    std::optional<StepHold> hold;
    QBuffer buffer;
    HeldDump dump(&buffer);
    if (queued) {
        hold.emplace();
        holdCommunicationThread(*m_rig.rig.communicator, *hold);
        // With the thread held, this command stays in the queue, and the view finds heavy work
        // waiting when it is asked for the bar.
        m_rig.rig.communicator->enqueue(comm::BaseKeyboardCommunicator::HeavyLevel,
                                        QSharedPointer<ScriptedCommand>::create(nullptr));
    } else {
        // The dump is not in any queue, so the view can learn of it only from its running state.
        dump.begin();
    }
    view()->reloadMemoryBar(treePhrase());
    QCOMPARE(m_memorySignals, (QStringList{"total 0", "visible 1"}));
    // The bar was shown at 0, yet no memory query was queued behind the heavy work.
    QVERIFY(m_rig.rig.communicator->isQueueEmpty(KeyboardTreeView::QueryLevel));
    if (queued)
        hold->release();
    else
        dump.end();

    // Other categories have no shared memory: the bar hides.
    m_memorySignals.clear();
    view()->reloadMemoryBar(data::MelodyDataCategory::instance());
    QCOMPARE(m_memorySignals, QStringList{"visible 0"});
}

void TestKeyboardTreeView::memoryBarOnTheInstrument()
{
    instrument().setAreaSize(TreePhrase, 20000);
    // The two areas take 2,000 + 3,000 = 5,000 bytes. After the share of the empty areas is taken
    // off, 1,000 of 16,000 is 6.25 percent, shown as 6.
    instrument().setArea(TreePhrase, TreeStore, 4, patternBytes(2000, 4));
    instrument().setArea(TreePhrase, TreeStore, 6, patternBytes(3000, 6));
    recordMemorySignals();
    view()->reload(treePhrase());
    QVERIFY(waitForMemoryAnswer());
    // 5,000 of 20,000 bytes in use; without the 4,000 the empty areas take,
    // 1,000 of 16,000.
    QCOMPARE(m_memorySignals,
             (QStringList{"total 0", "visible 1", "reset", "total 100", "value 6", "ok"}));
    m_memorySignals.clear();
    // Leaving the category hides the bar and sends no other memory signal.
    view()->reload(data::MelodyDataCategory::instance());
    QCOMPARE(m_memorySignals, QStringList{"visible 0"});
}

void TestKeyboardTreeView::memoryQueriesGiveUpAfterTheRetries()
{
    BoxWatcher boxes(QMessageBox::Ok);
    const ListMessageRequests messages;
    qztest::InstrumentFaults memoryUnanswered;
    memoryUnanswered.silentParameters = {36}; // the memory's total size
    instrument().setFaults(memoryUnanswered);
    recordMemorySignals();
    view()->reload(treePhrase());
    // The long limit covers several queries that each have to run into their time-out.
    QTRY_VERIFY_WITH_TIMEOUT(m_memorySignals.contains(QStringLiteral("error")), 30000);
    QCOMPARE(messages.count(), 1);
    // The repeated failures end in a single error signal, just as they give a single message.
    QCOMPARE(m_memorySignals.count(QStringLiteral("error")), 1);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, silenceBox(QStringLiteral("how much of its memory is in use")));
    // The rows out of sight were still loading.
    for (int row : {50, 99})
        QCOMPARE(m_rig.text(row, 1), KeyboardTreeView::ErrorText);
}

void TestKeyboardTreeView::dragPayload_data()
{
    QTest::addColumn<const data::DataCategory *>("category");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("areas"); // empty: no payload
    QTest::addColumn<bool>("verifies");
    QTest::addColumn<bool>("trashable");

    using L = QList<int>;
    // Held as a pointer to the base class because Qt Test requires a value's type to match its
    // column's type exactly.
    const data::DataCategory *setting = data::SpecDataCategory::instance();
    // Row 1 is empty and drops out of the payload, which leaves areas 2 and 4.
    QTest::newRow("phrase areas with data") << treePhrase() << L{1, 2, 4} << L{2, 4} << true << true;
    // An empty area list means that no payload is made. The two flags after it are not looked at,
    // as the test returns before using them.
    QTest::newRow("only empty phrase areas") << treePhrase() << L{0, 1, 3} << L{} << true << true;
    QTest::newRow("setting") << setting << L{0} << L{0} << false << false;
}

void TestKeyboardTreeView::dragPayload()
{
    QFETCH(const data::DataCategory *, category);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, areas);
    QFETCH(bool, verifies);
    QFETCH(bool, trashable);

    instrument().setArea(TreePhrase, TreeStore, 2, patternBytes(100, 2), QStringLiteral("Two"));
    instrument().setArea(TreePhrase, TreeStore, 4, patternBytes(20, 4), QStringLiteral("Four"));
    instrument().setArea(TreeSetting, 0, 0, patternBytes(300, 5));
    loadRowsInSight(category);

    // Two columns of each row are passed, yet the payload must name each area once.
    QModelIndexList indexes;
    for (int row : rows) {
        indexes.append(view()->standardModel()->index(row, 0));
        indexes.append(view()->standardModel()->index(row, 1));
    }
    std::unique_ptr<data::MimeData> payload(m_rig.view->createMimeData(indexes));
    // With nothing to drag, the view gives a null pointer instead of an empty payload.
    if (areas.isEmpty()) {
        QVERIFY(!payload);
        return;
    }
    QVERIFY(payload);
    QCOMPARE(payload->source, view());
    QCOMPARE(payload->category, category);
    QCOMPARE(payload->trashable, trashable);
    QVERIFY(payload->filePaths.isEmpty());
    QVERIFY(!payload->hasUrls());
    QList<int> numbers = payload->itemNumbers;
    // Sorted because the order in which the payload lists its areas is not part of what is
    // checked.
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, areas);
    QCOMPARE(payload->areaIdentities.keys(), areas);
    // The area number also serves as the row here, which holds for the areas used: 2 and 4 of
    // Phrase, and 0 of the setting. The payload must carry the name and size the list shows for
    // them.
    for (int area : areas) {
        const comm::BulkSendVerifyInfo identity = payload->areaIdentities.value(area);
        QCOMPARE(identity.verify, verifies);
        QVERIFY(identity.exists);
        QCOMPARE(identity.name, m_rig.text(area, 1));
        QCOMPARE(identity.size, m_rig.size(area));
    }
    // The category's icon, half transparent.
    const QImage picture = m_rig.view->dragPixmap(indexes).toImage();
    QCOMPARE(picture, gui::translucentPixmap(category->icon24().pixmap(24, 24), 1.0, 0.5).toImage());
    const QImage icon = category->icon24().pixmap(24, 24).toImage();
    QCOMPARE(picture.size(), QSize(24, 24));
    // The check above builds its expected picture with the same helper. This one shows
    // independently that the middle of the picture really is more transparent than the icon.
    QVERIFY(qAlpha(picture.pixel(12, 12)) < qAlpha(icon.pixel(12, 12)));
}

// The .moc include after it is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestKeyboardTreeView)
#include "tst_keyboardtreeview.moc"
