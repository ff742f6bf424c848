/*
 * Tests the numeric fader through every kind of input it takes: dragging, arrow keys, the wheel,
 * typed text and range calls. Table rows describe an input as a short string, which one helper
 * turns into events or calls on the fader. Signal spies then compare what was announced with the
 * value held and the text shown. Two number forms run through the tests: the raw value, which is
 * stored and emitted in decimal, and the displayed text, which has an offset subtracted and may be
 * hexadecimal. Drag signals are throttled by a timer, so some checks wait for the event loop.
 */
#include "mousetracker.h"
#include "psparameterattrib.h"
#include "signaltexts.h"
#include "simplefader.h"
#include "wheelevent.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using kez::ted::gui::MouseTracker;
using qztest::sendWheel;
using kez::ted::gui::SimpleFader;
using tedtest::emittedTexts;

namespace {

// Used as the top of the range in rows where a careless addition could wrap round to a small
// number.
constexpr quint64 Max64 = SimpleFader::MaxValue;

QLineEdit *lineEditOf(SimpleFader &fader)
{
    return fader.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

MouseTracker *trackerOf(SimpleFader &fader)
{
    return fader.findChild<MouseTracker *>(QStringLiteral("tracker"));
}

// Names the Active colour group explicitly, so the answer doesn't depend on whether the test
// window has focus.
QColor textColor(QLineEdit *edit)
{
    return edit->palette().color(QPalette::Active, QPalette::Text);
}

// Moves always report the left button as held, even when no press was sent before, so a tracker
// can't tell a stray move by its button state. Only x varies; y stays at 5.
void faderSendMouse(QWidget *widget, QEvent::Type type, int x)
{
    const QPoint at(x, 5);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Applies one input, written "drag:<dx>", "key:up", "key:down", "wheel:<dy>",
// "type:<text>" (typed over the whole text, then Return; an empty text
// erases it), "range:<min>:<max>",
// "minimum:<n>" or "maximum:<n>".
void apply(SimpleFader &fader, const QString &input)
{
    // "type:" splits into "type" and an empty second part, so parts.at(1) exists for it as well.
    const QStringList parts = input.split(QLatin1Char(':'));
    const QString &what = parts.at(0);
    // Starting at x = 300 leaves room for drags to the left: "drag:-200" ends at 100. The whole
    // distance comes in one move.
    if (what == QLatin1String("drag")) {
        MouseTracker *tracker = trackerOf(fader);
        faderSendMouse(tracker, QEvent::MouseButtonPress, 300);
        faderSendMouse(tracker, QEvent::MouseMove, 300 + parts.at(1).toInt());
        faderSendMouse(tracker, QEvent::MouseButtonRelease, 300 + parts.at(1).toInt());
    } else if (what == QLatin1String("key")) {
        QTest::keyClick(lineEditOf(fader), parts.at(1) == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
    } else if (what == QLatin1String("wheel")) {
        // The event goes to the fader itself, not to its line edit.
        sendWheel(&fader, parts.at(1).toInt());
    } else if (what == QLatin1String("type")) {
        QLineEdit *edit = lineEditOf(fader);
        edit->selectAll();
        // keyClicks with an empty string sends nothing, so erasing the selected text needs a real
        // key press.
        if (parts.at(1).isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, parts.at(1));
        // Text not yet committed is shown in red until Return. A failing QCOMPARE in this helper
        // is recorded, but returns only from the helper; the calling test goes on.
        QCOMPARE(textColor(edit), QColor(255, 0, 0));
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (what == QLatin1String("range")) {
        fader.setRange(parts.at(1).toULongLong(), parts.at(2).toULongLong());
    } else if (what == QLatin1String("minimum")) {
        fader.setMinimum(parts.at(1).toULongLong());
    } else if (what == QLatin1String("maximum")) {
        fader.setMaximum(parts.at(1).toULongLong());
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown input ") + input));
    }
}

} // namespace

class TestSimpleFader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initialState();
    void clamping_data();
    void clamping();
    void entry_data();
    void entry();
    void steps_data();
    void steps();
    void attributeRecordAndValueTexts();
    void dragBurstIsThrottled();
    void trackerShowsPress();
};

void TestSimpleFader::initialState()
{
    SimpleFader fader;
    QCOMPARE(fader.minimum(), quint64(0));
    QCOMPARE(fader.maximum(), quint64(100));
    QCOMPARE(fader.value(), quint64(0));
    QCOMPARE(lineEditOf(fader)->text(), QStringLiteral("0"));
    QCOMPARE(fader.valueString(), QStringLiteral("0"));
    // The edit needs a minimum width even though its first text is a single digit.
    QVERIFY(lineEditOf(fader)->minimumWidth() >= 36);
}

void TestSimpleFader::clamping_data()
{
    QTest::addColumn<quint64>("minimum");
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<quint64>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QStringList>("emissions"); // once the trailing timer has run

    // 98 + 5 = 103 is past the range, so the value stops at 100.
    QTest::newRow("drag past the maximum") << 0ull << 100ull << 98ull << "drag:5" << 100ull << QStringList{"100"};
    QTest::newRow("drag below 0") << 0ull << 100ull << 3ull << "drag:-200" << 0ull << QStringList{"0"};
    // A range whose minimum exceeds its maximum is refused as a whole: the value stays and nothing
    // is emitted. The two rows below with a crossed single limit expect the same.
    QTest::newRow("inverted range") << 0ull << 100ull << 50ull << "range:10:5" << 50ull << QStringList{};
    // An accepted range emits the value even if it didn't change, unlike a refused one.
    QTest::newRow("range keeps the value") << 0ull << 100ull << 50ull << "range:10:60" << 50ull
                                           << QStringList{"50"};
    // 50 lies below the new range 70 to 90, so it moves to the nearest limit, 70.
    QTest::newRow("range moves the value") << 0ull << 100ull << 50ull << "range:70:90" << 70ull
                                           << QStringList{"70"};
    QTest::newRow("maximum below the value") << 0ull << 100ull << 50ull << "maximum:40" << 40ull
                                             << QStringList{"40"};
    // 10 is below the minimum of 20, so the call is ignored and 50 stays.
    QTest::newRow("maximum below the minimum") << 20ull << 100ull << 50ull << "maximum:10" << 50ull
                                               << QStringList{};
    QTest::newRow("minimum above the value") << 0ull << 100ull << 50ull << "minimum:60" << 60ull
                                             << QStringList{"60"};
    QTest::newRow("minimum above the maximum") << 0ull << 100ull << 50ull << "minimum:101" << 50ull
                                               << QStringList{};
    // A step that can't move the value still emits it. With unsigned numbers, 0 - 1 would
    // otherwise wrap to the largest value.
    QTest::newRow("step down at 0") << 0ull << Max64 << 0ull << "key:down" << 0ull << QStringList{"0"};
    QTest::newRow("step up at the top") << 0ull << Max64 << Max64 << "key:up" << Max64
                                        << QStringList{QString::number(Max64)};
    QTest::newRow("wheel up at the top") << 0ull << Max64 << Max64 << "wheel:120" << Max64
                                         << QStringList{QString::number(Max64)};
    // Starts 2 below the top and asks for 100 more, so the sum must be limited before it is
    // stored.
    QTest::newRow("drag up at the top") << 0ull << Max64 << Max64 - 2 << "drag:100" << Max64
                                        << QStringList{QString::number(Max64)};
    // The typed number is 2^64 - 1, the largest a quint64 can hold.
    QTest::newRow("typed past the top") << 0ull << Max64 << 5ull << "type:18446744073709551615" << Max64
                                        << QStringList{QString::number(Max64)};
}

void TestSimpleFader::clamping()
{
    QFETCH(quint64, minimum);
    QFETCH(quint64, maximum);
    QFETCH(quint64, start);
    QFETCH(QString, input);
    QFETCH(quint64, value);
    QFETCH(QStringList, emissions);
    SimpleFader fader;
    // The range comes first because setValue clamps to the current one. The spies are attached
    // only after the setup, so they don't count signals sent during it.
    fader.setRange(minimum, maximum);
    fader.setValue(start);
    QSignalSpy texts(&fader, &SimpleFader::psDataChangeRequired);
    QSignalSpy numbers(&fader, qOverload<quint64>(&SimpleFader::valueChanged));

    apply(fader, input);

    QCOMPARE(fader.value(), value);
    QCOMPARE(lineEditOf(fader)->text(), QString::number(value));
    // The emission may come from the trailing timer, so this runs the event loop until it arrives.
    // Rows expecting none are compared straight away.
    if (!emissions.isEmpty())
        QTRY_COMPARE(texts.count(), emissions.size());
    QCOMPARE(emittedTexts(texts), emissions);
    // Text and number signals must come in pairs; the last number must also equal the fader's
    // value.
    QCOMPARE(numbers.count(), texts.count());
    if (!numbers.isEmpty())
        QCOMPARE(numbers.last().at(0).toULongLong(), value);
}

void TestSimpleFader::entry_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<quint64>("start");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QStringList>("emissions");

    // The display shows value minus offset, 60 - 64 = -4. Typing 10 is converted back as 10 + 64 =
    // 74, and that raw value is emitted.
    QTest::newRow("typed number") << 0 << 64ll << 60ull << "-4" << "type:10" << "10" << QStringList{"74"};
    QTest::newRow("typed negative number") << 0 << 64ll << 60ull << "-4" << "type:-14" << "-14"
                                           << QStringList{"50"};
    // -100 + 64 = -36 lies below the range, so the value becomes 0, which is shown as 0 - 64 =
    // -64.
    QTest::newRow("typed below the range") << 0 << 64ll << 60ull << "-4" << "type:-100" << "-64"
                                           << QStringList{"0"};
    // Text that isn't a number is dropped: the old value is shown again and emitted once more.
    QTest::newRow("letters") << 0 << 64ll << 60ull << "-4" << "type:abc" << "-4" << QStringList{"60"};
    QTest::newRow("empty") << 0 << 0ll << 7ull << "7" << "type:" << "7" << QStringList{"7"};
    QTest::newRow("up") << 0 << 64ll << 60ull << "-4" << "key:up" << "-3" << QStringList{"61"};
    QTest::newRow("down") << 0 << 64ll << 60ull << "-4" << "key:down" << "-5" << QStringList{"59"};
    QTest::newRow("wheel up") << 0 << 0ll << 60ull << "60" << "wheel:120" << "61" << QStringList{"61"};
    QTest::newRow("wheel down") << 0 << 0ll << 60ull << "60" << "wheel:-120" << "59" << QStringList{"59"};
    // A wheel event with a delta of 0 counts as a step up, not as no step.
    QTest::newRow("wheel without delta") << 0 << 0ll << 60ull << "60" << "wheel:0" << "61" << QStringList{"61"};
    // Base 1 shows hexadecimal and base 0 decimal. 255 + 1 = 256 is shown as "100" but emitted as
    // "256".
    QTest::newRow("hex shown") << 1 << 0ll << 255ull << "FF" << "key:up" << "100" << QStringList{"256"};
    QTest::newRow("hex lower case") << 1 << 0ll << 255ull << "FF" << "type:1a" << "1A" << QStringList{"26"};
    QTest::newRow("hex upper case") << 1 << 0ll << 255ull << "FF" << "type:1A" << "1A" << QStringList{"26"};
    // The sign is kept in hexadecimal: 0 - 16 is shown as "-10", and typing "-1" gives -1 + 16 =
    // 15.
    QTest::newRow("hex with offset") << 1 << 16ll << 0ull << "-10" << "type:-1" << "-1" << QStringList{"15"};
    // The text is refused as a whole; the leading "1" is not taken as a value.
    QTest::newRow("not hex") << 1 << 0ll << 255ull << "FF" << "type:1g" << "FF" << QStringList{"255"};
}

void TestSimpleFader::entry()
{
    QFETCH(int, base);
    QFETCH(qint64, offset);
    QFETCH(quint64, start);
    QFETCH(QString, shown);
    QFETCH(QString, input);
    QFETCH(QString, shownAfter);
    QFETCH(QStringList, emissions);
    SimpleFader fader;
    // Must come before setValue: a start of 255 would not fit the default maximum of 100.
    fader.setRange(0, 1000);
    fader.setDisplayBase(base);
    fader.setDisplayOffset(offset);
    fader.setValue(start);
    QLineEdit *edit = lineEditOf(fader);
    const QColor normal = textColor(edit);
    QCOMPARE(edit->text(), shown);
    QSignalSpy texts(&fader, &SimpleFader::psDataChangeRequired);
    // The string overload must carry the same raw decimal text as psDataChangeRequired.
    QSignalSpy strings(&fader, qOverload<const QString &>(&SimpleFader::valueChanged));

    apply(fader, input);

    QCOMPARE(edit->text(), shownAfter);
    // Compared without waiting, so the emission of a single input must have arrived by the time
    // apply returns.
    QCOMPARE(emittedTexts(texts), emissions);
    QCOMPARE(emittedTexts(strings), emissions);
    // Return must also take back the red of uncommitted text, including for refused input.
    QCOMPARE(textColor(edit), normal);
    // valueString gives the raw decimal value, not the text on display.
    QCOMPARE(fader.valueString(), emissions.last());
}

void TestSimpleFader::steps_data()
{
    QTest::addColumn<int>("dragStep");
    QTest::addColumn<int>("wheelStep");
    QTest::addColumn<QString>("input");
    QTest::addColumn<quint64>("value");

    QTest::newRow("default drag") << 1 << 1 << "drag:3" << 503ull;
    // Each pixel counts for one drag step: 500 + 3 * 100 = 800.
    QTest::newRow("drag step 100") << 100 << 10 << "drag:3" << 800ull;
    QTest::newRow("drag step 100 back") << 100 << 10 << "drag:-2" << 300ull;
    // A delta of 120 is one wheel notch and moves by one wheel step: 500 + 10 = 510.
    QTest::newRow("wheel step 10 up") << 100 << 10 << "wheel:120" << 510ull;
    QTest::newRow("wheel step 10 down") << 100 << 10 << "wheel:-120" << 490ull;
    // Arrow keys move by 1 whatever the drag and wheel steps are.
    QTest::newRow("key step stays 1") << 100 << 10 << "key:up" << 501ull;
    // 500 - 1000 would be negative, so the value stops at the minimum. A minimum of 1 rather than
    // 0 shows that the range's own limit is used.
    QTest::newRow("wheel step clamps") << 1 << 1000 << "wheel:-120" << 1ull;
}

void TestSimpleFader::steps()
{
    QFETCH(int, dragStep);
    QFETCH(int, wheelStep);
    QFETCH(QString, input);
    QFETCH(quint64, value);
    SimpleFader fader;
    QCOMPARE(fader.dragStep(), 1);
    QCOMPARE(fader.wheelStep(), 1);
    fader.setRange(1, 1000000);
    fader.setDragStep(dragStep);
    fader.setWheelStep(wheelStep);
    fader.setValue(500);

    apply(fader, input);

    QCOMPARE(fader.value(), value);
}

void TestSimpleFader::attributeRecordAndValueTexts()
{
    PsParameterAttrib attrib;
    attrib.bitWidth = 8;
    attrib.min = 10;
    attrib.max = 200;
    attrib.defaultValue = 50;
    attrib.displayOffset = 64;
    SimpleFader fader;
    // A null record leaves the default range as it was.
    fader.setParameterAttribute(nullptr);
    QCOMPARE(fader.maximum(), quint64(100));

    fader.setParameterAttribute(&attrib);
    QCOMPARE(fader.minimum(), quint64(10));
    QCOMPARE(fader.maximum(), quint64(200));
    QCOMPARE(fader.displayOffset(), qint64(64));
    // Taking a record also sets the value to its default, 50, shown as 50 - 64 = -14.
    QCOMPARE(fader.value(), quint64(50));
    QCOMPARE(fader.defaultValue(), quint64(50));
    QCOMPARE(lineEditOf(fader)->text(), QStringLiteral("-14"));

    QSignalSpy texts(&fader, &SimpleFader::psDataChangeRequired);
    // These strings are raw values without the display offset. "999" is clamped to 200, but both
    // "abc" and "-3" fall back to the default 50; "-3" is not clamped to the minimum of 10. All
    // four emissions are expected without waiting, so calls in quick succession are not held back
    // here as drag moves are.
    fader.setValueFromString(QStringLiteral("120"));
    fader.setValueFromString(QStringLiteral("abc"));
    fader.setValueFromString(QStringLiteral("999"));
    fader.setValueFromString(QStringLiteral("-3"));
    QCOMPARE(emittedTexts(texts), (QStringList{"120", "50", "200", "50"}));

    // Fields beyond 2^31 are unsigned, not negative.
    attrib.max = 0xFFFFFFFFu;
    attrib.defaultValue = 0x80000000u;
    // The same record is passed again after its fields changed, so a pointer the fader has already
    // seen must still be read anew.
    fader.setParameterAttribute(&attrib);
    QCOMPARE(fader.maximum(), quint64(0xFFFFFFFFu));
    QCOMPARE(fader.value(), quint64(0x80000000u));
}

void TestSimpleFader::dragBurstIsThrottled()
{
    SimpleFader fader;
    fader.setRange(0, 1000);
    fader.setValue(100);
    MouseTracker *tracker = trackerOf(fader);
    QLineEdit *edit = lineEditOf(fader);
    QSignalSpy texts(&fader, &SimpleFader::psDataChangeRequired);

    faderSendMouse(tracker, QEvent::MouseButtonPress, 10);
    // Fifty moves of one pixel each take the value from 100 to 150. The text must follow each move
    // at once, although the signals lag behind.
    for (int move = 1; move <= 50; ++move) {
        faderSendMouse(tracker, QEvent::MouseMove, 10 + move);
        QCOMPARE(edit->text(), QString::number(100 + move));
    }
    faderSendMouse(tracker, QEvent::MouseButtonRelease, 60);

    // No event loop has run since the press, so at most one immediate emission can have come
    // through.
    QVERIFY(texts.count() <= 1);
    // The last emission must carry the final value; otherwise a receiver would be left with one
    // from the middle of the drag. Together with the immediate one that makes two at most.
    QTRY_VERIFY(!texts.isEmpty() && texts.last().at(0).toString() == QLatin1String("150"));
    QVERIFY(texts.count() <= 2);
    QCOMPARE(fader.value(), quint64(150));
}

void TestSimpleFader::trackerShowsPress()
{
    SimpleFader fader;
    MouseTracker *tracker = trackerOf(fader);
    QSignalSpy tracking(tracker, &MouseTracker::tracking);
    // Sent before a press, so it must neither sink the frame nor report movement.
    faderSendMouse(tracker, QEvent::MouseMove, 40);
    QCOMPARE(tracker->frameShadow(), QFrame::Raised);
    faderSendMouse(tracker, QEvent::MouseButtonPress, 40);
    QCOMPARE(tracker->frameShadow(), QFrame::Sunken);
    faderSendMouse(tracker, QEvent::MouseMove, 37);
    faderSendMouse(tracker, QEvent::MouseButtonRelease, 37);
    QCOMPARE(tracker->frameShadow(), QFrame::Raised);
    faderSendMouse(tracker, QEvent::MouseMove, 50);
    // Only the move between press and release counts, as 37 - 40 = -3. The moves before and after
    // it report nothing.
    QCOMPARE(tracking.count(), 1);
    QCOMPARE(tracking.first().at(0).toInt(), -3);
}

QTEST_MAIN(TestSimpleFader)
#include "tst_simplefader.moc"
