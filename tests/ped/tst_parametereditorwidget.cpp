/*
 * Qt Test cases for the frame that hosts parameter editor pages, run against a rig instrument
 * whose parameters and faults the tests set themselves. The rig is started once, while every test
 * row gets a reset instrument and a new frame. A test usually has addPage() build a page of unit
 * editors around a switch info, then selects an area or asks the instrument to change area.
 * Results are read from three sides: the tool row's text and button states, the frame's signals,
 * and the messages and parameters the instrument ends up with. A page has to be in the frame
 * before its category can be selected.
 */
#include "boxwatcher.h"
#include "dataresources.h"
#include "dspareaswitchinfo.h"
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "parametereditorpage.h"
#include "parametereditorwidget.h"
#include "patchtesteditor.h"
#include "pedtabrig.h"
#include "performanceareaswitchinfo.h"
#include "performanceswitchwaits.h"
#include "psblobtransfer.h"
#include "psitemstringtable.h"
#include "settingareaswitchinfo.h"
#include "toneareaswitchinfo.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "simplefaderlineedit.h"

using kez::dman::data::AreaSwitchInfo;
using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorWidget;
using tedtest::PatchTestUnit;
namespace PS = kez::dman::sysex::PS;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

// Waited out by the read a silent instrument leaves unanswered; no reply it
// sends is judged by it.
constexpr int kFrameFailingReplyMs = 50;

// A switch info whose current area is fixed: the kind it reports, and the
// area read unless the read is made to fail.
class FixedAreaSwitchInfo : public AreaSwitchInfo
{
public:
    // The two arguments pick the failure to provoke: a category of PS::None, or a read that
    // reports false. With a usable category and readable set, the area comes out as user memory 4.
    FixedAreaSwitchInfo(int areaCategory, bool readable)
        : m_areaCategory(areaCategory), m_readable(readable)
    {
    }
    int psCategory() const override { return PS::System; }
    ushort parameterId() const override { return 0; }
    int psNumberOfArea(int n) const override { return n; }
    int dataCategoryNumber() const override { return m_areaCategory; }
    bool readCurrent(int *memoryType, int *number) const override
    {
        // A failed read leaves both outputs as the caller set them and reports the failure through
        // the return value alone.
        if (m_readable)
            storeEntry(memoryType, number, UserMemory, 4);
        return m_readable;
    }
    bool isSwitchable() const override { return true; }

private:
    int m_areaCategory;
    bool m_readable;
};

// An editor of three dials on the part volumes of blocks 0 to 2.
class ThreeDialEditor : public tedtest::PatchTestEditor
{
public:
    // The dials are made here and only registered in setupParts(), so the pointers are already
    // filled when the registration uses them.
    explicit ThreeDialEditor(QWidget *parent = nullptr)
        : PatchTestEditor(parent)
    {
        for (auto *&dial : dials)
            dial = addPart<kez::ted::gui::EditorPartsDial2>();
    }
    void setupParts() override
    {
        // Dial n is bound to the volume of block n, so the index into dials and the block in
        // tedtest::volumePath(n) mean the same part.
        for (int block = 0; block < 3; ++block)
            registerParts(dials[block], uint(tedtest::volumeId()), {ushort(block)}, 0);
    }

    kez::ted::gui::EditorPartsDial2 *dials[3] = {};
};

// Finds a button by its Qt object name, so the names used in the tests are tied to those set in
// the frame. findChild() gives null for an unknown name, and the callers use the result without
// checking it.
QToolButton *toolButton(ParameterEditorWidget &frame, const char *name)
{
    return frame.findChild<QToolButton *>(QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data. Helpers therefore have to stay outside the slots section, or they would be run as tests.
class TestParameterEditorWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void newFrameShowsNotSelected();
    void toolRowIconsLoaded_data();
    void toolRowIconsLoaded();
    void selectionCarriesTheMarkAndShowsThePage();
    void specialAreaNeverMarked();
    void categoryWithoutPageIsRefused();
    void undoAcrossTwoEditors();
    void undoWalksStepsInTheOrderMade();
    void changeKeyboardCurrentArea_data();
    void changeKeyboardCurrentArea();
    void performanceSwitch_data();
    void performanceSwitch();
    void currentKeyboardArea_data();
    void currentKeyboardArea();
    void loadEditorFromBlob();
    void toolRowVisibility();
    void grabFrame();
    void viewModeBoxesAllUsable();

private:
    // A page of `category` with `editors` unit editors (blocks 0, 1, ...),
    // prepared by the frame, added to it and showing their values.
    ParameterEditorPage *addPage(PS::Category category, AreaSwitchInfo *switchInfo, int editors,
                                 QLineEdit *nameEdit = nullptr);
    // The cast is unchecked. It holds for pages from addPage(), which creates nothing but
    // PatchTestUnit editors; a page built by hand with another editor class must not be passed
    // here. The index is also the editor's block number.
    PatchTestUnit *unit(ParameterEditorPage *page, int index)
    {
        return static_cast<PatchTestUnit *>(page->editors().at(index));
    }
    // Edits one value and waits until the clock has moved on, so that every
    // edit has a time stamp of its own.
    void edit(ParameterEditorPage *page, int index, int value);

    pedtest::NoPerformanceSwitchWaits m_noSwitchWaits;
    tedtest::InstrumentRig m_rig;
    // Replaced for every test row, so widgets reached through it are valid only within that row.
    std::unique_ptr<ParameterEditorWidget> m_frame;
};

void TestParameterEditorWidget::initTestCase()
{
    // QVERIFY returns on failure, so the tab services are set up only once the rig is running.
    QVERIFY(m_rig.start());
    pedtest::initTabServices();
}

void TestParameterEditorWidget::cleanupTestCase()
{
    m_rig.stop();
}

// Qt Test calls this before every data row, not just once per test function. Rows can therefore
// leave faults, parameters and selections behind without undoing them.
void TestParameterEditorWidget::init()
{
    QVERIFY(m_rig.reset());
    // State 1 lets an area change go through; the row of changeKeyboardCurrentArea() that sets 0
    // expects a refusal.
    m_rig.instrument().setBulkSessionState(1);
    m_frame = std::make_unique<ParameterEditorWidget>();
}

void TestParameterEditorWidget::cleanup()
{
    // Destroys the added pages and their editors along with the frame, before the next init()
    // resets the rig.
    m_frame.reset();
}

// The switch info is handed to the page, and the page to the frame, whose page stack becomes its
// parent. The returned pointer is thus a borrowed one, good until cleanup(). Tests that need the
// switch info afterwards keep their own pointer to it.
ParameterEditorPage *TestParameterEditorWidget::addPage(PS::Category category, AreaSwitchInfo *switchInfo,
                                                        int editors, QLineEdit *nameEdit)
{
    auto *page = new ParameterEditorPage;
    auto *layout = new QVBoxLayout(page);
    for (int i = 0; i < editors; ++i) {
        // Loop index, block number and position in page->editors() are kept equal; unit() and the
        // tests rely on it. With two editors, unit(page, 1) is the one on block 1.
        auto *editor = new PatchTestUnit(i, false, page);
        layout->addWidget(editor);
        m_frame->prepareEditor(editor);
        page->appendEditor(editor);
    }
    if (nameEdit) {
        // Gives the edit an owner at once. loadEditorFromBlob() later finds it under the tool row
        // instead, moved there by the frame.
        nameEdit->setParent(page);
        page->setNameEdit(nameEdit);
    }
    page->setCategory(category, switchInfo);
    m_frame->addPage(page);
    // Shown as a selection would show them: the containers' values.
    for (kez::ted::gui::EditorWidgetBase *editor : page->editors())
        editor->loadAllPartValues();
    return page;
}

// A failed QVERIFY in here leaves only this helper; the calling test is marked as failed but runs
// on.
void TestParameterEditorWidget::edit(ParameterEditorPage *page, int index, int value)
{
    unit(page, index)->volume->setValue(value);
    // Taken after the edit, so it is at or past the edit's own stamp. If the edit was stamped at
    // 100 ms, this reads 100 or more, the wait ends at 101 or later, and the next edit cannot
    // share the stamp.
    const QDateTime stamped = QDateTime::currentDateTime(); // not before the edit's stamp
    // Polled in short steps: the clock moves on within a millisecond.
    QVERIFY(QTest::qWaitFor([&stamped] { return QDateTime::currentDateTime() > stamped; }));
}

void TestParameterEditorWidget::newFrameShowsNotSelected()
{
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("Not Selected"));
    // Invoked by name, so the method must stay known to the meta-object system under this
    // spelling. With nothing selected, the edited flag must leave both the label and
    // isParameterEdited() unchanged.
    QVERIFY(QMetaObject::invokeMethod(m_frame.get(), "setParameterEditedFlag"));
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("Not Selected"));
    QVERIFY(!m_frame->isParameterEdited());
    QCOMPARE(m_frame->number(), -1);
    QCOMPARE(int(m_frame->category()), int(PS::None));
    // isHidden() is asked because the frame has not been shown: isVisible() would be false for
    // every button here, while isHidden() tells which ones were hidden on purpose.
    QVERIFY(toolButton(*m_frame, "exportToSource")->isHidden());
    QVERIFY(toolButton(*m_frame, "exportToToneEditorFile")->isHidden());
}

void TestParameterEditorWidget::toolRowIconsLoaded_data()
{
    QTest::addColumn<QByteArray>("button");

    // The frame's own images and the ones it shares with the shell and the data views.
    for (const char *name : {"undo", "redo", "saveToMemory", "reset", "loadFromFile", "saveToFile", "reloadData"})
        QTest::newRow(name) << QByteArray(name);
}

void TestParameterEditorWidget::toolRowIconsLoaded()
{
    QFETCH(QByteArray, button);
    const QToolButton *tool = toolButton(*m_frame, button.constData());
    QVERIFY(!tool->icon().isNull());
    // An icon made from a missing image file can still count as non-null, so a pixmap is drawn
    // from it as well to prove that the image loads.
    QVERIFY(!tool->icon().pixmap(tool->iconSize()).isNull());
}

void TestParameterEditorWidget::selectionCarriesTheMarkAndShowsThePage()
{
    ParameterEditorPage *performance = addPage(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo, 2);
    ParameterEditorPage *dsp = addPage(PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, 1);
    QSignalSpy selected(m_frame.get(), &ParameterEditorWidget::pcCurrentAreaChanged);

    QVERIFY(m_frame->setSelection(PS::Patch, PS::Store, 5));
    // The label of an unedited stored area; an edit puts "!" in front of it, giving "!U:0-5"
    // below.
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("U:0-5"));
    QCOMPARE(selected.size(), 1);
    // The third signal argument is the number within the memory area.
    QCOMPARE(selected.at(0).at(2).toInt(), 5);
    // Two Patch editors on one page: instrument numbers 0 and 1.
    QCOMPARE(unit(performance, 0)->psDataContainer()->number(), 0);
    QCOMPARE(unit(performance, 1)->psDataContainer()->number(), 1);

    edit(performance, 1, 77);
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("!U:0-5"));
    QVERIFY(m_frame->isParameterEdited());

    // Both call logs are emptied so that what is checked below can come only from the next
    // selection.
    unit(performance, 0)->calls.clear();
    unit(dsp, 0)->calls.clear();
    QVERIFY(m_frame->setSelection(PS::Dsp, PS::Preset, 3));
    // The mark belongs to the frame and not to the area: the edit was made on the Patch page, yet
    // the newly selected DSP preset is shown with it.
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("!P:0-3"));
    QCOMPARE(m_frame->findChild<QStackedWidget *>(QStringLiteral("pages"))->currentWidget(), dsp);
    QCOMPARE(int(m_frame->category()), int(PS::Dsp));
    QCOMPARE(selected.size(), 2);
    // Leaving a page hides its editors' detached windows, and entering one shows them.
    QVERIFY(unit(performance, 0)->calls.contains(QStringLiteral("setDetachedWindowVisibles 0")));
    QVERIFY(unit(dsp, 0)->calls.contains(QStringLiteral("setDetachedWindowVisibles 1")));

    // The same page again: no detached windows change.
    unit(dsp, 0)->calls.clear();
    QVERIFY(m_frame->setSelection(PS::Dsp, PS::Store, 0));
    QVERIFY(!unit(dsp, 0)->calls.join(' ').contains(QLatin1String("setDetachedWindowVisibles")));
    // Only an explicit reset takes the mark off; the two selections above did not.
    QVERIFY(QMetaObject::invokeMethod(m_frame.get(), "unsetParameterEditedFlag"));
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("U:0-0"));
}

void TestParameterEditorWidget::specialAreaNeverMarked()
{
    ParameterEditorPage *dsp = addPage(PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, 1);
    // The special value is the frame's own constant, hence the cast to the memory type.
    QVERIFY(m_frame->setSelection(PS::Dsp, PS::MemType(ParameterEditorWidget::SpecialMemType), 0));
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("ton"));
    edit(dsp, 0, 64);
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("ton"));
    // The edit to 64 did reach the dial, but for this area neither the label nor the flag may
    // report it.
    QVERIFY(!m_frame->isParameterEdited());
}

// A refused category must leave the earlier selection whole: category, number, edited mark and
// visible page are compared with what was there before.
void TestParameterEditorWidget::categoryWithoutPageIsRefused()
{
    ParameterEditorPage *performance = addPage(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo, 1);
    QVERIFY(m_frame->setSelection(PS::Patch, PS::Store, 2));
    edit(performance, 0, 90);
    // Created after the valid selection, so a count of 0 covers just the refused calls.
    QSignalSpy selected(m_frame.get(), &ParameterEditorWidget::pcCurrentAreaChanged);

    QVERIFY(!m_frame->setSelection(PS::Sampling, PS::Store, 0));
    m_frame->selectIfCategoryChanged(PS::Sampling, PS::Store, 0);
    QCOMPARE(selected.size(), 0);
    QCOMPARE(int(m_frame->category()), int(PS::Patch));
    QCOMPARE(m_frame->number(), 2);
    QCOMPARE(toolButton(*m_frame, "dataSelect")->text(), QStringLiteral("!U:0-2"));
    QCOMPARE(m_frame->findChild<QStackedWidget *>(QStringLiteral("pages"))->currentWidget(), performance);
    QVERIFY(!m_frame->changeKeyboardCurrentArea(PS::Sampling, PS::Store, 0));
}

// The edits in order are 10 on editor 0, 20 on editor 1 and 30 on editor 0. Undo therefore has to
// go from editor 0 to editor 1 and back to editor 0, which an undo kept within one editor could
// not do. Using edit() gives the steps distinct time stamps.
void TestParameterEditorWidget::undoAcrossTwoEditors()
{
    ParameterEditorPage *page = addPage(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo, 2);
    QVERIFY(m_frame->setSelection(PS::Patch, PS::Store, 0));
    QToolButton *undo = toolButton(*m_frame, "undo");
    QToolButton *redo = toolButton(*m_frame, "redo");
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    const int first0 = unit(page, 0)->volume->value();
    const int first1 = unit(page, 1)->volume->value();

    edit(page, 0, 10);
    edit(page, 1, 20);
    edit(page, 0, 30);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    // Undo takes the latest edit, whichever editor holds it.
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(unit(page, 0)->volume->value(), 10);
    QCOMPARE(unit(page, 1)->volume->value(), 20);
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(unit(page, 1)->volume->value(), first1);
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(unit(page, 0)->volume->value(), first0);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());

    // Redo takes the earliest undone edit.
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(unit(page, 0)->volume->value(), 10);
    QCOMPARE(unit(page, 1)->volume->value(), first1);
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(unit(page, 1)->volume->value(), 20);
    // The step to 30 on editor 0 is still waiting to be redone, which the next edit depends on.
    QVERIFY(redo->isEnabled());

    // A new edit in one editor ends the redo of every editor.
    edit(page, 1, 40);
    // The waiting redo was in editor 0 and the new edit in editor 1. Dropping only editor 1's redo
    // would let an older value come back after a newer edit.
    QVERIFY(!redo->isEnabled());
    QVERIFY(!unit(page, 0)->canRedo());
    QVERIFY(!unit(page, 1)->canRedo());

    m_frame->clearUndoBuffers();
    QVERIFY(!undo->isEnabled());
    QVERIFY(!unit(page, 0)->canUndo());
}

// Steps made without a pause, a block paste among them: Undo takes them back
// newest first and Redo brings them again oldest first, whichever editor
// holds them and however close their time stamps are.
void TestParameterEditorWidget::undoWalksStepsInTheOrderMade()
{
    ParameterEditorPage *page = addPage(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo, 2);
    QVERIFY(m_frame->setSelection(PS::Patch, PS::Store, 0));
    QToolButton *undo = toolButton(*m_frame, "undo");
    QToolButton *redo = toolButton(*m_frame, "redo");
    PatchTestUnit *unit0 = unit(page, 0);
    PatchTestUnit *unit1 = unit(page, 1);
    // Stored values, so that the copy holds them; no step is left of them.
    unit0->volume->setValue(40);
    unit1->volume->setValue(50);
    m_frame->clearUndoBuffers();
    // The starting values are 40 and 50, read back from the dials so that the expectations follow
    // what these really show.
    const int first0 = unit0->volume->value();
    const int first1 = unit1->volume->value();
    // Copied while unit 1 stands at 50, so the later paste brings 50 back.
    unit1->copyBlockData({1}, QStringLiteral("PATCH_SG_PART_"), QStringLiteral("Part block"));
    QVERIFY(!unit1->clipboard().value(QStringLiteral("Part block")).isEmpty());

    // setValue() is called directly instead of edit(), so these steps may carry the same time
    // stamp. The volumes go to 50 and 80, then the paste returns the second to 50.
    unit0->volume->setValue(first0 + 10);
    unit1->volume->setValue(first1 + 30);
    unit1->pasteBlockData({1}, QStringLiteral("Part block"));
    // Loads the container's values into the dials, so that the comparison sees the pasted volume.
    unit1->loadAllPartValues();
    QCOMPARE(unit1->volume->value(), first1);

    // In numbers the pairs are (50, 80), (50, 50) and (40, 50). The middle one differs from the
    // state after the paste only in its history, so the order of the steps matters as much as the
    // values.
    const QList<QPair<int, int>> shownAfterEachUndo = {
        {first0 + 10, first1 + 30}, // the paste
        {first0 + 10, first1},      // the second unit's edit
        {first0, first1},           // the first unit's edit
    };
    for (const auto &[volume0, volume1] : shownAfterEachUndo) {
        QVERIFY(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(unit0->volume->value(), volume0);
        QCOMPARE(unit1->volume->value(), volume1);
    }
    QVERIFY(!undo->isEnabled());

    // The redo runs the same way forward: (50, 50), then (50, 80), then (50, 50) again from the
    // paste.
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(unit0->volume->value(), first0 + 10);
    QCOMPARE(unit1->volume->value(), first1);
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(unit1->volume->value(), first1 + 30);
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(unit1->volume->value(), first1);
    QVERIFY(!redo->isEnabled());
}

void TestParameterEditorWidget::changeKeyboardCurrentArea_data()
{
    QTest::addColumn<int>("pageCategory");
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("bulkSessions"); // -1: the instrument does not answer
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("written");      // -1: nothing written

    // Succeeds without writing anything, so for this page a true result does not imply a message
    // or a signal.
    QTest::newRow("setting page") << int(PS::Spec) << 1 << 0 << 1 << true << -1;
    QTest::newRow("bulk sessions refused") << int(PS::Synth) << 2 << 3 << 0 << false << -1;
    QTest::newRow("no reply") << int(PS::Synth) << 2 << 3 << -1 << false << -1;
    // The written value is one running number over the memory areas. A preset tone keeps its
    // number, 7 giving 7, while user tone 3 becomes 632, which is 629 higher.
    QTest::newRow("user tone") << int(PS::Synth) << 2 << 3 << 1 << true << 632;
    QTest::newRow("preset tone") << int(PS::Synth) << 1 << 7 << 1 << true << 7;
    // DSP presets are written one higher, 7 giving 8, which leaves 0 for the special area below.
    // User numbers are written 101 higher, 7 giving 108.
    QTest::newRow("DSP preset") << int(PS::Dsp) << 1 << 7 << 1 << true << 8;
    QTest::newRow("DSP user") << int(PS::Dsp) << 2 << 7 << 1 << true << 108;
    QTest::newRow("special") << int(PS::Dsp) << -1 << 0 << 1 << true << 0;
}

void TestParameterEditorWidget::changeKeyboardCurrentArea()
{
    QFETCH(int, pageCategory);
    QFETCH(int, memType);
    QFETCH(int, number);
    QFETCH(int, bulkSessions);
    QFETCH(bool, result);
    QFETCH(int, written);
    AreaSwitchInfo *info = nullptr;
    if (pageCategory == PS::Spec)
        info = new kez::dman::data::SettingAreaSwitchInfo;
    else if (pageCategory == PS::Dsp)
        info = new kez::dman::data::DspAreaSwitchInfo;
    else
        info = new kez::dman::data::ToneAreaSwitchInfo(pageCategory);
    addPage(PS::Category(pageCategory), info, 1);
    if (bulkSessions < 0) {
        // Shortens the wait for a reply that will not come, so the silent row ends quickly.
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kFrameFailingReplyMs);
        qztest::InstrumentFaults silent;
        silent.silent = true;
        m_rig.instrument().setFaults(silent);
    } else {
        m_rig.instrument().setBulkSessionState(bulkSessions);
    }
    // Shows that building the page sent nothing, so whatever is heard later was caused by the area
    // change.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
    QSignalSpy switched(m_frame.get(), &ParameterEditorWidget::keyboardCurrentAreaChanged);

    QCOMPARE(m_frame->changeKeyboardCurrentArea(PS::Category(pageCategory), PS::MemType(memType), number), result);
    const QList<QByteArray> writes = m_rig.heardParameters();
    // The signal goes with the write: one when a value was written, none for a refusal, a missing
    // reply or the setting page.
    QCOMPARE(switched.size(), written >= 0 ? 1 : 0);
    if (written < 0) {
        QCOMPARE(writes, QList<QByteArray>());
        return;
    }
    // The whole list is compared, so a second or differently addressed message fails the test too.
    // The address comes from the switch info itself.
    QCOMPARE(writes, QList<QByteArray>{tedtest::parameterMessage(info->psCategory(), info->parameterId(),
                                                                 info->blockNumbers(), info->elementIndex(),
                                                                 written)});
    // Asks the instrument again, which shows that the value was taken over and not merely sent.
    QCOMPARE(info->readCurrentValue(), written);
}

void TestParameterEditorWidget::performanceSwitch_data()
{
    QTest::addColumn<bool>("programChangeEnabled"); // NRPN sequence, else bank select and program change
    QTest::addColumn<bool>("follows");
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("current"); // the instrument's performance afterwards

    // A user performance is counted from 100, so user 4 gives 104 and user 17 gives 117; presets
    // keep their number. Both ways of switching must arrive at the same numbering.
    QTest::newRow("user by bank and program") << false << true << 2 << 4 << 104;
    QTest::newRow("preset by bank and program") << false << true << 1 << 9 << 9;
    QTest::newRow("user by NRPN") << true << true << 2 << 17 << 117;
    QTest::newRow("preset by NRPN") << true << true << 1 << 0 << 0;
    // Expects 55, the value set beforehand, since the instrument ignores the switch.
    QTest::newRow("instrument not following") << false << false << 2 << 4 << 55;
}

void TestParameterEditorWidget::performanceSwitch()
{
    QFETCH(bool, programChangeEnabled);
    QFETCH(bool, follows);
    QFETCH(int, memType);
    QFETCH(int, number);
    QFETCH(int, current);
    constexpr int kProgramChangeEnableId = 64;
    m_rig.instrument().setParameter(PS::Spec, kProgramChangeEnableId, 0, programChangeEnabled ? 1 : 0);
    // The starting performance is 55, which no following row expects, so a switch that did nothing
    // cannot pass as a success.
    m_rig.instrument().setParameter(PS::Spec, 0, 0, 55);
    qztest::InstrumentFaults faults;
    faults.ignoresPerformanceSwitch = !follows;
    m_rig.instrument().setFaults(faults);
    addPage(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo, 1);
    QSignalSpy switched(m_frame.get(), &ParameterEditorWidget::keyboardCurrentAreaChanged);

    // The result tells whether the instrument really changed, unlike the signal, which is sent in
    // both cases.
    QCOMPARE(m_frame->changeKeyboardCurrentArea(PS::Patch, PS::MemType(memType), number), follows);
    QCOMPARE(switched.size(), 1); // emitted whether or not the instrument followed
    QCOMPARE(m_rig.instrument().parameter(PS::Spec, 0), quint32(current));
    QVERIFY(m_rig.heard(MsgKind::IPS).isEmpty()); // switched by MIDI messages, not a parameter write
}

void TestParameterEditorWidget::currentKeyboardArea_data()
{
    QTest::addColumn<int>("kind");         // 0: fixed info, 1: DSP after a switch to preset 7
    QTest::addColumn<int>("areaCategory");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("number");

    // This info could be read, but without an area category the call still has to fail.
    QTest::newRow("no area category") << 0 << int(PS::None) << true << false << 0 << 0;
    QTest::newRow("failed read") << 0 << int(PS::Synth) << false << false << 0 << 0;
    // The 2 and 4 are the user memory and number stored by FixedAreaSwitchInfo::readCurrent().
    QTest::newRow("fixed area") << 0 << int(PS::Synth) << true << true << 2 << 4;
    QTest::newRow("instrument's DSP") << 1 << int(PS::Dsp) << true << true << 1 << 7;
}

void TestParameterEditorWidget::currentKeyboardArea()
{
    QFETCH(int, kind);
    QFETCH(int, areaCategory);
    QFETCH(bool, readable);
    QFETCH(bool, result);
    QFETCH(int, memType);
    QFETCH(int, number);
    if (kind == 0) {
        addPage(PS::Synth, new FixedAreaSwitchInfo(areaCategory, readable), 1);
    } else {
        addPage(PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, 1);
        // Puts the instrument into a known area first. Preset 7 is written as 8, so getting 7 back
        // shows that the read reverses the numbering.
        QVERIFY(m_frame->changeKeyboardCurrentArea(PS::Dsp, PS::Preset, 7));
    }
    // The page's communication errors always say what failed.
    QSignalSpy requested(kez::dman::gui::MessageDialog::instance(),
                         qOverload<int, const QVariant &>(&kez::dman::gui::MessageDialog::requested));
    // In place before the call so that it can notice an error box the call brings up.
    BoxWatcher watcher;
    PS::Category category = PS::None;
    PS::MemType readMemType = PS::User;
    // No row expects -1, so a call that reports success without storing a number is caught.
    int readNumber = -1;
    QCOMPARE(m_frame->currentKeyboardArea(&category, &readMemType, &readNumber), result);
    if (!result) {
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toInt(), 1);
        QVERIFY(!requested.at(0).at(1).toString().isEmpty());
        // Keeps events running until the box has been seen, instead of expecting it right after
        // the call.
        QTRY_COMPARE(watcher.seen.size(), 1);
        return;
    }
    QCOMPARE(requested.size(), 0);
    QCOMPARE(int(category), areaCategory);
    QCOMPARE(int(readMemType), memType);
    QCOMPARE(readNumber, number);
}

void TestParameterEditorWidget::loadEditorFromBlob()
{
    auto *nameEdit = new QLineEdit;
    // Starts disabled so that finding it enabled after the load proves the load did it.
    nameEdit->setEnabled(false);
    ParameterEditorPage *page = addPage(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo, 2, nameEdit);
    QVERIFY(m_frame->setSelection(PS::Patch, PS::Store, 0));
    // Leaves an undo step for the load to remove; without it the canUndo() check further down
    // would prove nothing.
    edit(page, 0, 33);
    QVERIFY(unit(page, 0)->canUndo());

    // A blob of the other editor's values, with its own volume.
    kez::ted::data::PsDataContainer source(PS::Patch);
    source.setValues(unit(page, 1)->psDataContainer()->values());
    source.decrementWriteBlock();
    // 55 differs from the 33 edited above, so the volume compared below can come only from the
    // blob.
    source.setValue(55, tedtest::volumePath(0));
    const QByteArray blob = kez::ted::data::encodePsDataContainer(source);
    m_frame->loadEditorFromBlob(blob, unit(page, 0));
    QCOMPARE(unit(page, 0)->volume->value(), 55);
    // Loading replaces the values as a whole and is not an undoable step; older steps would lead
    // back into the replaced data.
    QVERIFY(!unit(page, 0)->canUndo());
    QVERIFY(!toolButton(*m_frame, "undo")->isEnabled());
    QVERIFY(nameEdit->isEnabled());

    // The name edit in the tool row.
    QCOMPARE(nameEdit->toolTip(), QStringLiteral("Data Name"));
    QCOMPARE(nameEdit->parentWidget(), m_frame->findChild<QWidget *>(QStringLiteral("dataNameBaseWidget")));
    m_frame->show();
    nameEdit->clear();
    // Thirteen letters are typed and twelve remain, so the edit limits names to 12 characters.
    QTest::keyClicks(nameEdit, QStringLiteral("ABCDEFGHIJKLM"));
    QCOMPARE(nameEdit->text(), QStringLiteral("ABCDEFGHIJKL"));
}

void TestParameterEditorWidget::toolRowVisibility()
{
    // isVisible() needs the parents shown as well, so the frame has to be on screen before the row
    // is checked.
    m_frame->show();
    const QStringList all{"dataSelect", "dataNameBaseWidget", "undo", "redo", "loadFromFile", "saveToFile",
                          "saveToMemory", "reset", "reloadData"};
    // Names are collected in the order of the list above, so expected lists must keep that order
    // to compare equal.
    const auto visible = [this, &all] {
        QStringList shown;
        for (const QString &name : all) {
            if (m_frame->findChild<QWidget *>(name)->isVisible())
                shown.append(name);
        }
        return shown;
    };
    QCOMPARE(visible(), all);
    // False hides the selector, the name and the file and memory buttons; true must bring back the
    // complete row.
    QVERIFY(QMetaObject::invokeMethod(m_frame.get(), "setWidgetVisiblesForDsp", Q_ARG(bool, false)));
    QCOMPARE(visible(), (QStringList{"undo", "redo", "reset", "reloadData"}));
    QVERIFY(QMetaObject::invokeMethod(m_frame.get(), "setWidgetVisiblesForDsp", Q_ARG(bool, true)));
    QCOMPARE(visible(), all);

    m_frame->hideButtonsForSetting();
    QCOMPARE(visible(), (QStringList{"dataNameBaseWidget", "undo", "redo", "loadFromFile", "saveToFile",
                                     "reloadData"}));
    // A second frame is used because hideButtonsForSetting() has already hidden buttons in the
    // first, which would blur what the mixer call hides.
    ParameterEditorWidget mixer;
    mixer.show();
    mixer.hideButtonsForMixer();
    for (const char *name : {"dataSelect", "saveToFile", "saveToMemory", "loadFromFile", "reset"})
        QVERIFY2(!mixer.findChild<QWidget *>(QLatin1String(name))->isVisible(), name);
    QVERIFY(mixer.findChild<QWidget *>(QStringLiteral("reloadData"))->isVisible());
}

void TestParameterEditorWidget::grabFrame()
{
    ParameterEditorPage *page =
        addPage(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo, 2, new QLineEdit(QStringLiteral("Grand")));
    QVERIFY(m_frame->setSelection(PS::Patch, PS::Store, 12));
    edit(page, 0, 50);
    // Of two editors on the Patch page the first is returned; a category without a page gives
    // null.
    QCOMPARE(m_frame->editorOfCategory(PS::Patch), unit(page, 0));
    QCOMPARE(m_frame->editorOfCategory(PS::Dsp), nullptr);
    m_frame->resize(622, 405);
    m_frame->show();
    // save() returns false when the file cannot be written, so the directory named by QZ_GRAB_DIR
    // has to exist. The macro must be a string literal for QStringLiteral to accept it.
    QVERIFY(m_frame->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("parametereditor.png"))));
}

void TestParameterEditorWidget::viewModeBoxesAllUsable()
{
    // Put together by hand because addPage() creates only PatchTestUnit editors, while this test
    // needs several dials in one editor. The steps follow the same order.
    auto *page = new ParameterEditorPage;
    auto *editor = new ThreeDialEditor(page);
    (new QVBoxLayout(page))->addWidget(editor);
    m_frame->prepareEditor(editor);
    page->appendEditor(editor);
    page->setCategory(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo);
    m_frame->addPage(page);
    editor->loadAllPartValues();
    m_frame->show();
    // The clicks and visibility checks below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

    editor->setPartsViewMode(true);
    for (auto *dial : editor->dials)
        QVERIFY(dial->lineEdit()->isVisible());
    // No box grabs the mouse: no pop-up stack whose top alone gets the clicks.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // Types a number as a user would. The old text is selected first so that the digits replace
    // it, and Return commits the entry.
    const auto enter = [](kez::ted::gui::EditorPartsDial2 *dial, const QString &number) {
        QTest::mouseClick(dial->lineEdit(), Qt::LeftButton);
        dial->lineEdit()->selectAll();
        QTest::keyClicks(dial->lineEdit(), number);
        QTest::keyClick(dial->lineEdit(), Qt::Key_Return);
    };
    // The first and the last box are used in turn, so the test fails if only the one opened last
    // takes clicks.
    enter(editor->dials[0], QStringLiteral("12"));
    enter(editor->dials[2], QStringLiteral("34"));
    QCOMPARE(editor->dials[0]->value(), 12);
    QCOMPARE(editor->dials[2]->value(), 34);
    // Checks the container as well as the dial, so that a number merely displayed but not stored
    // is noticed.
    QCOMPARE(editor->psDataContainer()->valueText(tedtest::volumePath(0)), QStringLiteral("12"));
    QCOMPARE(editor->psDataContainer()->valueText(tedtest::volumePath(2)), QStringLiteral("34"));
    // Committing with Return must not close the boxes; they stay until the view mode is switched
    // off.
    for (auto *dial : editor->dials)
        QVERIFY(dial->lineEdit()->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    editor->setPartsViewMode(false);
    for (auto *dial : editor->dials)
        QVERIFY(!dial->lineEdit()->isVisible());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestParameterEditorWidget)
#include "tst_parametereditorwidget.moc"
