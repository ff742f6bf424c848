/*
 * Drives the area selection dialog, EditDataSelector, against the virtual instrument: which rows
 * it lists, how the names of user areas get into them, and what selection it hands back. A typical
 * test stores areas in the instrument, presets the dialog from a Selection, shows it and waits for
 * a late row to get its name, because names are read in the background, one at a time in row
 * order. heard() then tells which area numbers were asked for; it clears the transcript, so each
 * call covers just what came since the last one. init() resets the instrument, and cleanup()
 * drains the queues because a dialog may end with a read under way.
 */
#include "areadatacommand.h"
#include "pedbasefixture.h"
#include "datacategory.h"
#include "editdataselector.h"
#include "modalanswerer.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

using kez::dman::data::DataCategory;
using kez::ped::gui::EditDataSelector;
namespace PS = kez::dman::sysex::PS;

namespace {

// Short enough that a run of failed reads passes quickly.
constexpr int kFailingReplyTimeoutMs = 150;
// Waiting stops as soon as the awaited text shows, so the high limit costs time only when a test
// fails. The slowest failure row waits 12 reads x 2 requests x 150 ms = 3.6 s for its time-outs.
constexpr int kListTimeoutMs = 20000;
// Column 0 holds the "!" of an edited area and column 1 its label.
constexpr int kNameColumn = 2;

using Selection = EditDataSelector::Selection;

// Mind the order: the memory type comes before the category, and as both are ints, swapped
// arguments still compile. areaLabel is left unset; the dialog fills it in when OK is clicked.
Selection selectionOf(int memType, int category, int number = 0)
{
    Selection selection;
    selection.memType = memType;
    selection.category = category;
    selection.number = number;
    return selection;
}

// Found by object name, so renaming the widget in the dialog makes this null, and the callers use
// the result unchecked.
QTreeWidget *listOf(EditDataSelector &dialog)
{
    return dialog.findChild<QTreeWidget *>(QStringLiteral("dataList"));
}

// Needs both the object name and the widget type to match; otherwise the result is null.
template <class Widget>
Widget *child(EditDataSelector &dialog, const char *name)
{
    return dialog.findChild<Widget *>(QLatin1String(name));
}

// Clicks a radio button on its indicator, which the button always hits.
void clickRadio(QRadioButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// A missing row gives a telling text instead of a null access, so a comparison fails with a
// readable message.
QString cellText(EditDataSelector &dialog, int row, int column)
{
    const QTreeWidgetItem *item = listOf(dialog)->topLevelItem(row);
    return item ? item->text(column) : QStringLiteral("<no row %1>").arg(row);
}

// The instrument's number of user row `row` of the category.
int areaNumber(int category, int row)
{
    return DataCategory::fromCategoryNumber(uint(category))->indexOfArea(row);
}

// Lists the user drum areas in a shown dialog.
void showDrumUsers(EditDataSelector &dialog)
{
    const Selection drums = selectionOf(2, PS::Drum);
    dialog.setSelection(&drums);
    dialog.show();
}

} // namespace

// One rig serves all tests: it is started once, reset before each data row and stopped at the end.
// Each test creates its own dialog, so no selection carries over.
class TestEditDataSelector : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listsAreas_data();
    void listsAreas();
    void marksEditedAreas();
    void userNamesArriveInRowOrderOneAtATime();
    void failedReadsAreRetriedThenShowError_data();
    void failedReadsAreRetriedThenShowError();
    void replyOfAnEarlierListIsDropped();
    void repliesWithoutAreaOrKindChangeNothing();
    void finishedDialogReadsNoMore_data();
    void finishedDialogReadsNoMore();
    void numberPastTheEndLeavesNoCurrentRow();
    void titles_data();
    void titles();
    void userAreaSelection();
    void synthTimbresDisabledAndSpecialAsTone();
    void okFillsTheSelection();
    void grabUserList();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    void storeUserArea(int category, int row, const QString &name) { m_rig.storeUserArea(category, row, name); }
    // Names the ten user drum areas "Kit 0" to "Kit 9".
    void storeDrumKits();
    QList<QByteArray> heard() { return m_rig.heard(); }

    pedbasetest::AreaRig m_rig;
};

void TestEditDataSelector::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestEditDataSelector::cleanupTestCase()
{
    m_rig.stop();
}

void TestEditDataSelector::init()
{
    QVERIFY(m_rig.reset());
}

void TestEditDataSelector::cleanup()
{
    // A read still queued by the last dialog must not reach the next test.
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});
    QTRY_VERIFY(m_rig.rig.queuesEmpty());
}

void TestEditDataSelector::storeDrumKits()
{
    // Row 9 matters most: several tests take "Kit 9" in the last row as the sign that the whole
    // list has been read.
    for (int row = 0; row < 10; ++row)
        storeUserArea(PS::Drum, row, QStringLiteral("Kit %1").arg(row));
}

void TestEditDataSelector::listsAreas_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("memType");
    QTest::addColumn<bool>("looper");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // One further row whose label and name are checked, besides the labels of the first and last
    // rows.
    QTest::addColumn<int>("probeRow");
    QTest::addColumn<QString>("probeArea");
    QTest::addColumn<QString>("probeName"); // for user rows: the name the instrument holds

    QTest::newRow("performance presets") << 2 << 1 << false << 100 << "P:0-0" << "P:9-9" << 0 << "P:0-0"
                                         << "Perform 001";
    QTest::newRow("synth users") << 9 << 2 << false << 100 << "SOL:U:0-0" << "SOL:U:9-9" << 15 << "SOL:U:1-5"
                                 << "Bright Lead";
    // Labels count within a group, names through the whole list. The VAR group starts at row 320,
    // so row 340 is its entry 20, "2-0", yet its name is "Melody 341".
    QTest::newRow("melody presets") << 5 << 1 << false << 400 << "PNO:P:0-0" << "VAR:P:7-9" << 340 << "VAR:P:2-0"
                                    << "Melody 341";
    // Among the user tones VAR starts at row 70: row 80 is its entry 10, "1-0", and the last row,
    // 99, its entry 29, "2-9".
    QTest::newRow("melody users") << 5 << 2 << false << 100 << "PNO:U:0-0" << "VAR:U:2-9" << 80 << "VAR:U:1-0"
                                  << "Variation";
    QTest::newRow("drum users") << 6 << 2 << false << 10 << "VAR:U:0-0" << "VAR:U:0-9" << 9 << "VAR:U:0-9"
                                << "Kit";
    QTest::newRow("DSP special") << 19 << -1 << false << 1 << "ton" << "ton" << 0 << "ton" << "Tone-DSP";
    // Special exists for DSP but not for performances, so this list stays empty and the test ends
    // after the row count.
    QTest::newRow("performance special") << 2 << -1 << false << 0 << "" << "" << 0 << "" << "";
    QTest::newRow("user wave users") << 10 << 2 << false << 1 << "0" << "0" << 0 << "0" << "Temporary";
    // The single "Temporary" row of the user wave category is left out when the dialog is preset
    // for the looper.
    QTest::newRow("user wave looper") << 10 << 2 << true << 0 << "" << "" << 0 << "" << "";
    // For the looper the label keeps the number whole: row 12 is "U:12", not "U:1-2".
    QTest::newRow("phrase looper") << 41 << 2 << true << 100 << "U:0" << "U:99" << 12 << "U:12" << "Groove";
    QTest::newRow("chain presets") << 39 << 1 << false << 0 << "" << "" << 0 << "" << "";
    QTest::newRow("chain users") << 39 << 2 << false << 100 << "U:0-0" << "U:9-9" << 3 << "U:0-3" << "Chain";
}

void TestEditDataSelector::listsAreas()
{
    QFETCH(int, category);
    QFETCH(int, memType);
    QFETCH(bool, looper);
    QFETCH(int, rows);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, probeRow);
    QFETCH(QString, probeArea);
    QFETCH(QString, probeName);
    // The user wave row is left out because the dialog names it "Temporary" by itself; nothing is
    // stored for it and no loading text is expected.
    const bool userRows = memType == 2 && category != PS::Sampling;
    if (userRows)
        storeUserArea(category, probeRow, probeName);

    EditDataSelector dialog;
    const Selection selection = selectionOf(memType, category);
    if (looper)
        dialog.setSelectionForLooper(&selection);
    else
        dialog.setSelection(&selection);
    dialog.show();
    QTreeWidget *list = listOf(dialog);
    // The rows are there as soon as the dialog shows; only the names of user areas follow later.
    QCOMPARE(list->topLevelItemCount(), rows);
    if (rows == 0)
        return;
    QCOMPARE(cellText(dialog, 0, 1), first);
    QCOMPARE(cellText(dialog, rows - 1, 1), last);
    QCOMPARE(cellText(dialog, probeRow, 1), probeArea);
    // Must be checked before the wait below runs the event loop, which lets the replies in.
    if (userRows)
        QCOMPARE(cellText(dialog, probeRow, kNameColumn), QStringLiteral("<Loading>"));
    // Names arrive in row order, so probing row 80 means waiting for 81 reads.
    QTRY_COMPARE_WITH_TIMEOUT(cellText(dialog, probeRow, kNameColumn), probeName, kListTimeoutMs);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
}

void TestEditDataSelector::marksEditedAreas()
{
    EditDataSelector dialog;
    // Edited areas are given by their full label. "U:0-0" matches nothing among the presets, so
    // just two marks are expected there.
    dialog.setEditedAreas({QStringLiteral("P:0-1"), QStringLiteral("P:9-9"), QStringLiteral("U:0-0")});
    const Selection presets = selectionOf(1, PS::Patch);
    dialog.setSelection(&presets);
    dialog.show();
    QStringList marks;
    for (int row = 0; row < listOf(dialog)->topLevelItemCount(); ++row) {
        if (!cellText(dialog, row, 0).isEmpty())
            marks.append(cellText(dialog, row, 0) + cellText(dialog, row, 1));
    }
    QCOMPARE(marks, (QStringList{"!P:0-1", "!P:9-9"}));

    // The edited areas outlast the change of list: without being set again, "U:0-0" now marks the
    // first user row.
    const Selection users = selectionOf(2, PS::Patch);
    dialog.setSelection(&users);
    QCOMPARE(cellText(dialog, 0, 0), QStringLiteral("!"));
    QCOMPARE(cellText(dialog, 1, 0), QString());
}

void TestEditDataSelector::userNamesArriveInRowOrderOneAtATime()
{
    for (int row = 0; row < 10; ++row) {
        // Row 2 gets no area, to show that an unused one reads as "<Empty>" and does not stop the
        // reads after it.
        if (row != 2)
            storeUserArea(PS::Drum, row, QStringLiteral("Kit %1").arg(row));
    }
    EditDataSelector dialog;
    QList<int> arrivals;
    bool othersQueued = false;
    // Connected before the list is filled, to log every name change. The expected log has each row
    // once, so the "<Loading>" texts must not be reported as changes.
    connect(listOf(dialog), &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem *item, int column) {
        if (column != kNameColumn)
            return;
        arrivals.append(listOf(dialog)->indexOfTopLevelItem(item));
        // Sampled at the moment a name appears. Had the dialog queued several reads ahead, the
        // next would still be waiting here; once seen, the flag stays set.
        othersQueued = othersQueued || !m_rig.rig.queuesEmpty();
    });
    showDrumUsers(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(cellText(dialog, 9, kNameColumn), QStringLiteral("Kit 9"), kListTimeoutMs);

    QCOMPARE(arrivals, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QVERIFY2(!othersQueued, "a name read was queued while another one ran");
    QCOMPARE(cellText(dialog, 1, kNameColumn), QStringLiteral("Kit 1"));
    QCOMPARE(cellText(dialog, 2, kNameColumn), QStringLiteral("<Empty>"));
    QList<int> expected;
    for (int row = 0; row < 10; ++row)
        expected.append(areaNumber(PS::Drum, row));
    // The instrument hears each area once, in row order, and nothing past the list.
    QCOMPARE(pedbasetest::selectedNumbers(heard()), expected);
}

void TestEditDataSelector::failedReadsAreRetriedThenShowError_data()
{
    // How many reads in a row fail before the instrument answers again.
    QTest::addColumn<int>("failures");
    QTest::addColumn<QList<int>>("readsOfRows"); // rows 0, 1 and 2
    QTest::addColumn<QStringList>("names");

    // Row 0 is read 11 times: ten failures and then the read that brings its name.
    QTest::newRow("ten failures are tried again")
        << 10 << QList<int>{11, 1, 1} << QStringList{"Kit 0", "Kit 1", "Kit 2"};
    // All 11 reads of row 0 fail, so it is given up, and row 1 succeeds with its first read.
    QTest::newRow("the eleventh shows the error and reading goes on")
        << 11 << QList<int>{11, 1, 1} << QStringList{"<Error>", "Kit 1", "Kit 2"};
    // Row 0 uses up 11 failures and the twelfth hits row 1, which is read just once: an error
    // shown does not grant ten new tries.
    QTest::newRow("after an error the next failure shows at once")
        << 12 << QList<int>{11, 1, 1} << QStringList{"<Error>", "<Error>", "Kit 2"};
}

void TestEditDataSelector::failedReadsAreRetriedThenShowError()
{
    QFETCH(int, failures);
    QFETCH(QList<int>, readsOfRows);
    QFETCH(QStringList, names);
    storeDrumKits();
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kFailingReplyTimeoutMs);
    qztest::InstrumentFaults faults;
    // Whether a user tone holds data; each read of it is asked twice before
    // it fails.
    faults.unansweredRequests.insert(5, 2 * failures);
    // With 11 failures the first 22 requests go unanswered, and the 23rd gets its reply.
    instrument().setFaults(faults);

    EditDataSelector dialog;
    showDrumUsers(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(cellText(dialog, 9, kNameColumn), QStringLiteral("Kit 9"), kListTimeoutMs);

    const QList<int> selected = pedbasetest::selectedNumbers(heard());
    // Adds up the reads expected of all rows; rows from 3 on count one each, so every data row
    // comes to 11 + 9 = 20.
    int reads = 0;
    for (int row = 0; row < 10; ++row) {
        QCOMPARE(cellText(dialog, row, kNameColumn), names.value(row, QStringLiteral("Kit %1").arg(row)));
        QCOMPARE(selected.count(areaNumber(PS::Drum, row)), readsOfRows.value(row, 1));
        reads += readsOfRows.value(row, 1);
    }
    // The counts per row would miss a number outside the list; the total does not.
    QCOMPARE(selected.size(), reads); // no other area was asked for
}

void TestEditDataSelector::replyOfAnEarlierListIsDropped()
{
    storeUserArea(PS::Synth, 0, QStringLiteral("Solo"));
    storeDrumKits();
    EditDataSelector dialog;
    const Selection synths = selectionOf(2, PS::Synth);
    dialog.setSelection(&synths);
    dialog.show();
    // The synth read is queued; its reply comes once the drum list shows.
    clickRadio(child<QRadioButton>(dialog, "pcmDrum"));
    // The new list is in place at once, while the synth reply is still to come.
    QCOMPARE(cellText(dialog, 0, 1), QStringLiteral("VAR:U:0-0"));
    QTRY_COMPARE_WITH_TIMEOUT(cellText(dialog, 9, kNameColumn), QStringLiteral("Kit 9"), kListTimeoutMs);

    // The late reply is for row 0 too, of the other list; taken by row alone it would have put
    // "Solo" here.
    QCOMPARE(cellText(dialog, 0, kNameColumn), QStringLiteral("Kit 0"));
    // The synth read already queued still goes out, but no further synth area is asked for after
    // the switch.
    QList<int> expected{areaNumber(PS::Synth, 0)};
    for (int row = 0; row < 10; ++row)
        expected.append(areaNumber(PS::Drum, row)); // row 0 asked for once
    QCOMPARE(pedbasetest::selectedNumbers(heard()), expected);
}

void TestEditDataSelector::repliesWithoutAreaOrKindChangeNothing()
{
    storeDrumKits();
    EditDataSelector dialog;
    showDrumUsers(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(cellText(dialog, 9, kNameColumn), QStringLiteral("Kit 9"), kListTimeoutMs);
    // Clears the transcript, so the last check sees only reads set off by the replies made up
    // below.
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});

    kez::dman::comm::AreaData noKind;
    noKind.category = PS::Tone;
    noKind.number = 5000; // a tone index of no kind
    noKind.used = true;
    noKind.name = QStringLiteral("Stray");
    kez::dman::comm::AreaData pastTheList = noKind;
    pastTheList.category = PS::Drum; // answered as the list's own category
    // One past the last row, 9, so the category fits the list but the row does not exist.
    pastTheList.number = 10;
    // The last two replies hold no AreaData at all: a plain number and an invalid variant.
    for (const QVariant &reply : {QVariant::fromValue(noKind), QVariant::fromValue(pastTheList), QVariant(42),
                                  QVariant()}) {
        // Calls the slot by name, as a real reply would reach it. Within one thread it runs at
        // once, and false would mean that no such slot exists.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "onPsDataGot", Q_ARG(QVariant, reply)));
    }
    for (int row = 0; row < 10; ++row)
        QCOMPARE(cellText(dialog, row, kNameColumn), QStringLiteral("Kit %1").arg(row));
    // A reply normally leads to the next read, so silence shows that these were dropped
    // completely.
    QCOMPARE(pedbasetest::selectedNumbers(heard()), QList<int>());
}

void TestEditDataSelector::finishedDialogReadsNoMore_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << "close";
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("escaped") << "escape";
}

void TestEditDataSelector::finishedDialogReadsNoMore()
{
    QFETCH(QString, how);
    storeDrumKits();
    // 100 ms per answer leaves time to end the dialog while its first read is still running.
    qztest::InstrumentFaults slow;
    slow.answerDelayMs = 100;
    instrument().setFaults(slow);
    EditDataSelector dialog;
    showDrumUsers(dialog);
    // Looks at the transcript without clearing it. heard() would remove the number that is
    // expected below and would wait for the read that has to stay under way.
    QTRY_VERIFY(!pedbasetest::selectedNumbers(pedbasetest::transcriptMessages(instrument())).isEmpty());
    if (how == QLatin1String("close"))
        dialog.close();
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(child<QPushButton>(dialog, "cancel"), Qt::LeftButton);
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // The slow answers only kept the read under way until now; the rest of it
    // comes at once.
    instrument().setFaults({});

    // The read under way ends and its reply is delivered; nothing follows it.
    QCOMPARE(pedbasetest::selectedNumbers(heard()), QList<int>{areaNumber(PS::Drum, 0)});
    // Gives a reply that is still waiting in the event queue the chance to reach the dialog.
    QCoreApplication::processEvents();
    // The reply came too late for a finished dialog, so the row keeps its loading text, and no
    // next read follows.
    QCOMPARE(cellText(dialog, 0, kNameColumn), QStringLiteral("<Loading>"));
    QCOMPARE(pedbasetest::selectedNumbers(heard()), QList<int>());
}

void TestEditDataSelector::numberPastTheEndLeavesNoCurrentRow()
{
    EditDataSelector dialog;
    // The list has rows 0 to 99, so 100 is the first number without a row.
    const Selection pastTheEnd = selectionOf(1, PS::Patch, 100);
    dialog.setSelection(&pastTheEnd);
    dialog.show();
    QCOMPARE(listOf(dialog)->topLevelItemCount(), 100);
    QVERIFY(!listOf(dialog)->currentIndex().isValid());
    // Without a current row there is nothing to choose, so OK leaves the dialog open.
    QTest::mouseClick(child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // Still the values of a new dialog, preset and solo synth, not the performance category passed
    // in: setSelection() presets what is shown, and the result changes with an accepted OK.
    const Selection unchanged = dialog.selection();
    QCOMPARE(unchanged.memType, 1);
    QCOMPARE(unchanged.category, int(PS::Synth));
    QCOMPARE(unchanged.areaLabel, QString());
}

void TestEditDataSelector::titles_data()
{
    // Names the call that prepares the dialog; with an empty text none is made and the dialog
    // stays as constructed.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("title");

    QTest::newRow("new") << "" << 0 << "Performance Data Selector";
    QTest::newRow("tone") << "select" << 5 << "Tone Data Selector";
    QTest::newRow("DSP") << "select" << 19 << "DSP Data Selector";
    QTest::newRow("step sequence") << "select" << 38 << "Step Sequence Data Selector";
    QTest::newRow("performance") << "select" << 2 << "Performance Data Selector";
    QTest::newRow("looper") << "looper" << 41 << "Looper Data Selector";
    QTest::newRow("user tone area") << "user" << 9 << "Select User Tone Area";
    QTest::newRow("user performance area") << "user" << 2 << "Select User Performance Area";
}

void TestEditDataSelector::titles()
{
    QFETCH(QString, how);
    QFETCH(int, category);
    QFETCH(QString, title);
    EditDataSelector dialog;
    const Selection selection = selectionOf(1, category);
    if (how == QLatin1String("select"))
        dialog.setSelection(&selection);
    else if (how == QLatin1String("looper"))
        dialog.setSelectionForLooper(&selection);
    else if (how == QLatin1String("user"))
        dialog.setUserAreaSelection(category, 0);
    QCOMPARE(dialog.windowTitle(), title);
    // A child counts as visible only once its window is shown, so the group checks must come after
    // this.
    dialog.show();
    const bool fresh = how.isEmpty();
    QCOMPARE(child<QGroupBox>(dialog, "memTypeGroupBox")->isVisible(), fresh || how == QLatin1String("select"));
    // The timbre choice is of use for tones alone, so a DSP or performance selection hides it,
    // while a new dialog shows it.
    QCOMPARE(child<QGroupBox>(dialog, "timbreGroupBox")->isVisible(),
             fresh || (how == QLatin1String("select") && DataCategory::isToneCategory(category)));
}

void TestEditDataSelector::userAreaSelection()
{
    EditDataSelector dialog;
    dialog.setUserAreaSelection(PS::Sampling, 0);
    dialog.show();
    QTreeWidget *list = listOf(dialog);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(cellText(dialog, 0, kNameColumn), QStringLiteral("Temporary"));
    QVERIFY(list->topLevelItem(0)->flags() & Qt::ItemIsEnabled);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    // The column of "!" marks is hidden when a target area is picked.
    QVERIFY(list->isColumnHidden(0));

    EditDataSelector performances;
    performances.setUserAreaSelection(PS::Patch, 150); // past the end: the last row
    QTreeWidget *areas = listOf(performances);
    QCOMPARE(areas->topLevelItemCount(), 100);
    // Unlike setSelection(), which leaves no current row for a number past the end, this call
    // falls back to the last one: 150 becomes 99.
    QCOMPARE(areas->currentItem(), areas->topLevelItem(99));
    for (int row = 0; row < 100; ++row)
        QVERIFY(areas->topLevelItem(row)->flags() & Qt::ItemIsEnabled);
    // This dialog was never shown; the click goes straight to the button and still accepts it.
    QTest::mouseClick(child<QPushButton>(performances, "ok"), Qt::LeftButton);
    QCOMPARE(performances.result(), 1);
    QCOMPARE(performances.selection().memType, 2);
    QCOMPARE(performances.selection().number, 99);
    QCOMPARE(performances.selection().areaLabel, QStringLiteral("U:9-9"));
}

void TestEditDataSelector::synthTimbresDisabledAndSpecialAsTone()
{
    EditDataSelector dialog;
    // The checks up to disableSynthTimbres() pin down a new dialog: presets of the solo synth,
    // with special and user wave hidden.
    dialog.show();
    QVERIFY(!child<QRadioButton>(dialog, "special")->isVisible());
    QVERIFY(!child<QRadioButton>(dialog, "userWave")->isVisible());
    QVERIFY(child<QRadioButton>(dialog, "preset")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "soloSynth")->isChecked());

    dialog.disableSynthTimbres();
    for (const char *name : {"soloSynth", "zevLayer", "drawbarOrgan"})
        QVERIFY2(!child<QRadioButton>(dialog, name)->isEnabled(), name);
    for (const char *name : {"pcm", "pcmDrum"})
        QVERIFY2(child<QRadioButton>(dialog, name)->isEnabled(), name);

    // Together with the DSP selection below, this brings up the special button, now labelled
    // "Tone".
    dialog.setSpecialAsTone();
    const Selection dsp = selectionOf(1, PS::Dsp);
    dialog.setSelection(&dsp);
    auto *special = child<QRadioButton>(dialog, "special");
    QVERIFY(special->isVisible());
    QCOMPARE(special->text(), QStringLiteral("Tone"));
    clickRadio(special);
    QCOMPARE(listOf(dialog)->topLevelItemCount(), 1);
    QCOMPARE(cellText(dialog, 0, 1), QStringLiteral("ton"));
    QCOMPARE(cellText(dialog, 0, kNameColumn), QStringLiteral("Tone-DSP"));
}

void TestEditDataSelector::okFillsTheSelection()
{
    EditDataSelector dialog;
    const Selection presets = selectionOf(1, PS::Patch, 5);
    dialog.setSelection(&presets);
    {
        // exec() blocks until the dialog ends, so the answerer must exist beforehand to work the
        // dialog from inside. The surrounding braces end it before the second one is made.
        ModalAnswerer<EditDataSelector> answerer({[](EditDataSelector *shown) {
            clickRadio(child<QRadioButton>(*shown, "user"));
            // Picked after the click on "user", because that click fills the list anew and rows
            // taken earlier would belong to the old one.
            listOf(*shown)->setCurrentItem(listOf(*shown)->topLevelItem(3));
            QTest::mouseClick(child<QPushButton>(*shown, "ok"), Qt::LeftButton);
        }});
        QCOMPARE(dialog.exec(), 1);
    }
    Selection chosen = dialog.selection();
    QCOMPARE(chosen.memType, 2);
    QCOMPARE(chosen.category, int(PS::Patch));
    QCOMPARE(chosen.number, 3);
    QCOMPARE(chosen.areaLabel, QStringLiteral("U:0-3"));

    // Preset again from the result, then cancelled: the result stays.
    dialog.setSelection();
    // Called without an argument, setSelection() starts from the dialog's own last result, so user
    // area 3 is current again.
    QVERIFY(child<QRadioButton>(dialog, "user")->isChecked());
    QCOMPARE(listOf(dialog)->currentItem(), listOf(dialog)->topLevelItem(3));
    ModalAnswerer<EditDataSelector> canceller(
        {[](EditDataSelector *shown) { QTest::mouseClick(child<QPushButton>(*shown, "cancel"), Qt::LeftButton); }});
    // 0 is QDialog's code for a rejected dialog, as 1 above is for an accepted one.
    QCOMPARE(dialog.exec(), 0);
    chosen = dialog.selection();
    QCOMPARE(chosen.number, 3);
    QCOMPARE(chosen.areaLabel, QStringLiteral("U:0-3"));
}

void TestEditDataSelector::grabUserList()
{
    // An empty text marks a row that gets no area, so the picture also shows "<Empty>" between the
    // names.
    const QStringList names{"Bright Lead", "Warm Pad", "", "Fat Bass", "A&B Sweep", "", "Brass Stab"};
    for (int row = 0; row < names.size(); ++row) {
        if (!names.at(row).isEmpty())
            storeUserArea(PS::Synth, row, names.at(row));
    }
    EditDataSelector dialog;
    // Marks rows 1 and 4 as edited; row 1 is also the current one.
    dialog.setEditedAreas({QStringLiteral("SOL:U:0-1"), QStringLiteral("SOL:U:0-4")});
    const Selection synths = selectionOf(2, PS::Synth, 1);
    dialog.setSelection(&synths);
    dialog.show();
    // Row 12 lies beyond the stored names. As reads go in row order, its "<Empty>" means that rows
    // 0 to 12 are done and the picture shows no loading text in them.
    QTRY_COMPARE_WITH_TIMEOUT(cellText(dialog, 12, kNameColumn), QStringLiteral("<Empty>"), kListTimeoutMs);
    // In the list the & stays single, unlike in the name that areaLabelAndName() returns.
    QCOMPARE(cellText(dialog, 4, kNameColumn), QStringLiteral("A&B Sweep"));
    // save() returns false when the file cannot be written, so the directory in QZ_GRAB_DIR, a
    // macro the build has to define, must exist.
    QVERIFY(dialog.grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("editdataselector.png"))));
}

QTEST_MAIN(TestEditDataSelector)
#include "tst_editdataselector.moc"
