/*
 * Checks a name field and a value-menu button, alone and bound to an editor page. Bound, an edit
 * runs from the widget into the container's element texts, out as parameter messages that the rig
 * records, and into the undo buffer; the tests compare these stages after typing, undo, redo and
 * reloading. The menu button is tested with a menu built beforehand and with one made from table
 * rows on demand, and both must behave alike. The rig runs for the whole test case, while init()
 * resets it and creates a fresh page for each test, with nothing heard yet.
 */
#include "actionwithtext.h"
#include "editormenutable.h"
#include "editorpartslineedit.h"
#include "editorpartsmenu.h"
#include "editorpartsmenubutton.h"
#include "patchtesteditor.h"
#include "editortesthost.h"
#include "menuentrystates.h"
#include "undobuffer.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorMenuTable;
using kez::ted::gui::EditorPartsLineEdit;
using kez::ted::gui::EditorPartsMenu;
using kez::ted::gui::EditorPartsMenuButton;
namespace PS = kez::dman::sysex::PS;

// Named, not anonymous: the test class below holds members of these types.
namespace nameandmenupartstest {

// The name parameter has this many elements, one character code in each; the helpers below pad and
// loop to this length.
constexpr int MenuPartsNameLength = 16;

int nameId() { return patchId("PATCH_ETC_NAME"); }
int masterVolumeId() { return patchId("PATCH_SG_MASTER_VOLUME"); }
// Each character has a path of its own that ends in its element number, so the fourth one is
// "|PATCH_ETC_NAME|3".
QString namePath(int element) { return QStringLiteral("|PATCH_ETC_NAME|%1").arg(element); }
const QString MasterVolumePath = QStringLiteral("|PATCH_SG_MASTER_VOLUME|0");

QString padded(const QString &name)
{
    // "ABC" gets thirteen blanks. Longer text isn't cut, so callers shorten it to the field length
    // themselves.
    return name.leftJustified(MenuPartsNameLength, QLatin1Char(' '));
}

// The codes of a name padded to the field, as the elements should hold them.
QStringList codesOf(const QString &name)
{
    QStringList codes;
    // "ABC" gives "65", "66", "67" and then thirteen times "32", in the decimal text form the
    // container stores.
    for (QChar c : padded(name))
        codes.append(QString::number(c.unicode()));
    return codes;
}

QList<QByteArray> nameMessages(const QString &name)
{
    QList<QByteArray> messages;
    const QString full = padded(name);
    // Writing a name sends all 16 elements in order, the padding blanks included, even where an
    // element keeps its old code. The padding also keeps at() within range for short names.
    for (int element = 0; element < MenuPartsNameLength; ++element)
        messages.append(parameterMessage(PS::Patch, nameId(), {}, element, full.at(element).unicode()));
    return messages;
}

// The entries of a menu tree in order, submenus after their own entry.
QList<QAction *> allEntries(const QMenu *menu)
{
    QList<QAction *> entries;
    // Depth first, so buildMenu()'s tree comes out as A, B, leaf, a-leaf, root leaf, twin, no
    // value, Full.
    for (QAction *action : menu->actions()) {
        entries.append(action);
        if (action->menu())
            entries += allEntries(action->menu());
    }
    return entries;
}

QStringList checkedTexts(const QMenu *menu)
{
    QStringList texts;
    // Submenu entries count too. A chosen leaf therefore appears after the menus leading to it,
    // and the last text is the leaf itself.
    for (const QAction *action : allEntries(menu)) {
        if (action->isChecked())
            texts.append(action->text());
    }
    return texts;
}

QAction *addValue(QMenu *menu, const QString &text, const char *value)
{
    QAction *action = menu->addAction(text);
    // A null value leaves the property unset, which is how an entry without a value is marked;
    // such an entry is chosen by an empty string.
    if (value)
        action->setProperty(EditorPartsMenu::ValueProperty, QString::fromLatin1(value));
    return action;
}

// root: A > B > leaf (30), A > a-leaf (50), root leaf (20), twin (50), no value, Full (127).
QMenu *buildMenu(QWidget *owner)
{
    auto *root = new QMenu(owner);
    QMenu *a = root->addMenu(QStringLiteral("A"));
    QMenu *b = a->addMenu(QStringLiteral("B"));
    addValue(b, QStringLiteral("leaf"), "30");
    // "a-leaf" and "twin" share the value 50 on purpose, so that a lookup has to decide between
    // two entries.
    addValue(a, QStringLiteral("a-leaf"), "50");
    addValue(root, QStringLiteral("root leaf"), "20");
    addValue(root, QStringLiteral("twin"), "50");
    addValue(root, QStringLiteral("no value"), nullptr);
    addValue(root, QStringLiteral("Full"), "127");
    return root;
}

// The rows of buildMenu()'s tree, for a menu made when it first pops up.
std::shared_ptr<const EditorMenuTable> buildTable()
{
    auto table = std::make_shared<EditorMenuTable>();
    // Rows are numbered in the order they are added, and addMenu() returns the number used as the
    // parent of later rows. A is row 0, B row 1, leaf 2, a-leaf 3 and root leaf 4, which
    // tableMenuMadeOnFirstPopup() relies on.
    const int a = table->addMenu(EditorMenuTable::Top, QStringLiteral("A"));
    const int b = table->addMenu(a, QStringLiteral("B"));
    table->addEntry(b, QStringLiteral("leaf"), QStringLiteral("30"));
    table->addEntry(a, QStringLiteral("a-leaf"), QStringLiteral("50"));
    table->addEntry(EditorMenuTable::Top, QStringLiteral("root leaf"), QStringLiteral("20"));
    table->addEntry(EditorMenuTable::Top, QStringLiteral("twin"), QStringLiteral("50"));
    // A null string stands for "no value", matching the unset property in buildMenu().
    table->addEntry(EditorMenuTable::Top, QStringLiteral("no value"), QString());
    table->addEntry(EditorMenuTable::Top, QStringLiteral("Full"), QStringLiteral("127"));
    return table;
}

// The page of the framework's tests with a name field and a value-menu button.
class NamedPage : public PatchTestPage
{
    Q_OBJECT
public:
    explicit NamedPage(QWidget *parent = nullptr)
        : PatchTestPage(parent)
        , name(addPart<EditorPartsLineEdit>())
        , menuButton(addPart<EditorPartsMenuButton>())
    {
    }
    void setupParts() override
    {
        // The base page's setup runs first; the two parts added here are registered after it.
        PatchTestPage::setupParts();
        registerParts(name, uint(nameId()), {}, 0);
        // The button is bound before it has any menu; boundMenuStoresSendsAndUndoes() gives it one
        // later and reloads the values.
        registerParts(menuButton, uint(masterVolumeId()), {}, 0);
    }

    EditorPartsLineEdit *name;
    EditorPartsMenuButton *menuButton;
};

} // namespace nameandmenupartstest

using namespace nameandmenupartstest;

// The fixture base supplies page and container, which most tests use directly. The rig is shared
// by all tests, so a test has to read or discard the messages it causes before it checks the next
// step.
class TestNameAndMenuParts : public QObject, public PageFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void typedNameIsOneStep();
    void lengthAndTrimming_data();
    void lengthAndTrimming();
    void unprintableCharactersBecomeUnderscores_data();
    void unprintableCharactersBecomeUnderscores();
    void unusableRecordsWriteNothing();
    void closingWithPendingEditWritesNothing();
    void menuChoosesByValue_data();
    void menuChoosesByValue();
    void tableMenuChoosesByValue_data();
    void tableMenuChoosesByValue();
    void tableMenuMadeOnFirstPopup();
    void boundMenuStoresSendsAndUndoes();

private:
    void storeName(const QString &name);
    QStringList storedCodes() const;
    void focusName();
    void focusAway();

    InstrumentRig m_rig;
    // Points to the same page as the fixture, but with the type that has the extra parts. It and
    // m_name are valid only while that page exists.
    NamedPage *m_page = nullptr;
    EditorPartsLineEdit *m_name = nullptr;
};

void TestNameAndMenuParts::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestNameAndMenuParts::cleanupTestCase()
{
    m_rig.stop();
}

void TestNameAndMenuParts::init()
{
    // Comes before the page is created, so the page starts against a rig in its initial state.
    QVERIFY(m_rig.reset());
    m_page = createPage<NamedPage>();
    m_name = m_page->name;
    startPage();
    m_page->show();
    m_page->activateWindow();
    // The focus and key events of the tests need an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_page));
    // Opening the page must send nothing, or the message checks in the tests would start with
    // leftovers.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestNameAndMenuParts::cleanup()
{
    destroyPage();
}

// Stored without sending, then shown.
void TestNameAndMenuParts::storeName(const QString &name)
{
    // Works on a copy of all values and replaces just the elements the name covers. Elements past
    // its end keep their code, which is 32, a blank, on a fresh page.
    PsDataContainer::ValueMap values = container->values();
    for (int element = 0; element < name.size(); ++element)
        values.insert(namePath(element), QString::number(name.at(element).unicode()));
    container->setValues(values);
    // Setting the container's values doesn't refresh the widgets by itself here; the parts are
    // reloaded to show them.
    page->loadAllPartValues();
}

QStringList TestNameAndMenuParts::storedCodes() const
{
    QStringList codes;
    for (int element = 0; element < MenuPartsNameLength; ++element)
        codes.append(container->valueText(namePath(element)));
    return codes;
}

void TestNameAndMenuParts::focusName()
{
    // Entering the field can change the text shown: trailing blanks and NULs are gone after a
    // visit, though nothing is written.
    m_name->setFocus();
    QTRY_VERIFY(m_name->hasFocus());
}

void TestNameAndMenuParts::focusAway()
{
    // Any other part that takes the focus would do; leaving the field is what commits a pending
    // edit.
    page->autoLevel->setFocus();
    QTRY_VERIFY(!m_name->hasFocus());
}

void TestNameAndMenuParts::typedNameIsOneStep()
{
    storeName(QStringLiteral("Old Name"));
    QCOMPARE(m_name->text(), padded(QStringLiteral("Old Name")));
    QCOMPARE(m_name->fieldLength(), MenuPartsNameLength);
    QVERIFY(m_name->contextMenu()->actions().isEmpty());
    focusName();
    m_name->selectAll();

    QTest::keyClicks(m_name, QStringLiteral("ABC"));
    QCOMPARE(m_name->styleSheet(), EditorPartsLineEdit::editingStyleSheet);
    // While typing, the container keeps the old name and the editing style marks the text as
    // pending. Return writes it and brings the normal style back.
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("Old Name")));
    QTest::keyClick(m_name, Qt::Key_Return);

    QCOMPARE(m_name->styleSheet(), EditorPartsLineEdit::normalStyleSheet);
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("ABC")));
    QCOMPARE(m_rig.heardParameters(), nameMessages(QStringLiteral("ABC")));
    // The write covers elements 0 to 15, yet the part's index property must read 0 afterwards.
    QCOMPARE(m_name->property(EditorPartsMixin::PsIndexProperty), QVariant(0));
    // A fresh buffer counts 1, so the whole name adds one step and not sixteen.
    QCOMPARE(page->undoBuffer()->count(), 2);

    page->undoCurrentData();
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("Old Name")));
    // One undo restores the entire name and sends all 16 elements again, so the instrument follows
    // the container.
    QCOMPARE(m_rig.heardParameters(), nameMessages(QStringLiteral("Old Name")));
    QCOMPARE(m_name->text(), padded(QStringLiteral("Old Name")));
    page->redoCurrentData();
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("ABC")));
    QCOMPARE(m_rig.heardParameters(), nameMessages(QStringLiteral("ABC")));
    QCOMPARE(m_name->text(), padded(QStringLiteral("ABC")));

    // Return with nothing typed writes nothing.
    QTest::keyClick(m_name, Qt::Key_Return);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(page->undoBuffer()->count(), 2);

    m_name->setTextAndApply(QStringLiteral("XYZ"));
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("XYZ")));
    QCOMPARE(m_rig.heardParameters(), nameMessages(QStringLiteral("XYZ")));
    // Applying text from code writes at once, without focus or Return, and again as a single step.
    QCOMPARE(page->undoBuffer()->count(), 3);
    QCOMPARE(m_name->property(EditorPartsMixin::PsIndexProperty), QVariant(0));
    page->undoCurrentData();
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("ABC")));
    // Drops the messages of the undo above, so the next check sees only those for "DEF".
    m_rig.heard();

    // Leaving the field writes a pending edit too.
    focusName();
    m_name->selectAll();
    QTest::keyClicks(m_name, QStringLiteral("DEF"));
    focusAway();
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("DEF")));
    QCOMPARE(m_rig.heardParameters(), nameMessages(QStringLiteral("DEF")));
    // The count was 3 with "XYZ", which was then undone. "DEF" takes the place of that undone
    // step, so the count is 3 again and not 4.
    QCOMPARE(page->undoBuffer()->count(), 3);
    // Blocks taken while writing must all have been released.
    QCOMPARE(container->writeBlock(), 0);
}

void TestNameAndMenuParts::lengthAndTrimming_data()
{
    QTest::addColumn<bool>("fileNameMode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("written"); // null: nothing written
    // The text shown once the field has had the focus and lost it again.
    QTest::addColumn<QString>("afterFocus");

    // Eighteen letters, A to R, two more than the field holds; the cut text ends at P.
    const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    const QString cut = typed.left(MenuPartsNameLength);
    // Six characters with the codes 65, 66, 32, 0, 32, 0. Blanks and NULs alternate, so trimming
    // just one of the two kinds would stop too early.
    const QString trailing = QStringLiteral("AB ") + QChar(0) + QLatin1Char(' ') + QChar(0);
    QTest::newRow("too long") << false << QString() << typed << padded({}) << cut << cut;
    // In file-name mode the text is already trimmed on loading, so the 16 stored blanks show as an
    // empty field. In normal mode they show as 16 blanks.
    QTest::newRow("too long, file-name mode") << true << QString() << typed << QStringLiteral("") << cut << cut;
    QTest::newRow("trailing blanks and NULs") << false << trailing << QString() << padded(trailing) << QString()
                                              << QStringLiteral("AB");
    QTest::newRow("trailing, file-name mode") << true << trailing << QString() << QStringLiteral("AB")
                                              << QString() << QStringLiteral("AB");
}

void TestNameAndMenuParts::lengthAndTrimming()
{
    QFETCH(bool, fileNameMode);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, loaded);
    QFETCH(QString, written);
    QFETCH(QString, afterFocus);
    m_name->fileNameMode = fileNameMode;

    storeName(stored);
    QCOMPARE(m_name->text(), loaded);
    // Kept so that rows that write nothing are compared with the raw codes. The NULs must still be
    // stored even though the field now shows "AB".
    const QStringList before = storedCodes();
    focusName();
    if (!typed.isEmpty()) {
        QTest::keyClicks(m_name, typed);
        QTest::keyClick(m_name, Qt::Key_Return);
        // Return writes only the first 16 characters but leaves all 18 in the field; they are cut
        // when the focus leaves. The loaded blanks must not remain in front of the typed text.
        QCOMPARE(m_name->text(), typed);
    }
    focusAway();

    QCOMPARE(m_name->text(), afterFocus);
    // A null string means no write is expected, which an empty one couldn't say: that would stand
    // for a written name of 16 blanks.
    QCOMPARE(storedCodes(), written.isNull() ? before : codesOf(written));
    QCOMPARE(m_rig.heardParameters(), written.isNull() ? QList<QByteArray>() : nameMessages(written));
}

void TestNameAndMenuParts::unprintableCharactersBecomeUnderscores_data()
{
    QTest::addColumn<bool>("fileNameMode");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("shown");

    // One character inside Latin-1 but outside ASCII, one beyond 8 bits and one control character.
    // Each must turn into exactly one underscore.
    const QList<QPair<const char *, QString>> names{
        {"e acute", QStringLiteral("A\u00e9B ")}, {"euro", QStringLiteral("A\u20acB ")}, {"tab", QStringLiteral("A\tB ")}};
    for (const auto &[row, text] : names) {
        // The trailing blank stays visible in normal mode and is dropped in file-name mode.
        QTest::addRow("%s", row) << false << text << QStringLiteral("A_B ");
        QTest::addRow("%s, file-name mode", row) << true << text << QStringLiteral("A_B");
    }
}

void TestNameAndMenuParts::unprintableCharactersBecomeUnderscores()
{
    QFETCH(bool, fileNameMode);
    QFETCH(QString, inserted);
    QFETCH(QString, shown);
    m_name->fileNameMode = fileNameMode;
    focusName();

    m_name->insert(inserted); // as pasted
    QTest::keyClick(m_name, Qt::Key_Return);

    // The trailing blank makes no difference here, since padding fills the same element with 32
    // anyway: the codes are 65, 95, 66 and thirteen times 32 in both modes.
    QCOMPARE(storedCodes(), codesOf(QStringLiteral("A_B")));
    QCOMPARE(m_rig.heardParameters(), nameMessages(QStringLiteral("A_B")));
    QCOMPARE(m_name->text(), shown);
}

void TestNameAndMenuParts::unusableRecordsWriteNothing()
{
    EditorPartsLineEdit field;
    field.setParameterAttribute(nullptr);
    // A null record counts as a single element, whereas a default-constructed one counts as none.
    QCOMPARE(field.fieldLength(), 1);
    PsParameterAttrib empty;
    field.setParameterAttribute(&empty);
    QCOMPARE(field.fieldLength(), 0);
    // Unbound: an empty name and no write.
    QCOMPARE(field.psDataValue(container.get()), QStringLiteral(""));

    m_name->setParameterAttribute(&empty);
    // Callers get an empty name, not a null one, when the field has no elements.
    QVERIFY(!m_name->psDataValue(container.get()).isNull());
    QVERIFY(m_name->psDataValue(container.get()).isEmpty());
    // Both ways of writing, through the widget and straight into the container, must do nothing
    // for a field of length 0: no message and no undo step.
    m_name->setTextAndApply(QStringLiteral("ABC"));
    m_name->setPsDataValue(container.get(), QStringLiteral("ABC"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(page->undoBuffer()->count(), 1);

    // An element text that is no number reads as 0; codes keep their low 8 bits.
    m_name->setParameterAttribute(&PsGetParameterAttrib(PS::Patch, nameId()));
    container->setValues({{namePath(0), "x"}, {namePath(1), "321"}, {namePath(2), "233"}});
    const QString name = m_name->psDataValue(container.get());
    // "x" reads as 0, "321" as 321 - 256 = 65, which is A, and "233" stays 233, so codes above 127
    // are not cut down to 7 bits.
    QCOMPARE(name.left(3), QString(QChar(0)) + QChar(65) + QChar(233));
    QCOMPARE(name.size(), MenuPartsNameLength);
}

void TestNameAndMenuParts::closingWithPendingEditWritesNothing()
{
    focusName();
    // No Return follows, so the edit is still pending when the page is destroyed.
    QTest::keyClicks(m_name, QStringLiteral("Gone"));
    QCOMPARE(m_name->styleSheet(), EditorPartsLineEdit::editingStyleSheet);

    // m_page and m_name dangle from here on; the checks below use only the container and the rig,
    // which outlive the page.
    page.reset(); // the focus leaves the field while the editor goes away

    // Sixteen blanks, the state before typing. Losing the focus normally writes a pending edit,
    // but not while the editor is being destroyed.
    QCOMPARE(storedCodes(), codesOf({}));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestNameAndMenuParts::menuChoosesByValue_data()
{
    // A value chosen beforehand, or null for none, so that rows can check that an earlier choice
    // is cleared.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("checked");
    // Null when no entry is chosen, empty when the chosen entry has no value; the tests compare
    // isNull() as well to tell these apart.
    QTest::addColumn<QString>("valueString");
    QTest::addColumn<QString>("buttonText");

    // Choosing a leaf also checks the menus above it, and the button shows the whole path.
    QTest::newRow("deep leaf") << QString() << "30" << QStringList{"A", "B", "leaf"} << "30" << "A > B > leaf";
    // A, B and leaf must all lose their check marks when an entry outside that branch is chosen.
    QTest::newRow("root leaf after deep leaf") << "30" << "20" << QStringList{"root leaf"} << "20" << "root leaf";
    // Both a-leaf and twin have the value 50, and the later one in menu order wins.
    QTest::newRow("later of two") << QString() << "50" << QStringList{"twin"} << "50" << "twin";
    QTest::newRow("without value") << QString() << "" << QStringList{"no value"} << "" << "no value";
    // An unknown value clears the old choice instead of keeping it, and the button shows an error
    // text.
    QTest::newRow("unknown after deep leaf") << "30" << "99" << QStringList() << QString() << "/ERROR";
}

void TestNameAndMenuParts::menuChoosesByValue()
{
    QFETCH(QString, first);
    QFETCH(QString, value);
    QFETCH(QStringList, checked);
    QFETCH(QString, valueString);
    QFETCH(QString, buttonText);
    EditorPartsMenuButton button;
    QMenu *menu = buildMenu(&button);
    button.setPartsMenu(menu);
    QCOMPARE(button.menu(), menu);
    QCOMPARE(button.popupMode(), QToolButton::InstantPopup);
    QVERIFY(!button.partsMenu()->isVisibleTo(&button));
    QVERIFY(button.valueString().isNull());
    if (!first.isNull())
        button.setValueFromString(first);
    // The spies are created after the first choice, so they count the second one alone.
    QSignalSpy current(&button, &EditorPartsMenuButton::currentActionChanged);
    QSignalSpy change(&button, &EditorPartsMenuButton::psDataChangeRequired);

    button.setValueFromString(value);

    QCOMPARE(checkedTexts(menu), checked);
    QCOMPARE(button.valueString(), valueString);
    QCOMPARE(button.valueString().isNull(), valueString.isNull());
    QCOMPARE(button.text(), buttonText);
    QCOMPARE(current.count(), 1);
    // The signal comes once even for an unknown value, then with a null action. Otherwise it
    // carries the leaf, the last of the checked texts, and not one of the menus above it.
    QCOMPARE(current.first().first().value<QAction *>(),
             checked.isEmpty() ? nullptr : actionWithText(allEntries(menu), checked.last()));
    // Setting a value from code is no user choice, so no data change is requested.
    QCOMPARE(change.count(), 0);
}

void TestNameAndMenuParts::tableMenuChoosesByValue_data()
{
    // Shares the rows above, so that both kinds of menu are held to the same results.
    menuChoosesByValue_data();
}

// The same choices from rows before the menu is made: the path, the value and
// the signal without an action; the menu made afterwards lists and checks its
// entries as a menu built beforehand does.
void TestNameAndMenuParts::tableMenuChoosesByValue()
{
    QFETCH(QString, first);
    QFETCH(QString, value);
    QFETCH(QStringList, checked);
    QFETCH(QString, valueString);
    QFETCH(QString, buttonText);
    EditorPartsMenuButton built;
    QMenu *builtMenu = buildMenu(&built);
    built.setPartsMenu(builtMenu);
    EditorPartsMenuButton late;
    late.setPartsMenu(buildTable());
    QMenu *menu = late.menu();
    // The button already has a menu of its own, still without entries; they are made later in this
    // same object.
    QVERIFY(menu && menu->actions().isEmpty());
    QCOMPARE(menu->parent(), &late);
    QCOMPARE(late.popupMode(), QToolButton::InstantPopup);
    QVERIFY(late.valueString().isNull());
    QSignalSpy current(&late, &EditorPartsMenuButton::currentActionChanged);
    QSignalSpy change(&late, &EditorPartsMenuButton::psDataChangeRequired);
    // Both buttons go through the same choices, so their menus can be compared entry by entry
    // afterwards.
    for (EditorPartsMenuButton *button : {&built, &late}) {
        if (!first.isNull())
            button->setValueFromString(first);
        button->setValueFromString(value);
    }

    QCOMPARE(late.valueString(), valueString);
    QCOMPARE(late.valueString().isNull(), valueString.isNull());
    QCOMPARE(late.text(), buttonText);
    // This spy exists before the first choice, so a row with one is counted twice.
    QCOMPARE(current.count(), first.isNull() ? 1 : 2);
    // No entry exists yet, so the signal carries a null action even for a known value.
    QCOMPARE(current.last().first().value<QAction *>(), nullptr);
    QVERIFY(menu->actions().isEmpty());

    // Asking for the value menu makes the entries; merely choosing values or reading the text does
    // not.
    QCOMPARE(late.valueMenu(), menu);
    QCOMPARE(checkedTexts(menu), checked);
    // The choice made earlier on the rows has to be carried over to the new entries, check marks
    // included.
    QCOMPARE(tedtest::menuEntryStates(menu), tedtest::menuEntryStates(builtMenu));
    QCOMPARE(menu->menuAction()->isChecked(), builtMenu->menuAction()->isChecked());
    QCOMPARE(late.valueString(), valueString);
    QCOMPARE(late.text(), buttonText);

    // Made, the entries are the ones chosen and reported.
    late.setValueFromString(value);
    // Choosing the same value again now reports a real action, since the entries exist.
    QCOMPARE(current.last().first().value<QAction *>(),
             checked.isEmpty() ? nullptr : actionWithText(allEntries(menu), checked.last()));
    QCOMPARE(change.count(), 0);
}

// The rows' menu is made when it is about to show, with a hidden row hidden,
// and a choice from it asks for its value like a built menu's.
void TestNameAndMenuParts::tableMenuMadeOnFirstPopup()
{
    EditorPartsMenuButton button;
    button.setPartsMenu(buildTable());
    // Chosen before the menu exists, so the check marks seen after the pop-up come from the stored
    // choice.
    button.setValueFromString(QStringLiteral("30"));
    button.partsMenu()->setRowVisible(0, false);
    // Row 4 is "root leaf", hidden and shown again; the last setting counts when the entries are
    // made.
    button.partsMenu()->setRowVisible(4, false);
    button.partsMenu()->setRowVisible(4, true);
    QMenu *menu = button.menu();
    QVERIFY(menu->actions().isEmpty());

    menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QCOMPARE(checkedTexts(menu), (QStringList{"A", "B", "leaf"}));
    const QList<QAction *> top = menu->actions();
    // Row numbers run through the whole tree, but this list holds only the top level: A, root
    // leaf, twin, no value and Full. Row 4 is therefore at position 1 here.
    QCOMPARE(top.size(), 5);
    QVERIFY(!top.at(0)->isVisible());
    QVERIFY(top.at(1)->isVisible());
    // Showing it again adds nothing.
    menu->hide();
    menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Compares the action pointers, so a menu cleared and rebuilt with the same texts would fail
    // too.
    QCOMPARE(menu->actions(), top);
    menu->hide();

    QSignalSpy change(&button, &EditorPartsMenuButton::psDataChangeRequired);
    // Triggering an entry counts as a user's choice and, unlike setValueFromString(), requests a
    // data change with the entry's value.
    actionWithText(top, QStringLiteral("root leaf"))->trigger();
    QCOMPARE(change.count(), 1);
    QCOMPARE(change.first().first().toString(), QStringLiteral("20"));
    QCOMPARE(button.text(), QStringLiteral("root leaf"));
    QCOMPARE(checkedTexts(menu), QStringList{"root leaf"});
    QCOMPARE(button.valueString(), QStringLiteral("20"));
    QCOMPARE(button.partsMenu()->currentValue(), QStringLiteral("20"));
    QCOMPARE(button.partsMenu()->currentAction(), actionWithText(top, QStringLiteral("root leaf")));
}

void TestNameAndMenuParts::boundMenuStoresSendsAndUndoes()
{
    EditorPartsMenuButton *button = m_page->menuButton;
    QMenu *menu = buildMenu(page.get());
    button->setPartsMenu(menu);
    page->loadAllPartValues();
    // The master volume of a fresh page is 127, so loading selects "Full" from the menu that was
    // just attached.
    QCOMPARE(button->text(), QStringLiteral("Full"));

    QStringList textsSeen;
    // The slot runs during the emission, so it records the text the button shows at that moment:
    // the new path must already be in place when the value is written.
    connect(button, &EditorPartsMenuButton::psDataChangeRequired, this, [&] { textsSeen << button->text(); });
    QSignalSpy change(button, &EditorPartsMenuButton::psDataChangeRequired);
    actionWithText(allEntries(menu), QStringLiteral("leaf"))->trigger();

    QCOMPARE(change.count(), 1);
    QCOMPARE(change.first().first().toString(), QStringLiteral("30"));
    QCOMPARE(textsSeen, QStringList{"A > B > leaf"});
    QCOMPARE(checkedTexts(menu), (QStringList{"A", "B", "leaf"}));
    QCOMPARE(container->valueText(MasterVolumePath), QStringLiteral("30"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, masterVolumeId(), {}, 0, 30)});
    QCOMPARE(page->undoBuffer()->count(), 2);

    page->undoCurrentData();
    QCOMPARE(container->valueText(MasterVolumePath), QStringLiteral("127"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, masterVolumeId(), {}, 0, 127)});
    // Undo goes back through the widget as well, so the check marks and the text follow the
    // restored 127.
    QCOMPARE(checkedTexts(menu), QStringList{"Full"});
    QCOMPARE(button->text(), QStringLiteral("Full"));

    // Loading changed values moves the choice in the menu but must not write back: no message, no
    // further change request and no new undo step.
    container->setValues({{MasterVolumePath, "30"}});
    page->loadAllPartValues();
    QCOMPARE(checkedTexts(menu), (QStringList{"A", "B", "leaf"}));
    QCOMPARE(button->valueString(), QStringLiteral("30"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(change.count(), 1);
    QCOMPARE(page->undoBuffer()->count(), 2);
}

// Both the page and the test class declare Q_OBJECT in this source file, so the generated moc code
// is included after them.
QTEST_MAIN(TestNameAndMenuParts)
#include "tst_nameandmenuparts.moc"
