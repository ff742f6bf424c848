/*
 * Tests the four envelope editor windows, Inst and Split for TVA and TVF, by driving each through
 * its own widgets and checking what comes out. An edit is followed along its whole path: fader
 * text, stored value, parameter message heard by the instrument rig, undo step and graph.
 * EnvelopeHost builds the container, owner and window afresh for a test, while the rig is shared
 * and reset before each data row. Stored levels run to 16383, faders show them shifted right by 7
 * bits, and the graph draws them on a scale to 12287, so the expected numbers differ by place.
 */
#include "comboitems.h"
#include "editortesthost.h"
#include "envelopestepunitwidget.h"
#include "insttvaenvelopeeditorwidget.h"
#include "insttvfenvelopeeditorwidget.h"
#include "ownertesteditor.h"
#include "simplefader.h"
#include "splittvaenvelopeeditorwidget.h"
#include "splittvfenvelopeeditorwidget.h"
#include "tvaenvelopegraph.h"
#include "undobuffer.h"
#include "wheelevent.h"
#include "windowhostsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;

namespace {

using EnvelopeEditorSteps = QList<TvaEnvelopeGraphBase::Step>;

// A window of the named kind ("InstTva", "InstTvf", "SplitTva", "SplitTvf")
// with its owner as parent.
EnvelopeEditorWidget *makeWindow(const QString &kind, QWidget *owner)
{
    if (kind == QLatin1String("InstTva"))
        return new InstTvaEnvelopeEditorWidget(owner);
    if (kind == QLatin1String("InstTvf"))
        return new InstTvfEnvelopeEditorWidget(owner);
    if (kind == QLatin1String("SplitTva"))
        return new SplitTvaEnvelopeEditorWidget(owner);
    // Any other name ends up here, so a misspelt kind gives a Split TVF window instead of an
    // error.
    return new SplitTvfEnvelopeEditorWidget(owner);
}

// A window as its owner holds it: a detached child of a bare owner editor,
// driven like a frame over a whole set at its defaults but for the given
// (path, text) values.
struct EnvelopeHost
{
    // The order of these members matters: owner is built from the container's category and window
    // gets owner as its parent. Destruction runs the other way, so owner deletes its child window
    // while the container still exists.
    PsDataContainer container;
    tedtest::OwnerTestEditor owner;
    EnvelopeEditorWidget *window;

    // The category is taken from the start of the kind's name and has to fit the window that
    // makeWindow() picks: "SplitTva" gives PS::Split, "InstTva" gives PS::Inst.
    explicit EnvelopeHost(const QString &kind, const PsDataContainer::ValueMap &values = {})
        : container(kind.startsWith(QLatin1String("Split")) ? PS::Split : PS::Inst)
        , owner(container.category())
        , window(makeWindow(kind, &owner))
    {
        container.setMemTypeAndNumber(PS::User, 0);
        // The values are in place before the owner is driven and loaded, so the window starts from
        // them without any edit taking place.
        tedtest::fillWithDefaultsBut(container, values);
        owner.addWindowOnSetup(window);
        tedtest::driveAsFrame(owner, container);
        owner.loadAllPartValues();
    }
    template <typename T>
    T *child(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }
    // Step runs from 0 to 6; at() does not accept an index outside the list.
    EnvelopeStepUnitWidget *unit(int step) const { return window->stepUnits().at(step); }
    QString shown(int step) const { return unit(step)->levelFader()->findChild<QLineEdit *>()->text(); }
    QString stored(int id, int envelope, int step) const
    {
        // The casts are needed because a braced list does not allow an int variable to narrow to
        // ushort.
        return container.valueText(id, {ushort(envelope), ushort(step)}, 0);
    }
    // Recorded steps, the buffer's null item not counted.
    int undoSteps() { return owner.undoBuffer() ? owner.undoBuffer()->count() - 1 : 0; }
    void showWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
};

// Split TVA envelope 0: level and rate ids.
constexpr int SplitTvaLevel = 30;
constexpr int SplitTvaRate = 31;
// The loop value has the envelope as its single index, where level and rate are indexed by
// envelope and step.
constexpr int SplitTvaLoop = 29;

// Builds the text key of one step value: level, envelope 0, step 2 gives
// "0:2|SPLIT_TVA_ENV_STEP_RATE_LEVEL_LEVEL|0". Every id but SplitTvaLevel yields the rate name, so
// it must not be used for SplitTvaLoop.
QString splitTvaPath(int id, int envelope, int step)
{
    const char *name = id == SplitTvaLevel ? "SPLIT_TVA_ENV_STEP_RATE_LEVEL_LEVEL" : "SPLIT_TVA_ENV_STEP_RATE_LEVEL_RATE";
    return QStringLiteral("%1:%2|%3|0").arg(envelope).arg(step).arg(QLatin1String(name));
}

// Levels 16383, 0 and 64 << 7 for the rest, rates 100 + step, on envelope 0.
PsDataContainer::ValueMap shiftEnvelope()
{
    PsDataContainer::ValueMap values;
    for (int step = 0; step < 7; ++step) {
        // One step sits at the top and one at the bottom, so a shift in either direction leaves
        // exactly one step unmoved and changes the other six. The rest store 8192, which shows as
        // 64 and can move both ways.
        const int level = step == 0 ? 16383 : step == 1 ? 0 : 64 << 7;
        values.insert(splitTvaPath(SplitTvaLevel, 0, step), QString::number(level));
        values.insert(splitTvaPath(SplitTvaRate, 0, step), QString::number(100 + step));
    }
    return values;
}

QPointF centreIn(const QWidget *widget, const QWidget *ancestor)
{
    // mapTo() requires that ancestor really is a parent of widget, direct or further up.
    return QPointF(widget->mapTo(ancestor, widget->rect().center()));
}

// The steps as (level, rate) points, to compare.
QList<QPoint> asPoints(const EnvelopeEditorSteps &steps)
{
    QList<QPoint> points;
    // Level becomes x and rate becomes y; QCOMPARE can then use QPoint's equality and print both
    // numbers on a mismatch.
    for (const TvaEnvelopeGraphBase::Step &step : steps)
        points << QPoint(step.level, step.rate);
    return points;
}

} // namespace

class TestEnvelopeEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void paths_data();
    void paths();
    void levels_data();
    void levels();
    void allLevelShift();
    void wheelShift_data();
    void wheelShift();
    void graphFollows();
    void captions();

private:
    tedtest::InstrumentRig m_rig;
};

void TestEnvelopeEditor::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions.
    QVERIFY(m_rig.start());
}

void TestEnvelopeEditor::cleanupTestCase()
{
    m_rig.stop();
}

void TestEnvelopeEditor::init()
{
    // Runs before every data row, so messages or state left by one row cannot reach the next.
    QVERIFY(m_rig.reset());
}

void TestEnvelopeEditor::paths_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("envelope");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("levelPath");
    QTest::addColumn<QString>("ratePath");
    QTest::addColumn<QString>("loopPath");

    QTest::newRow("Inst TVA") << "InstTva" << "InstTvaEnvelopeEditor" << QStringList{"0"} << 0 << 3
                              << "0:3|INST_TVA_ENV_STEP_RATE_LEVEL_LEVEL|0" << "0:3|INST_TVA_ENV_STEP_RATE_LEVEL_RATE|0"
                              << "0|INST_LOOP_ENV_CONTROL_TVA_STEP_NUMBER|0";
    QTest::newRow("Inst TVF") << "InstTvf" << "InstTvfEnvelopeEditor" << QStringList{"0"} << 0 << 6
                              << "0:6|INST_TVF_ENV_STEP_RATE_LEVEL_LEVEL|0" << "0:6|INST_TVF_ENV_STEP_RATE_LEVEL_RATE|0"
                              << "0|INST_LOOP_ENV_CONTROL_TVF_STEP_NUMBER|0";
    // Envelope and step differ and are both nonzero, so swapped indices would show up in the key.
    // The loop key carries the envelope alone.
    QTest::newRow("Split TVA") << "SplitTva" << "SplitTvaEnvelopeEditor" << QStringList{"0", "1", "2", "3"} << 2 << 5
                               << "2:5|SPLIT_TVA_ENV_STEP_RATE_LEVEL_LEVEL|0"
                               << "2:5|SPLIT_TVA_ENV_STEP_RATE_LEVEL_RATE|0"
                               << "2|SPLIT_LOOP_ENV_CONTROL_TVA_STEP_NUMBER|0";
    QTest::newRow("Split TVF") << "SplitTvf" << "SplitTvfEnvelopeEditor" << QStringList{"0", "1", "2", "3"} << 3 << 1
                               << "3:1|SPLIT_TVF_ENV_STEP_RATE_LEVEL_LEVEL|0"
                               << "3:1|SPLIT_TVF_ENV_STEP_RATE_LEVEL_RATE|0"
                               << "3|SPLIT_LOOP_ENV_CONTROL_TVF_STEP_NUMBER|0";
}

void TestEnvelopeEditor::paths()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    QFETCH(int, envelope);
    QFETCH(int, step);
    QFETCH(QString, levelPath);
    QFETCH(QString, ratePath);
    QFETCH(QString, loopPath);
    EnvelopeHost host(kind);
    QCOMPARE(host.window->windowTitle(), title);
    QVERIFY(host.window->isWindow());
    QVERIFY(host.window->isHidden());
    auto *selector = host.child<QComboBox>("envelopeNumber");
    QCOMPARE(qztest::comboItemTexts(selector), entries);
    QCOMPARE(host.window->stepUnits().size(), 7);
    auto *loop = host.child<SimpleFader>("loopEnvelopeControl");
    QCOMPARE(loop->maximum(), quint64(15));
    // The level fader covers just the upper seven bits of the stored value, 16383 >> 7 = 127,
    // whereas rates are shown unshifted.
    QCOMPARE(host.unit(step)->levelFader()->maximum(), quint64(127));
    QCOMPARE(host.unit(step)->rateFader()->maximum(), quint64(1023));
    // Taken before the switch to prove that choosing an envelope only points the faders at other
    // keys: no value changes, nothing is sent and nothing can be undone.
    const PsDataContainer::ValueMap before = host.container.values();

    selector->setCurrentIndex(envelope);

    QCOMPARE(host.unit(step)->levelFader()->psDataKey(&host.container), levelPath);
    QCOMPARE(host.unit(step)->rateFader()->psDataKey(&host.container), ratePath);
    QCOMPARE(loop->psDataKey(&host.container), loopPath);
    QCOMPARE(host.container.values(), before);
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestEnvelopeEditor::levels_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<int>("graphLevel");

    QTest::newRow("full scale") << "16383" << "" << "127" << "16383" << 12287;
    // A typed level is stored as 127 << 7 = 16256, with the low bits zero. On the graph that is
    // 16256 * 12287 / 16383 = 12191.75, cut to 12191, a little below full scale.
    QTest::newRow("typed 127") << "0" << "127" << "127" << "16256" << 12191;
    QTest::newRow("one step") << "128" << "" << "1" << "128" << 95;
    // The fader shows 255 >> 7 = 1, but the stored 255 stays whole and the graph uses all of it:
    // 191.25, cut to 191, against 95 for a stored 128.
    QTest::newRow("low bits dropped") << "255" << "" << "1" << "255" << 191;
    QTest::newRow("no number") << "x" << "" << "0" << "x" << 0;
    // The fader stops at 127, while the graph scales the stored number without a limit: 20000 *
    // 12287 / 16383 gives 14999.
    QTest::newRow("beyond the range") << "20000" << "" << "127" << "20000" << 14999;
    // Typed text is limited to 127 before it is stored, hence the same result as typing 127.
    QTest::newRow("typed past the top") << "0" << "500" << "127" << "16256" << 12191;
}

void TestEnvelopeEditor::levels()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, storedAfter);
    QFETCH(int, graphLevel);
    // As a constant, step may stand in the braces of {0, step} below without a cast; the loop
    // variable in allLevelShift() needs one.
    constexpr int step = 2;
    EnvelopeHost host(QStringLiteral("SplitTva"), {{splitTvaPath(SplitTvaLevel, 0, step), stored}});
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());

    if (!typed.isEmpty())
        tedtest::typeIntoFader(host.unit(step)->levelFader(), typed);

    QCOMPARE(host.shown(step), shown);
    QCOMPARE(host.stored(SplitTvaLevel, 0, step), storedAfter);
    QCOMPARE(host.window->graph()->steps().at(step).level, graphLevel);
    const QList<QByteArray> heard = m_rig.heardParameters();
    // Merely loading a value must not correct it, not even "x" or 20000: the store keeps its text
    // and no message goes out.
    if (typed.isEmpty()) {
        QCOMPARE(heard, QList<QByteArray>());
        QCOMPARE(host.undoSteps(), 0);
    } else {
        // The message carries the stored 14-bit number, 16256 for a typed 127, not the number on
        // the fader.
        QCOMPARE(heard, QList<QByteArray>{qztest::parameterMessage(PS::Split, SplitTvaLevel, {0, step}, 0,
                                                                    storedAfter.toInt())});
        QCOMPARE(host.undoSteps(), 1);
    }
}

void TestEnvelopeEditor::allLevelShift()
{
    EnvelopeHost host(QStringLiteral("SplitTva"), shiftEnvelope());
    auto *up = host.child<QToolButton>("allLevelUp");
    auto *down = host.child<QToolButton>("allLevelDown");
    QVERIFY(up->autoRepeat() && down->autoRepeat());

    up->click();
    // Already showing 127, this step is skipped altogether; it keeps its low bits instead of being
    // rewritten as 16256.
    QCOMPARE(host.stored(SplitTvaLevel, 0, 0), QStringLiteral("16383"));
    QCOMPARE(host.stored(SplitTvaLevel, 0, 1), QStringLiteral("128"));
    // Messages are expected in step order, beginning at step 1 because step 0 did not move.
    QList<QByteArray> expected{qztest::parameterMessage(PS::Split, SplitTvaLevel, {0, 1}, 0, 128)};
    for (int step = 2; step < 7; ++step) {
        QCOMPARE(host.stored(SplitTvaLevel, 0, step), QString::number(65 << 7));
        expected << qztest::parameterMessage(PS::Split, SplitTvaLevel, {0, ushort(step)}, 0, 65 << 7);
    }
    QCOMPARE(m_rig.heardParameters(), expected);
    // Each changed step is an undo step of its own, so one click records six.
    QCOMPARE(host.undoSteps(), 6);
    QCOMPARE(host.shown(0), QStringLiteral("127"));

    // Back to the start but for step 1, then down: the step at 0 stays.
    host.container.setValueText(splitTvaPath(SplitTvaLevel, 0, 1), QStringLiteral("0"));
    // The value was written straight into the container, so the window is reloaded to show it
    // before the next click.
    host.window->reload();
    // Reading takes the recorded messages away, which leaves only those of the coming click to be
    // counted.
    m_rig.heardParameters();
    down->click();
    // Going down starts from the shown 127, so 16383 becomes 126 << 7 = 16128 and the low bits are
    // lost.
    QCOMPARE(host.stored(SplitTvaLevel, 0, 0), QString::number(126 << 7));
    QCOMPARE(host.stored(SplitTvaLevel, 0, 1), QStringLiteral("0"));
    for (int step = 2; step < 7; ++step)
        QCOMPARE(host.stored(SplitTvaLevel, 0, step), QString::number(64 << 7));
    QCOMPARE(m_rig.heardParameters().size(), 6);
    // Six from each click; the direct write and the reload added none.
    QCOMPARE(host.undoSteps(), 12);
}

void TestEnvelopeEditor::wheelShift_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("shownStep2"); // from 64

    // The wheel's direction decides, not the button under it: both buttons move levels up on 120
    // and down on -120.
    QTest::newRow("up button, up") << "allLevelUp" << 120 << 65;
    QTest::newRow("up button, down") << "allLevelUp" << -120 << 63;
    QTest::newRow("down button, up") << "allLevelDown" << 120 << 65;
    QTest::newRow("down button, down") << "allLevelDown" << -120 << 63;
    QTest::newRow("no vertical delta") << "allLevelUp" << 0 << 64;
    QTest::newRow("caption") << "label_4" << 120 << 64;
    QTest::newRow("selector row") << "widget_2" << -120 << 64;
}

void TestEnvelopeEditor::wheelShift()
{
    QFETCH(QString, over);
    QFETCH(int, delta);
    QFETCH(int, shownStep2);
    EnvelopeHost host(QStringLiteral("SplitTva"), shiftEnvelope());
    // The window has to be laid out before positions inside it mean anything.
    host.showWindow();
    auto *target = host.window->findChild<QWidget *>(over);
    QVERIFY(target);
    // For the selector row a point near its corner is used, so that it falls on the row itself and
    // not on whatever lies at its centre.
    const QPointF at = over == QLatin1String("widget_2") ? QPointF(target->mapTo(host.window, QPoint(1, 1)))
                                                          : centreIn(target, host.window);

    // The event goes to the window, so the position alone tells which button is meant. A row
    // without vertical delta sends a horizontal 120 instead, which must shift nothing.
    qztest::sendWheel(host.window, delta, at, delta == 0 ? 120 : 0);

    QCOMPARE(host.shown(2), QString::number(shownStep2));
    QCOMPARE(m_rig.heardParameters().size(), shownStep2 == 64 ? 0 : 6);
}

void TestEnvelopeEditor::graphFollows()
{
    PsDataContainer::ValueMap values = shiftEnvelope();
    values.insert(splitTvaPath(SplitTvaLevel, 1, 4), QStringLiteral("8192"));
    values.insert(splitTvaPath(SplitTvaRate, 1, 4), QStringLiteral("900"));
    EnvelopeHost host(QStringLiteral("SplitTva"), values);
    TvaEnvelopeGraph *graph = host.window->graph();
    QCOMPARE(graph->steps().size(), 7);
    QCOMPARE(graph->steps().at(0).level, 12287);
    QCOMPARE(graph->steps().at(3).rate, 103);
    // A single step that no rebuild could produce, since a rebuilt graph has seven. Finding it
    // still there proves the graph was left alone.
    const EnvelopeEditorSteps marker = {{1, 1}};

    // The loop step, and a change of another category, leave the graph.
    graph->setSteps(marker);
    tedtest::typeIntoFader(host.child<SimpleFader>("loopEnvelopeControl"), QStringLiteral("3"));
    QCOMPARE(host.container.valueText(SplitTvaLoop, {0}, 0), QStringLiteral("3"));
    // The id matches the level id of this window but the category does not, and both must match.
    host.window->reloadGraph(PS::Inst, SplitTvaLevel);
    QCOMPARE(asPoints(graph->steps()), asPoints(marker));

    // A rate typed in the window, and a level of another envelope, rebuild
    // it from the shown envelope.
    tedtest::typeIntoFader(host.unit(3)->rateFader(), QStringLiteral("700"));
    QCOMPARE(graph->steps().at(3).rate, 700);
    graph->setSteps(marker);
    // This writes envelope 2 while envelope 0 is on show. The graph is rebuilt all the same, yet
    // step 4 comes from envelope 0: 8192 * 12287 / 16383, cut to 6143.
    host.container.setValueText(QStringLiteral("700"), SplitTvaLevel, {2, 4}, 0, false);
    QCOMPARE(graph->steps().size(), 7);
    QCOMPARE(graph->steps().at(4).level, 6143);

    // Switching the envelope reloads faders and graph.
    host.child<QComboBox>("envelopeNumber")->setCurrentIndex(1);
    QCOMPARE(host.shown(4), QStringLiteral("64"));
    QCOMPARE(host.unit(4)->rateFader()->value(), quint64(900));
    QCOMPARE(graph->steps().at(4).level, int(8192 * 12287.0 / 16383));
    // Envelope 0 has rate 104 at this step, so 900 shows that the graph now reads envelope 1.
    QCOMPARE(graph->steps().at(4).rate, 900);
}

void TestEnvelopeEditor::captions()
{
    EnvelopeHost host(QStringLiteral("SplitTva"), shiftEnvelope());
    for (int step = 0; step < 7; ++step) {
        EnvelopeStepUnitWidget *unit = host.unit(step);
        QCOMPARE(unit->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 EnvelopeStepUnitWidget::stepNames().at(step));
        auto *levelLabel = unit->findChild<QLabel *>(QStringLiteral("levelLabel"));
        auto *rateLabel = unit->findChild<QLabel *>(QStringLiteral("rateLabel"));
        // The window is not shown yet, so isVisible() would be false for every widget; isHidden()
        // tells which ones were hidden on purpose. Only the first unit carries the row labels, and
        // it alone has no rate fader on view.
        QCOMPARE(levelLabel->isHidden(), step != 0);
        QCOMPARE(rateLabel->isHidden(), step != 0);
        QCOMPARE(unit->rateFader()->isHidden(), step == 0);
        QVERIFY(!unit->levelFader()->isHidden());
        if (step == 0) {
            QCOMPARE(levelLabel->text(), QStringLiteral("Level"));
            QCOMPARE(rateLabel->text(), QStringLiteral("Rate"));
        }
    }
    QCOMPARE(EnvelopeStepUnitWidget::stepNames(),
             (QStringList{"Initial", "Attack", "Decay 1", "Decay 2", "Decay 3", "Release 1", "Release 2"}));

    host.showWindow();
    host.window->resize(900, 460);
    QVERIFY(!tedtest::saveGrab(*host.window, QStringLiteral("splittvaenvelopeeditor")).isEmpty());
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestEnvelopeEditor)
#include "tst_envelopeeditor.moc"
