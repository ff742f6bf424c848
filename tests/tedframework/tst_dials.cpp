/*
 * Tests the dial and the slider as bare widgets in a plain window, with no page, container or undo
 * buffer behind them. The rows of the data tables fix the arithmetic: pixels to units, wheel
 * events to steps, texts and attribute records to values, each with its limits. Further tests
 * cover the shared style and the dial's input box, both as a window of its own and as a child in
 * view mode. init() builds a new window with one dial and one slider for each test.
 */
#include "editorpartsdial2.h"
#include "editorpartsslider.h"
#include "editorpartsstyle.h"
#include "psparameterattrib.h"
#include "psparameterid.h"
#include "simplefaderlineedit.h"
#include "wheelevent.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::EditorPartsSlider;
using kez::ted::gui::SimpleFaderLineEdit;
namespace PS = kez::dman::sysex::PS;

namespace {

const PsParameterAttrib &volumeRecord()
{
    return PsGetParameterAttrib(PS::Patch, PsGetParameterIdByName(PS::Patch, QLatin1String("PATCH_SG_PART_VOLUME")));
}

// Makes a record with just the fields these tests need; the width stays 8 bits whatever the range,
// so keep max within 255.
PsParameterAttrib record(quint32 min, quint32 max, quint32 defaultValue, quint32 offset)
{
    PsParameterAttrib attrib;
    attrib.bitWidth = 8;
    attrib.min = min;
    attrib.max = max;
    attrib.defaultValue = defaultValue;
    attrib.displayOffset = offset;
    return attrib;
}

} // namespace

class TestDials : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void verticalDrag_data();
    void verticalDrag();
    void wheel_data();
    void wheel();
    void valueTexts_data();
    void valueTexts();
    void attributeRecord();
    void sliderToolTip();
    void sharedStyle();
    void rightClickFocusesTheBox();
    void boxMadeLateShowsTheValue();
    void viewModeBoxFollowsItsDial();

private:
    std::unique_ptr<QWidget> m_window;
    // Both controls belong to m_window, so these pointers are valid from init() until cleanup()
    // resets the window.
    EditorPartsDial2 *m_dial = nullptr;
    EditorPartsSlider *m_slider = nullptr;
};

void TestDials::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_dial = new EditorPartsDial2(m_window.get());
    m_dial->setFixedSize(80, 80);
    m_dial->setRange(0, 127);
    // Setting the range alone does not renew the units per pixel, so this call follows setRange().
    m_dial->updateDragFactor();
    layout->addWidget(m_dial);
    m_slider = new EditorPartsSlider(m_window.get());
    m_slider->setRange(0, 100);
    m_slider->setPageStep(10);
    m_slider->setSingleStep(5);
    layout->addWidget(m_slider);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestDials::cleanup()
{
    m_window.reset();
}

// Without a resolution of its own the dial covers its range in 256 pixels: 10 pixels are 10 * 127
// / 256 = 4.96 units, so 64 becomes 68.96 and reads 68, and downwards 59.04 reads 59. Beyond a
// limit the excess is dropped: after 200 pixels up the dial is at 127, and one pixel back gives
// 126.5, read as 126, with no dead travel to undo first.
void TestDials::verticalDrag_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("resolution"); // 0: the range renewed with updateDragFactor()
    QTest::addColumn<int>("start");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<int>>("moves"); // pixels below the press point
    QTest::addColumn<int>("expected");
    QTest::newRow("10 px up") << 127 << 0 << 64 << Qt::LeftButton << QList<int>{-10} << 68;
    QTest::newRow("10 px down") << 127 << 0 << 64 << Qt::LeftButton << QList<int>{10} << 59;
    QTest::newRow("a click keeps the value") << 127 << 0 << 64 << Qt::LeftButton << QList<int>{} << 64;
    QTest::newRow("past the maximum, 1 px down") << 127 << 0 << 64 << Qt::LeftButton << QList<int>{-200, -199} << 126;
    QTest::newRow("past the minimum, 1 px up") << 127 << 0 << 64 << Qt::LeftButton << QList<int>{200, 199} << 0;
    // From 0, one pixel up is worth 0.496 and still reads 0, as in the row above, while three
    // pixels make 1.49 and read 1.
    QTest::newRow("past the minimum, 3 px up") << 127 << 0 << 64 << Qt::LeftButton << QList<int>{200, 197} << 1;
    QTest::newRow("right button") << 127 << 0 << 64 << Qt::RightButton << QList<int>{-10} << 64;
    QTest::newRow("middle button") << 127 << 0 << 64 << Qt::MiddleButton << QList<int>{-10} << 64;
    QTest::newRow("resolution 127") << 127 << 127 << 64 << Qt::LeftButton << QList<int>{-10} << 74;
    // The moves are offsets from the press point, not from each other. At one unit per pixel they
    // pass through 74 and 59 and end at 64, so nothing is lost on the way.
    QTest::newRow("resolution 127, back and forth") << 127 << 127 << 64 << Qt::LeftButton << QList<int>{-10, 5, 0}
                                                    << 64;
    QTest::newRow("range 0..255 swept by 256 px") << 255 << 0 << 0 << Qt::LeftButton << QList<int>{-256} << 255;
    QTest::newRow("range 0..255, 128 px") << 255 << 0 << 0 << Qt::LeftButton << QList<int>{-128} << 127;
}

void TestDials::verticalDrag()
{
    QFETCH(int, maximum);
    QFETCH(int, resolution);
    QFETCH(int, start);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<int>, moves);
    QFETCH(int, expected);
    m_dial->setRange(0, maximum);
    // setResolution() renews the units per pixel itself; without it updateDragFactor() has to be
    // called for the new range.
    if (resolution > 0)
        m_dial->setResolution(resolution);
    else
        m_dial->updateDragFactor();
    m_dial->setValue(start);
    QSignalSpy pressed(m_dial, &QAbstractSlider::sliderPressed);
    QSignalSpy released(m_dial, &QAbstractSlider::sliderReleased);
    const QPoint press(10, 40); // off the centre: a click must not jump to its angle

    QTest::mousePress(m_dial, button, {}, press);
    // The left button alone starts a drag. For the others the slider must not count as held, the
    // moves change nothing and neither signal is sent.
    QCOMPARE(m_dial->isSliderDown(), button == Qt::LeftButton);
    for (int dy : moves)
        QTest::mouseMove(m_dial, press + QPoint(0, dy));
    QCOMPARE(m_dial->value(), expected);
    // Releases at the last position, so the value must be the same before and after. The test for
    // an empty list is needed because last() may not be called on one.
    QTest::mouseRelease(m_dial, button, {}, press + QPoint(0, moves.isEmpty() ? 0 : moves.last()));

    QCOMPARE(m_dial->value(), expected);
    QVERIFY(!m_dial->isSliderDown());
    const int drags = button == Qt::LeftButton ? 1 : 0;
    QCOMPARE(pressed.count(), drags);
    QCOMPARE(released.count(), drags);
}

// The dial looks at the sign of the delta and not at its size: -15 takes a whole step down, and
// zero counts as up. The slider moves by 1 per event, whatever its page step of 10 and even for a
// delta of 360, and ignores zero. Both stop at their limits, as 409950 + 100 does at 410000.
void TestDials::wheel_data()
{
    QTest::addColumn<bool>("dial");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step"); // the dial's wheel step, the slider's page step
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    QTest::newRow("dial up") << true << 127 << 1 << 64 << 120 << 65;
    QTest::newRow("dial down") << true << 127 << 1 << 64 << -120 << 63;
    QTest::newRow("dial, zero delta adds") << true << 127 << 1 << 64 << 0 << 65;
    QTest::newRow("dial, half a notch") << true << 127 << 1 << 64 << -15 << 63;
    QTest::newRow("dial step 100 up") << true << 410000 << 100 << 0 << 120 << 100;
    QTest::newRow("dial step 100 down") << true << 410000 << 100 << 1000 << -120 << 900;
    QTest::newRow("dial step 100 at the top") << true << 410000 << 100 << 409950 << 120 << 410000;
    QTest::newRow("slider up") << false << 100 << 10 << 50 << 120 << 51;
    QTest::newRow("slider down") << false << 100 << 10 << 50 << -120 << 49;
    QTest::newRow("slider, three notches") << false << 100 << 10 << 50 << 360 << 51;
    QTest::newRow("slider, zero delta") << false << 100 << 10 << 50 << 0 << 50;
    QTest::newRow("slider at the bottom") << false << 100 << 10 << 0 << -120 << 0;
}

void TestDials::wheel()
{
    QFETCH(bool, dial);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, expected);
    QAbstractSlider *control = dial ? static_cast<QAbstractSlider *>(m_dial) : m_slider;
    control->setRange(0, maximum);
    if (dial)
        m_dial->setWheelStep(step);
    else
        m_slider->setPageStep(step);
    control->setValue(start);

    qztest::sendWheel(control, delta);

    QCOMPARE(control->value(), expected);
    // Turning the wheel over the slider also gives it the focus within its window.
    if (!dial)
        QCOMPARE(m_window->focusWidget(), m_slider);
}

// Numbers outside the range are clamped by both controls, but unreadable text parts them: the dial
// goes to its default of 100, the slider to its minimum of 10 and not to its default of 15. Read
// as hexadecimal, 0x10 would be 16 and fit both ranges, so that row shows that only decimal text
// is accepted.
void TestDials::valueTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dialValue");   // volume record: 0..127, default 100
    QTest::addColumn<int>("sliderValue"); // range 10..20
    QTest::newRow("above the slider's range") << "42" << 42 << 20;
    QTest::newRow("not a number") << "abc" << 100 << 10;
    QTest::newRow("empty") << "" << 100 << 10;
    QTest::newRow("above the range") << "200" << 127 << 20;
    QTest::newRow("below the range") << "-5" << 0 << 10;
    QTest::newRow("inside both") << "12" << 12 << 12;
    QTest::newRow("hexadecimal is no number") << "0x10" << 100 << 10;
}

void TestDials::valueTexts()
{
    QFETCH(QString, text);
    QFETCH(int, dialValue);
    QFETCH(int, sliderValue);
    m_dial->setParameterAttribute(&volumeRecord());
    const PsParameterAttrib sliderRecord = record(10, 20, 15, 0);
    m_slider->setParameterAttribute(&sliderRecord);
    // Moves the dial off its default, so that the rows expecting 100 need a real change.
    m_dial->setValue(50);

    m_dial->setValueFromString(text);
    m_slider->setValueFromString(text);

    QCOMPARE(m_dial->value(), dialValue);
    QCOMPARE(m_dial->valueString(), QString::number(dialValue));
    QCOMPARE(m_slider->value(), sliderValue);
    QCOMPARE(m_slider->valueString(), QString::number(sliderValue));
}

void TestDials::attributeRecord()
{
    // Starts from a range and factor that the record must replace: 1000 / 100 = 10 units per
    // pixel.
    m_dial->setRange(0, 1000);
    m_dial->setResolution(100);
    QCOMPARE(m_dial->dragFactor(), 10.0);
    const PsParameterAttrib attrib = record(10, 138, 75, 64);

    m_dial->setParameterAttribute(&attrib);
    m_slider->setParameterAttribute(&attrib);

    const QList<QAbstractSlider *> controls{m_dial, m_slider};
    for (QAbstractSlider *control : controls) {
        QCOMPARE(control->minimum(), 10);
        QCOMPARE(control->maximum(), 138);
        QCOMPARE(control->value(), 75);
    }
    QCOMPARE(m_dial->displayOffset(), 64);
    QCOMPARE(m_slider->displayOffset(), 64);
    QCOMPARE(m_dial->defaultValue(), 75);
    // The resolution survives the new record while the factor is worked out again from the new
    // range, (138 - 10) / 100 = 1.28.
    QCOMPARE(m_dial->resolution(), 100);
    QCOMPARE(m_dial->dragFactor(), 128.0 / 100);
    m_dial->setValueFromString(QStringLiteral("x"));
    QCOMPARE(m_dial->value(), 75);

    // A null record is accepted and leaves the range from the last one in place.
    m_dial->setParameterAttribute(nullptr);
    m_slider->setParameterAttribute(nullptr);
    QCOMPARE(m_dial->maximum(), 138);
    QCOMPARE(m_slider->maximum(), 138);
}

void TestDials::sliderToolTip()
{
    const PsParameterAttrib attrib = record(0, 127, 64, 64);
    m_slider->setParameterAttribute(&attrib);
    // The spy is made after the record is applied, so a change to the default value is not
    // counted.
    QSignalSpy emitted(m_slider, &EditorPartsSlider::psDataChangeRequired);

    m_slider->setValue(61);

    // The tooltip is for the user and takes off the offset, 61 - 64 = -3, while the signal carries
    // the raw value as text.
    QCOMPARE(QToolTip::text(), QStringLiteral("-3"));
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.at(0).at(0).toString(), QStringLiteral("61"));
}

// Compares pointers, so the dials must share one style object, with or without a parent; equal
// styles of their own would fail.
void TestDials::sharedStyle()
{
    EditorPartsDial2 other;
    QCOMPARE(m_dial->style(), kez::ted::gui::editorPartsStyle());
    QCOMPARE(other.style(), kez::ted::gui::editorPartsStyle());
    QCOMPARE(QString::fromLatin1(other.style()->metaObject()->className()), QStringLiteral("QFusionStyle"));
}

void TestDials::rightClickFocusesTheBox()
{
    // No editor registers this dial, so the test makes the call itself before it asks for the
    // menu. The entry for the box is the first one here, whereas a dial registered on a page has
    // Default before it.
    m_dial->onRegistered();
    QAction *show = m_dial->contextMenu()->actions().value(0);
    QVERIFY(show);
    QCOMPARE(show->text(), QStringLiteral("Show Input Box"));
    QVERIFY(show->shortcut().isEmpty());

    QTest::mouseClick(m_dial, Qt::RightButton, {}, QPoint(10, 10));
    show->trigger();

    QVERIFY(m_dial->lineEdit()->isVisible());
    // Focus may arrive only after the event loop has run, so this check is repeated until it holds
    // or times out.
    QTRY_VERIFY(m_dial->lineEdit()->hasFocus());
}

// The input box is made when first asked for: it shows the dial's value
// then, and follows the value from there on.
void TestDials::boxMadeLateShowsTheValue()
{
    // Counts the input boxes among the top-level windows. Other dials may have made theirs
    // already, so the test compares with the count taken beforehand and not with zero.
    const auto boxCount = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.cbegin(), windows.cend(),
                             [](const QWidget *window) { return qobject_cast<const SimpleFaderLineEdit *>(window); });
    };
    const auto before = boxCount();
    EditorPartsDial2 dial;
    dial.setRange(0, 127);
    dial.setValue(42);
    QCOMPARE(boxCount(), before);

    // The first call of lineEdit() makes the box, already holding 42; the later calls return the
    // same one, as the count rises by just 1.
    QCOMPARE(dial.lineEdit()->text(), QStringLiteral("42"));
    QCOMPARE(boxCount(), before + 1);
    QVERIFY(dial.lineEdit()->isWindow());
    QVERIFY(!dial.lineEdit()->isVisible());
    dial.setValue(7);
    QCOMPARE(dial.lineEdit()->text(), QStringLiteral("7"));
}

// In view mode the box is a plain child centred over its dial, so it shows
// and hides with the dial and its window and keeps to the dial's size.
void TestDials::viewModeBoxFollowsItsDial()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *dial = new EditorPartsDial2(&window);
    layout->addWidget(dial);
    // Across, the box fills the dial; down, it keeps its own height in the middle. For a dial 200
    // high and a box 20 high, y would be 90.
    const auto centred = [dial] {
        const QLineEdit *box = dial->lineEdit();
        return box->parentWidget() == dial
            && box->geometry() == QRect(0, (dial->height() - box->height()) / 2, dial->width(), box->height());
    };
    // Turned on before the window is laid out: the dial gets its size later.
    dial->setViewMode(true);
    window.resize(300, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(dial->lineEdit()->isVisible());
    QVERIFY(centred());

    window.resize(420, 360);
    // The dial is alone in the layout, so its width is that of the window less the two side
    // margins. The layout may follow the resize with a delay, hence the repeated check, and the
    // box is looked at after it.
    QTRY_COMPARE(dial->width(), 420 - layout->contentsMargins().left() - layout->contentsMargins().right());
    QVERIFY(centred());
    window.hide();
    QVERIFY(!dial->lineEdit()->isVisible());
    window.show();
    QVERIFY(dial->lineEdit()->isVisible());
    QVERIFY(centred());

    // Leaving view mode hides the box and makes it a window of its own again, ready to be opened
    // as a popup.
    dial->setViewMode(false);
    QVERIFY(!dial->lineEdit()->isVisible());
    QVERIFY(dial->lineEdit()->isWindow());
}

QTEST_MAIN(TestDials)
#include "tst_dials.moc"
