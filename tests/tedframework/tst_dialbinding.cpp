/*
 * Checks how dials and sliders bound to patch parameters turn a held edit into parameter messages,
 * container text and undo steps. init() builds a container and a page of two units for each test,
 * and the tests then act on the real widgets through mouse, keyboard and wheel events or through
 * their slots. What follows is compared in four places: the control's value, the text stored under
 * the parameter's key, the messages heard by the instrument rig and the count of the undo buffer.
 * The rig hands out what it has heard since it was last asked, so each comparison of messages also
 * clears the way for the next. The tests of linked dials replace the page from init() with a
 * SyncTestPage of their own.
 */
#include "actionwithtext.h"
#include "editorpartsdial2.h"
#include "editorpartsslider.h"
#include "simplefaderlineedit.h"
#include "synctestpage.h"
#include "editortesthost.h"
#include "undobuffer.h"
#include "wheelevent.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::EditorPartsSlider;
using kez::ted::gui::SimpleFaderLineEdit;
namespace PS = kez::dman::sysex::PS;

// Named, not anonymous: the test class below holds members of these types.
namespace dialbindingtest {

// The key under which the container stores the text of one patch parameter for one block; the
// tests use it both to preset values and to read them back.
QString pathOf(int id, int block)
{
    return PsDataContainer::makeKey(PS::Patch, id, {ushort(block)}, 0);
}

// Builds one expected message per value, in the order given, so {20, 30} stands for two messages
// with 20 first. An empty list of values gives an empty list of messages.
QList<QByteArray> messagesOf(int id, int block, const QList<int> &values)
{
    QList<QByteArray> messages;
    for (int value : values)
        messages.append(message(id, block, value));
    return messages;
}

// One unit of a part block: dials on the part volume and pan; unit 0 also a
// slider on the reverb send.
class DialTestUnit : public PatchTestEditor
{
    Q_OBJECT
public:
    // The slider's initialiser reads the parameter block rather than m_block, because members are
    // initialised in the order of their declaration and m_block comes last.
    DialTestUnit(int block, QWidget *parent)
        : PatchTestEditor(parent)
        , volume(addPart<EditorPartsDial2>())
        , pan(addPart<EditorPartsDial2>())
        , slider(block == 0 ? addPart<EditorPartsSlider>() : nullptr)
        , m_block(block)
    {
    }
    // The block number is the only difference between the keys of the two units, so a part of unit
    // 1 stores its text apart from the same part of unit 0.
    void setupParts() override
    {
        registerParts(volume, uint(volumeId()), {ushort(m_block)}, 0);
        registerParts(pan, uint(panId()), {ushort(m_block)}, 0);
        if (slider)
            registerParts(slider, uint(reverbId()), {ushort(m_block)}, 0);
    }

    EditorPartsDial2 *volume;
    EditorPartsDial2 *pan;
    // Null in every unit but that of block 0, so check it before use; the tests reach it through
    // units[0].
    EditorPartsSlider *slider;

private:
    int m_block;
};

// A page of two units, blocks 0 and 1. Unit 0 carries most of the tests, while unit 1 shows
// whether something reaches a second, nested editor.
class DialTestPage : public PatchTestEditor
{
    Q_OBJECT
public:
    void setupParts() override
    {
        for (int block = 0; block < 2; ++block) {
            units[block] = new DialTestUnit(block, this);
            addChild(units[block]);
        }
    }

    // Null until setupParts() has run; the units are children of the page, which deletes them.
    DialTestUnit *units[2] = {};
};

// How a drag is driven: the mouse on a dial, another widget through the
// dial's press and release slots, or a slider set down and moved.
enum class Driver { Mouse, OtherWidget, Slider };

// Drives one held drag in steps of +10, one pixel per unit for the mouse.
class Drag
{
public:
    // Driver::OtherWidget casts the control to EditorPartsDial2 without a check, so pass a dial
    // with it. Driver::Mouse fits a control that answers a vertical drag with one unit per pixel,
    // which the tests arrange with setResolution(127).
    Drag(QAbstractSlider *control, Driver driver)
        : m_control(control)
        , m_driver(driver)
    {
    }
    void press()
    {
        switch (m_driver) {
        case Driver::Mouse:
            QTest::mousePress(m_control, Qt::LeftButton, {}, m_point);
            break;
        case Driver::OtherWidget:
            static_cast<EditorPartsDial2 *>(m_control)->performSliderPress();
            break;
        case Driver::Slider:
            m_control->setSliderDown(true);
            break;
        }
    }
    // The mouse moves up by 10 pixels, as a smaller y raises the value. The other drivers read the
    // current value and add 10, so a value set by someone else in between becomes the new base.
    void stepUp()
    {
        if (m_driver == Driver::Mouse) {
            m_point.ry() -= 10;
            QTest::mouseMove(m_control, m_point);
        } else {
            m_control->setValue(m_control->value() + 10);
        }
    }
    // The mouse is released where the last step left it, so the release itself adds no movement.
    void release()
    {
        switch (m_driver) {
        case Driver::Mouse:
            QTest::mouseRelease(m_control, Qt::LeftButton, {}, m_point);
            break;
        case Driver::OtherWidget:
            static_cast<EditorPartsDial2 *>(m_control)->performSliderRelease();
            break;
        case Driver::Slider:
            m_control->setSliderDown(false);
            break;
        }
    }

private:
    QAbstractSlider *m_control;
    Driver m_driver;
    // In the widget's own coordinates. Four steps take y from 30 to -10, above the widget's top
    // edge; the dial must go on following the held button there.
    QPoint m_point{10, 30};
};

} // namespace dialbindingtest

using namespace dialbindingtest;

// QFETCH and addColumn need the type known to the meta-type system. The macro specialises a Qt
// template and so stands at global scope, after the using directive that makes the bare name
// visible.
Q_DECLARE_METATYPE(Driver)

class TestDialBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void dragIsOneUndoStep_data() { addDriverRows(); }
    void dragIsOneUndoStep();
    void pressWithoutChangeLeavesNothing_data() { addDriverRows(); }
    void pressWithoutChangeLeavesNothing();
    void inputBoxFromTheMenu();
    void typedEntries_data();
    void typedEntries();
    void upAndDownStepByOne();
    void clicksHideTheBox();
    void wheelTimerHidesTheBox();
    void viewModeKeepsTheBox_data();
    void viewModeKeepsTheBox();
    void linkedDialsAreOneStep();
    void linkedDragBackToStartIsOneStep();
    void pressedValueRenewedForOneDial_data();
    void pressedValueRenewedForOneDial();
    void partsHeldTogether();

private:
    void addDriverRows();
    // A page of linked units whose volume parts are dials, blocks 0 and 1
    // linked and holding 10 and 30; the dials in block order.
    void startLinkedDials(SyncTestPage &page, EditorPartsDial2 *(&dials)[UnitCount]);
    // Stores the texts as they were before any edit and shows them.
    void preset(const QHash<QString, QString> &texts);
    EditorPartsDial2 *panDial() const { return m_page->units[0]->pan; }
    SimpleFaderLineEdit *box() const { return panDial()->lineEdit(); }
    void showBox();
    int undoSteps() const { return m_page->undoBuffer()->count(); }

    InstrumentRig m_rig;
    std::unique_ptr<PsDataContainer> m_container;
    // Declared after m_container so that the page is destroyed first, the same order that
    // cleanup() follows.
    std::unique_ptr<DialTestPage> m_page;
};

void TestDialBinding::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestDialBinding::cleanupTestCase()
{
    m_rig.stop();
}

// Gives each test fresh data and a visible page. The last check sets the baseline: loading and
// showing the parts must send nothing, or the message lists in the tests would start with strays.
void TestDialBinding::init()
{
    QVERIFY(m_rig.reset());
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    m_page = std::make_unique<DialTestPage>();
    driveAsFrame(*m_page, *m_container);
    m_page->loadAllPartValues();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

// The page goes first, since its parts are bound to the container.
void TestDialBinding::cleanup()
{
    m_page.reset();
    m_container.reset();
}

// Shared by two tests. The row decides more than the way of dragging: the slider row works on the
// reverb send and the other two on the volume dial, so the tests pick control and parameter id
// from it.
void TestDialBinding::addDriverRows()
{
    QTest::addColumn<Driver>("driver");
    QTest::newRow("dial by mouse") << Driver::Mouse;
    QTest::newRow("dial driven by another widget") << Driver::OtherWidget;
    QTest::newRow("slider") << Driver::Slider;
}

void TestDialBinding::preset(const QHash<QString, QString> &texts)
{
    // Starts from a copy of the present values, so parameters not named in texts keep theirs.
    PsDataContainer::ValueMap values = m_container->values();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        values.insert(it.key(), it.value());
    m_container->setValues(values);
    m_page->loadAllPartValues();
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

// A failed QVERIFY leaves this helper but not the test that called it, which goes on with its next
// line.
void TestDialBinding::showBox()
{
    QAction *show = actionWithText(panDial()->contextMenu()->actions(), QStringLiteral("Show Input Box"));
    QVERIFY(show);
    show->trigger();
    QVERIFY(box()->isVisible());
}

void TestDialBinding::dragIsOneUndoStep()
{
    QFETCH(Driver, driver);
    DialTestUnit *unit = m_page->units[0];
    QAbstractSlider *control = driver == Driver::Slider ? static_cast<QAbstractSlider *>(unit->slider) : unit->volume;
    const int id = driver == Driver::Slider ? reverbId() : volumeId();
    // With the range 0..127 a resolution of 127 gives 127 / 127 = 1 unit per pixel, so a mouse
    // step of 10 pixels moves the value by exactly 10, as the other drivers do.
    unit->volume->setResolution(127);
    QCOMPARE(unit->volume->dragFactor(), 1.0);
    preset({{pathOf(id, 0), QStringLiteral("10")}});
    const int steps = undoSteps();
    Drag drag(control, driver);

    drag.press();
    // While the control is held, each step reaches the container at once but leaves the undo count
    // alone: 10 becomes 20, 30, 40 and 50 with no step recorded yet.
    for (int value = 20; value <= 50; value += 10) {
        drag.stepUp();
        QCOMPARE(control->value(), value);
        QCOMPARE(m_container->valueText(pathOf(id, 0)), QString::number(value));
        QCOMPARE(undoSteps(), steps);
    }
    drag.release();

    // Each value once; the release records the step and sends nothing.
    QCOMPARE(m_rig.heardParameters(), messagesOf(id, 0, {20, 30, 40, 50}));
    QCOMPARE(undoSteps(), steps + 1);
    // Undo goes back to the value at the press, 10, not to the 40 before the last move, and redo
    // goes straight to 50. Each sends one message, with the value it restores.
    m_page->undoCurrentData();
    QCOMPARE(m_container->valueText(pathOf(id, 0)), QStringLiteral("10"));
    QCOMPARE(control->value(), 10);
    QCOMPARE(m_rig.heardParameters(), messagesOf(id, 0, {10}));
    m_page->redoCurrentData();
    QCOMPARE(m_container->valueText(pathOf(id, 0)), QStringLiteral("50"));
    QCOMPARE(control->value(), 50);
    QCOMPARE(m_rig.heardParameters(), messagesOf(id, 0, {50}));
}

void TestDialBinding::pressWithoutChangeLeavesNothing()
{
    QFETCH(Driver, driver);
    DialTestUnit *unit = m_page->units[0];
    QAbstractSlider *control = driver == Driver::Slider ? static_cast<QAbstractSlider *>(unit->slider) : unit->volume;
    // The control is held as a QAbstractSlider, which has no knowledge of the mixins, so
    // dynamic_cast crosses over to them within the same object.
    auto *part = dynamic_cast<EditorPartsMixin *>(control);
    auto *slider = dynamic_cast<kez::ted::gui::EditorPartsSliderMixin *>(control);
    const int id = driver == Driver::Slider ? reverbId() : volumeId();
    const QString defaultText = m_container->defaultText(pathOf(id, 0));
    preset({{pathOf(id, 0), QStringLiteral("10")}});
    const int steps = undoSteps();
    Drag drag(control, driver);

    drag.press();
    // The press keeps the text 10 as the value to undo to and marks the edit as unfinished. The
    // release has to clear both, even though no value changed.
    QCOMPARE(slider->pressedValue(), QStringLiteral("10"));
    QVERIFY(!part->isEditFinished());
    drag.release();

    QVERIFY(part->isEditFinished());
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(undoSteps(), steps);
    QVERIFY(slider->pressedValue().isNull());

    // The value at that press must not become the value before a later edit.
    actionWithText(part->contextMenu()->actions(), QStringLiteral("Default"))->trigger();
    // Default and this change are one step each, hence steps + 2. Undoing the second must give the
    // default text; a pressed value left over from the drag would bring back 10 instead.
    control->setValue(70);
    QCOMPARE(undoSteps(), steps + 2);
    m_page->undoCurrentData();
    QCOMPARE(m_container->valueText(pathOf(id, 0)), defaultText);
    QCOMPARE(control->value(), defaultText.toInt());
}

// The box shows the value less the display offset: raw 70 with offset 64 reads 6. It is a popup
// window without a parent, so its position is compared in global coordinates.
void TestDialBinding::inputBoxFromTheMenu()
{
    EditorPartsDial2 *pan = panDial();
    QStringList texts;
    for (const QAction *action : pan->contextMenu()->actions())
        texts.append(action->text());
    QCOMPARE(texts, (QStringList{"Default", "Show Input Box"}));
    QCOMPARE(pan->displayOffset(), 64);
    preset({{pathOf(panId(), 0), QStringLiteral("70")}});
    QVERIFY(!box()->isVisible());

    showBox();

    QCOMPARE(box()->text(), QStringLiteral("6"));
    QCOMPARE(box()->width(), pan->width());
    QCOMPARE(box()->height(), box()->sizeHint().height());
    // Centred over the dial; the offscreen platform may add its 2-pixel window frame.
    const QPoint placed = pan->mapToGlobal(QPoint(0, (pan->height() - box()->height()) / 2));
    // The limit of 4 is the sum of both axes, 2 pixels across and 2 down for the possible frame.
    QVERIFY2((box()->pos() - placed).manhattanLength() <= 4, "the box is centred over the dial");
    QVERIFY(box()->windowFlags().testFlag(Qt::Popup));
    QVERIFY(!box()->parent());
}

// Typed numbers are in display units and the offset of 64 is added: -3 gives 61. Results outside
// 0..127 are clamped, so 500 gives 127 and is shown as 127 - 64 = 63. The last row does not fit a
// 32-bit int and must still count as too large, not as unreadable. A null text in the last column
// means that the box's text is not compared.
void TestDialBinding::typedEntries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected"); // the raw value; 70 is kept
    QTest::addColumn<QString>("shown"); // the box's text afterwards, when it matters
    QTest::newRow("-3 and Return") << "-3" << int(Qt::Key_Return) << 61 << "-3";
    QTest::newRow("-3 and Enter") << "-3" << int(Qt::Key_Enter) << 61 << "-3";
    QTest::newRow("0 and Return") << "0" << int(Qt::Key_Return) << 64 << "0";
    QTest::newRow("empty entry") << "" << int(Qt::Key_Return) << 70 << QString();
    QTest::newRow("not a number") << "abc" << int(Qt::Key_Return) << 70 << QString();
    QTest::newRow("Escape") << "-3" << int(Qt::Key_Escape) << 70 << QString();
    QTest::newRow("above the range") << "500" << int(Qt::Key_Return) << 127 << "63";
    QTest::newRow("below the range") << "-500" << int(Qt::Key_Return) << 0 << "-64";
    QTest::newRow("beyond any int") << "99999999999" << int(Qt::Key_Return) << 127 << "63";
}

void TestDialBinding::typedEntries()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(QString, shown);
    preset({{pathOf(panId(), 0), QStringLiteral("70")}});
    const int steps = undoSteps();
    showBox();

    // The box opens with 6 for the raw 70. Selecting it makes the typed text replace it; otherwise
    // -3 would be joined to the old digit.
    box()->selectAll();
    // Typing an empty string would send no key at all, so Backspace deletes the selection to get
    // an empty entry.
    if (typed.isEmpty())
        QTest::keyClick(box(), Qt::Key_Backspace);
    else
        QTest::keyClicks(box(), typed);
    QTest::keyClick(box(), Qt::Key(key));

    QVERIFY(!box()->isVisible());
    QCOMPARE(panDial()->value(), expected);
    QCOMPARE(m_container->valueText(pathOf(panId(), 0)), QString::number(expected));
    // 70 is the preset value, so a row that expects it is one where the entry is dropped: no
    // message and no undo step, though the box still closes.
    const bool changed = expected != 70;
    QCOMPARE(m_rig.heardParameters(), changed ? messagesOf(panId(), 0, {expected}) : QList<QByteArray>());
    QCOMPARE(undoSteps(), changed ? steps + 1 : steps);
    if (!shown.isNull())
        QCOMPARE(box()->text(), shown);
}

void TestDialBinding::upAndDownStepByOne()
{
    preset({{pathOf(panId(), 0), QStringLiteral("70")}});
    // A wheel step far from 1 makes the difference visible: if the arrow keys used it, Up would
    // run to the top of the range instead of giving 71.
    panDial()->setWheelStep(100);
    showBox();

    QTest::keyClick(box(), Qt::Key_Up);
    QCOMPARE(panDial()->value(), 71);
    QCOMPARE(box()->text(), QStringLiteral("7"));
    QTest::keyClick(box(), Qt::Key_Down);
    QTest::keyClick(box(), Qt::Key_Down);
    QCOMPARE(panDial()->value(), 69);

    QVERIFY(box()->isVisible());
    // Three key presses send three messages, 70 to 71, back to 70, then 69. The box stays open
    // throughout, unlike after Return.
    QCOMPARE(m_rig.heardParameters(), messagesOf(panId(), 0, {71, 70, 69}));
}

void TestDialBinding::clicksHideTheBox()
{
    showBox();
    // While a popup is open it also receives clicks outside its own area, so (-5, -5) in the box's
    // coordinates stands for a click elsewhere on the screen.
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(box()->isVisible());
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(-5, -5));
    QVERIFY(!box()->isVisible());

    showBox();
    QTest::mouseClick(panDial(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!box()->isVisible());
    // The click on the dial closes the box and must do nothing more: pan stays at 64 and no
    // message goes out.
    QCOMPARE(panDial()->value(), 64);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

// One wheel notch moves pan from 64 to 65 and starts the hide timer. A box opened while that timer
// runs is closed by its next tick, within about 500 ms.
void TestDialBinding::wheelTimerHidesTheBox()
{
    const QTimer *timer = panDial()->hideTimer();
    qztest::sendWheel(panDial(), 120);
    QCOMPARE(panDial()->value(), 65);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QVERIFY(!timer->isSingleShot());

    showBox();
    QCOMPARE(box()->text(), QStringLiteral("1"));
    QTRY_VERIFY(!box()->isVisible());
    QCOMPARE(m_rig.heardParameters(), messagesOf(panId(), 0, {65}));

    // A press on the dial stops it.
    QTest::mousePress(panDial(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!timer->isActive());
    QTest::mouseRelease(panDial(), Qt::LeftButton, {}, QPoint(10, 10));
    // Opening the box from the menu must not start the timer by itself, so the box stays until the
    // user closes it.
    showBox();
    QVERIFY(!timer->isActive());
}

void TestDialBinding::viewModeKeepsTheBox_data()
{
    QTest::addColumn<bool>("throughEditor");
    QTest::newRow("part") << false;
    QTest::newRow("editor") << true;
}

// Goes through the ways that close the box in normal mode, which are Escape, a click outside, the
// timer, a click on the dial and Return, and expects it to stay open after each. Typed values
// still take effect: -3 gives 61.
void TestDialBinding::viewModeKeepsTheBox()
{
    QFETCH(bool, throughEditor);
    const auto setViewMode = [&](bool on) {
        if (throughEditor)
            m_page->setPartsViewMode(on);
        else
            panDial()->setViewMode(on);
    };
    // The wheel event starts the timer before view mode goes on, so there is a tick to wait for;
    // without the spy the test could pass before the timer had fired.
    QSignalSpy ticks(panDial()->hideTimer(), &QTimer::timeout);
    qztest::sendWheel(panDial(), -120);
    setViewMode(true);
    QVERIFY(panDial()->isViewMode());
    QVERIFY(box()->isVisible());
    QCOMPARE(box()->text(), QStringLiteral("-1"));
    // Switched on through the page, view mode must also reach the parts of its child editors, here
    // the pan dial of unit 1.
    if (throughEditor)
        QVERIFY(m_page->units[1]->pan->lineEdit()->isVisible());

    QTest::keyClick(box(), Qt::Key_Escape);
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(-5, -5));
    // Waits before the click on the dial that follows, as a press on the dial stops the timer.
    QVERIFY(ticks.wait());
    QVERIFY(box()->isVisible());
    QTest::mouseClick(panDial(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(box()->isVisible());
    box()->selectAll();
    QTest::keyClicks(box(), QStringLiteral("-3"));
    QTest::keyClick(box(), Qt::Key_Return);
    QCOMPARE(panDial()->value(), 61);
    QVERIFY(box()->isVisible());

    setViewMode(false);
    QVERIFY(!box()->isVisible());
}

// A failed check returns from here and not from the test, so callers look at currentTestFailed()
// before they use the dials. The page must be a local of the test: it is then gone before
// cleanup() destroys the container it is bound to.
void TestDialBinding::startLinkedDials(SyncTestPage &page, EditorPartsDial2 *(&dials)[UnitCount])
{
    // The page from init() is bound to the container that is replaced next, so it has to go first.
    m_page.reset();
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    // Set before the page is driven and loaded, so that its volume parts come out as dials, which
    // part<EditorPartsDial2>() checks below.
    page.volumeMaker = [](SyncTestUnit *unit) { return unit->addPart<EditorPartsDial2>(); };
    driveAsFrame(page, *m_container);
    PsDataContainer::ValueMap values;
    values.insert(pathOf(volumeId(), 0), QStringLiteral("10"));
    values.insert(pathOf(volumeId(), 1), QStringLiteral("30"));
    m_container->setValues(values);
    page.loadAllPartValues();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Linking leaves the values as they are: block 1 still holds 30 when a drag begins.
    page.units[0]->syncButton->setState(true);
    page.units[1]->syncButton->setState(true);
    for (int block = 0; block < UnitCount; ++block) {
        dials[block] = page.units[block]->part<EditorPartsDial2>(volumeId());
        QVERIFY(dials[block]);
    }
    // One unit per pixel is needed on dial 0 alone, as the mouse drags no other.
    dials[0]->setResolution(127);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestDialBinding::linkedDialsAreOneStep()
{
    SyncTestPage page;
    EditorPartsDial2 *dials[UnitCount] = {};
    startLinkedDials(page, dials);
    if (QTest::currentTestFailed())
        return;
    const int steps = page.undoBuffer()->count();
    Drag drag(dials[0], Driver::Mouse);

    drag.press();
    // A press on one dial makes its linked partner keep its own value too. That is where the 30
    // restored by undo comes from.
    QCOMPARE(dials[1]->pressedValue(), QStringLiteral("30"));
    for (int value = 20; value <= 50; value += 10) {
        drag.stepUp();
        // The partner takes over the value, not the movement: at the first step it goes from 30 to
        // 20, not to 40.
        QCOMPARE(dials[1]->value(), value);
        QCOMPARE(m_container->valueText(pathOf(volumeId(), 1)), QString::number(value));
        QVERIFY(!dials[1]->isEditFinished());
    }
    drag.release();

    QCOMPARE(page.undoBuffer()->count(), steps + 1);
    // Block 2 is not linked and stays at 100 while the other two move.
    QCOMPARE(dials[2]->value(), 100);
    const QList<QByteArray> expected =
            messagesOf(volumeId(), 0, {20, 30, 40, 50}) + messagesOf(volumeId(), 1, {20, 30, 40, 50});
    // Both lists are sorted, because the order in which the two blocks send their messages is not
    // part of the check.
    QCOMPARE(sorted(m_rig.heardParameters()), sorted(expected));
    QVERIFY(dials[1]->pressedValue().isNull());

    page.undoCurrentData();
    QCOMPARE(dials[0]->value(), 10);
    QCOMPARE(dials[1]->value(), 30);
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 0)), QStringLiteral("10"));
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 1)), QStringLiteral("30"));
    QCOMPARE(sorted(m_rig.heardParameters()),
             sorted(messagesOf(volumeId(), 0, {10}) + messagesOf(volumeId(), 1, {30})));
    page.redoCurrentData();
    QCOMPARE(dials[0]->value(), 50);
    QCOMPARE(dials[1]->value(), 50);
}

// The dragged dial ends where it started, its linked partner does not: the
// partner's change is still one step.
void TestDialBinding::linkedDragBackToStartIsOneStep()
{
    SyncTestPage page;
    EditorPartsDial2 *dials[UnitCount] = {};
    startLinkedDials(page, dials);
    if (QTest::currentTestFailed())
        return;
    const int steps = page.undoBuffer()->count();
    Drag drag(dials[0], Driver::Mouse);

    drag.press();
    drag.stepUp();
    QCOMPARE(dials[1]->value(), 20);
    // Brings dial 0 back to 10 while the mouse button is still down. The partner has gone from 30
    // to 20 to 10, so at the release it alone differs from its pressed value.
    dials[0]->setValue(10);
    QCOMPARE(dials[1]->value(), 10);
    drag.release();

    QCOMPARE(page.undoBuffer()->count(), steps + 1);
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 1)), QStringLiteral("10"));
    // Discards the messages of the drag, so that the 30 looked for below can only come from the
    // undo.
    m_rig.heard();
    page.undoCurrentData();
    QCOMPARE(dials[0]->value(), 10);
    QCOMPARE(dials[1]->value(), 30);
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 1)), QStringLiteral("30"));
    QVERIFY(m_rig.heardParameters().contains(messagesOf(volumeId(), 1, {30}).first()));
}

// Undo takes the partner back to its own pressed value: 30 from the press if dial 0 alone was
// renewed, 20 if both were.
void TestDialBinding::pressedValueRenewedForOneDial_data()
{
    QTest::addColumn<bool>("alone");
    QTest::addColumn<QString>("partnerAfterUndo");
    QTest::newRow("this dial alone") << true << "30";
    QTest::newRow("every affected dial") << false << "20";
}

// An editor that drives a dial from another control renews the dial's value
// at press while its linked partner keeps its own.
void TestDialBinding::pressedValueRenewedForOneDial()
{
    QFETCH(bool, alone);
    QFETCH(QString, partnerAfterUndo);
    SyncTestPage page;
    EditorPartsDial2 *dials[UnitCount] = {};
    startLinkedDials(page, dials);
    if (QTest::currentTestFailed())
        return;
    const auto renew = [&] {
        if (alone)
            dials[0]->savePressedValue();
        else
            dials[0]->savePressedValues();
    };
    renew();
    QCOMPARE(dials[0]->pressedValue(), QStringLiteral("10"));
    // savePressedValue() leaves the partner without a pressed value, while savePressedValues()
    // gives it one as well.
    QCOMPARE(dials[1]->pressedValue().isNull(), alone);
    const int steps = page.undoBuffer()->count();
    Drag drag(dials[0], Driver::Mouse);

    drag.press();
    drag.stepUp();
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 1)), QStringLiteral("20"));
    // Renewing in mid-drag moves the starting point of the undo step. Both dials are at 20 here;
    // the last step takes them to 30, so undo returns dial 0 to 20 and not to the 10 it had at the
    // press.
    renew();
    QCOMPARE(dials[0]->pressedValue(), QStringLiteral("20"));
    QCOMPARE(dials[1]->pressedValue(), alone ? QStringLiteral("30") : QStringLiteral("20"));
    drag.stepUp();
    drag.release();
    QCOMPARE(page.undoBuffer()->count(), steps + 1);
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 0)), QStringLiteral("30"));
    m_rig.heard();

    page.undoCurrentData();
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 0)), QStringLiteral("20"));
    QCOMPARE(dials[0]->value(), 20);
    QCOMPARE(m_container->valueText(pathOf(volumeId(), 1)), partnerAfterUndo);
    QCOMPARE(dials[1]->value(), partnerAfterUndo.toInt());
    QVERIFY(m_rig.heardParameters().contains(message(volumeId(), 0, 20)));
}

// A part driven from another control counts its edit unfinished while that
// control is held, so it keeps its pressed value for the step of that drag.
void TestDialBinding::partsHeldTogether()
{
    EditorPartsDial2 *driven = m_page->units[0]->volume;
    EditorPartsDial2 *driver = m_page->units[1]->pan;
    EditorPartsDial2 *other = m_page->units[1]->volume;
    // The driven dial is never pressed itself, so its state comes from the list alone. A null
    // entry is allowed and must not count as held.
    driven->setPartsHeldTogether({driver, nullptr});
    QVERIFY(driven->isEditFinished());
    driver->performSliderPress();
    QVERIFY(!driven->isEditFinished());
    QVERIFY(!driver->isEditFinished());
    QVERIFY(other->isEditFinished());
    driver->performSliderRelease();
    QVERIFY(driven->isEditFinished());

    // A new list replaces the old one.
    driven->setPartsHeldTogether({other});
    // The former driver is pressed again and must no longer matter; then the press on the dial
    // from the new list does.
    driver->performSliderPress();
    QVERIFY(driven->isEditFinished());
    driver->performSliderRelease();
    other->performSliderPress();
    QVERIFY(!driven->isEditFinished());
    other->performSliderRelease();
    driven->setPartsHeldTogether({});
}

QTEST_MAIN(TestDialBinding)
#include "tst_dialbinding.moc"
