/*
 * Checks LevelMeter by sending it mouse events and reading back its values, signals and painted
 * pixels. A press or drag sets a column's value at once and starts that column's timer, and
 * valueChanged follows on a tick, so tests of reports must let the event loop run. Each test gets
 * a new, shown meter of 384 by 100 pixels, which makes its 16 columns 24 pixels wide.
 */
#include "levelmeter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using kez::ted::gui::LevelMeter;

namespace {

using Report = QPair<int, int>;

// Turns each recorded signal into a (column, value) pair so that whole sequences can be compared
// at once.
QList<Report> reports(const QSignalSpy &spy)
{
    QList<Report> list;
    for (const QList<QVariant> &arguments : spy)
        list.append({arguments.at(0).toInt(), arguments.at(1).toInt()});
    return list;
}

void meterSendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent() returns after the widget has handled the event, so values can be checked on the
    // next line without waiting.
    QApplication::sendEvent(widget, &event);
}

void press(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    meterSendMouse(widget, QEvent::MouseButtonPress, at, button, button);
}

void dragTo(QWidget *widget, QPoint at)
{
    // Qt gives a move no causing button and lists the held ones separately. The held left button
    // is all that tells this drag from the move in hoverTo().
    meterSendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void hoverTo(QWidget *widget, QPoint at)
{
    meterSendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

QImage meterRendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    return image;
}

bool isGreen(const QColor &color)
{
    // Cannot overlap with isDark(): green of at least 150 with red below 30 differs by more than
    // 120, where isDark() allows less than 8.
    return color.green() >= 150 && color.red() < 30 && color.blue() < 30;
}

bool isDark(const QColor &color)
{
    return color.green() < 180 && qAbs(color.red() - color.green()) < 8;
}

} // namespace

class TestLevelMeter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pressReportsOnceOnTheNextTick();
    void rightButtonChangesNothing();
    void dragSetsEveryColumnItCrosses();
    void positionsOutsideTheWidget_data();
    void positionsOutsideTheWidget();
    void outOfRangeCallsAreIgnored();
    void resetReportsZeroAndForgetsEarlierReports();
    void paintsBars();
    void hoverVeil();

private:
    QTimer *timerOf(int column) const;

    std::unique_ptr<LevelMeter> m_meter;
};

void TestLevelMeter::init()
{
    m_meter = std::make_unique<LevelMeter>();
    m_meter->resize(384, 100);
    m_meter->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_meter.get()));
}

void TestLevelMeter::cleanup()
{
    // Deleting the meter also deletes its timers, so none can tick into the next test.
    m_meter.reset();
}

QTimer *TestLevelMeter::timerOf(int column) const
{
    for (QTimer *timer : m_meter->findChildren<QTimer *>()) {
        // Each column's timer is a child of the meter and carries its column number as a dynamic
        // property; a column without a timer gives null.
        if (timer->property("column") == column)
            return timer;
    }
    return nullptr;
}

void TestLevelMeter::pressReportsOnceOnTheNextTick()
{
    QCOMPARE(m_meter->columnCount(), 16);
    QTimer *timer = timerOf(3);
    QVERIFY(timer);
    QSignalSpy changes(m_meter.get(), &LevelMeter::valueChanged);
    // Connected after the meter's own slot: sees each tick's outcome.
    QList<int> reportsAfterTick;
    connect(timer, &QTimer::timeout, m_meter.get(), [&] { reportsAfterTick.append(changes.size()); });
    // x = 3 * 24 + 5 = 77 lies in column 3, which spans 72 to 95, and the top row stands for the
    // full 127.
    press(m_meter.get(), QPoint(3 * 24 + 5, 0));
    QCOMPARE(m_meter->value(3), 127);
    QVERIFY(changes.isEmpty());
    QTRY_VERIFY(reportsAfterTick.size() >= 3);
    // The count is 1 after each of three ticks: the timer keeps running, but a value already
    // reported is not sent again.
    QCOMPARE(reportsAfterTick.mid(0, 3), QList<int>({1, 1, 1}));
    QCOMPARE(reports(changes), QList<Report>{Report(3, 127)});
}

void TestLevelMeter::rightButtonChangesNothing()
{
    press(m_meter.get(), QPoint(5 * 24 + 5, 10), Qt::RightButton);
    QCOMPARE(m_meter->value(5), 0);
    QVERIFY(!timerOf(5)->isActive());
}

void TestLevelMeter::dragSetsEveryColumnItCrosses()
{
    QSignalSpy changes(m_meter.get(), &LevelMeter::valueChanged);
    press(m_meter.get(), QPoint(5, 50));
    // Row 50 is half height and gives 63 of 127; row 25 is three quarters and gives 95.
    dragTo(m_meter.get(), QPoint(2 * 24 + 5, 25));
    QCOMPARE(m_meter->value(0), 63);
    QCOMPARE(m_meter->value(1), 0); // no move landed on it
    QCOMPARE(m_meter->value(2), 95);
    QVERIFY(timerOf(0)->isActive());
    QVERIFY(timerOf(2)->isActive());
    QVERIFY(!timerOf(1)->isActive());
    QTRY_COMPARE(changes.size(), 2);
    const QList<Report> seen = reports(changes);
    // Each column reports from its own timer, so the order of the two reports is left open.
    QVERIFY(seen.contains(Report(0, 63)));
    QVERIFY(seen.contains(Report(2, 95)));
}

void TestLevelMeter::positionsOutsideTheWidget_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::newRow("below") << QPoint(5, 150) << 0 << 0;
    QTest::newRow("above") << QPoint(5, -20) << 0 << 127;
    // The expected columns match whole-number division, which rounds toward zero: -10 / 24 is 0,
    // but -30 / 24 is -1. At the other end 400 / 24 is 16, one past the last column.
    QTest::newRow("just left of column 0") << QPoint(-10, 0) << 0 << 127;
    QTest::newRow("further left") << QPoint(-30, 0) << -1 << 0;
    QTest::newRow("right of the last column") << QPoint(400, 0) << -1 << 0;
}

void TestLevelMeter::positionsOutsideTheWidget()
{
    QFETCH(QPoint, at);
    QFETCH(int, column);
    QFETCH(int, value);
    // Starting from 40 makes both outcomes visible, since a drag that reaches column 0 sets it to
    // 0 or 127.
    m_meter->setValue(0, 40);
    press(m_meter.get(), QPoint(5 * 24, 99));
    dragTo(m_meter.get(), at);
    if (column < 0) {
        // A column of -1 means the drag must hit nothing, so the columns at both edges keep their
        // values.
        QCOMPARE(m_meter->value(0), 40);
        QCOMPARE(m_meter->value(15), 0);
    } else {
        QCOMPARE(m_meter->value(column), value);
    }
}

void TestLevelMeter::outOfRangeCallsAreIgnored()
{
    QSignalSpy changes(m_meter.get(), &LevelMeter::valueChanged);
    m_meter->setValue(16, 10);
    m_meter->setValue(-1, 10);
    m_meter->setValueAndNotify(99, 10);
    QVERIFY(changes.isEmpty());
    m_meter->setValueAndNotify(1, 500);
    // The column is valid and only the value is too large, so it is cut to 127 and reported at
    // once, without a timer tick.
    QCOMPARE(reports(changes), QList<Report>{Report(1, 127)});
    m_meter->setColumnCount(-3);
    QCOMPARE(m_meter->columnCount(), 0);
    // A negative count is taken as 0, and the old timers are already gone when the call returns,
    // before any event loop runs.
    QVERIFY(m_meter->findChildren<QTimer *>().isEmpty());
    m_meter->setColumnCount(2);
    QCOMPARE(timerOf(1)->property("column").toInt(), 1);
}

void TestLevelMeter::resetReportsZeroAndForgetsEarlierReports()
{
    QSignalSpy changes(m_meter.get(), &LevelMeter::valueChanged);
    press(m_meter.get(), QPoint(3 * 24 + 5, 0));
    QTRY_COMPARE(changes.size(), 1);
    changes.clear();

    m_meter->reset();
    // reset() reports 0 for every column, in order and within the call, including the columns that
    // were 0 all along.
    QCOMPARE(changes.size(), 16);
    for (int column = 0; column < 16; ++column)
        QCOMPARE(reports(changes).at(column), Report(column, 0));
    for (QTimer *timer : m_meter->findChildren<QTimer *>())
        QVERIFY(!timer->isActive());

    // The receiver holds 0 now: the value reported before the reset is new to it.
    changes.clear();
    press(m_meter.get(), QPoint(3 * 24 + 5, 0));
    QTRY_COMPARE(reports(changes), QList<Report>{Report(3, 127)});
}

void TestLevelMeter::paintsBars()
{
    m_meter->setValue(0, 127);
    m_meter->setValue(1, 0);
    m_meter->setValue(2, 64);
    const QImage image = meterRendered(*m_meter);
    QVERIFY(isGreen(image.pixelColor(12, 0)));
    QVERIFY(isGreen(image.pixelColor(12, 99)));
    for (int y : {0, 50, 99})
        QVERIFY(isDark(image.pixelColor(24 + 12, y)));
    // 64 of 127 is 50.4 percent of the 100 rows, and the bar is expected to begin at row 49, so a
    // partly filled row is lit.
    QVERIFY(isDark(image.pixelColor(48 + 12, 48)));
    QVERIFY(isGreen(image.pixelColor(48 + 12, 49)));
    QVERIFY(isGreen(image.pixelColor(48 + 12, 99)));
}

void TestLevelMeter::hoverVeil()
{
    const QPoint inColumn1(24 + 12, 50);
    const QPoint inColumn3(3 * 24 + 12, 50);
    hoverTo(m_meter.get(), inColumn1);
    QImage image = meterRendered(*m_meter);
    // Column 3 is the reference: it has the same value and is read at the same height, so the veil
    // alone can make column 1 brighter.
    QVERIFY(qGray(image.pixel(inColumn1)) > qGray(image.pixel(inColumn3)));
    QCOMPARE(m_meter->value(1), 0); // hovering edits nothing

    QEvent leave(QEvent::Leave);
    // The hover was simulated, so the leave event is sent by hand as well; the veil must then be
    // gone completely.
    QApplication::sendEvent(m_meter.get(), &leave);
    image = meterRendered(*m_meter);
    QCOMPARE(image.pixel(inColumn1), image.pixel(inColumn3));
}

QTEST_MAIN(TestLevelMeter)
#include "tst_levelmeter.moc"
