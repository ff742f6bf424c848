/*
 * Sets up a small Patch editor whose form is replaced by tabs, then checks the pages, the sync
 * lamps, the detached windows and the loan of a tone editor's common controls. FrameTestHost
 * drives the editor on its own container, and the editor's setupParts creates the synchroniser,
 * the units and the tabs in that order. The block number ties them together: it is the tab index,
 * the part's block and, as text, the name of the sync group. Borrowed controls belong to the tone
 * editor, so the tests also destroy the borrower first and look for them back in their old place.
 */
#include "editortesthost.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "patchtesteditor.h"
#include "publishtabframe.h"
#include "tonecommontakeover.h"
#include "tonetesthost.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using kez::ted::gui::PartsSyncButton;
using kez::ted::gui::PartsSynchronizer;
using kez::ted::gui::PublishTabFrame;

namespace {

constexpr int kFrameTestUnitCount = 3;

// Answers the exclusion question with false for whichever pair it is given, so no part is kept out
// of its group.
class FrameTestSynchronizer : public PartsSynchronizer
{
public:
    using PartsSynchronizer::PartsSynchronizer;
    bool isExcludedFromSync(tedtest::EditorPartsMixin *, tedtest::EditorPartsMixin *) override { return false; }
};

// A unit of one part block: its volume part forms the sync group named by the block.
class FrameTestUnit : public tedtest::PatchTestEditor
{
public:
    explicit FrameTestUnit(int block)
        : m_block(block)
        , m_volume(addPart<tedtest::NumberPart>())
    {
    }
    // The part is registered before parts() is handed to the group. The group name must stay the
    // plain block number, because the lamps are matched to it by the same text.
    void setupParts() override
    {
        registerParts(m_volume, uint(tedtest::volumeId()), {ushort(m_block)}, 0);
        partsSynchronizer()->addSyncGroup(QString::number(m_block), parts());
    }

private:
    int m_block;
    tedtest::NumberPart *m_volume;
};

// A Patch editor whose form (a root container in a vertical layout) gives way
// to the tab frame: three unit pages with lamps and the "Common" page.
class FrameTestEditor : public PublishTabFrame<tedtest::PatchTestEditor>
{
public:
    // Members are initialised in declaration order, so formLayout catches the layout the editor
    // has before the tab frame is installed. The base constructor must already have made one, as
    // the body uses layout() unchecked.
    FrameTestEditor()
        : PublishTabFrame(QStringLiteral("FrameTestEdit"))
        , formRoot(new QWidget(this))
        , formLayout(layout())
    {
        layout()->addWidget(formRoot);
    }
    void setupParts() override
    {
        // Comes before the units are added, since their setupParts asks for a synchroniser to put
        // the group in.
        m_synchronizer = new FrameTestSynchronizer(psDataContainer(), this);
        installTabFrame(formRoot);
        for (int block = 0; block < kFrameTestUnitCount; ++block) {
            // The array only points at the units. In the widget tree they sit below their tab
            // pages, so they must not be deleted through it.
            units[block] = new FrameTestUnit(block);
            addChildEditor(units[block]);
            // Titles count from 1 and groups from 0: the page "Unit 2" shows block 1 and belongs
            // to group "1".
            addTabPage(QStringLiteral("Unit %1").arg(block + 1), units[block], true);
        }
        // Added after the units and so found at index 3. Moving it forward would break the match
        // between tab index and block number that the tests rely on.
        addCommonTab();
        addUnitSyncButtons(kFrameTestUnitCount);
    }

    QWidget *formRoot;
    // Turns null when the layout is destroyed, which lets a test tell deletion from mere
    // replacement.
    QPointer<QLayout> formLayout;
    // Null until setupParts has run.
    FrameTestUnit *units[kFrameTestUnitCount] = {};
};

struct FrameTestHost
{
    // Declared before the editor, so it is destroyed after it and the editor never outlives its
    // data.
    kez::ted::data::PsDataContainer container{kez::dman::sysex::PS::Patch};
    std::unique_ptr<FrameTestEditor> editor = std::make_unique<FrameTestEditor>();

    FrameTestHost() { tedtest::driveAsFrame(*editor, container); }
    // Gives null for a tab with no button on its right side or with one of another type, which is
    // how the missing lamp of the common page is detected.
    PartsSyncButton *lamp(int tab) const
    {
        return qobject_cast<PartsSyncButton *>(editor->tabWidget()->tabBar()->tabButton(tab, QTabBar::RightSide));
    }
};

QStringList frameTabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// A missing layout counts as a failure. A default QMargins is zero on all four sides.
bool frameMarginsZero(const QLayout *layout)
{
    return layout && layout->contentsMargins() == QMargins();
}

} // namespace

// The tab frame of the publish editors on a small editor with a synchroniser
// and three units, and the two takeovers of a real tone editor's common
// controls.
class TestPublishTabFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init before each test function and before each of its data rows, so every run
    // starts from a reset instrument.
    void init();

    void pages();
    void syncLamps();
    void detachedWindows();
    void commonTab_data();
    void commonTab();
    void toneBase_data();
    void toneBase();
    void timbreEditorGoesFirst();

private:
    // Shared by the whole class: started once, reset before each run and stopped at the end.
    tedtest::InstrumentRig m_rig;
};

void TestPublishTabFrame::initTestCase()
{
    // Redirects the QStandardPaths locations to test directories, so that nothing stored there
    // reaches the user's own settings. It is switched on before anything else starts.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_rig.start());
}

void TestPublishTabFrame::cleanupTestCase()
{
    m_rig.stop();
}

void TestPublishTabFrame::init()
{
    QVERIFY(m_rig.reset());
}

void TestPublishTabFrame::pages()
{
    FrameTestHost host;
    FrameTestEditor &editor = *host.editor;
    QCOMPARE(frameTabTitles(editor.tabWidget()), (QStringList{"Unit 1", "Unit 2", "Unit 3", "Common"}));
    QCOMPARE(editor.tabWidget()->property("ID").toString(), QStringLiteral("FrameTestEdit"));
    // The old layout has to be deleted, not just left unused, because Qt refuses a second layout
    // on a widget that still has one.
    QVERIFY(editor.formLayout.isNull());
    auto *frameLayout = qobject_cast<QHBoxLayout *>(editor.layout());
    QVERIFY(frameLayout);
    QCOMPARE(frameLayout->count(), 1);
    QCOMPARE(frameLayout->itemAt(0)->widget(), editor.tabWidget());
    QVERIFY(editor.formRoot->isHidden());
    for (int block = 0; block < kFrameTestUnitCount; ++block) {
        QWidget *page = editor.tabWidget()->widget(block);
        QVERIFY(page->isAncestorOf(editor.units[block]));
        QVERIFY(frameMarginsZero(page->layout()));
    }
    QCOMPARE(editor.commonTab(), editor.tabWidget()->widget(3));
}

void TestPublishTabFrame::syncLamps()
{
    FrameTestHost host;
    FrameTestEditor &editor = *host.editor;
    QCOMPARE(editor.syncButtons().size(), kFrameTestUnitCount);
    QVERIFY(!host.lamp(3));
    PartsSynchronizer *synchronizer = editor.partsSynchronizer();
    for (int tab = 0; tab < kFrameTestUnitCount; ++tab) {
        PartsSyncButton *lamp = host.lamp(tab);
        QCOMPARE(editor.syncButtons().at(tab), lamp);
        // The lamp on the tab at index 1, titled "Unit 2", has to name group "1".
        QCOMPARE(lamp->groupName(), QString::number(tab));
    }
    // A click on one lamp turns on its own group and leaves both neighbours off.
    host.lamp(1)->click();
    QCOMPARE(synchronizer->syncState("1"), true);
    QCOMPARE(synchronizer->syncState("0"), false);
    QCOMPARE(synchronizer->syncState("2"), false);

    // "Sync All On" of any lamp reaches every lamp, and through them every group.
    emit host.lamp(2)->allSyncStateChangeRequired(true);
    // Group "1" was already on from the click and the other two were off. All three being on now
    // shows that the signal sets the state and does not toggle it.
    for (int tab = 0; tab < kFrameTestUnitCount; ++tab) {
        QVERIFY(host.lamp(tab)->state());
        QVERIFY(synchronizer->syncState(QString::number(tab)));
    }
    // Sent from a different lamp than before, so the effect does not depend on which one emits it.
    emit host.lamp(0)->allSyncStateChangeRequired(false);
    for (int tab = 0; tab < kFrameTestUnitCount; ++tab)
        QVERIFY(!synchronizer->syncState(QString::number(tab)));
}

void TestPublishTabFrame::detachedWindows()
{
    FrameTestHost host;
    FrameTestEditor &editor = *host.editor;
    editor.show();
    editor.tabWidget()->detach(1, true);
    QWidget *window = editor.tabWidget()->tabWindow(1);
    QVERIFY(window != editor.tabWidget()->widget(1));
    // Showing a window may need the event loop, so this check retries, whereas hiding below is
    // expected to take effect at once.
    QTRY_VERIFY(window->isVisible());
    // Drops the calls recorded during setup and detaching, so the comparison below sees only what
    // follows.
    editor.units[0]->calls.clear();

    editor.setDetachedWindowVisibles(false);
    QVERIFY(!window->isVisible());
    // Hiding must not dock the page again, or the later call with true would have no window to
    // bring back.
    QVERIFY(editor.tabWidget()->isDetached(1));
    // The base behaviour follows: the flag reaches the child editors.
    QCOMPARE(editor.units[0]->calls, QStringList{"setDetachedWindowVisibles 0"});
    editor.setDetachedWindowVisibles(true);
    QTRY_VERIFY(window->isVisible());
}

void TestPublishTabFrame::commonTab_data()
{
    QTest::addColumn<bool>("hideSends");
    QTest::newRow("all four") << false;
    QTest::newRow("without chorus send and line select") << true;
}

void TestPublishTabFrame::commonTab()
{
    QFETCH(bool, hideSends);
    // Declared before the frame host and so destroyed after it: the frame can give the controls
    // back to a tone editor that still exists.
    tonetest::ToneHost tone;
    FrameTestHost host;
    FrameTestEditor &editor = *host.editor;
    kez::ted::gui::takeOverToneCommonInTab(tone.editor.get(), editor.commonTab(), hideSends);
    QWidget *common = tone.editor->commonBaseWidget();
    QVERIFY(editor.commonTab()->isAncestorOf(common));
    QVERIFY(frameMarginsZero(editor.commonTab()->layout()));
    auto *frame = qobject_cast<QGroupBox *>(common->parentWidget());
    QVERIFY(frame);
    QVERIFY(frame->title().isEmpty());
    QVERIFY(frameMarginsZero(frame->layout()));

    // isVisible() is true only when all parents are shown too, so the common page must be the
    // current one before the controls are checked.
    editor.tabWidget()->setCurrentWidget(editor.commonTab());
    // Widens the editor to at least 360 and keeps the hinted height: a hint of 300 by 200 becomes
    // 360 by 200.
    editor.resize(editor.sizeHint().expandedTo(QSize(360, 0)));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The controls left the tone editor's tree: they are found under the common base.
    for (const char *shown : {"level", "reverbSend"})
        QVERIFY2(common->findChild<QWidget *>(QLatin1String(shown))->isVisible(), shown);
    for (const char *sendOrLine : {"chorusSend", "lineSelect"})
        QCOMPARE(common->findChild<QWidget *>(QLatin1String(sendOrLine))->isVisible(), !hideSends);
    // Only the row with all four controls saves a picture, since both rows would use the same
    // name.
    if (!hideSends)
        QVERIFY(!tedtest::saveGrab(editor, QStringLiteral("publishtabframe_common")).isEmpty());
}

void TestPublishTabFrame::toneBase_data()
{
    QTest::addColumn<bool>("resize");
    QTest::newRow("resized to its hint") << true;
    QTest::newRow("size kept") << false;
}

void TestPublishTabFrame::toneBase()
{
    QFETCH(bool, resize);
    tonetest::ToneHost tone;
    QWidget form;
    auto *toneBase = new QWidget(&form);
    // A layout is already in place, of another type than the one expected later, so the takeover
    // has to remove it first.
    QPointer<QLayout> oldLayout = new QHBoxLayout(toneBase);
    // A size chosen to be recognised afterwards: with `resize` false it must still be 3 by 3.
    toneBase->resize(3, 3);
    kez::ted::gui::takeOverToneCommonInToneBase(tone.editor.get(), toneBase, resize);
    QVERIFY(oldLayout.isNull());
    auto *layout = qobject_cast<QVBoxLayout *>(toneBase->layout());
    QVERIFY(layout);
    QVERIFY(frameMarginsZero(layout));
    QCOMPARE(layout->count(), 1);
    QCOMPARE(layout->itemAt(0)->widget(), tone.editor->commonBaseWidget());
    QCOMPARE(toneBase->size(), resize ? toneBase->sizeHint() : QSize(3, 3));
}

void TestPublishTabFrame::timbreEditorGoesFirst()
{
    // Torn down before the tone editor, a timbre editor hands the common
    // controls (the tone editor's parts) back instead of destroying them.
    tonetest::ToneHost tone;
    // A guarded pointer, because a plain one could not show that the controls had been destroyed.
    QPointer<QWidget> common = tone.editor->commonBaseWidget();
    auto host = std::make_unique<FrameTestHost>();
    kez::ted::gui::takeOverToneCommonInTab(tone.editor.get(), host->editor->commonTab(), false);
    // Qt deletes child widgets with their parent, so the controls must leave the page before the
    // page goes.
    host.reset();
    QVERIFY(!common.isNull());
    QCOMPARE(common->parentWidget(), tone.editor.get());
    // Uses the tone editor again while the controls are back in its tree, before they are lent out
    // a second time.
    tone.load(1, QStringLiteral("100"));

    // This form is a plain widget without a layout, so the second takeover must work without an
    // old layout to remove, and the return cannot depend on an editor class.
    auto toneBaseForm = std::make_unique<QWidget>();
    kez::ted::gui::takeOverToneCommonInToneBase(tone.editor.get(), toneBaseForm.get(), true);
    toneBaseForm.reset();
    QVERIFY(!common.isNull());
    QCOMPARE(common->parentWidget(), tone.editor.get());
}

// The tests create widgets, so this one needs a full QApplication.
QTEST_MAIN(TestPublishTabFrame)
#include "tst_publishtabframe.moc"
