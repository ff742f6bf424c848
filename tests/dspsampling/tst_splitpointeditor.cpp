/*
 * Checks the editor that places the start, loop and end of five splits, together with the ruler
 * above its strips. The tests count in whole sample units while the editor works in fractions of
 * its resolution, and EditorRig converts between the two. A typical test places points with
 * setSplitPoint, which stores them unclamped, then calls constrainAllPoints or drags a marker and
 * reads the positions back from the strips. Announcements are caught by QSignalSpy or, where their
 * order matters, by EditorRecorder. Strips must be created before a point can be set.
 */
#include "splitpointbar.h"
#include "splitpointeditor.h"
#include "splitpointhandle.h"
#include "splitpointscale.h"
#include "splitpointtestsupport.h"
#include "splitpointtype.h"
#include "ui_splitpointeditorhostform.h"

#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <cmath>

using kez::ted::gui::SplitPointBar;
using kez::ted::gui::SplitPointEditor;
using kez::ted::gui::SplitPointHandle;
using kez::ted::gui::SplitPointScale;
namespace SplitPointType = kez::ted::gui::SplitPointType;
using namespace splittest;

using Tick = SplitPointScale::Tick;
using UnitList = QList<qint64>;

// Lets a list of ticks travel through QTest's columns and QFETCH, which keep values in QVariant.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Tick)

namespace {

constexpr uint kStereoUnits = 205000;
// The same order as the triples in a UnitList, so setAllUnits can pick the type as index modulo 3.
constexpr SplitPointType::E kTypes[] = {SplitPointType::Start, SplitPointType::Loop, SplitPointType::End};

// An editor as its owners build it: strips created, resolution (and
// capacity) set, shown offscreen at 800 pixels.
struct EditorRig
{
    SplitPointEditor editor;
    // The rig's own copy, used for its conversions. It keeps the constructor's value when a test
    // later calls editor.setResolution(), so units() still reads positions on the first scale. A
    // rig built with 0 must not use position(), which divides by it.
    uint resolution;

    explicit EditorRig(uint units = kStereoUnits, uint capacity = 0) : resolution(units)
    {
        editor.resize(800, 320);
        // Strips come first, because setSplitPoint does nothing while none exist.
        editor.createHandles();
        editor.setResolution(units);
        // Here 0 means "leave the capacity unset"; a test that wants a capacity of 0 calls
        // setCapacity itself.
        if (capacity != 0)
            editor.setCapacity(capacity);
        editor.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&editor); }
    // Rounding to the nearest unit undoes the error of the division in position(): 86000 / 205000
    // has no exact double, yet multiplied by 205000 it rounds back to 86000.
    qint64 units(double position) const { return qRound64(position * resolution); }
    double position(qint64 units) const { return double(units) / resolution; }
    SplitPointHandle *strip(int split) const { return editor.handles().at(split); }
    SplitPointBar *bar(int split, SplitPointType::E type) const { return strip(split)->bar(type); }
    // Start, loop and end of every split, in units.
    UnitList allUnits() const
    {
        UnitList list;
        for (SplitPointHandle *strip : editor.handles()) {
            list << units(strip->startPosition()) << units(strip->loopPosition()) << units(strip->endPosition());
        }
        return list;
    }
    // Points come in triples of start, loop and end: index 7 is split 7 / 3 = 2 and type 7 % 3 =
    // 1, the loop. They are set one by one.
    void setAllUnits(const UnitList &points)
    {
        for (int i = 0; i < points.size(); ++i)
            editor.setSplitPoint(uint(i / 3), kTypes[i % 3], position(points.at(i)));
    }
};

// Every announcement of an editor, in order, as text.
struct EditorRecorder
{
    QStringList log;

    // splitPointChanged is overloaded, so qOverload has to name the wanted signature. The lambdas
    // hold this, so the recorder must stay alive and in place as long as the editor can emit.
    explicit EditorRecorder(SplitPointEditor *editor)
    {
        QObject::connect(editor, qOverload<uint, SplitPointType::E, double>(&SplitPointEditor::splitPointChanged),
                         editor, [this](uint split, SplitPointType::E type, double position) {
                             // The type is written as its number, 0 for start, 1 for loop and 2
                             // for end, and arg() keeps six significant digits of the position.
                             log << QStringLiteral("typed %1 %2 %3").arg(split).arg(type).arg(position);
                         });
        QObject::connect(editor, qOverload<uint, int, double>(&SplitPointEditor::splitPointChanged), editor,
                         [this](uint split, int type, double position) {
                             log << QStringLiteral("int %1 %2 %3").arg(split).arg(type).arg(position);
                         });
        QObject::connect(editor, &SplitPointEditor::mouseButtonStateChanged, editor,
                         [this](uint split, SplitPointType::E type, bool pressed) {
                             log << QStringLiteral("pressed %1 %2 %3").arg(split).arg(type).arg(pressed);
                         });
    }
};

// Points spread over the five splits, in units of 205000.
UnitList spreadUnits()
{
    // Split 1 gets 45000, 53000 and 71000, and split 2 starts at 86000. The 15000 units between
    // neighbours mean that no rule has to move a point.
    UnitList list;
    for (qint64 i = 0; i < 5; ++i)
        list << 41000 * i + 4000 << 41000 * i + 12000 << 41000 * i + 30000;
    return list;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for its
// namesake, which then runs once per row. The type of a streamed value must match its column
// exactly, hence casts such as qint64(0).
class TestSplitPointEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void constraint_data();
    void constraint();
    void constraintAnnouncesEachMoveOnce();
    void constraintNeedsCapacityAndResolution_data();
    void constraintNeedsCapacityAndResolution();
    void dragLimits_data();
    void dragLimits();
    void geometry_data();
    void geometry();
    void resizeWithoutContent();
    void rulerTicks_data();
    void rulerTicks();
    void rulerPainting();
    void narrowRulerPaintsNoTicks();
    void capacityBeforeResolution();
    void setSplitPointAnnouncesAtOnce();
    void badPointsIgnored();
    void unnumberedStripsNotAnnounced();
    void toolTip();
    void mouseButtonState();
    void pageUse();
    void grabs();
};

void TestSplitPointEditor::constraint_data()
{
    QTest::addColumn<uint>("capacity");
    QTest::addColumn<UnitList>("points");
    QTest::addColumn<UnitList>("expected");

    // The tightest legal layout: an end lies at least 1 unit after its start, and the next split
    // begins 4 units after that end, so 1 + 4 = 5, then 6 + 4 = 10. The row with a capacity of 10
    // expects this list too: the minimum distances win over a capacity too small for them, and the
    // last end lands on 21.
    const UnitList packed = {0, 0, 1, 5, 5, 6, 10, 10, 11, 15, 15, 16, 20, 20, 21};
    QTest::newRow("all at zero") << kStereoUnits << UnitList(15, 0) << packed;
    // Only the last split exceeds the capacity of 100000. Its end and loop drop to 100000, and its
    // start to 99999, because a start must stay a unit before its end while a loop may coincide
    // with it.
    QTest::newRow("last end beyond the capacity")
        << 100000u << UnitList{100, 200, 5000, 10100, 10200, 15000, 20100, 20200, 25000, 30100, 30200, 35000,
                               120000, 130000, 150000}
        << UnitList{100, 200, 5000, 10100, 10200, 15000, 20100, 20200, 25000, 30100, 30200, 35000,
                    99999, 100000, 100000};
    // 10 units leave no room for the four earlier splits: their upper bound is 0.
    QTest::newRow("capacity of 10 units") << 10u << UnitList(15, 102500) << packed;
    QTest::newRow("spread points stay") << kStereoUnits << spreadUnits() << spreadUnits();
}

void TestSplitPointEditor::constraint()
{
    QFETCH(uint, capacity);
    QFETCH(UnitList, points);
    QFETCH(UnitList, expected);
    EditorRig rig(kStereoUnits, capacity);
    rig.setAllUnits(points);
    // Shows that setting stored the points unclamped, so the difference found below is the work of
    // constrainAllPoints alone.
    QCOMPARE(rig.allUnits(), points);
    rig.editor.constrainAllPoints();
    QCOMPARE(rig.allUnits(), expected);
}

void TestSplitPointEditor::constraintAnnouncesEachMoveOnce()
{
    EditorRig rig(kStereoUnits, kStereoUnits);
    QSignalSpy typed(&rig.editor, qOverload<uint, SplitPointType::E, double>(&SplitPointEditor::splitPointChanged));
    QSignalSpy plain(&rig.editor, qOverload<uint, int, double>(&SplitPointEditor::splitPointChanged));
    rig.editor.constrainAllPoints();
    // Counting per split and type reveals a point that is announced twice while another is missed,
    // which the total alone would hide.
    QHash<QPair<uint, int>, int> announced;
    for (const QList<QVariant> &args : std::as_const(plain))
        ++announced[{args.at(0).toUInt(), args.at(1).toInt()}];
    // Everything moved but the first split's start and loop, which stay at 0.
    for (uint split = 0; split < 5; ++split) {
        for (int type = 0; type < 3; ++type) {
            const int expected = split == 0 && type != SplitPointType::End ? 0 : 1;
            QCOMPARE(announced.value({split, type}), expected);
        }
    }
    QCOMPARE(typed.count(), plain.count());
    // Five splits of three points make 15, less the two that stay at 0.
    QCOMPARE(plain.count(), 13);
}

void TestSplitPointEditor::constraintNeedsCapacityAndResolution_data()
{
    QTest::addColumn<uint>("resolution");
    QTest::addColumn<uint>("capacity");

    QTest::newRow("capacity 0") << kStereoUnits << 0u;
    QTest::newRow("resolution 0") << 0u << kStereoUnits;
}

void TestSplitPointEditor::constraintNeedsCapacityAndResolution()
{
    QFETCH(uint, resolution);
    QFETCH(uint, capacity);
    // The rig starts with a usable resolution so that the points can be placed; afterwards the row
    // sets one of the two values to 0.
    EditorRig rig(kStereoUnits);
    rig.setAllUnits(UnitList(15, 102500));
    rig.editor.setResolution(resolution);
    rig.editor.setCapacity(capacity);
    // The drag ranges are compared as well, because a pass could leave every position alone and
    // still narrow what a later drag may reach.
    const auto ranges = [&rig] {
        QList<double> list;
        for (SplitPointHandle *strip : rig.editor.handles()) {
            for (auto type : kTypes)
                list << strip->bar(type)->minimum() << strip->bar(type)->maximum();
        }
        return list;
    };
    const QList<double> before = ranges();
    // Both spies are connected after the setup, so their zero counts speak for constrainAllPoints
    // only.
    QSignalSpy plain(&rig.editor, qOverload<uint, int, double>(&SplitPointEditor::splitPointChanged));
    QSignalSpy limits(rig.strip(2), &SplitPointHandle::positionInfoUpdated);
    rig.editor.constrainAllPoints();
    QCOMPARE(plain.count(), 0);
    QCOMPARE(limits.count(), 0);
    QCOMPARE(ranges(), before);
    QCOMPARE(rig.allUnits(), UnitList(15, 102500));
}

void TestSplitPointEditor::dragLimits_data()
{
    // Neighbouring splits keep 4 units apart while dragging too. Split 2 starts at 86000, so the
    // end of split 1 stops at 85996; split 1 ends at 71000, so split 2 stops at 71004. Its loop
    // has the same lower limit as its start, since a loop may lie before the start.
    QTest::addColumn<int>("split");
    QTest::addColumn<SplitPointType::E>("type");
    QTest::addColumn<bool>("toTheRight");
    QTest::addColumn<qint64>("expected");

    // Split i spans 41000 i + 4000 .. 41000 i + 30000.
    QTest::newRow("end before the next split") << 1 << SplitPointType::End << true << qint64(82000 + 4000 - 4);
    QTest::newRow("start after the previous split") << 2 << SplitPointType::Start << false << qint64(41000 + 30000 + 4);
    QTest::newRow("loop after the previous split") << 2 << SplitPointType::Loop << false << qint64(41000 + 30000 + 4);
    QTest::newRow("first start down to 0") << 0 << SplitPointType::Start << false << qint64(0);
    // The test sets a capacity of 200000, yet the last end may be dragged to 205000: a drag is
    // bounded by the resolution, whereas constrainAllPoints holds points to the capacity.
    QTest::newRow("last end past the capacity") << 4 << SplitPointType::End << true << qint64(kStereoUnits);
}

void TestSplitPointEditor::dragLimits()
{
    QFETCH(int, split);
    QFETCH(SplitPointType::E, type);
    QFETCH(bool, toTheRight);
    QFETCH(qint64, expected);
    EditorRig rig(kStereoUnits, 200000);
    QVERIFY(rig.exposed());
    rig.setAllUnits(spreadUnits());
    // The spread points already obey the rules, so nothing moves here and the drag starts from a
    // known layout.
    rig.editor.constrainAllPoints();
    QCOMPARE(rig.allUnits(), spreadUnits());
    SplitPointBar *bar = rig.bar(split, type);
    // The target lies 100 pixels outside the strip, so what stops the marker is its range and not
    // the end of the mouse movement.
    dragAndRelease(bar, toTheRight ? rig.strip(split)->width() + 100 : -100);
    QCOMPARE(rig.units(bar->position()), expected);
}

void TestSplitPointEditor::geometry_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("magnification");
    QTest::addColumn<int>("contentWidth");

    // The content is as wide as the editor times the magnification, less 10, cut to an integer:
    // 613 × 1.5 = 919.5, less 10 gives 909.5, hence 909.
    QTest::newRow("800 x 1") << 800 << 1.0 << 790;
    QTest::newRow("800 x 2") << 800 << 2.0 << 1590;
    QTest::newRow("613 x 1.5") << 613 << 1.5 << 909;
    QTest::newRow("531 x 1.4") << 531 << 1.4 << 733;
    QTest::newRow("800 x 500") << 800 << 500.0 << 399990;
}

void TestSplitPointEditor::geometry()
{
    QFETCH(int, width);
    QFETCH(double, magnification);
    QFETCH(int, contentWidth);
    EditorRig rig;
    rig.editor.resize(width, 320);
    QVERIFY(rig.exposed());
    rig.editor.setMagnification(magnification);
    QCOMPARE(rig.editor.widget()->width(), contentWidth);
    // Margins of 9 above and below, the ruler's 50, and five strips of 40 with a gap of 6 before
    // each: 9 + 50 + 5 × 46 + 9 = 298.
    QCOMPARE(rig.editor.widget()->height(), 298);
    // The ruler and the strips share the left edge and the width.
    QCOMPARE(rig.editor.scale()->geometry(), QRect(9, 9, contentWidth - 18, 50));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(rig.strip(i)->geometry(), QRect(9, 9 + 50 + 6 + 46 * i, contentWidth - 18, 40));
    // A resize of the editor resizes the content.
    rig.editor.resize(width + 100, 320);
    // Polled, because the content may follow the new size only after events have been processed.
    QTRY_COMPARE(rig.editor.widget()->width(), int(std::trunc((width + 100) * magnification - 10.0)));
}

void TestSplitPointEditor::resizeWithoutContent()
{
    // createHandles is deliberately not called: magnifying and resizing must cope with a missing
    // content widget and must not create one.
    SplitPointEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setMagnification(2.0);
    editor.resize(500, 300);
    QVERIFY(!editor.widget());
    QVERIFY(editor.handles().isEmpty());
}

void TestSplitPointEditor::rulerTicks_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<uint>("resolution");
    QTest::addColumn<QList<Tick>>("ticks");

    QList<Tick> wide;
    // A margin of 6 pixels on either side leaves 600 of the 612, with a tick every 50. The value
    // is computed in integers and truncated: for k = 1, 50 × 205000 / 600 gives 17083.
    for (qint64 k = 0; k <= 11; ++k)
        wide.append({int(50 * k), k * 50 * 205000 / 600, 1});
    // The last tick carries the full resolution and has 2 in its third field, where the earlier
    // ones have 1.
    wide.append({600, 205000, 2});
    QTest::newRow("612 pixels") << 612 << kStereoUnits << wide;
    // Only the last label when fewer than 30 pixels follow the first.
    QTest::newRow("29 pixels") << 29 << kStereoUnits << QList<Tick>{{17, 205000, 2}};
    QTest::newRow("30 pixels") << 30 << 410000u << QList<Tick>{{0, 0, 1}, {18, 410000, 2}};
    // One pixel is left between the margins, enough for the last tick; at 12 pixels nothing is
    // left and the list is empty.
    QTest::newRow("13 pixels") << 13 << kStereoUnits << QList<Tick>{{1, 205000, 2}};
    QTest::newRow("12 pixels") << 12 << kStereoUnits << QList<Tick>{};
    QTest::newRow("0 pixels") << 0 << kStereoUnits << QList<Tick>{};
}

void TestSplitPointEditor::rulerTicks()
{
    QFETCH(int, width);
    QFETCH(uint, resolution);
    QFETCH(QList<Tick>, ticks);
    QCOMPARE(SplitPointScale::ticks(width, resolution), ticks);
    // A window of x lists just the ticks inside it.
    QList<Tick> inside;
    // A tick's pos counts from the left margin, so adding 6 gives its x on the ruler. Both window
    // edges are inclusive: the 612-pixel row keeps pos 100 to 350, that is x 106 to 356.
    std::copy_if(ticks.begin(), ticks.end(), std::back_inserter(inside),
                 [](const Tick &tick) { return tick.pos + 6 >= 100 && tick.pos + 6 <= 400; });
    QCOMPARE(SplitPointScale::ticks(width, resolution, 100, 400), inside);
}

void TestSplitPointEditor::rulerPainting()
{
    SplitPointScale scale;
    scale.resize(612, 50);
    // Half of the 600 usable pixels after the margin of 6 puts the start of the shading at x 306,
    // which is also the middle tick.
    scale.setCapacityFraction(0.5);
    const QImage image = scale.grab().toImage();
    QVERIFY(saveGrab(image, QStringLiteral("splitruler.png")));
    const QRgb tickColour = QColor(Qt::darkGray).rgb();
    // Ticks at 6, 56, ..., 556 and 606, from the bottom edge up 6 pixels.
    for (int x : {6, 56, 306, 556, 606})
        QVERIFY2(coloursIn(image, QRect(x, 45, 1, 5)).contains(tickColour), qPrintable(QString::number(x)));
    QCOMPARE(coloursIn(image, QRect(30, 45, 10, 5)).keys(), QList<QRgb>{qRgb(255, 255, 255)});
    // Labels stand above the ticks.
    QVERIFY(coloursIn(image, QRect(48, 0, 16, 40)).size() > 1);
    QVERIFY(coloursIn(image, QRect(20, 0, 20, 50)).size() == 1);
    // Shading from x 306.
    QVERIFY(coloursIn(image, QRect(320, 0, 20, 5)).contains(qRgb(200, 200, 200)));
    QVERIFY(!coloursIn(image, QRect(200, 0, 20, 5)).contains(qRgb(200, 200, 200)));

    scale.setEnabled(false);
    const QImage disabled = scale.grab().toImage();
    QCOMPARE(rgbAt(disabled, 30, 2), qRgb(234, 234, 234));
    QVERIFY(coloursIn(disabled, QRect(320, 0, 20, 5)).contains(qRgb(220, 220, 220)));
}

void TestSplitPointEditor::narrowRulerPaintsNoTicks()
{
    // At 12 pixels the margins use up the whole width, and at 6 the usable width would be
    // negative. Only the background and the shading may then appear.
    for (int width : {12, 6}) {
        SplitPointScale scale;
        scale.resize(width, 50);
        scale.setCapacityFraction(0.5);
        const QImage image = scale.grab().toImage();
        const auto colours = coloursIn(image, image.rect());
        for (QRgb colour : colours.keys())
            QVERIFY(colour == qRgb(255, 255, 255) || colour == qRgb(200, 200, 200));
    }
}

void TestSplitPointEditor::capacityBeforeResolution()
{
    // Without a resolution no fraction can be formed, so it stays at 1.0. The capacity is
    // remembered, though, and takes effect with the resolution: 100000 / 200000 = 0.5.
    EditorRig rig(0);
    rig.editor.setCapacity(100000);
    QCOMPARE(rig.editor.scale()->capacityFraction(), 1.0);
    QCOMPARE(rig.strip(4)->capacityFraction(), 1.0);
    rig.editor.setResolution(200000);
    QCOMPARE(rig.editor.scale()->capacityFraction(), 0.5);
    for (SplitPointHandle *strip : rig.editor.handles())
        QCOMPARE(strip->capacityFraction(), 0.5);
    // A capacity beyond the resolution is drawn with the shading at the right edge.
    rig.editor.setCapacity(400000);
    QCOMPARE(rig.strip(0)->capacityFraction(), 2.0);
    const QImage image = rig.strip(0)->grab().toImage();
    QCOMPARE(rgbAt(image, image.width() - 1, 38), qRgb(64, 64, 64));
}

void TestSplitPointEditor::setSplitPointAnnouncesAtOnce()
{
    EditorRig rig;
    EditorRecorder recorder(&rig.editor);
    // 0.625 is 5/8, exact in binary, so the logged text needs no rounding.
    rig.editor.setSplitPoint(3, SplitPointType::Loop, 0.625);
    QCOMPARE(recorder.log, QStringList({"typed 3 1 0.625", "int 3 1 0.625"}));
    // Unchanged, announced again; unclamped.
    rig.editor.setSplitPoint(3, SplitPointType::Loop, 0.625);
    rig.editor.setSplitPoint(0, SplitPointType::End, 1.5);
    QCOMPARE(recorder.log.mid(2), QStringList({"typed 3 1 0.625", "int 3 1 0.625", "typed 0 2 1.5", "int 0 2 1.5"}));
    QCOMPARE(rig.strip(0)->endPosition(), 1.5);
}

void TestSplitPointEditor::badPointsIgnored()
{
    EditorRig rig;
    rig.setAllUnits(spreadUnits());
    EditorRecorder recorder(&rig.editor);
    // The strips are numbered 0 to 4, so 5 is the first index past them. uint(-1) is the largest
    // uint and would turn into −1 if it were converted to int, and type 3 is the first value after
    // End.
    rig.editor.setSplitPoint(5, SplitPointType::Start, 0.5);
    rig.editor.setSplitPoint(uint(-1), SplitPointType::Start, 0.5);
    rig.editor.setSplitPoint(1, SplitPointType::E(3), 0.5);
    QVERIFY(recorder.log.isEmpty());
    QCOMPARE(rig.allUnits(), spreadUnits());
    // Before the strips exist nothing is set either.
    SplitPointEditor bare;
    EditorRecorder bareRecorder(&bare);
    bare.setSplitPoint(0, SplitPointType::Start, 0.5);
    QVERIFY(bareRecorder.log.isEmpty());
}

void TestSplitPointEditor::unnumberedStripsNotAnnounced()
{
    EditorRig rig;
    EditorRecorder recorder(&rig.editor);
    // The split number in an announcement comes from this property, and "two" does not convert to
    // a number. setSplitPoint still finds the strip by its place in the list, so the point moves
    // without being announced.
    rig.strip(2)->setProperty(SplitPointEditor::SplitNumberProperty, QStringLiteral("two"));
    rig.editor.setSplitPoint(2, SplitPointType::Start, 0.5);
    QCOMPARE(rig.strip(2)->startPosition(), 0.5);
    // No sender at all.
    QVERIFY(QMetaObject::invokeMethod(&rig.editor, "onSplitPointChanged",
                                      Q_ARG(SplitPointType::E, SplitPointType::End),
                                      Q_ARG(double, 0.5)));
    QVERIFY(recorder.log.isEmpty());
}

void TestSplitPointEditor::toolTip()
{
    EditorRig rig;
    QVERIFY(rig.exposed());
    QCOMPARE(rig.editor.pointToolTipText(0.5), QStringLiteral("102500"));
    // Halves away from zero.
    QCOMPARE(rig.editor.pointToolTipText(2.5 / kStereoUnits), QStringLiteral("3"));
    rig.setAllUnits(spreadUnits());
    rig.editor.setSplitPoint(1, SplitPointType::End, 0.5);
    hover(rig.bar(1, SplitPointType::End));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("102500"));
    QToolTip::hideText();
    // Tool tips are shared by the whole application. The first one must be gone, or the last check
    // would see it instead of the result of the second hover.
    QTRY_VERIFY(!QToolTip::isVisible());

    rig.editor.setResolution(0);
    QCOMPARE(rig.editor.pointToolTipText(0.5), QString());
    hover(rig.bar(1, SplitPointType::End));
    QVERIFY(!QToolTip::isVisible());
}

void TestSplitPointEditor::mouseButtonState()
{
    EditorRig rig;
    QVERIFY(rig.exposed());
    rig.setAllUnits(spreadUnits());
    EditorRecorder recorder(&rig.editor);
    SplitPointBar *loop = rig.bar(3, SplitPointType::Loop);
    press(loop);
    release(loop);
    // Split 3's loop stands at 135000 units, and 135000 / 205000 is written as 0.658537, in the
    // same six digits as the recorder's.
    const QString at = QString::number(rig.position(41000 * 3 + 12000));
    // A release announces the position even when the marker did not move, and does so before
    // reporting the button as up.
    QCOMPARE(recorder.log, QStringList({"pressed 3 1 1", "typed 3 1 " + at, "int 3 1 " + at, "pressed 3 1 0"}));
}

void TestSplitPointEditor::pageUse()
{
    QWidget page;
    Ui::SplitPointEditorHostForm ui;
    ui.setupUi(&page);
    // A QPointer becomes null when its object is deleted, which shows that createHandles not only
    // replaces the form's placeholder but destroys it.
    QPointer<QWidget> placeholder = ui.scrollAreaWidgetContents_2;
    QCOMPARE(ui.splitPointEditor->widget(), placeholder.data());
    ui.splitPointEditor->createHandles();
    QVERIFY(placeholder.isNull());
    QCOMPARE(ui.splitPointEditor->handles().size(), 5);
    QCOMPARE(ui.splitPointEditor->widget(), ui.splitPointEditor->scale()->parentWidget());

    QList<QList<QVariant>> received;
    QObject::connect(ui.splitPointEditor, qOverload<uint, int, double>(&SplitPointEditor::splitPointChanged), &page,
                     [&received](uint split, int type, double position) {
                         received.append({split, type, position});
                     });
    ui.splitPointEditor->setResolution(kStereoUnits);
    ui.splitPointEditor->setCapacity(kStereoUnits / 2);
    for (uint split = 0; split < 5; ++split) {
        for (auto type : kTypes)
            ui.splitPointEditor->setSplitPoint(split, type, 0.0);
    }
    // Setting a point announces it even when it was at 0 already, so all 15 calls arrive.
    QCOMPARE(received.size(), 15);
    received.clear();
    ui.splitPointEditor->constrainAllPoints();
    QCOMPARE(received.size(), 13);
    // Four packed splits take 5 units each, so the last one starts at 20 and ends at 21.
    QVERIFY(received.contains(QList<QVariant>{4u, int(SplitPointType::End), 21.0 / kStereoUnits}));
    QCOMPARE(ui.splitPointEditor->handles().at(4)->endPosition(), 21.0 / kStereoUnits);
    ui.splitPointEditor->horizontalScrollBar()->setValue(0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ui.splitPointEditor->setMagnification(3.0);
    // The maximum rises above 0 once the magnified content is wider than the viewport.
    QTRY_VERIFY(ui.splitPointEditor->horizontalScrollBar()->maximum() > 0);
    // The scroll area shows its bar once the queued range change arrives.
    QTRY_VERIFY(ui.splitPointEditor->horizontalScrollBar()->isVisible());
    QVERIFY(!ui.splitPointEditor->verticalScrollBar()->isVisible());
    QVERIFY(saveGrab(page.grab().toImage(), QStringLiteral("splitpointeditor_page.png")));
}

void TestSplitPointEditor::grabs()
{
    EditorRig rig(kStereoUnits, 180000);
    QVERIFY(rig.exposed());
    rig.setAllUnits(spreadUnits());
    rig.editor.setMagnification(2.0);
    QVERIFY(saveGrab(rig.editor.grab().toImage(), QStringLiteral("splitpointeditor.png")));
    // At magnification 2 the content is 1590 pixels wide in an 800-pixel editor, so a second grab
    // is needed to see the right part with the shading beyond 180000 units.
    rig.editor.horizontalScrollBar()->setValue(rig.editor.horizontalScrollBar()->maximum());
    const QImage right = rig.editor.grab().toImage();
    QVERIFY(saveGrab(right, QStringLiteral("splitpointeditor_right.png")));
    rig.editor.setSplitsEnabled(false);
    QVERIFY(!rig.editor.scale()->isEnabled());
    // One marker is checked along with each strip, to see that disabling reaches the children.
    for (SplitPointHandle *strip : rig.editor.handles())
        QVERIFY(!strip->isEnabled() && !strip->startBar()->isEnabled());
    QVERIFY(saveGrab(rig.editor.grab().toImage(), QStringLiteral("splitpointeditor_disabled.png")));
}

// The Q_OBJECT class is defined in this .cpp, so the generated .moc has to be included after it.
QTEST_MAIN(TestSplitPointEditor)
#include "tst_splitpointeditor.moc"
