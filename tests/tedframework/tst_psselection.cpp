/*
 * Tests the preset selection dialog, the name list tree and the unsaved-files form by driving real
 * widgets and comparing what they then report. Child widgets are looked up by object name or type,
 * so renaming one in the widgets breaks the lookup here. Dialog buttons are clicked without
 * running a modal loop, and the results are read from the dialog afterwards. The tree tests work
 * through item texts, hidden flags, states and background colours, while the drag test sends
 * hand-built mouse events to a shown window.
 */
#include "pslisttreewidget.h"
#include "psselectiondialog.h"
#include "simplefader.h"
#include "unsavedfilecheckform.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;

namespace {

// Walks the rows in display order and keeps those not hidden. The name is in column 1, as column 0
// holds the row number.
QStringList visibleNames(const PsListTreeWidget &tree)
{
    QStringList names;
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        if (!tree.topLevelItem(row)->isHidden())
            names.append(tree.topLevelItem(row)->text(1));
    }
    return names;
}

// Qt separates the button that caused an event from the buttons held after it. A move is caused by
// no button, so the first is NoButton there, while the caller passes the held ones. The event is
// delivered synchronously, so its effects can be checked right after the call.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data instead supplies the rows for the
// test of the same name.
class TestPsSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogMemTypes_data();
    void dialogMemTypes();
    void dialogCancelSetsNothing();
    void filterFindsAnyCase();
    void repeatedNameMarkedOnEveryRow();
    void dragSelectsNothing();
    void unsavedFormChecks();
};

void TestPsSelection::dialogMemTypes_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("memType");
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<bool>("acceptable");

    QTest::newRow("preset") << int(PS::Drawbar) << 0 << int(PS::Preset) << 49ull << true;
    QTest::newRow("user") << int(PS::Drawbar) << 1 << int(PS::User) << 1ull << true;
    QTest::newRow("store") << int(PS::Drawbar) << 2 << int(PS::Store) << 49ull << true;
    // The one row with nothing to choose: the maximum is 0 and the dialog must disable both the
    // number and OK. For Drawbar the same User type has maximum 1 and stays usable.
    QTest::newRow("split user") << int(PS::Split) << 1 << int(PS::User) << 0ull << false;
    QTest::newRow("split preset") << int(PS::Split) << 0 << int(PS::Preset) << 749ull << true;
}

void TestPsSelection::dialogMemTypes()
{
    QFETCH(int, category);
    QFETCH(int, row);
    QFETCH(int, memType);
    QFETCH(quint64, maximum);
    QFETCH(bool, acceptable);
    PsSelectionDialog dialog(PS::Category(category), nullptr);
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("memType"));
    auto *number = dialog.findChild<SimpleFader *>(QStringLiteral("number"));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("category"))->text(),
             PsGetCategoryInfo(PS::Category(category)).name);
    // Leaves the number at 5 under another type first, so that the 0 expected below proves that
    // changing the type resets it.
    types->setCurrentIndex(2);
    number->setValue(5);
    types->setCurrentIndex(row);
    // Index 2 is already current for this row, and setting a combo box to its current index
    // signals no change. The detour through 0 forces a real change back to 2.
    if (row == 2) {
        types->setCurrentIndex(0);
        types->setCurrentIndex(2);
    }

    QCOMPARE(number->value(), quint64(0));
    QCOMPARE(number->maximum(), maximum);
    QCOMPARE(number->isEnabled(), acceptable);
    QCOMPARE(ok->isEnabled(), acceptable);
    // Far above the range on purpose: the fader must clamp it to the maximum of the chosen type,
    // for example 749 for Split presets.
    number->setValue(SimpleFader::MaxValue);
    QCOMPARE(number->value(), maximum);
    // Clicking a disabled button does nothing, so there is no accepted result to check.
    if (!acceptable)
        return;
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(dialog.selectedMemType()), memType);
    QCOMPARE(dialog.selectedNumber(), int(maximum));
    QCOMPARE(int(dialog.selectedCategory()), category);
}

void TestPsSelection::dialogCancelSetsNothing()
{
    PsSelectionDialog dialog(PS::Drawbar, nullptr);
    dialog.findChild<QComboBox *>(QStringLiteral("memType"))->setCurrentIndex(2);
    dialog.findChild<SimpleFader *>(QStringLiteral("number"))->setValue(3);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Although Store and 3 were entered, the selection still reads None and 0: entries reach it
    // only when the dialog is accepted.
    QCOMPARE(dialog.selectedCategory(), PS::None);
    QCOMPARE(dialog.selectedNumber(), 0);
}

void TestPsSelection::filterFindsAnyCase()
{
    PsListTreeWidget tree;
    // Checks the model's consistency on every change it signals. It is declared after the tree, so
    // it is destroyed before the model it watches.
    QAbstractItemModelTester tester(tree.model());
    tree.setPsNames({"Grand Piano", "Organ", "PIANO 2", "Pad"}, {});
    // Numbering starts at 0, so the third row shows "2".
    QCOMPARE(tree.topLevelItem(2)->text(0), QStringLiteral("2"));

    // The filter matches anywhere in the name and ignores case: "pia" finds both "Grand Piano" and
    // "PIANO 2".
    tree.changeItemVisibleByName(QStringLiteral("pia"));
    QCOMPARE(visibleNames(tree), (QStringList{"Grand Piano", "PIANO 2"}));
    tree.changeItemVisibleByName(QStringLiteral("zz"));
    QCOMPARE(visibleNames(tree), QStringList());
    // An empty filter brings back all four rows, even after one that hid them all.
    tree.changeItemVisibleByName(QString());
    QCOMPARE(visibleNames(tree).size(), 4);
}

void TestPsSelection::repeatedNameMarkedOnEveryRow()
{
    PsListTreeWidget tree;
    QAbstractItemModelTester tester(tree.model());
    // The second argument gives starting states by name; "A" is not in it and both its rows start
    // without a mark from here.
    tree.setPsNames({"A", "B", "A"}, {{"B", PsListTreeWidget::Unsaved}});
    QCOMPARE(PsListTreeWidget::itemState(tree.topLevelItem(1)), PsListTreeWidget::Unsaved);
    QCOMPARE(tree.topLevelItem(1)->background(0).color(), QColor(Qt::yellow));

    tree.setItemStateByName(QStringLiteral("A"), PsListTreeWidget::Unsaved);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(PsListTreeWidget::itemState(tree.topLevelItem(row)), PsListTreeWidget::Unsaved);
        QCOMPARE(tree.topLevelItem(row)->background(1).color(), QColor(Qt::yellow));
    }
    // Unlike the filter, state lookup is case-sensitive: "a" matches no row, so the "A" rows stay
    // Unsaved.
    tree.setItemStateByName(QStringLiteral("a"), PsListTreeWidget::Normal);
    QCOMPARE(PsListTreeWidget::itemState(tree.topLevelItem(0)), PsListTreeWidget::Unsaved);
    tree.setItemStateByName(QStringLiteral("A"), PsListTreeWidget::Normal);
    QCOMPARE(PsListTreeWidget::itemState(tree.topLevelItem(2)), PsListTreeWidget::Normal);
    // Going back to Normal must restore the default brush of a fresh item, not paint some plain
    // colour over it.
    QCOMPARE(tree.topLevelItem(2)->background(1), QTreeWidgetItem().background(1));
}

void TestPsSelection::dragSelectsNothing()
{
    PsListTreeWidget tree;
    // In this mode a drag from the first to the third row would normally select all three, so the
    // single selected row expected below shows that the tree suppresses it.
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree.setPsNames({"A", "B", "C", "D"}, {});
    tree.resize(200, 200);
    tree.show();
    // Item rectangles are taken only once the window is up and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QWidget *viewport = tree.viewport();
    const QPoint first = tree.visualItemRect(tree.topLevelItem(0)).center();
    const QPoint third = tree.visualItemRect(tree.topLevelItem(2)).center();

    sendMouse(viewport, QEvent::MouseButtonPress, first, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, third, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, third, Qt::NoButton);

    QCOMPARE(tree.selectedItems(), QList<QTreeWidgetItem *>{tree.topLevelItem(0)});
}

void TestPsSelection::unsavedFormChecks()
{
    UnsavedFileCheckForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Unsaved Files"));
    // This list is replaced, not extended, by the next call: three boxes are expected, not four.
    form.setFiles({{"Old", PS::Tone}});
    form.setFiles({{"MyTone", PS::Tone}, {"Bars", PS::Drawbar}, {"Pad", PS::Synth}});
    QCOMPARE(form.checkBoxes().size(), 3);
    QCOMPARE(form.checkBoxes().first()->text(), QStringLiteral("MyTone.tone"));
    QCOMPARE(form.checkedFiles(), QList<UnsavedFileCheckForm::File>());

    form.checkBoxes().at(1)->setChecked(true);
    // Only "Bars" is checked at this point, so inverting leaves "MyTone" and "Pad" checked,
    // reported in list order.
    form.findChild<QPushButton *>(QStringLiteral("invertCheck"))->click();
    QCOMPARE(form.checkedFiles(), (QList<UnsavedFileCheckForm::File>{{"MyTone", PS::Tone}, {"Pad", PS::Synth}}));
    form.findChild<QPushButton *>(QStringLiteral("allCheck"))->click();
    QCOMPARE(form.checkedFiles().size(), 3);
    form.findChild<QPushButton *>(QStringLiteral("allUncheck"))->click();
    QCOMPARE(form.checkedFiles().size(), 0);
}

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPsSelection)
#include "tst_psselection.moc"
