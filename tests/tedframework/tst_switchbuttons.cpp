/*
 * Tests two families of buttons: a lamp that is on or off, and two-sided switches drawn from
 * pictures or built from tool buttons. The plain widgets are checked for state, looks and signals,
 * and the editor parts built on them for translating between item texts and states. Signal order
 * matters, so one recorder writes down the side and state signals of a switch as a single list.
 * Most tests set a starting state before attaching the recorder or spy, so that only the action
 * under test is counted. The kinds differ in whether setting the current state again is announced,
 * and the tests pin this down for each.
 */
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsswitchbutton.h"
#include "editorpartsstyle.h"
#include "psparameterattrib.h"
#include "signaltexts.h"
#include "switchbutton.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using kez::IlluminatedSwitchButton;
using kez::StandardGuiSwitchButton;
using kez::SwitchButton;
using kez::ted::gui::EditorPartsIlluminatedSwitchButton;
using kez::ted::gui::EditorPartsSwitchButton;
using tedtest::emittedTexts;

namespace {

// What a two-sided switch said, in order: "side1", "side2", "state N".
class SwitchSignals
{
public:
    // A template because the switch classes tested share the signal names, and each is connected
    // through its own type. Connect it after the setup, since it records from here on.
    template <class Switch>
    explicit SwitchSignals(Switch *button)
    {
        QObject::connect(button, &Switch::side1Pushed, &m_context, [this] { said << QStringLiteral("side1"); });
        QObject::connect(button, &Switch::side2Pushed, &m_context, [this] { said << QStringLiteral("side2"); });
        QObject::connect(button, &Switch::stateChanged, &m_context,
                         [this](int state) { said << QStringLiteral("state %1").arg(state); });
    }
    QStringList said;

private:
    // Ties the connections to the recorder's lifetime. Being declared after the list, it is
    // destroyed first, which disconnects the lambdas before the list they write to is gone.
    QObject m_context;
};

QColor buttonColor(const QWidget &widget)
{
    return widget.palette().color(QPalette::Button);
}

// Records the states given through the virtual.
class RecordingLamp : public EditorPartsIlluminatedSwitchButton
{
public:
    // Notes the call and then passes it on, so the lamp still behaves as usual while the test sees
    // that the state came through the virtual.
    void setState(bool on) override
    {
        given.append(on);
        EditorPartsIlluminatedSwitchButton::setState(on);
    }
    QList<bool> given;
};

// The names used are "upper", "under" and "right". A wrong name gives null, which the callers
// don't check.
QToolButton *sideButton(QWidget &button, const char *name)
{
    return button.findChild<QToolButton *>(QLatin1String(name));
}

// grab() renders the widget into a pixmap, so it needn't be shown on screen.
QColor centreColor(QWidget &widget)
{
    return widget.grab().toImage().pixelColor(widget.width() / 2, widget.height() / 2);
}

} // namespace

class TestSwitchButtons : public QObject
{
    Q_OBJECT
private slots:
    void lampPartReadsTexts_data();
    void lampPartReadsTexts();
    void lampPartShortItemListsKeepDefaults_data();
    void lampPartShortItemListsKeepDefaults();
    void lampPartValueIgnoresInversion();
    void lampPartTakesRecordDefault();
    void lampAnnouncesEveryState();
    void lampShowsInvertedState();
    void lampPaletteLook();
    void lampLooksAreExact();
    void lampTogglesOnPress();
    void pictureSwitchFollowsPress_data();
    void pictureSwitchFollowsPress();
    void pictureSwitchRefusesOtherStates();
    void pictureSwitchDrawsItsSide();
    void standardSwitchClicksEveryTime();
    void standardSwitchKeepsSideOnTurning();
    void standardSwitchReverses();
    void disabledSwitchIgnoresState();
    void switchPartReadsTexts_data();
    void switchPartReadsTexts();
};

void TestSwitchButtons::lampPartReadsTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("On") << "On" << true;
    QTest::newRow("Off") << "Off" << false;
    // Case is ignored for this text, although the item is spelled "Off".
    QTest::newRow("OFF") << "OFF" << false;
    QTest::newRow("empty") << "" << false;
    // Some texts mean off without being an item, such as "no", "Unchecked", "0" and the empty
    // text. "yes" and "2" mean on in the same way.
    QTest::newRow("no") << "no" << false;
    QTest::newRow("Unchecked") << "Unchecked" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("yes") << "yes" << true;
}

void TestSwitchButtons::lampPartReadsTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    EditorPartsIlluminatedSwitchButton lamp;
    lamp.setItemTexts({"Off", "On"});
    // Starts from the opposite state, so a text that was ignored would fail the test.
    lamp.setState(!on);
    QSignalSpy spy(&lamp, &EditorPartsIlluminatedSwitchButton::psDataChangeRequired);

    lamp.setValueFromString(text);

    QCOMPARE(lamp.state(), on);
    // The lamp reports its own item text rather than the text it was given: "yes" comes back as
    // "On".
    const QString value = on ? QStringLiteral("On") : QStringLiteral("Off");
    QCOMPARE(lamp.valueString(), value);
    QCOMPARE(emittedTexts(spy), QStringList{value});
}

void TestSwitchButtons::lampPartShortItemListsKeepDefaults_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::newRow("none") << QStringList();
    QTest::newRow("one") << QStringList{"x"};
}

void TestSwitchButtons::lampPartShortItemListsKeepDefaults()
{
    QFETCH(QStringList, items);
    EditorPartsIlluminatedSwitchButton lamp;
    lamp.setItemTexts({"Off", "On"});
    // A list with fewer than two texts doesn't leave the earlier "Off" and "On" in place; it
    // brings back the defaults "0" and "1".
    lamp.setItemTexts(items);
    QCOMPARE(lamp.valueStringOf(false), QStringLiteral("0"));
    QCOMPARE(lamp.valueStringOf(true), QStringLiteral("1"));
    // The single text of a short list is not taken as a name for on.
    lamp.setValueFromString(QStringLiteral("x"));
    QVERIFY(lamp.isOff());
}

void TestSwitchButtons::lampPartValueIgnoresInversion()
{
    EditorPartsIlluminatedSwitchButton lamp;
    // Inversion concerns the look only. The text "1" still gives state true and value "1", while
    // the lamp wears its off style.
    lamp.setInverted(true);
    lamp.setValueFromString(QStringLiteral("1"));
    QVERIFY(lamp.state());
    QCOMPARE(lamp.valueString(), QStringLiteral("1"));
    QCOMPARE(lamp.styleSheet(), IlluminatedSwitchButton::offStyleSheet);
}

void TestSwitchButtons::lampPartTakesRecordDefault()
{
    RecordingLamp lamp;
    PsParameterAttrib attrib;
    attrib.defaultValue = 1;
    lamp.setParameterAttribute(&attrib);
    // The record's default must reach the lamp through one call of the virtual setState, so that
    // subclasses see it.
    QCOMPARE(lamp.given, QList<bool>{true});
    QVERIFY(lamp.state());

    attrib.defaultValue = 0;
    lamp.setParameterAttribute(&attrib);
    // A null record must not call setState, so the list ends with the two calls before it.
    lamp.setParameterAttribute(nullptr);
    QCOMPARE(lamp.given, (QList<bool>{true, false}));
}

void TestSwitchButtons::lampAnnouncesEveryState()
{
    IlluminatedSwitchButton lamp;
    QSignalSpy states(&lamp, qOverload<bool>(&IlluminatedSwitchButton::stateChanged));
    // This overload carries the sender and the state before the change, while the other carries
    // the new state.
    QSignalSpy previous(&lamp, qOverload<QWidget *, bool>(&IlluminatedSwitchButton::stateChanged));

    lamp.setState(true);
    // Setting the same state again is announced again. The previous state is then true as well, as
    // checked below.
    lamp.setState(true);

    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).at(0).toBool(), true);
    QCOMPARE(states.at(1).at(0).toBool(), true);
    QCOMPARE(previous.count(), 2);
    QCOMPARE(previous.at(0).at(0).value<QWidget *>(), &lamp);
    QCOMPARE(previous.at(0).at(1).toBool(), false);
    QCOMPARE(previous.at(1).at(1).toBool(), true);
    QCOMPARE(lamp.styleSheet(), IlluminatedSwitchButton::onStyleSheet);
}

void TestSwitchButtons::lampShowsInvertedState()
{
    IlluminatedSwitchButton lamp;
    QVERIFY(lamp.isOff());
    QCOMPARE(lamp.styleSheet(), IlluminatedSwitchButton::offStyleSheet);

    lamp.setInverted(true);
    QCOMPARE(lamp.styleSheet(), IlluminatedSwitchButton::offStyleSheet); // not before the next state
    lamp.setState(true);
    QVERIFY(lamp.state());
    QVERIFY(lamp.isInverted());
    // State and look are opposite when inverted: on wears the off style, and off the on style.
    QCOMPARE(lamp.styleSheet(), IlluminatedSwitchButton::offStyleSheet);
    lamp.setState(false);
    QCOMPARE(lamp.styleSheet(), IlluminatedSwitchButton::onStyleSheet);
}

void TestSwitchButtons::lampPaletteLook()
{
    IlluminatedSwitchButton lamp;
    const QColor off = buttonColor(lamp);
    // Turning the style sheet off clears it and puts the lamp on the shared editor parts style;
    // from then on its state shows in the palette's button colour.
    lamp.setUseStyleSheet(false);
    QCOMPARE(lamp.styleSheet(), QString());
    QCOMPARE(lamp.style(), kez::ted::gui::editorPartsStyle());

    lamp.setState(true);
    // Cyan is the on colour until another is set.
    QCOMPARE(buttonColor(lamp), QPalette(QColor(0, 255, 255)).color(QPalette::Button));
    // The lamp is on, so a new on colour shows at once, without another setState.
    lamp.setOnColor(Qt::red);
    QCOMPARE(buttonColor(lamp), QColor(Qt::red));
    lamp.setOffColor(Qt::blue); // shown only once off
    QCOMPARE(buttonColor(lamp), QColor(Qt::red));
    lamp.setState(false);
    QCOMPARE(buttonColor(lamp), QColor(Qt::blue));

    lamp.setInverted(true);
    // Repeats the current state on purpose: inversion takes effect only with the next setState.
    // Off then shows the on colour, red.
    lamp.setState(false);
    QCOMPARE(buttonColor(lamp), QColor(Qt::red));
    // Makes sure that red wasn't the lamp's colour to begin with.
    QVERIFY(off != QColor(Qt::red));
}

void TestSwitchButtons::lampLooksAreExact()
{
    for (const QString &sheet : {IlluminatedSwitchButton::onStyleSheet, IlluminatedSwitchButton::offStyleSheet}) {
        // The sheets are compared down to their spacing; reformatting them changes the length and
        // fails here.
        QCOMPARE(sheet.size(), 280);
        QVERIFY(sheet.startsWith(QStringLiteral("QToolButton {     border: 1px solid gray;     border-radius: 6px;")));
        QVERIFY(sheet.endsWith(QStringLiteral(");     color: black;     font: normal bold;}")));
    }
    QVERIFY(IlluminatedSwitchButton::onStyleSheet.contains(
            QStringLiteral("stop:0.0 #80A0FF,            stop:0.5 #FFFFFF,            stop:1.0 #80A0FF")));
    QVERIFY(IlluminatedSwitchButton::offStyleSheet.contains(
            QStringLiteral("stop:0.0 #6080c0,            stop:0.5 #90b0f0,            stop:1.0 #6080c0")));
}

void TestSwitchButtons::lampTogglesOnPress()
{
    IlluminatedSwitchButton lamp;
    lamp.resize(24, 24);
    QSignalSpy states(&lamp, qOverload<bool>(&IlluminatedSwitchButton::stateChanged));

    // The toggle happens on the press. The release must add neither a change nor a signal.
    QTest::mousePress(&lamp, Qt::LeftButton);
    QVERIFY(lamp.state());
    QCOMPARE(states.count(), 1);
    QTest::mouseRelease(&lamp, Qt::LeftButton);
    QVERIFY(lamp.state());
    QCOMPARE(states.count(), 1);

    // A full click is one press and so one toggle, taking the lamp from on back to off.
    QTest::mouseClick(&lamp, Qt::LeftButton);
    QVERIFY(lamp.isOff());
}

void TestSwitchButtons::pictureSwitchFollowsPress_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QPoint>("at"); // in a 40 x 20 switch
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QStringList>("said");
    const QStringList side1{"side1", "state 0"};
    const QStringList side2{"side2", "state 1"};
    // The middle of a 40 wide switch is x = 20. That column still belongs to side 1, and side 2
    // starts at 21.
    QTest::newRow("horizontal middle column") << Qt::Horizontal << QPoint(20, 10) << 1 << 0 << side1;
    QTest::newRow("horizontal right of middle") << Qt::Horizontal << QPoint(21, 10) << 0 << 1 << side2;
    QTest::newRow("horizontal left edge") << Qt::Horizontal << QPoint(0, 10) << 1 << 0 << side1;
    // In a vertical switch side 2 is on top: y = 10 still belongs to it, and y = 11 is side 1.
    QTest::newRow("vertical middle row") << Qt::Vertical << QPoint(20, 10) << 0 << 1 << side2;
    QTest::newRow("vertical below middle") << Qt::Vertical << QPoint(20, 11) << 1 << 0 << side1;
    // Pressing the side already chosen is silent. When the side does change, the side signal comes
    // before the state signal.
    QTest::newRow("horizontal current side") << Qt::Horizontal << QPoint(30, 10) << 1 << 1 << QStringList();
    QTest::newRow("vertical current side") << Qt::Vertical << QPoint(20, 2) << 1 << 1 << QStringList();
}

void TestSwitchButtons::pictureSwitchFollowsPress()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QPoint, at);
    QFETCH(int, before);
    SwitchButton button;
    QCOMPARE(button.orientation(), Qt::Horizontal);
    QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
    button.resize(40, 20);
    button.setOrientation(orientation);
    button.setState(before);
    SwitchSignals signals_(&button);

    // Uses the right button, so the switch must react to more than the left one.
    QTest::mousePress(&button, Qt::RightButton, {}, at);

    // QTEST compares with the data column of the given name, which is why "after" and "said"
    // aren't fetched above.
    QTEST(button.state(), "after");
    QTEST(signals_.said, "said");
}

void TestSwitchButtons::pictureSwitchRefusesOtherStates()
{
    SwitchButton button;
    SwitchSignals signals_(&button);
    // 2 and -1 are not states and are refused; 0 is already current. None of the three may send a
    // signal.
    button.setState(2);
    button.setState(-1);
    button.setState(0);
    QCOMPARE(button.state(), 0);
    // New pictures and a new orientation change the look, not the state, so they are silent too.
    button.setPictures(QPixmap(4, 4), QPixmap(4, 4));
    button.setOrientation(Qt::Vertical);
    QCOMPARE(signals_.said, QStringList());
    button.setState(1);
    QCOMPARE(signals_.said, (QStringList{"side2", "state 1"}));
}

void TestSwitchButtons::pictureSwitchDrawsItsSide()
{
    SwitchButton button;
    button.resize(30, 12);
    // The two pictures differ in size and proportions from each other and from the widget.
    QPixmap red(3, 2);
    red.fill(Qt::red);
    QPixmap blue(5, 7);
    blue.fill(Qt::blue);
    button.setPictures(red, blue);
    QCOMPARE(centreColor(button), QColor(Qt::red));
    // (29, 11) is the last pixel of the 30 x 12 widget. It is red only if the 3 x 2 picture is
    // stretched over all of it, ignoring its proportions.
    QCOMPARE(button.grab().toImage().pixelColor(29, 11), QColor(Qt::red)); // scaled to the whole widget
    button.setState(1);
    QCOMPARE(centreColor(button), QColor(Qt::blue));
}

void TestSwitchButtons::standardSwitchClicksEveryTime()
{
    StandardGuiSwitchButton button;
    QCOMPARE(button.orientation(), Qt::Vertical);
    QCOMPARE(button.state(), 0);
    QVERIFY(sideButton(button, "upper")->isChecked());
    // isHidden() is used because the switch itself isn't shown here; isVisible() would be false
    // for each of its buttons.
    QVERIFY(sideButton(button, "right")->isHidden());
    QVERIFY(!sideButton(button, "under")->isHidden());
    SwitchSignals signals_(&button);

    // The switch's own handler of a side signal announces the state before
    // later receivers hear the side.
    button.setState(0);
    QCOMPARE(signals_.said, (QStringList{"state 0", "side1"}));
    button.setState(1);
    // Unlike the picture switch, this one announces a state again when it is already set.
    button.setState(1);
    // 2 is refused, so the list below holds two announcements of state 1 and nothing for this
    // call.
    button.setState(2);
    QCOMPARE(signals_.said, (QStringList{"state 0", "side1", "state 1", "side2", "state 1", "side2"}));
    QVERIFY(sideButton(button, "under")->isChecked());
    QVERIFY(!sideButton(button, "upper")->isChecked());

    signals_.said.clear();
    // A click on an inner button must give the same signals in the same order as setState.
    QTest::mouseClick(sideButton(button, "upper"), Qt::LeftButton);
    QCOMPARE(button.state(), 0);
    QCOMPARE(signals_.said, (QStringList{"state 0", "side1"}));
}

void TestSwitchButtons::standardSwitchKeepsSideOnTurning()
{
    StandardGuiSwitchButton button;
    button.setOrientation(Qt::Horizontal);
    // Side 2 has two buttons: "under" serves the vertical layout and "right" the horizontal one,
    // and the unused one is hidden.
    QVERIFY(sideButton(button, "under")->isHidden());
    QVERIFY(!sideButton(button, "right")->isHidden());
    button.setState(1);
    QVERIFY(sideButton(button, "right")->isChecked());
    SwitchSignals signals_(&button);

    // Turning moves the check mark from "right" to "under" while the state stays 1. No signal may
    // be sent, as nothing was chosen.
    button.setOrientation(Qt::Vertical);

    QCOMPARE(button.state(), 1);
    QVERIFY(sideButton(button, "under")->isChecked());
    QVERIFY(!sideButton(button, "right")->isChecked());
    QVERIFY(sideButton(button, "right")->isHidden());
    QCOMPARE(signals_.said, QStringList());
}

void TestSwitchButtons::standardSwitchReverses()
{
    StandardGuiSwitchButton button;
    auto *grid = button.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    // Returns the grid cell as (column, row), so QPoint(0, 1) is the second row of the first
    // column.
    const auto rowOf = [grid, &button](const char *name) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(sideButton(button, name)), &row, &column, &rows, &columns);
        return QPoint(column, row);
    };
    QCOMPARE(rowOf("upper"), QPoint(0, 0));
    QCOMPARE(rowOf("under"), QPoint(0, 1));
    QCOMPARE(rowOf("right"), QPoint(1, 0));
    button.setOrientation(Qt::Horizontal);

    // Reversing swaps the two rows: "upper" goes to row 1 and "under" to row 0. "right" moves
    // along to row 1, so it stays beside "upper" in the horizontal layout.
    button.setReversed(true);

    QCOMPARE(rowOf("upper"), QPoint(0, 1));
    QCOMPARE(rowOf("under"), QPoint(0, 0));
    QCOMPARE(rowOf("right"), QPoint(1, 1));
    QCOMPARE(button.orientation(), Qt::Horizontal);
    QVERIFY(sideButton(button, "under")->isHidden());
}

void TestSwitchButtons::disabledSwitchIgnoresState()
{
    EditorPartsSwitchButton part;
    part.setItemTexts({"Mono", "Poly"});
    // "Poly" would select side 2 on an enabled part. Disabled, the part must keep state 0 and send
    // neither switch signals nor a data change.
    part.setEnabled(false);
    SwitchSignals signals_(&part);
    QSignalSpy spy(&part, &EditorPartsSwitchButton::psDataChangeRequired);

    part.setValueFromString(QStringLiteral("Poly"));

    QCOMPARE(part.state(), 0);
    QCOMPARE(signals_.said, QStringList());
    QCOMPARE(spy.count(), 0);
}

void TestSwitchButtons::switchPartReadsTexts_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("side1Label");
    QTest::addColumn<QString>("side2Label");
    const QStringList monoPoly{"Mono", "Poly", "Extra"};
    QTest::newRow("side 2 text") << monoPoly << "Poly" << 1 << "Poly" << "Mono" << "Poly";
    QTest::newRow("side 1 text") << monoPoly << "Mono" << 0 << "Mono" << "Mono" << "Poly";
    // Matching is case-sensitive here, unlike the lamp's "OFF". A text that isn't exactly the
    // second item gives side 1.
    QTest::newRow("other case") << monoPoly << "poly" << 0 << "Mono" << "Mono" << "Poly";
    // Only the first two items name sides, so a third one counts as unknown.
    QTest::newRow("unknown") << monoPoly << "Extra" << 0 << "Mono" << "Mono" << "Poly";
    QTest::newRow("empty") << monoPoly << "" << 0 << "Mono" << "Mono" << "Poly";
    // With equal texts both sides match, and side 1 wins.
    QTest::newRow("same texts") << QStringList{"A", "A"} << "A" << 0 << "A" << "A" << "A";
    QTest::newRow("no items, 1") << QStringList() << "1" << 1 << "1" << "0" << "1";
    QTest::newRow("no items, 0") << QStringList() << "0" << 0 << "0" << "0" << "1";
    // As with the lamp, fewer than two items bring the texts "0" and "1", and "x" in the next row
    // is unknown.
    QTest::newRow("one item, 1") << QStringList{"x"} << "1" << 1 << "1" << "0" << "1";
    QTest::newRow("one item, x") << QStringList{"x"} << "x" << 0 << "0" << "0" << "1";
}

void TestSwitchButtons::switchPartReadsTexts()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, value);
    EditorPartsSwitchButton part;
    part.setItemTexts(items);
    // Starts on the other side, so that reading the text has to change the state.
    part.setState(1 - state);
    QSignalSpy spy(&part, &EditorPartsSwitchButton::psDataChangeRequired);

    part.setValueFromString(text);

    QCOMPARE(part.state(), state);
    QCOMPARE(part.valueString(), value);
    QCOMPARE(emittedTexts(spy), QStringList{value});
    QTEST(sideButton(part, "upper")->text(), "side1Label");
    QTEST(sideButton(part, "under")->text(), "side2Label");
    // Both buttons of side 2 carry its label, including the one hidden at the moment, so turning
    // the switch needs no relabelling.
    QTEST(sideButton(part, "right")->text(), "side2Label");
}

QTEST_MAIN(TestSwitchButtons)
#include "tst_switchbuttons.moc"
