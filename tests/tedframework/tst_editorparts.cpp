/*
 * Exercises the check box, combo box and hidden parts by themselves, with no editor or data
 * container around them. Text goes in through setValueFromString, comes back through valueString,
 * and a signal spy collects what psDataChangeRequired would pass on to an editor. The data-driven
 * tests come in pairs: the function ending in _data fills named columns, and its partner fetches
 * them by the same names and types. One further test covers orderComboBoxIndexes, which keeps a
 * lower and an upper combo box apart.
 */
#include "editorpartscheckbox.h"
#include "editorpartscombobox.h"
#include "editorpartshidden.h"
#include "messagecatcher.h"
#include "signaltexts.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStyle>
#include <QSignalSpy>
#include <QTest>

using namespace kez::ted::gui;
using tedtest::emittedTexts;

class TestEditorParts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void checkBoxReadsTexts_data();
    void checkBoxReadsTexts();
    void checkBoxPartialStateReadsZero();
    void comboBoxSelectsByTextOrIndex_data();
    void comboBoxSelectsByTextOrIndex();
    void comboBoxItemTextsKeepSelection_data();
    void comboBoxItemTextsKeepSelection();
    void comboBoxesShareOneFusionStyle();
    void orderKeepsPairsApart_data();
    void orderKeepsPairsApart();
    void hiddenPartHoldsText();
};

void TestEditorParts::initTestCase()
{
    // comboBoxSelectsByTextOrIndex counts debug messages for refused texts, so debug output of
    // this category is switched on before the first test runs.
    QLoggingCategory::setFilterRules(QStringLiteral("qz.ted.framework.debug=true"));
}

void TestEditorParts::checkBoxReadsTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    // These texts read as unchecked. The empty text gets the row name "empty", so that its row can
    // still be told apart in the test log.
    for (const char *text : {"FALSE", "No", "", "unchecked", "x", "NG", "0"})
        QTest::newRow(*text ? text : "empty") << QString::fromLatin1(text) << false;
    // "X1" counts as checked although "x" does not, so it is the whole text that decides and not
    // its first letter. Numbers other than 0, such as "2", also read as checked.
    for (const char *text : {"1", "true", "on", "yes", "2", "X1"})
        QTest::newRow(text) << QString::fromLatin1(text) << true;
}

void TestEditorParts::checkBoxReadsTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, checked);
    EditorPartsCheckBox box;
    // The box starts in the opposite state, so the call under test has to toggle it and the signal
    // has to come exactly once.
    box.setChecked(!checked);
    QSignalSpy spy(&box, &EditorPartsCheckBox::psDataChangeRequired);

    box.setValueFromString(text);

    QCOMPARE(box.isChecked(), checked);
    // Whatever spelling came in, the box gives back the plain digit: "yes" is read back as "1" and
    // "NG" as "0".
    const QString expected = checked ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(box.valueString(), expected);
    QCOMPARE(emittedTexts(spy), QStringList{expected});

    // The same text again leaves the state as it is, so no second signal may follow and the count
    // stays at 1.
    box.setValueFromString(text);
    QCOMPARE(spy.count(), 1);
}

void TestEditorParts::checkBoxPartialStateReadsZero()
{
    EditorPartsCheckBox box;
    box.setTristate(true);
    // The box is checked before the spy exists, so the spy records just the step from checked to
    // partially checked.
    box.setChecked(true);
    QSignalSpy spy(&box, &EditorPartsCheckBox::psDataChangeRequired);
    box.setCheckState(Qt::PartiallyChecked);
    QCOMPARE(box.valueString(), QStringLiteral("0"));
    // Half checked is reported as "0", the same text as unchecked, so the third state cannot be
    // told from the stored text.
    QCOMPARE(emittedTexts(spy), QStringList{"0"});
    QCOMPARE(EditorPartsCheckBox::valueStringOf(Qt::Checked), QStringLiteral("1"));
}

void TestEditorParts::comboBoxSelectsByTextOrIndex_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");  // after the call
    QTest::addColumn<bool>("thrown");

    const QStringList abc{"A", "B", "C"};
    QTest::newRow("text") << abc << "B" << 1 << false;
    QTest::newRow("text trimmed") << abc << " B " << 1 << false;
    // Matching is case sensitive: "b" finds no item and is no number either, so it is thrown back
    // and the selection stays at 0.
    QTest::newRow("other case") << abc << "b" << 0 << true;
    QTest::newRow("index") << abc << "2" << 2 << false;
    QTest::newRow("index past the end") << abc << "3" << 0 << true;
    // Minus one and the empty text both clear the selection without being refused, while "3", one
    // past the last of three items, is refused.
    QTest::newRow("negative index") << abc << "-1" << -1 << false;
    QTest::newRow("empty") << abc << "" << -1 << false;
    // No item is called "1", so the text is taken as an index and selects the second item, "20".
    QTest::newRow("index beside item names") << QStringList{"10", "20"} << "1" << 1 << false;
    // An item text wins over an index: "20" selects index 1, though as an index it would lie far
    // past the end.
    QTest::newRow("item name before index") << QStringList{"10", "20"} << "20" << 1 << false;
}

void TestEditorParts::comboBoxSelectsByTextOrIndex()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(bool, thrown);
    EditorPartsComboBox box;
    box.setItemTexts(items);
    // The selection is set to 0 before the spy is made, so rows that end at index 0 must show an
    // empty list of signals.
    box.setCurrentIndex(0);
    QSignalSpy spy(&box, &EditorPartsComboBox::psDataChangeRequired);
    MessageCatcher catcher({QtDebugMsg});

    QString caught;
    try {
        box.setValueFromString(text);
    } catch (const QString &refused) {
        caught = refused;
    }

    QCOMPARE(box.currentIndex(), index);
    // A refused text is thrown as a QString, already trimmed. The empty string stands for "nothing
    // was thrown".
    QCOMPARE(caught, thrown ? text.trimmed() : QString());
    QCOMPARE(catcher.texts(QtDebugMsg).size(), thrown ? 1 : 0);
    // For index -1 itemText gives an empty string, so clearing the selection is expected to send
    // one empty text, not to stay silent.
    QCOMPARE(emittedTexts(spy), index == 0 ? QStringList() : QStringList{box.itemText(index)});
    QCOMPARE(box.valueString(), box.itemText(index));
}

void TestEditorParts::comboBoxItemTextsKeepSelection_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("index");

    QTest::newRow("same text at the same index") << QStringList{"A", "B", "C"} << 1 << QStringList{"A", "B", "D"} << 1;
    // "B" also stands at index 0, so a plain search from the front would move the selection from 2
    // to 0. The old index is kept when its text is still the same.
    QTest::newRow("same index among equal texts") << QStringList{"B", "x", "B"} << 2 << QStringList{"B", "y", "B"} << 2;
    // The new texts are trimmed before the comparison: "B " becomes "B" at index 2, and the
    // selection follows it there from index 1.
    QTest::newRow("text moved") << QStringList{"A", "B", "C"} << 1 << QStringList{" X ", "A", "B "} << 2;
    // When the selected text no longer exists, the selection is cleared instead of falling to some
    // neighbouring item.
    QTest::newRow("text gone") << QStringList{"A", "B", "C"} << 1 << QStringList{"P", "Q"} << -1;
}

void TestEditorParts::comboBoxItemTextsKeepSelection()
{
    QFETCH(QStringList, before);
    QFETCH(int, current);
    QFETCH(QStringList, after);
    QFETCH(int, index);
    EditorPartsComboBox box;
    box.setItemTexts(before);
    box.setCurrentIndex(current);

    box.setItemTexts(after);

    QCOMPARE(box.currentIndex(), index);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    QStringList trimmed;
    for (const QString &text : after)
        trimmed.append(text.trimmed());
    QCOMPARE(items, trimmed);
}

void TestEditorParts::comboBoxesShareOneFusionStyle()
{
    EditorPartsComboBox first;
    EditorPartsComboBox second;
    QCOMPARE(first.style(), second.style());
    QVERIFY(first.style() != QApplication::style());
    QCOMPARE(first.style()->name(), QStringLiteral("fusion"));
    // A widget does not take ownership of a style set on it. With the application as its parent,
    // the shared style does not depend on the lifetime of either box.
    QCOMPARE(first.style()->parent(), QCoreApplication::instance());
}

void TestEditorParts::orderKeepsPairsApart_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("lowerAfter");
    QTest::addColumn<int>("upperAfter");

    // The lower index must end up strictly below the upper one, and it is the box named as changed
    // that gives way: 5 and 5 become 4 and 5 here, but 5 and 6 when the upper one changed.
    QTest::newRow("equal, lower moved") << 5 << 5 << "lower" << true << 4 << 5;
    QTest::newRow("equal, upper moved") << 5 << 5 << "upper" << true << 5 << 6;
    QTest::newRow("crossed, lower moved") << 7 << 3 << "lower" << true << 2 << 3;
    QTest::newRow("in order") << 4 << 5 << "lower" << false << 4 << 5;
    QTest::newRow("third box") << 5 << 5 << "other" << false << 5 << 5;
    // The lower box would need index -1, which is no item, so both stay put. The result is still
    // true: it tells that the pair was out of order, not that an index moved.
    QTest::newRow("lower under the first item") << 5 << 0 << "lower" << true << 5 << 0;
    // The same at the other end: the upper box would need index 10, but the ten items end at 9.
    QTest::newRow("upper past the last item") << 9 << 2 << "upper" << true << 9 << 2;
    QTest::newRow("lower onto the first item") << 3 << 1 << "lower" << true << 0 << 1;
}

void TestEditorParts::orderKeepsPairsApart()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(QString, changed);
    QFETCH(bool, moved);
    QFETCH(int, lowerAfter);
    QFETCH(int, upperAfter);
    QStringList items;
    for (int i = 0; i < 10; ++i)
        items.append(QString::number(i));
    QComboBox low, high, other;
    for (QComboBox *box : {&low, &high, &other})
        box->addItems(items);
    low.setCurrentIndex(lower);
    high.setCurrentIndex(upper);
    // Any name other than the two of the pair picks the third box, for which the function must
    // return false and leave even the equal pair 5 and 5 alone.
    QComboBox *changedBox = changed == "lower" ? &low : changed == "upper" ? &high : &other;

    QCOMPARE(orderComboBoxIndexes(changedBox, &low, &high), moved);

    QCOMPARE(low.currentIndex(), lowerAfter);
    QCOMPARE(high.currentIndex(), upperAfter);
}

void TestEditorParts::hiddenPartHoldsText()
{
    QWidget parent;
    auto *hidden = new EditorPartsHidden(&parent);
    QSignalSpy spy(hidden, &EditorPartsHidden::psDataChangeRequired);

    hidden->setValueFromString(QStringLiteral("5"));
    hidden->setItemTexts({"a", "b"});
    hidden->setParameterAttribute(nullptr);
    QCOMPARE(hidden->valueString(), QStringLiteral("5"));
    // Neither the value, the item texts nor a null attribute record makes the part emit. setData
    // below is the call that both stores a text and announces it.
    QCOMPARE(spy.count(), 0);

    hidden->setData(QStringLiteral("7"));
    QCOMPARE(hidden->valueString(), QStringLiteral("7"));
    QCOMPARE(emittedTexts(spy), QStringList{"7"});

    // Showing a parent also shows its children unless they were hidden explicitly, so the hidden
    // part has to stay invisible by its own doing.
    parent.show();
    QVERIFY(parent.isVisible());
    QVERIFY(!hidden->isVisible());
}

QTEST_MAIN(TestEditorParts)
#include "tst_editorparts.moc"
