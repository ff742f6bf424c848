/*
 * Exercises a single strip with its start, loop and end markers, set as the content of an
 * otherwise empty SplitPointEditor that supplies the resolution. Tests move markers by mouse,
 * wheel, context menu action or setPoint, then compare positions in whole units. User moves are
 * held within a range derived from the other markers and the outer limits, while setPoint stores
 * what it is given. Drags and wheel turns are announced through a timer; a release or the Default
 * action announces at once.
 */
#include "splitpointbar.h"
#include "splitpointeditor.h"
#include "splitpointhandle.h"
#include "splitpointtestsupport.h"
#include "splitpointtype.h"
#include "wheelevent.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using kez::ted::gui::SplitPointBar;
using kez::ted::gui::SplitPointEditor;
using kez::ted::gui::SplitPointHandle;
namespace SplitPointType = kez::ted::gui::SplitPointType;
using namespace splittest;

namespace {

// Sample units of the strip: with a 512-pixel strip and 12-pixel markers one
// pixel of drag is two units.
constexpr uint kUnits = 1000;
// The markers' left edges travel 512 − 12 = 500 pixels for 1000 units. Changing this width, the
// marker width or kUnits alters the expected values of the drag and painting tests.
constexpr int kStripWidth = 512;
// Rounds to the nearest unit, so positions can be compared as integers without the error left by
// fromUnits.
qint64 units(double position)
{
    return qRound64(position * kUnits);
}

double fromUnits(qint64 value)
{
    return double(value) / kUnits;
}

// One strip of an editor, shown offscreen, with its points at 100, 300 and
// 800 units and the whole strip as its outer limits.
struct StripRig
{
    // Declared before strip because members are built in declaration order and the strip's
    // constructor receives the editor's address.
    SplitPointEditor editor;
    SplitPointHandle *strip;

    explicit StripRig(int width = kStripWidth) : strip(new SplitPointHandle(&editor))
    {
        editor.setResolution(kUnits);
        // The scroll area takes ownership of the strip, so the rig never deletes it. As
        // createHandles is not called, the strip itself is the content, with no ruler or margins
        // around it.
        editor.setWidget(strip);
        // At magnification 1 the content is 10 pixels narrower than the editor.
        editor.resize(width + 10, 90);
        editor.show();
        setPoints(100, 300, 800);
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&editor); }
    void setPoints(qint64 start, qint64 loop, qint64 end)
    {
        // The end first, so that the others' ranges are refreshed against it.
        strip->setPoint(SplitPointType::End, fromUnits(end));
        strip->setPoint(SplitPointType::Start, fromUnits(start));
        strip->setPoint(SplitPointType::Loop, fromUnits(loop));
    }
    SplitPointBar *bar(SplitPointType::E type) const { return strip->bar(type); }
};

QString typeName(SplitPointType::E type)
{
    // Works only while the enum is registered with Qt's meta-object system; a value without a key
    // yields a null key and so a null string.
    return QString::fromLatin1(QMetaEnum::fromType<SplitPointType::E>().valueToKey(type));
}

// Every announcement of a strip, in order, as text.
struct StripRecorder
{
    QStringList log;

    // Positions are logged in units, so an entry reads "point End 800". The lambdas hold this, so
    // the recorder must stay in place while the strip can emit.
    explicit StripRecorder(SplitPointHandle *strip)
    {
        QObject::connect(strip, &SplitPointHandle::pointChanged, strip,
                         [this](SplitPointType::E type, double position) {
                             log << QStringLiteral("point %1 %2").arg(typeName(type)).arg(units(position));
                         });
        QObject::connect(strip, &SplitPointHandle::mouseButtonStateChanged, strip,
                         [this](SplitPointType::E type, bool pressed) {
                             log << QStringLiteral("pressed %1 %2").arg(typeName(type)).arg(pressed);
                         });
    }
};

// True when any row from y − 1 to y + 1 of column x has the colour.
bool lineAt(const QImage &image, int x, int y, QRgb colour)
{
    // One row of tolerance lets a test name the row of a thin line without depending on how its
    // centre is rounded.
    for (int row = y - 1; row <= y + 1; ++row) {
        if (rgbAt(image, x, row) == colour)
            return true;
    }
    return false;
}

} // namespace

// Each test builds its own StripRig, so none depends on points or limits left behind by another.
class TestSplitPointHandle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clickAnnouncesPositionThenRelease();
    void dragAnnouncesThroughTimer();
    void ranges_data();
    void ranges();
    void dragStopsAtBounds_data();
    void dragStopsAtBounds();
    void programmaticPointIgnoresRange();
    void wheel_data();
    void wheel();
    void defaultGoesToMinimum();
    void narrowStripIgnoresDrag();
    void farPositionsDrawnInside_data();
    void farPositionsDrawnInside();
    void otherPointTypeIgnored();
    void painting();
    void markerImages_data();
    void markerImages();
};

void TestSplitPointHandle::clickAnnouncesPositionThenRelease()
{
    StripRig rig;
    QVERIFY(rig.exposed());
    StripRecorder recorder(rig.strip);
    SplitPointBar *end = rig.bar(SplitPointType::End);
    press(end);
    release(end);
    // The position comes between the two button reports, although the marker was not moved.
    QCOMPARE(recorder.log, QStringList({"pressed End 1", "point End 800", "pressed End 0"}));
}

void TestSplitPointHandle::dragAnnouncesThroughTimer()
{
    StripRig rig;
    QVERIFY(rig.exposed());
    SplitPointBar *end = rig.bar(SplitPointType::End);
    QSignalSpy points(rig.strip, &SplitPointHandle::pointChanged);

    // With two units per pixel, strip x 300 stands for 600 units and 320 for 640. Both moves
    // happen before any expiry, so they become one announcement.
    press(end);
    dragTo(end, 300);
    dragTo(end, 320);
    QVERIFY(end->announceTimer().isActive());
    QCOMPARE(points.count(), 0);

    // An expiry announces the latest position and watches on.
    end->onTimer();
    QCOMPARE(points.count(), 1);
    // 320 pixels × 2 = 640 units; the 600 passed on the way is not announced.
    QCOMPARE(units(points.last().at(1).toDouble()), 640);
    QVERIFY(end->announceTimer().isActive());
    // The next one without a move finds nothing new and stops.
    end->onTimer();
    QCOMPARE(points.count(), 1);
    QVERIFY(!end->announceTimer().isActive());

    // A release announces at once and drops the pending announcement.
    dragTo(end, 330);
    QVERIFY(end->announceTimer().isActive());
    release(end);
    QCOMPARE(points.count(), 2);
    QCOMPARE(points.last().at(0).value<SplitPointType::E>(), SplitPointType::End);
    // 330 pixels × 2 = 660 units, announced by the release without waiting for an expiry.
    QCOMPARE(units(points.last().at(1).toDouble()), 660);
    QVERIFY(!end->announceTimer().isActive());

    // The real timer announces a move.
    press(end);
    dragTo(end, 340);
    QCOMPARE(points.count(), 2);
    // Runs the event loop until the signal arrives, for at most five seconds, so here the timer
    // itself is tested instead of a direct call of onTimer.
    QVERIFY(points.wait(5000));
    QCOMPARE(points.count(), 3);
    QCOMPARE(units(points.last().at(1).toDouble()), 680);
    release(end);
}

// The start may go from the lower limit to one unit before the end, the loop from the lower limit
// to the end itself, and the end from the greater of start + 1 and loop up to the upper limit.
// With points 100, 300, 800 the end's minimum is max(101, 300) = 300; with 300, 100, 800 it is
// max(301, 100) = 301.
void TestSplitPointHandle::ranges_data()
{
    QTest::addColumn<QList<qint64>>("points"); // start, loop, end
    QTest::addColumn<qint64>("lower");
    QTest::addColumn<qint64>("upper");
    QTest::addColumn<QList<qint64>>("bounds"); // start, loop, end: minimum, maximum

    QTest::newRow("apart") << QList<qint64>{100, 300, 800} << qint64(0) << qint64(1000)
                           << QList<qint64>{0, 799, 0, 800, 300, 1000};
    QTest::newRow("loop before start") << QList<qint64>{300, 100, 800} << qint64(50) << qint64(950)
                                       << QList<qint64>{50, 799, 50, 800, 301, 950};
    // With the end at 0 the start's maximum would be −1, below the lower limit. It is held at 0
    // instead, so a range never turns inside out.
    QTest::newRow("all at zero") << QList<qint64>{0, 0, 0} << qint64(0) << qint64(1000)
                                 << QList<qint64>{0, 0, 0, 0, 1, 1000};
    // With the end at 1000, the start's maximum is 999 while the loop may reach 1000.
    QTest::newRow("end at the top") << QList<qint64>{0, 0, 1000} << qint64(0) << qint64(1000)
                                    << QList<qint64>{0, 999, 0, 1000, 1, 1000};
}

void TestSplitPointHandle::ranges()
{
    QFETCH(QList<qint64>, points);
    QFETCH(qint64, lower);
    QFETCH(qint64, upper);
    QFETCH(QList<qint64>, bounds);
    StripRig rig;
    rig.setPoints(points.at(0), points.at(1), points.at(2));
    QSignalSpy updated(rig.strip, &SplitPointHandle::positionInfoUpdated);
    rig.strip->setPositionInfo(fromUnits(lower), fromUnits(upper));
    // The strip reports its outer limits once per call, not once per marker.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(units(updated.first().at(0).toDouble()), lower);
    QCOMPARE(units(updated.first().at(1).toDouble()), upper);
    QList<qint64> actual;
    for (auto type : {SplitPointType::Start, SplitPointType::Loop, SplitPointType::End})
        actual << units(rig.bar(type)->minimum()) << units(rig.bar(type)->maximum());
    QCOMPARE(actual, bounds);
}

void TestSplitPointHandle::dragStopsAtBounds_data()
{
    QTest::addColumn<SplitPointType::E>("type");
    QTest::addColumn<int>("stripX");
    QTest::addColumn<qint64>("expected");

    // Points 300, 100, 800 within the limits 50..950.
    QTest::newRow("start left") << SplitPointType::Start << -100 << qint64(50);
    // Targets 100 pixels beyond the strip make sure the range is what stops the marker.
    QTest::newRow("start right") << SplitPointType::Start << kStripWidth + 100 << qint64(799);
    // The loop is free to lie before the start, so only the lower limit of 50 stops it.
    QTest::newRow("loop passes the start") << SplitPointType::Loop << -100 << qint64(50);
    QTest::newRow("loop right") << SplitPointType::Loop << kStripWidth << qint64(800);
    // The start at 300 lies after the loop, so the end stops at 300 + 1 = 301.
    QTest::newRow("end left") << SplitPointType::End << 0 << qint64(301);
    QTest::newRow("end right") << SplitPointType::End << kStripWidth + 100 << qint64(950);
}

void TestSplitPointHandle::dragStopsAtBounds()
{
    QFETCH(SplitPointType::E, type);
    QFETCH(int, stripX);
    QFETCH(qint64, expected);
    StripRig rig;
    QVERIFY(rig.exposed());
    rig.setPoints(300, 100, 800);
    rig.strip->setPositionInfo(fromUnits(50), fromUnits(950));
    dragAndRelease(rig.bar(type), stripX);
    QCOMPARE(units(rig.bar(type)->position()), expected);
}

void TestSplitPointHandle::programmaticPointIgnoresRange()
{
    StripRig rig;
    rig.strip->setPositionInfo(fromUnits(50), fromUnits(950));
    SplitPointBar *start = rig.bar(SplitPointType::Start);
    SplitPointBar *end = rig.bar(SplitPointType::End);

    // 0.95 is 950 units, beyond the start's maximum of 799. The value is stored as given, and the
    // range keeps its bounds instead of widening to include it.
    rig.strip->setPoint(SplitPointType::Start, 0.95);
    QCOMPARE(start->position(), 0.95);
    QCOMPARE(units(start->minimum()), 50);
    QCOMPARE(units(start->maximum()), 799);

    // 990 units lie past the outer limit of 950; again the position is kept and the maximum stays.
    rig.strip->setPoint(SplitPointType::End, 0.99);
    QCOMPARE(end->position(), 0.99);
    QCOMPARE(units(end->maximum()), 950);
    rig.strip->setPoint(SplitPointType::Start, 0.01);
    QCOMPARE(start->position(), 0.01);
    QCOMPARE(units(start->minimum()), 50);
}

void TestSplitPointHandle::wheel_data()
{
    QTest::addColumn<uint>("resolution");
    QTest::addColumn<int>("deltaY");
    QTest::addColumn<int>("deltaX");
    QTest::addColumn<int>("notches");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("timerRuns");

    // A delta of 120 is one notch. Each notch toward the user adds one unit, 1 / resolution, so
    // two take the end from 800 to 802.
    QTest::newRow("two notches toward the user") << kUnits << -120 << 0 << 2 << qint64(802) << true;
    QTest::newRow("one notch away") << kUnits << 120 << 0 << 1 << qint64(799) << true;
    // Without a resolution there is no unit to step by, so the position stays, yet the vertical
    // turn still starts the timer.
    QTest::newRow("resolution 0") << 0u << -120 << 0 << 1 << qint64(800) << true;
    // A purely horizontal turn is ignored altogether and leaves the timer off.
    QTest::newRow("horizontal only") << kUnits << 0 << 120 << 1 << qint64(800) << false;
}

void TestSplitPointHandle::wheel()
{
    QFETCH(uint, resolution);
    QFETCH(int, deltaY);
    QFETCH(int, deltaX);
    QFETCH(int, notches);
    QFETCH(qint64, expected);
    QFETCH(bool, timerRuns);
    StripRig rig;
    QVERIFY(rig.exposed());
    // Replaces the rig's resolution for the editor only; units() goes on converting with kUnits.
    rig.editor.setResolution(resolution);
    SplitPointBar *end = rig.bar(SplitPointType::End);
    QSignalSpy points(rig.strip, &SplitPointHandle::pointChanged);
    for (int i = 0; i < notches; ++i)
        qztest::sendWheel(end, deltaY, QPointF(kGrip), deltaX);
    QCOMPARE(units(end->position()), expected);
    QCOMPARE(points.count(), 0);
    QCOMPARE(end->announceTimer().isActive(), timerRuns);
    // Rows that leave the end at 800 stop here, as the wait below is for the announcement of a
    // moved marker.
    if (!timerRuns || expected == 800)
        return;
    // One announcement for the run of notches, at the first expiry.
    QVERIFY(points.wait(5000));
    QCOMPARE(points.count(), 1);
    QCOMPARE(units(points.first().at(1).toDouble()), expected);
}

void TestSplitPointHandle::defaultGoesToMinimum()
{
    StripRig rig;
    rig.strip->setPositionInfo(fromUnits(50), fromUnits(950));
    SplitPointBar *start = rig.bar(SplitPointType::Start);
    QCOMPARE(start->actions().size(), 1);
    QAction *toDefault = start->actions().first();
    QCOMPARE(toDefault->text(), QStringLiteral("Default"));
    // Under this policy Qt shows the widget's own actions as its context menu, so adding the
    // action is enough to offer it.
    QCOMPARE(start->contextMenuPolicy(), Qt::ActionsContextMenu);
    QSignalSpy points(rig.strip, &SplitPointHandle::pointChanged);
    toDefault->trigger();
    QCOMPARE(points.count(), 1);
    // The default is the marker's current minimum, here the lower limit of 50, and not a fixed
    // position such as 0.
    QCOMPARE(units(start->position()), 50);
    QCOMPARE(units(points.first().at(1).toDouble()), 50);
}

void TestSplitPointHandle::narrowStripIgnoresDrag()
{
    // A strip of 10 pixels is narrower than a 12-pixel marker, so there is no travel to turn
    // pixels into a position. Drags must then change nothing, and neither start the timer nor ask
    // for a tool tip.
    StripRig rig(10);
    QVERIFY(rig.exposed());
    SplitPointBar *end = rig.bar(SplitPointType::End);
    QSignalSpy points(rig.strip, &SplitPointHandle::pointChanged);
    QSignalSpy tips(rig.strip, &SplitPointHandle::toolTipRequired);
    press(end);
    dragTo(end, 5);
    dragTo(end, -5);
    QVERIFY(!end->announceTimer().isActive());
    QCOMPARE(points.count(), 0);
    QCOMPARE(tips.count(), 0);
    QCOMPARE(end->position(), fromUnits(800));
    QCOMPARE(end->x(), 0);
}

void TestSplitPointHandle::farPositionsDrawnInside_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("expectedX");

    QTest::newRow("1.7") << 1.7 << kStripWidth - 12;
    QTest::newRow("-3") << -3.0 << 0;
    // 1e12 times 500 pixels does not fit an int, so the value has to be limited before it is
    // converted to a pixel column.
    QTest::newRow("1e12") << 1e12 << kStripWidth - 12;
}

void TestSplitPointHandle::farPositionsDrawnInside()
{
    QFETCH(double, position);
    QFETCH(int, expectedX);
    StripRig rig;
    QVERIFY(rig.exposed());
    for (auto type : {SplitPointType::Start, SplitPointType::Loop, SplitPointType::End}) {
        rig.strip->setPoint(type, position);
        SplitPointBar *marker = rig.bar(type);
        // Only the drawing is limited to the strip; the stored position keeps its full value.
        QCOMPARE(marker->position(), position);
        QCOMPARE(marker->x(), expectedX);
        QVERIFY(rig.strip->rect().contains(marker->geometry()));
    }
    // The strip's shaded edge is clamped too.
    rig.strip->setCapacityFraction(position);
    const QImage image = rig.strip->grab().toImage();
    QCOMPARE(image.size(), rig.strip->size());
}

void TestSplitPointHandle::otherPointTypeIgnored()
{
    StripRig rig;
    QSignalSpy points(rig.strip, &SplitPointHandle::pointChanged);
    // Values 0 to 2 are the real types, so 3 and −1 test the first value on either side.
    rig.strip->setPoint(SplitPointType::E(3), 0.5);
    rig.strip->setPoint(SplitPointType::E(-1), 0.5);
    QCOMPARE(points.count(), 0);
    QCOMPARE(units(rig.bar(SplitPointType::Start)->position()), 100);
    QCOMPARE(units(rig.bar(SplitPointType::Loop)->position()), 300);
    QCOMPARE(units(rig.bar(SplitPointType::End)->position()), 800);
}

void TestSplitPointHandle::painting()
{
    StripRig rig;
    QVERIFY(rig.exposed());
    // The shading uses the full width, 0.75 × 512 = 384, whereas markers use the 500 pixels of
    // travel: the end at 800 units has its left edge at 400.
    rig.strip->setCapacityFraction(0.75);
    // Markers at x 50, 150 and 400; the shaded zone from x 384.
    const QImage enabled = rig.strip->grab().toImage();
    QVERIFY(saveGrab(enabled, "splitstrip_apart.png"));
    QCOMPARE(rgbAt(enabled, 100, 35), qRgb(64, 64, 64));
    QCOMPARE(rgbAt(enabled, 30, 20), qRgb(64, 64, 64));
    QVERIFY(lineAt(enabled, 250, 20, qRgb(160, 160, 160)));
    // The line runs from the start marker's left edge + 2 to the end marker's.
    QVERIFY(!lineAt(enabled, 20, 20, qRgb(160, 160, 160)));
    QVERIFY(!lineAt(enabled, 470, 20, qRgb(160, 160, 160)));
    // Columns 300 to 383 end just before the shading, and rows 30 to 39 lie below the line, so
    // only the background may show.
    const auto before = coloursIn(enabled, QRect(300, 30, 84, 10));
    QCOMPARE(before.keys(), QList<QRgb>{qRgb(64, 64, 64)});
    // Starts at 420 to clear the end marker, which covers columns 400 to 411. The shading lets the
    // background show through, hence two colours.
    const auto beyond = coloursIn(enabled, QRect(420, 30, 92, 10));
    QCOMPARE(beyond.size(), 2);
    QVERIFY(beyond.contains(qRgb(64, 64, 64)));
    QVERIFY(beyond.contains(qRgb(138, 138, 138)));
    // The shading starts exactly at the capacity edge.
    QVERIFY(coloursIn(enabled, QRect(384, 30, 2, 10)).contains(qRgb(138, 138, 138)));
    // A marker face, drawn as its image.
    const QPoint face = rig.bar(SplitPointType::Start)->geometry().topLeft() + QPoint(5, 20);
    QCOMPARE(rgbAt(enabled, face.x(), face.y()), qRgb(222, 222, 222));

    // Disabling the editor disables the strip as well, since Qt passes the state on to child
    // widgets.
    rig.editor.setEnabled(false);
    const QImage disabled = rig.strip->grab().toImage();
    QVERIFY(saveGrab(disabled, "splitstrip_disabled.png"));
    QCOMPARE(rgbAt(disabled, 100, 35), qRgb(128, 128, 128));
    QVERIFY(lineAt(disabled, 250, 20, qRgb(224, 224, 224)));
    const auto beyondDisabled = coloursIn(disabled, QRect(420, 30, 92, 10));
    QVERIFY(beyondDisabled.contains(qRgb(200, 200, 200)));
    // Whitened: white at alpha 160 over the face.
    const QColor whitened = QColor::fromRgb(rgbAt(disabled, face.x(), face.y()));
    // 222 + 33 × 160 / 255 gives 242 in integers; the tolerance of 2 allows for rounding in the
    // blend.
    QVERIFY(qAbs(whitened.red() - (222 + (255 - 222) * 160 / 255)) <= 2);

    rig.editor.setEnabled(true);
    // Puts all three markers at x 250, an arrangement the program can set although a drag could
    // not bring start and end together.
    rig.setPoints(500, 500, 500);
    QVERIFY(saveGrab(rig.strip->grab().toImage(), "splitstrip_overlapping.png"));
}

void TestSplitPointHandle::markerImages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow("start") << ":/images/splitbar1.png" << QSize(12, 28);
    // The loop marker is 10 pixels shorter than the other two.
    QTest::newRow("loop") << ":/images/splitbar2.png" << QSize(12, 18);
    QTest::newRow("end") << ":/images/splitbar3.png" << QSize(12, 28);
}

void TestSplitPointHandle::markerImages()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    StripRig rig; // registers the images
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first 26 bytes of a PNG hold the 8-byte signature, the header chunk's length and type,
    // then width, height, bit depth and colour type. Reading them directly tests the stored
    // format, which a loaded QImage may have converted.
    const QByteArray header = file.read(26);
    QCOMPARE(header.size(), 26);
    // Going through uchar keeps bytes of 0x80 and above from being sign-extended where char is
    // signed.
    const auto byteAt = [&header](int i) { return uint(uchar(header.at(i))); };
    // PNG stores numbers with the most significant byte first.
    const auto wordAt = [&](int i) { return byteAt(i) << 24 | byteAt(i + 1) << 16 | byteAt(i + 2) << 8 | byteAt(i + 3); };
    QCOMPARE(header.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(QSize(int(wordAt(16)), int(wordAt(20))), size);
    QCOMPARE(byteAt(24), 8u); // bit depth
    QCOMPARE(byteAt(25), 2u); // RGB
    const QImage image(path);
    QCOMPARE(image.size(), size);
    // Saved at eight times the size, for example 96 × 224 for the start marker, so that single
    // pixels can be seen.
    QVERIFY(saveGrab(image.scaled(size * 8), QFileInfo(path).fileName()));
}

QTEST_MAIN(TestSplitPointHandle)
#include "tst_splitpointhandle.moc"
