/*
 * Tests the pitch envelope window for an Inst and a Split set, from the stored 16-bit levels
 * through the faders and the graph to the messages the instrument hears. Each test builds a
 * PitchEnvelopeHost, types into a fader or changes the container, then compares stored text, shown
 * text, undo steps and messages. One level is shown on two faders, in shown numbers level = 32768
 * + 512 * coarse + fine, and much of the data probes the rounding and clamping of that split. The
 * instrument rig is started once and reset before each test, so that messages do not carry over.
 */
#include "editortesthost.h"
#include "instpitchenvelopeeditorwidget.h"
#include "ownertesteditor.h"
#include "pitchenvelopegraph.h"
#include "pitchenvelopestepunitwidget.h"
#include "simplefader.h"
#include "splitpitchenvelopeeditorwidget.h"
#include "undobuffer.h"
#include "windowhostsupport.h"
#include "writeblockscope.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;

namespace {

constexpr int kPitchLevelId = 2;
constexpr int kPitchRateId = 3;

// Gives the container key with the step first: pitchPath(true, kPitchLevelId, 1) is
// "1|SPLIT_PITCH_ENV_LEVEL|0". Any id other than kPitchLevelId is taken as the rate.
QString pitchPath(bool split, int id, int step)
{
    const char *name = id == kPitchLevelId ? (split ? "SPLIT_PITCH_ENV_LEVEL" : "INST_PITCH_ENV_LEVEL")
                                           : (split ? "SPLIT_PITCH_ENV_RATE" : "INST_PITCH_ENV_RATE");
    return QStringLiteral("%1|%2|0").arg(step).arg(QLatin1String(name));
}

// A pitch window as its owner holds it: a detached child of a bare owner
// editor, driven like a frame over a whole set at its defaults but for the
// given (path, text) values, and loaded unless told not to.
struct PitchEnvelopeHost
{
    bool split;
    // Members are initialised in this order: the owner is built from the container's category and
    // the window from the owner. On destruction the order is reversed, so the owner, with the
    // window as its child, is gone before the container it works on.
    PsDataContainer container;
    tedtest::OwnerTestEditor owner;
    PitchEnvelopeEditorWidget *window;

    explicit PitchEnvelopeHost(bool splitSet, const PsDataContainer::ValueMap &values = {}, bool load = true)
        : split(splitSet)
        , container(splitSet ? PS::Split : PS::Inst)
        , owner(container.category())
        , window(splitSet ? static_cast<PitchEnvelopeEditorWidget *>(new SplitPitchEnvelopeEditorWidget(&owner))
                          : new InstPitchEnvelopeEditorWidget(&owner))
    {
        // The place is set to User 0 because levelMessage() names no memory place of its own and
        // its messages have to match this set.
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaultsBut(container, values);
        // The window is registered before the owner is driven, so that set-up reaches it. Loading
        // comes last and can be left out, which gives redraws() the state between set-up and first
        // load.
        owner.addWindowOnSetup(window);
        tedtest::driveAsFrame(owner, container);
        if (load)
            owner.loadAllPartValues();
    }
    PitchEnvelopeStepUnitWidget *unit(int step) const { return window->stepUnits().at(step); }
    // Reads the text of the line edit inside the fader rather than its value, since the two differ
    // by the display offset: a coarse position of 65 is shown as "1".
    static QString shownOn(const SimpleFader *fader) { return fader->findChild<QLineEdit *>()->text(); }
    QString coarseShown(int step) const { return shownOn(unit(step)->coarseFader()); }
    QString fineShown(int step) const { return shownOn(unit(step)->fineFader()); }
    // The raw text in the container, which may be no number or lie beyond the range; loading()
    // relies on seeing it unchanged.
    QString storedLevel(int step) const { return container.valueText(pitchPath(split, kPitchLevelId, step)); }
    // Recorded steps, the buffer's null item not counted.
    int undoSteps() { return owner.undoBuffer() ? owner.undoBuffer()->count() - 1 : 0; }
    // The message expected for one level: the step goes in as the only block number and the value
    // as the joined 16-bit level, not as a coarse or fine part.
    QByteArray levelMessage(int step, int value) const
    {
        return qztest::parameterMessage(split ? PS::Split : PS::Inst, kPitchLevelId, {ushort(step)}, 0, value);
    }
};

// Levels and rates of the three steps, as texts.
PsDataContainer::ValueMap pitchEnvelopeValues(bool split, const QStringList &levels, const QStringList &rates)
{
    PsDataContainer::ValueMap values;
    // Both lists need three entries, one per step. They are texts so that a row can also hold
    // something that is no number, such as "x".
    for (int step = 0; step < 3; ++step) {
        values.insert(pitchPath(split, kPitchLevelId, step), levels.at(step));
        values.insert(pitchPath(split, kPitchRateId, step), rates.at(step));
    }
    return values;
}

// Black, red or white by clear margins; anything else is "other".
QString pitchGraphColourName(QRgb pixel)
{
    // Thresholds rather than exact colours let a slightly blended line pixel still count, while a
    // half-blended one, say grey 128, comes out as "other" and fails the comparison.
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 230 && g > 230 && b > 230)
        return QStringLiteral("white");
    if (r < 60 && g < 60 && b < 60)
        return QStringLiteral("black");
    if (r > 200 && g < 60 && b < 60)
        return QStringLiteral("red");
    return QStringLiteral("other");
}

} // namespace

// Qt Test runs a test once for each row of the _data slot of the same name and calls init() before
// each row, so a row starts with a fresh host and a reset rig.
class TestPitchEnvelopeEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void windows_data();
    void windows();
    void loading_data();
    void loading();
    void fineKeepsLevel_data();
    void fineKeepsLevel();
    void coarseStep();
    void clampedJoins_data();
    void clampedJoins();
    void undoAndDefault();
    void graphPoints_data();
    void graphPoints();
    void graphPainting_data();
    void graphPainting();
    void redraws();
    void captions();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPitchEnvelopeEditor::initTestCase()
{
    // A failure here keeps Qt Test from running any of the test functions, none of which could
    // work without the rig.
    QVERIFY(m_rig.start());
}

void TestPitchEnvelopeEditor::cleanupTestCase()
{
    m_rig.stop();
}

void TestPitchEnvelopeEditor::init()
{
    // The tests compare the whole list of heard messages, so the rig has to start each one with
    // nothing recorded. A failed reset skips the test function.
    QVERIFY(m_rig.reset());
}

void TestPitchEnvelopeEditor::windows_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("category");

    QTest::newRow("Inst") << false << "InstPitchEnvelopeEditor" << int(PS::Inst);
    QTest::newRow("Split") << true << "SplitPitchEnvelopeEditor" << int(PS::Split);
}

void TestPitchEnvelopeEditor::windows()
{
    QFETCH(bool, split);
    QFETCH(QString, title);
    QFETCH(int, category);
    PitchEnvelopeHost host(split);
    QCOMPARE(host.window->windowTitle(), title);
    QCOMPARE(int(host.window->psCategory()), category);
    QVERIFY(host.window->isWindow());
    QVERIFY(host.window->isHidden());
    QVERIFY(host.window->unitsReady());
    QCOMPARE(host.window->stepUnits().size(), 3);
    QCOMPARE(host.window->graph()->owner(), host.window);
    for (int step = 0; step < 3; ++step) {
        PitchEnvelopeStepUnitWidget *unit = host.unit(step);
        QCOMPARE(unit->stepIndex(), step);
        // Coarse and fine carry the same key: they are two views of one stored level, and an edit
        // of either writes the joined value.
        QCOMPARE(unit->coarseFader()->psDataKey(&host.container), pitchPath(split, kPitchLevelId, step));
        QCOMPARE(unit->fineFader()->psDataKey(&host.container), pitchPath(split, kPitchLevelId, step));
        QCOMPARE(unit->rateFader()->psDataKey(&host.container), pitchPath(split, kPitchRateId, step));
        QCOMPARE(unit->coarseFader()->minimum(), quint64(0));
        // There are 129 coarse positions, not 128, because the top level 65535 is nearest to
        // 65536, which is coarse +64 or position 128, with fine -1.
        QCOMPARE(unit->coarseFader()->maximum(), quint64(128));
        QCOMPARE(unit->fineFader()->minimum(), quint64(0));
        QCOMPARE(unit->fineFader()->maximum(), quint64(1023));
        QCOMPARE(unit->rateFader()->maximum(), quint64(1023));
        QCOMPARE(host.coarseShown(step), QStringLiteral("0"));
        QCOMPARE(host.fineShown(step), QStringLiteral("0"));
    }
    // Set-up and loading store, send and record nothing.
    QCOMPARE(host.storedLevel(1), QStringLiteral("32768"));
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestPitchEnvelopeEditor::loading_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("coarse");
    QTest::addColumn<QString>("fine");

    // The coarse part is the distance from 32768 in steps of 512, rounded to the nearest, and the
    // fine part is the rest. An exact half stays with the step nearer the centre: 33024 is 256 up
    // and gives 0 and 256, while 33025 is 257 up and gives 1 and 257 - 512 = -255.
    QTest::newRow("centre") << true << "32768" << "0" << "0";
    QTest::newRow("half a step up") << false << "33024" << "0" << "256";
    QTest::newRow("past half up") << true << "33025" << "1" << "-255";
    QTest::newRow("half a step down") << false << "32512" << "0" << "-256";
    QTest::newRow("past half down") << true << "32511" << "-1" << "255";
    QTest::newRow("bottom") << false << "0" << "-64" << "0";
    QTest::newRow("below the old coarse range") << true << "255" << "-64" << "255";
    QTest::newRow("above the old coarse range") << false << "65281" << "64" << "-255";
    QTest::newRow("top") << true << "65535" << "64" << "-1";
    // Text that is no number is shown like level 0, and 70000 in the next row like 65535, so the
    // faders get a value in range either way.
    QTest::newRow("no number") << false << "x" << "-64" << "0";
    QTest::newRow("beyond the range") << true << "70000" << "64" << "-1";
}

void TestPitchEnvelopeEditor::loading()
{
    QFETCH(bool, split);
    QFETCH(QString, stored);
    QFETCH(QString, coarse);
    QFETCH(QString, fine);
    PitchEnvelopeHost host(split, {{pitchPath(split, kPitchLevelId, 2), stored}});

    QCOMPARE(host.coarseShown(2), coarse);
    QCOMPARE(host.fineShown(2), fine);
    // Even "x" and "70000" stay in the container as they were: only the display is brought into
    // range, and loading does not write the corrected level back.
    QCOMPARE(host.storedLevel(2), stored);
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestPitchEnvelopeEditor::fineKeepsLevel_data()
{
    QTest::addColumn<int>("stored");

    // Levels at both ends and at the centre, where a rounding or clamping slip in the split would
    // change the level on joining. For 65281 the parts are 64 and -255, and 65536 - 255 gives
    // 65281 again.
    QTest::newRow("0") << 0;
    QTest::newRow("255") << 255;
    QTest::newRow("32768") << 32768;
    QTest::newRow("65281") << 65281;
    QTest::newRow("65535") << 65535;
}

void TestPitchEnvelopeEditor::fineKeepsLevel()
{
    QFETCH(int, stored);
    PitchEnvelopeHost host(true, {{pitchPath(true, kPitchLevelId, 1), QString::number(stored)}});
    const QString coarse = host.coarseShown(1);
    const QString fine = host.fineShown(1);

    // Typing the text already shown forces a join of the two parts without a real change, so the
    // stored level has to come out the same.
    tedtest::typeIntoFader(host.unit(1)->fineFader(), fine);

    QCOMPARE(host.storedLevel(1), QString::number(stored));
    QCOMPARE(host.coarseShown(1), coarse);
    QCOMPARE(host.fineShown(1), fine);
    // The message is sent although the level did not change.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{host.levelMessage(1, stored)});
}

void TestPitchEnvelopeEditor::coarseStep()
{
    PitchEnvelopeHost host(false);

    tedtest::typeIntoFader(host.unit(1)->coarseFader(), QStringLiteral("1"));

    // One coarse step up from the default: 32768 + 512 = 33280, with fine still at 0.
    QCOMPARE(host.storedLevel(1), QStringLiteral("33280"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{host.levelMessage(1, 33280)});
    // Checks the value the instrument ended up with, besides the message on the way.
    QCOMPARE(m_rig.instrument().parameter(PS::Inst, kPitchLevelId), quint32(33280));
    QCOMPARE(host.undoSteps(), 1);
}

void TestPitchEnvelopeEditor::clampedJoins_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fader"); // "coarse" or "fine"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<QString>("coarseAfter");
    QTest::addColumn<QString>("fineAfter");

    // The joined level is held within 0..65535 and both faders then show the split of the held
    // level, not what was typed. Here 0 - 1 is held at 0, and fine goes back to 0.
    QTest::newRow("fine below the bottom") << "0" << "fine" << "-1" << 0 << "-64" << "0";
    QTest::newRow("fine far below the bottom") << "0" << "fine" << "-256" << 0 << "-64" << "0";
    QTest::newRow("coarse to the bottom, fine below 0") << "512" << "coarse" << "-64" << 0 << "-64" << "0";
    // 65535 shows as 64 and -1; typing fine 0 would join to 65536, so the level stays at 65535 and
    // fine returns to -1.
    QTest::newRow("fine at the top") << "65535" << "fine" << "0" << 65535 << "64" << "-1";
    // 65100 splits into 63 and 76. Coarse 64 with fine 76 would join to 65612, which is held at
    // 65535 and shown as 64 and -1.
    QTest::newRow("coarse to the top, fine above 0") << "65100" << "coarse" << "64" << 65535 << "64" << "-1";
    QTest::newRow("inside the range") << "0" << "fine" << "1" << 1 << "-64" << "1";
}

void TestPitchEnvelopeEditor::clampedJoins()
{
    QFETCH(QString, stored);
    QFETCH(QString, fader);
    QFETCH(QString, typed);
    QFETCH(int, storedAfter);
    QFETCH(QString, coarseAfter);
    QFETCH(QString, fineAfter);
    PitchEnvelopeHost host(true, {{pitchPath(true, kPitchLevelId, 0), stored}});
    PitchEnvelopeStepUnitWidget *unit = host.unit(0);

    tedtest::typeIntoFader(fader == QLatin1String("coarse") ? unit->coarseFader() : unit->fineFader(), typed);

    QCOMPARE(host.storedLevel(0), QString::number(storedAfter));
    QCOMPARE(host.coarseShown(0), coarseAfter);
    QCOMPARE(host.fineShown(0), fineAfter);
    // One message is heard in each row, with the held level, even where the level was at the limit
    // before.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{host.levelMessage(0, storedAfter)});
}

void TestPitchEnvelopeEditor::undoAndDefault()
{
    PitchEnvelopeHost host(true, {{pitchPath(true, kPitchLevelId, 2), QStringLiteral("33025")}});
    PitchEnvelopeStepUnitWidget *unit = host.unit(2);
    tedtest::typeIntoFader(unit->coarseFader(), QStringLiteral("3"));
    // 33025 shows as 1 and -255, so coarse 3 raises the level by two steps of 512 to 34049 and
    // leaves the fine part alone.
    QCOMPARE(host.storedLevel(2), QString::number(33025 + 2 * 512));
    QCOMPARE(host.undoSteps(), 1);
    // Takes the edit's message out of the record, so that the first one read after the undo is the
    // undo's own.
    m_rig.heardParameters();
    {
        // A fine fader that no longer shows the stored level.
        WriteBlockScope stale(&host.container);
        // Under the write block the fader moves to 388 (900 - 512) without storing it, so the undo
        // of a coarse edit has to refresh the fine fader too.
        unit->fineFader()->setValue(900);
    }

    host.owner.undoCurrentData();

    QCOMPARE(host.storedLevel(2), QStringLiteral("33025"));
    QCOMPARE(host.coarseShown(2), QStringLiteral("1"));
    QCOMPARE(host.fineShown(2), QStringLiteral("-255"));
    QCOMPARE(m_rig.heardParameters().value(0), host.levelMessage(2, 33025));

    // "Default" on either fader stores the centre and shows it on both.
    for (SimpleFader *fader : {unit->fineFader(), unit->coarseFader()}) {
        // Moves the level off the centre again before each round, otherwise the second fader's
        // "Default" would find 32768 already stored and prove nothing.
        host.container.setValueText(pitchPath(true, kPitchLevelId, 2), QStringLiteral("1000"));
        host.window->reload();
        QAction *byDefault = tedtest::actionWithText(fader->contextMenu()->actions(), QStringLiteral("Default"));
        QVERIFY(byDefault);
        byDefault->trigger();
        QCOMPARE(host.storedLevel(2), QStringLiteral("32768"));
        QCOMPARE(host.coarseShown(2), QStringLiteral("0"));
        QCOMPARE(host.fineShown(2), QStringLiteral("0"));
    }
}

void TestPitchEnvelopeEditor::graphPoints_data()
{
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QStringList>("rates");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<double>>("along"); // share of the width per point

    // The points are (level, rate) of step 0, of step 1, then the level of step 1 again with rate
    // 0, then step 2. A segment takes (1023 - rate) / 1023 of a third of the width, so rate 1023
    // gives an upright line, and the held middle part gets a full third.
    QTest::newRow("top rates") << QStringList{"0", "65535", "0"} << QStringList{"1023", "1023", "1023"}
                               << QList<QPointF>{{0, 1023}, {65535, 1023}, {65535, 0}, {0, 1023}}
                               << QList<double>{0, 0, 1.0 / 3, 1.0 / 3};
    QTest::newRow("rates 0") << QStringList{"32768", "65535", "0"} << QStringList{"0", "0", "0"}
                             << QList<QPointF>{{32768, 0}, {65535, 0}, {65535, 0}, {0, 0}}
                             << QList<double>{0, 1.0 / 3, 2.0 / 3, 1};
    QTest::newRow("no number") << QStringList{"x", "65535", "0"} << QStringList{"0", "y", "0"}
                               << QList<QPointF>{{0, 0}, {65535, 0}, {65535, 0}, {0, 0}}
                               << QList<double>{0, 1.0 / 3, 2.0 / 3, 1};
    // A rate above 1023 is not held back: (1023 - 2046) / 1023 is -1, so the last segment runs a
    // third to the left, from 2/3 to 1/3.
    QTest::newRow("rate past the top") << QStringList{"32768", "65535", "0"} << QStringList{"0", "0", "2046"}
                                       << QList<QPointF>{{32768, 0}, {65535, 0}, {65535, 0}, {0, 2046}}
                                       << QList<double>{0, 1.0 / 3, 2.0 / 3, 1.0 / 3};
}

void TestPitchEnvelopeEditor::graphPoints()
{
    QFETCH(QStringList, levels);
    QFETCH(QStringList, rates);
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<double>, along);
    PitchEnvelopeHost host(false, pitchEnvelopeValues(false, levels, rates));
    const PitchEnvelopeGraph *graph = host.window->graph();

    QCOMPARE(graph->points(), points);
    const QSizeF area(300, 120);
    const QList<QPointF> pixels = graph->pixelPoints(area);
    QCOMPARE(pixels.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(qAbs(pixels.at(i).x() - along.at(i) * area.width()) < 1e-9, qPrintable(QString::number(i)));
        // Height follows the level upside down, as pixels count from the top: 65535 lies at 0 and
        // level 0 at 120.
        QVERIFY(qAbs(pixels.at(i).y() - (1.0 - points.at(i).x() / 65535.0) * area.height()) < 1e-9);
    }
    // Loading wrote nothing back.
    for (int step = 0; step < 3; ++step)
        QCOMPARE(host.storedLevel(step), levels.at(step));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestPitchEnvelopeEditor::graphPainting_data()
{
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QStringList>("rates");
    QTest::addColumn<QPointF>("whiteAt"); // as shares of the width and height

    // The spot that must stay white is chosen clear of the curve. With top rates the curve ends at
    // a third of the width, so 0.75 lies to its right; with rates 0 the spot lies under the held
    // top.
    QTest::newRow("top rates") << QStringList{"0", "65535", "0"} << QStringList{"1023", "1023", "1023"}
                               << QPointF(0.75, 0.5);
    QTest::newRow("rates 0") << QStringList{"32768", "65535", "0"} << QStringList{"0", "0", "0"}
                             << QPointF(0.5, 0.75);
}

void TestPitchEnvelopeEditor::graphPainting()
{
    QFETCH(QStringList, levels);
    QFETCH(QStringList, rates);
    QFETCH(QPointF, whiteAt);
    PitchEnvelopeHost host(false, pitchEnvelopeValues(false, levels, rates));
    PitchEnvelopeGraph *graph = host.window->graph();

    // The graph as the window lays it out.
    const QImage picture = graph->grab().toImage();
    QVERIFY(picture.width() >= 100 && picture.height() >= 100);
    // The points are worked out for the size of the grabbed picture, so they match its pixels
    // whatever size the layout gave the graph.
    const QList<QPointF> pixels = graph->pixelPoints(QSizeF(picture.size()));
    const QStringList colours{"black", "red", "black"};
    for (int i = 0; i < 3; ++i) {
        // The middle of each segment, kept one pixel inside the picture.
        const QPointF middle = (pixels.at(i) + pixels.at(i + 1)) / 2;
        // The first upright line with top rates lies at x 0 and the held top at y 0, right on the
        // border, hence the limit to one pixel inside.
        const int x = qBound(1, qRound(middle.x()), picture.width() - 2);
        const int y = qBound(1, qRound(middle.y()), picture.height() - 2);
        QCOMPARE(pitchGraphColourName(picture.pixel(x, y)), colours.at(i));
    }
    const QPoint clear(qRound(whiteAt.x() * picture.width()), qRound(whiteAt.y() * picture.height()));
    QCOMPARE(pitchGraphColourName(picture.pixel(clear)), QStringLiteral("white"));
}

void TestPitchEnvelopeEditor::redraws()
{
    PitchEnvelopeHost host(false, {}, false);
    PitchEnvelopeGraph *graph = host.window->graph();
    QVERIFY(graph->points().isEmpty());
    // A pitch change before the first load draws.
    host.container.setValueText(QStringLiteral("40000"), kPitchLevelId, {1}, 0, false);
    QCOMPARE(graph->points().size(), 4);
    QCOMPARE(graph->points().at(1).x(), 40000.0);

    // A single point that no redraw would produce: if it is still there, the graph was left alone,
    // and four points mean it was drawn again.
    const QList<QPointF> marker{{1, 1}};
    graph->setPoints(marker);
    host.window->reload();
    QCOMPARE(graph->points().size(), 4);

    // Another id or another category leaves the graph.
    graph->setPoints(marker);
    host.container.setValueText(QStringLiteral("100"), 17, {0, 1}, 0, false);
    // The host holds an Inst set, so the level id with the Split category must not count, nor must
    // an id other than level and rate with the right category.
    host.window->reloadGraph(PS::Split, kPitchLevelId);
    host.window->reloadGraph(PS::Inst, 4);
    QCOMPARE(graph->points(), marker);

    // A rate typed in the window, and a level set in the container, redraw.
    tedtest::typeIntoFader(host.unit(2)->rateFader(), QStringLiteral("700"));
    // The last point belongs to step 2, whose level is still the default 32768.
    QCOMPARE(graph->points().at(3), QPointF(32768, 700));
    graph->setPoints(marker);
    host.container.setValueText(QStringLiteral("1000"), kPitchLevelId, {0}, 0, false);
    QCOMPARE(graph->points().at(0).x(), 1000.0);
}

void TestPitchEnvelopeEditor::captions()
{
    PitchEnvelopeHost host(true, pitchEnvelopeValues(true, {"20000", "60000", "32768"}, {"0", "300", "600"}));
    QCOMPARE(PitchEnvelopeStepUnitWidget::stepNames(), (QStringList{"Initial", "Attack", "Release"}));
    for (int step = 0; step < 3; ++step) {
        PitchEnvelopeStepUnitWidget *unit = host.unit(step);
        QCOMPARE(unit->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 PitchEnvelopeStepUnitWidget::stepNames().at(step));
        // Only the first unit shows the column captions, which then serve the units of the other
        // steps too. isHidden() is used as the window is not shown yet and isVisible() would be
        // false for all children.
        for (const char *name : {"coarseLabel", "fineLabel", "rateLabel"})
            QCOMPARE(unit->findChild<QLabel *>(QLatin1String(name))->isHidden(), step != 0);
        // The first step has no rate to set, yet it keeps the "Rate" caption for the column.
        QCOMPARE(unit->rateFader()->isHidden(), step == 0);
        QVERIFY(!unit->coarseFader()->isHidden());
        QVERIFY(!unit->fineFader()->isHidden());
    }
    QCOMPARE(host.unit(0)->findChild<QLabel *>(QStringLiteral("coarseLabel"))->text(), QStringLiteral("Coarse"));
    QCOMPARE(host.unit(0)->findChild<QLabel *>(QStringLiteral("fineLabel"))->text(), QStringLiteral("Fine"));
    QCOMPARE(host.unit(0)->findChild<QLabel *>(QStringLiteral("rateLabel"))->text(), QStringLiteral("Rate"));

    host.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.window));
    QVERIFY(!tedtest::saveGrab(*host.window, QStringLiteral("splitpitchenvelopeeditor")).isEmpty());
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(TestPitchEnvelopeEditor)
#include "tst_pitchenvelopeeditor.moc"
