/*
 * Drives a lookup combo box through real key and mouse events and checks which names it lists,
 * which one a pick selects and what it emits. init() shows a window whose box holds three names
 * with "Dark" current, and the tests on m_box start from that state. Typed keys go to the open
 * pop-up or the focus widget, the box filters its candidate list, and a pick or a cancel then
 * shows up in the index, the text and the psDataChangeRequired signals. The numbered box, the
 * completer box and the box registered in an editor are built inside their own tests instead.
 */
#include "lookupcombobox.h"
#include "obsoletelookupcombobox.h"
#include "patchtesteditor.h"
#include "pslistcombobox.h"
#include "pslookupcombobox.h"
#include "signaltexts.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

using namespace kez::ted::gui;
using tedtest::emittedTexts;

namespace {

// Two names share "bright" in different case, with "Dark" between them. A filtered row therefore
// differs from the item index: "BRIGHT Pad" is candidate row 1 but item 2.
const QStringList Names{"Bright Piano", "Dark", "BRIGHT Pad"};

// Where the window system would deliver a key: an open pop-up, else the focus.
QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    // Null when no widget has the focus, so a test must have the box focused before it types;
    // init() waits for that.
    return QApplication::focusWidget();
}

void typeKey(Qt::Key key)
{
    QTest::keyClick(keyTarget(), key);
}

void typeText(const QString &text)
{
    // The target is looked up again for each character, because the first one can open the list
    // and the rest must then go to the pop-up. toLatin1() gives 0 for characters outside Latin-1,
    // so the text must stay within it.
    for (QChar c : text)
        QTest::keyClick(keyTarget(), c.toLatin1());
}

QStringList candidates(const LookupComboBox &box)
{
    QStringList texts;
    // Reads the view's own model, not the combo box's, so the result holds just the filtered rows
    // in the order shown.
    const QAbstractItemModel *model = box.candidateList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

QString currentCandidate(const LookupComboBox &box)
{
    // An invalid index yields an invalid variant, so this is an empty string when no candidate is
    // current.
    return box.candidateList()->currentIndex().data().toString();
}

} // namespace

class TestLookupComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void typingListsMatchesInOrder();
    void downAndReturnPick();
    void escapeRestoresTheText();
    void pickWithoutMatchChangesNothing();
    void clickOutsideAndDropDownClose();
    void clickOnCandidatePicks();
    void numberedList();
    void obsoleteBoxCompletesInAnyCase();
    void openEditorNeedsCategory();
    void openEditorInPartMenu();

private:
    // Types over the box's whole text.
    void typeOver(const QString &text);

    std::unique_ptr<QWidget> m_window;
    PsLookupComboBox *m_box = nullptr;
    // The testers watch the two models through every change and report a broken model contract as
    // a test failure.
    std::unique_ptr<QAbstractItemModelTester> m_itemTester;
    std::unique_ptr<QAbstractItemModelTester> m_candidateTester;
};

void TestLookupComboBox::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_box = new PsLookupComboBox(m_window.get());
    layout->addWidget(m_box);
    m_box->setItemTexts(Names);
    // Index 1 is "Dark", the value that cancelled or fruitless lookups must bring back.
    m_box->setCurrentIndex(1);
    m_itemTester = std::make_unique<QAbstractItemModelTester>(m_box->model());
    m_candidateTester = std::make_unique<QAbstractItemModelTester>(m_box->candidateList()->model());
    m_window->show();
    // A widget gets the keyboard focus only in an active window, so activation is awaited before
    // the focus is set.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_box->setFocus();
    QTRY_VERIFY(m_box->hasFocus());
}

void TestLookupComboBox::cleanup()
{
    // The testers go first, while the box and the models they watch are still alive; the window
    // then deletes the box as its child.
    m_candidateTester.reset();
    m_itemTester.reset();
    m_window.reset();
    m_box = nullptr;
}

void TestLookupComboBox::typeOver(const QString &text)
{
    // Selecting everything makes the first typed character replace "Dark", so "bri" builds up as
    // "b", "br", "bri" rather than being added to the old text.
    m_box->lineEdit()->selectAll();
    typeText(text);
}

void TestLookupComboBox::typingListsMatchesInOrder()
{
    QSignalSpy changes(m_box, &EditorPartsComboBox::psDataChangeRequired);
    typeOver(QStringLiteral("bri"));

    QVERIFY(m_box->isCandidateShown());
    QVERIFY(m_box->candidateList()->isVisible());
    QCOMPARE(m_box->currentText(), QStringLiteral("bri"));
    // Matching ignores case and keeps the order of the items; the first match becomes current
    // without a key press.
    QCOMPARE(candidates(*m_box), (QStringList{"Bright Piano", "BRIGHT Pad"}));
    QCOMPARE(currentCandidate(*m_box), QStringLiteral("Bright Piano"));
    const QRect list = m_box->candidateList()->geometry();
    // The list hangs directly under the box and is as wide as it is.
    QCOMPARE(list.topLeft(), m_box->mapToGlobal(QPoint(0, m_box->height())));
    QCOMPARE(list.width(), m_box->width());
    // Typing alone neither asks for a data change nor adds the typed text as an item.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_box->count(), Names.size());
}

void TestLookupComboBox::downAndReturnPick()
{
    QSignalSpy changes(m_box, &EditorPartsComboBox::psDataChangeRequired);
    typeOver(QStringLiteral("bri"));
    // The open list receives this key through keyTarget(), and the current candidate moves from
    // row 0 to row 1.
    typeKey(Qt::Key_Down);
    QCOMPARE(currentCandidate(*m_box), QStringLiteral("BRIGHT Pad"));
    typeKey(Qt::Key_Return);

    QVERIFY(!m_box->candidateList()->isVisible());
    QVERIFY(!m_box->isCandidateShown());
    // Candidate row 1 has to be mapped back to item 2. Using the filtered row as the index would
    // select "Dark".
    QCOMPARE(m_box->currentIndex(), 2);
    QCOMPARE(m_box->currentText(), QStringLiteral("BRIGHT Pad"));
    QCOMPARE(emittedTexts(changes), QStringList{"BRIGHT Pad"});
    QCOMPARE(m_box->valueString(), QStringLiteral("BRIGHT Pad"));
}

void TestLookupComboBox::escapeRestoresTheText()
{
    QSignalSpy changes(m_box, &EditorPartsComboBox::psDataChangeRequired);
    // "pi" occurs inside "Bright Piano", so a match may start anywhere in the name, not just at
    // its beginning.
    typeOver(QStringLiteral("pi"));
    QCOMPARE(candidates(*m_box), QStringList{"Bright Piano"});
    typeKey(Qt::Key_Escape);

    QVERIFY(!m_box->candidateList()->isVisible());
    QVERIFY(!m_box->isCandidateShown());
    QCOMPARE(m_box->currentIndex(), 1);
    QCOMPARE(m_box->currentText(), QStringLiteral("Dark"));
    QCOMPARE(changes.count(), 0);

    // Typing again opens the list again.
    typeOver(QStringLiteral("d"));
    QVERIFY(m_box->candidateList()->isVisible());
}

void TestLookupComboBox::pickWithoutMatchChangesNothing()
{
    QSignalSpy changes(m_box, &EditorPartsComboBox::psDataChangeRequired);
    typeOver(QStringLiteral("zz"));
    // The list stays open even when it is empty, so Return still goes to it and closes it, and the
    // previous text comes back.
    QVERIFY(m_box->candidateList()->isVisible());
    QCOMPARE(candidates(*m_box), QStringList{});
    typeKey(Qt::Key_Return);

    QVERIFY(!m_box->candidateList()->isVisible());
    QCOMPARE(m_box->currentIndex(), 1);
    QCOMPARE(m_box->currentText(), QStringLiteral("Dark"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_box->count(), Names.size());
}

void TestLookupComboBox::clickOutsideAndDropDownClose()
{
    typeOver(QStringLiteral("b"));
    QVERIFY(m_box->candidateList()->isVisible());
    // The point lies above and left of the list. A press outside the pop-up acts as a cancel, as
    // Escape does.
    QTest::mouseClick(m_box->candidateList(), Qt::LeftButton, {}, QPoint(-20, -20));
    QVERIFY(!m_box->candidateList()->isVisible());
    QCOMPARE(m_box->currentText(), QStringLiteral("Dark"));

    typeOver(QStringLiteral("b"));
    QVERIFY(m_box->candidateList()->isVisible());
    // Opening the box's full drop-down closes the candidate list. hidePopup() afterwards leaves no
    // pop-up open that could take later keys.
    m_box->showPopup();
    QVERIFY(!m_box->candidateList()->isVisible());
    m_box->hidePopup();
}

void TestLookupComboBox::clickOnCandidatePicks()
{
    QSignalSpy changes(m_box, &EditorPartsComboBox::psDataChangeRequired);
    typeOver(QStringLiteral("a"));
    // "a" occurs in all three names, so here candidate rows and item indexes agree.
    QCOMPARE(candidates(*m_box), Names);
    QListView *list = m_box->candidateList();
    const QModelIndex third = list->model()->index(2, 0);
    // An item view gets its mouse events on the viewport, and visualRect() is in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());

    QVERIFY(!list->isVisible());
    QCOMPARE(m_box->currentIndex(), 2);
    QCOMPARE(emittedTexts(changes), QStringList{"BRIGHT Pad"});
}

void TestLookupComboBox::numberedList()
{
    PsListComboBox box;
    QAbstractItemModelTester tester(box.model());
    box.setListItems(Names);

    QCOMPARE(box.model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex number = box.model()->index(row, 0);
        // Column 0 holds the row number counted from 0, "   0:" to "   2:", and column 1 the name.
        // The number cells can't be selected.
        QCOMPARE(number.data().toString(), QStringLiteral("   %1:").arg(row));
        QVERIFY(!(number.flags() & Qt::ItemIsSelectable));
        QCOMPARE(box.model()->index(row, 1).data().toString(), Names.at(row));
    }
    QSignalSpy changes(&box, &EditorPartsComboBox::psDataChangeRequired);
    box.setValueFromString(QStringLiteral("Dark"));
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(box.valueString(), QStringLiteral("Dark"));
    QCOMPARE(emittedTexts(changes), QStringList{"Dark"});
    QVERIFY(box.treeView()->isHeaderHidden());
    // Completion has to use the name column, or typed text would be compared with the row numbers.
    QCOMPARE(box.completer()->completionColumn(), 1);

    box.setListItems({});
    QCOMPARE(box.model()->rowCount(), 0);
    QCOMPARE(box.currentIndex(), -1);

    // The editor's value texts fill the numbered list and keep the selection.
    box.setItemTexts({"A", " Dark "});
    box.setCurrentIndex(1);
    // The list grows from two rows to three, so row 2 must get its number. Index 1 changes from "
    // Dark " to "Dark" and stays current.
    box.setItemTexts(Names);
    QCOMPARE(box.model()->index(2, 0).data().toString(), QStringLiteral("   2:"));
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(box.currentText(), QStringLiteral("Dark"));
}

void TestLookupComboBox::obsoleteBoxCompletesInAnyCase()
{
    ObsoleteLookupComboBox box;
    box.setItemTexts(Names);
    QVERIFY(box.isEditable());
    QCOMPARE(box.insertPolicy(), QComboBox::NoInsert);
    QCompleter *completer = box.completer();
    QVERIFY(completer);
    QCOMPARE(completer->completionMode(), QCompleter::PopupCompletion);
    // The lower-case prefix fits both "Bright Piano" and "BRIGHT Pad", hence two completions.
    completer->setCompletionPrefix(QStringLiteral("bright p"));
    QCOMPARE(completer->completionCount(), 2);
}

void TestLookupComboBox::openEditorNeedsCategory()
{
    QAction *open = m_box->openEditorAction();
    QCOMPARE(open->text(), QStringLiteral("Open Editor"));
    QVERIFY(m_box->actions().contains(open));
    QCOMPARE(m_box->category(), int(kez::dman::sysex::PS::None));
    QVERIFY(!open->isEnabled());
    QSignalSpy requests(m_box, &PsLookupComboBox::psFileSpecified);
    // Without a category neither way may send a request: not the action, and not the slot called
    // directly, where the action's disabled state plays no part.
    open->trigger();
    m_box->onTrigger();
    QCOMPARE(requests.count(), 0);

    m_box->setCategory(kez::dman::sysex::PS::Tone);
    QVERIFY(open->isEnabled());
    open->trigger();
    QCOMPARE(requests.count(), 1);
    // A request carries the category as a number, 3 for Tone here, and then the current text.
    QCOMPARE(requests.first().at(0).toInt(), 3);
    QCOMPARE(requests.first().at(1).toString(), QStringLiteral("Dark"));

    m_box->setCategory(kez::dman::sysex::PS::None);
    QVERIFY(!open->isEnabled());
}

void TestLookupComboBox::openEditorInPartMenu()
{
    // Declared before the editor, so it is destroyed after the editor that it is attached to.
    kez::ted::data::PsDataContainer container(kez::dman::sysex::PS::Patch);
    tedtest::PatchTestEditor editor;
    auto *box = editor.addPart<PsLookupComboBox>();
    editor.attachPsDataContainer(&container);
    editor.registerParts(box, uint(tedtest::autoLevelId()), {}, 0);

    QStringList texts;
    for (const QAction *action : box->contextMenu()->actions())
        texts.append(action->text());
    // The box's own entry stays ahead of "Default" in the menu once the part is registered.
    QCOMPARE(texts, (QStringList{"Open Editor", "Default"}));
    QCOMPARE(box->contextMenuPolicy(), Qt::CustomContextMenu);

    box->setItemTexts(Names);
    box->setCurrentIndex(2);
    box->setCategory(kez::dman::sysex::PS::Split);
    // The receiver is named by a SIGNAL string, so the box's request is passed on as the editor's
    // own signal. The test listens on the editor, not on the box.
    QVERIFY(box->connectPsFileSpecified(&editor, SIGNAL(otherEditorRequired(int,QString))));
    QSignalSpy requests(&editor, &EditorWidgetBase::otherEditorRequired);
    box->openEditorAction()->trigger();
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().at(0).toInt(), 12);
    QCOMPARE(requests.first().at(1).toString(), QStringLiteral("BRIGHT Pad"));
    QVERIFY(box->disconnectPsFileSpecified(&editor, SIGNAL(otherEditorRequired(int,QString))));
    box->openEditorAction()->trigger();
    // Still one: after the disconnect a further trigger no longer reaches the editor.
    QCOMPARE(requests.count(), 1);
}

QTEST_MAIN(TestLookupComboBox)
#include "tst_lookupcombobox.moc"
