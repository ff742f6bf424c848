/*
 * Checks that the editor's combo boxes put off making their drop-down list until it is asked for,
 * and that box and list then match a QComboBox whose list existed from the start. A table crosses
 * three kinds of box with seven changes to the box or its parent, and two tests share it. One
 * asserts that filling and changing a box makes no list; the other runs the change on an editor
 * box and on a reference, then opens both lists in turn and compares them. A last test covers the
 * scroll bar and size grip in which PsLookupComboBox departs from the reference.
 */
#include "editorpartscombobox.h"
#include "editorpartsstyle.h"
#include "laidoutchild.h"
#include "lookupcombobox.h"
#include "pslookupcombobox.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QSizeGrip>
#include <QTest>
#include <QWidgetItem>

#include <functional>

using namespace kez::ted::gui;

namespace {

// Picks the class in makeEditorBox, whether the reference is editable in makeQComboBox, and
// whether the scroll bar and image are compared.
enum class ListBoxKind { Plain, Lookup, PsLookup };

// What a case does to the boxes' surroundings (or to each box).
using SurroundingStep = std::function<void(QComboBox &box, QWidget &parent, QWidget &styledParent)>;

// Forty rows are more than a drop-down shows at once by default, so scrolling comes into play.
// Widths vary: item 6 ends in six W's, item 7 in none, so the list's width cannot be taken from
// just any row.
QStringList listTexts()
{
    QStringList texts;
    for (int i = 0; i < 40; ++i)
        texts.append(QStringLiteral("Wave %1 %2").arg(i).arg(QString(i % 7, QLatin1Char('W'))));
    return texts;
}

EditorPartsComboBox *makeEditorBox(ListBoxKind kind, QWidget *parent)
{
    switch (kind) {
    case ListBoxKind::Plain:
        return new EditorPartsComboBox(parent);
    case ListBoxKind::Lookup:
        return new LookupComboBox(parent);
    case ListBoxKind::PsLookup:
        return new PsLookupComboBox(parent);
    }
    return nullptr;
}

// A box made QComboBox's own way, as the editor boxes were made before their
// lists were put off: its list exists from the start.
QComboBox *makeQComboBox(ListBoxKind kind, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setStyle(editorPartsStyle());
    // Asking for the view makes QComboBox build its list now, ahead of the items and the row's
    // step.
    box->view();
    if (kind != ListBoxKind::Plain) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // Making the box editable gives it a line edit with a completer, so the completer can be
        // taken away only after that call.
        box->setCompleter(nullptr);
    }
    return box;
}

QFont italicFont()
{
    QFont font = QApplication::font();
    font.setPointSize(font.pointSize() + 3);
    font.setItalic(true);
    return font;
}

// A window with the parent the boxes start in and a parent with a style
// sheet of its own, where a case may move them.
struct Surroundings
{
    // A case that moves a box here changes which style sheet reaches it, and so the font its list
    // should get.
    Surroundings() { styledParent->setStyleSheet(QStringLiteral("QWidget { font: 11px; }")); }

    // Must stay the first member: members are initialised in the order they are declared, and both
    // parents are added to this window.
    QWidget window;
    QWidget *parent = addLaidOutChild(window);
    QWidget *styledParent = addLaidOutChild(window);
};

// Looks for lists among the box's children rather than through view(), which would make the list
// whose absence is being tested.
QList<QAbstractItemView *> itemViewsOf(const QComboBox &box)
{
    return box.findChildren<QAbstractItemView *>();
}

QByteArray describeMismatch(const char *what, const QVariant &own, const QVariant &reference)
{
    QString text;
    // The temporary QDebug writes out its text when it is destroyed at the end of this statement,
    // so the string is complete on the next line. Going through QVariant lets one function print
    // fonts, palettes and sizes.
    QDebug(&text) << what << own << "against" << reference;
    return text.toUtf8();
}

// What an opened drop-down list shows and is made of.
struct OpenedList
{
    // Size of the frame around the list, not of the list itself.
    QSize size;
    QFont font;
    QPalette palette;
    int frameStyle = 0;
    int direction = 0;
    QFont viewFont;
    bool mouseTracking = false;
    // The delegate's class name, as two boxes have two delegate objects and their addresses would
    // differ.
    QByteArray delegate;
    int scrollBarPolicy = 0;
    QImage image;
};

// Opens the box's list, notes it and closes it again: one list at a time, as
// an open list takes the focus from another.
OpenedList openedList(QComboBox &box)
{
    OpenedList opened;
    box.showPopup();
    QAbstractItemView *list = box.view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return opened;
    // QComboBox puts its list into a popup frame of its own, reached here as the list's parent;
    // font, palette and direction are read from that frame, the view's font from the list.
    const auto *frame = qobject_cast<const QFrame *>(list->parentWidget());
    opened.size = frame->size();
    opened.font = frame->font();
    opened.palette = frame->palette();
    opened.frameStyle = frame->frameStyle();
    opened.direction = frame->layoutDirection();
    opened.viewFont = list->font();
    opened.mouseTracking = list->hasMouseTracking();
    opened.delegate = list->itemDelegate()->metaObject()->className();
    opened.scrollBarPolicy = list->verticalScrollBarPolicy();
    // Renders the list widget itself, so it has to happen before the popup is hidden.
    opened.image = list->grab().toImage();
    box.hidePopup();
    return opened;
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and that has
// to be the test. Both values appear twice in it, so pass expressions without side effects.
#define COMPARE_LIST_PROPERTY(what, own, reference)                                                                     \
    QVERIFY2((own) == (reference), describeMismatch(what, QVariant::fromValue(own), QVariant::fromValue(reference)).constData())

} // namespace

Q_DECLARE_METATYPE(ListBoxKind)
Q_DECLARE_METATYPE(SurroundingStep)

// An editor box makes its drop-down list only when it is needed; until then,
// and once the list is there, box and list must be as QComboBox makes them.
class TestComboBoxDropDownList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listIsMadeOnFirstUse_data();
    void listIsMadeOnFirstUse();
    void boxAndListMatchQComboBox_data();
    void boxAndListMatchQComboBox();
    void nameListIsResizable();

private:
    // Kept out of the slots, as QTest would run a private slot of this name as a test.
    void addSteps();
};

// Makes 3 kinds times 7 steps, 21 rows, with names such as "lookup, moved". Both data functions
// call it, so a new step is tested for making no list and for matching QComboBox.
void TestComboBoxDropDownList::addSteps()
{
    QTest::addColumn<ListBoxKind>("kind");
    QTest::addColumn<SurroundingStep>("step");

    const SurroundingStep none = [](QComboBox &, QWidget &, QWidget &) {};
    const SurroundingStep parentSheet = [](QComboBox &, QWidget &parent, QWidget &) {
        parent.setStyleSheet(QStringLiteral("QWidget { font: bold 13px; } QGroupBox { border: 2px solid red; }"));
    };
    // Adding the box to the other parent's layout also reparents it. A list made after the move
    // has to take up the new surroundings, not those the box was made in.
    const SurroundingStep moveToStyledParent = [](QComboBox &box, QWidget &, QWidget &styledParent) {
        styledParent.layout()->addWidget(&box);
    };
    const SurroundingStep boxFont = [](QComboBox &box, QWidget &, QWidget &) { box.setFont(italicFont()); };
    const SurroundingStep parentPalette = [](QComboBox &, QWidget &parent, QWidget &) {
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Base, QColor(250, 240, 200));
        palette.setColor(QPalette::Text, QColor(20, 60, 120));
        parent.setPalette(palette);
    };
    const SurroundingStep rightToLeft = [](QComboBox &, QWidget &parent, QWidget &) {
        parent.setLayoutDirection(Qt::RightToLeft);
    };
    // Delivers the event a box gets when its style changes. sendEvent handles it before returning,
    // so the event can live on the stack.
    const SurroundingStep restyle = [](QComboBox &box, QWidget &, QWidget &) {
        QEvent change(QEvent::StyleChange);
        QApplication::sendEvent(&box, &change);
    };

    const struct
    {
        const char *name;
        SurroundingStep step;
    } steps[] = {{"as made", none},           {"parent style sheet", parentSheet},
                 {"moved", moveToStyledParent}, {"font", boxFont},
                 {"palette", parentPalette},   {"right to left", rightToLeft},
                 {"restyled", restyle}};
    const struct
    {
        const char *name;
        ListBoxKind kind;
    } kinds[] = {{"plain", ListBoxKind::Plain}, {"lookup", ListBoxKind::Lookup}, {"names", ListBoxKind::PsLookup}};
    for (const auto &kind : kinds) {
        for (const auto &step : steps)
            QTest::addRow("%s, %s", kind.name, step.name) << kind.kind << step.step;
    }
}

void TestComboBoxDropDownList::listIsMadeOnFirstUse_data()
{
    addSteps();
}

void TestComboBoxDropDownList::listIsMadeOnFirstUse()
{
    QFETCH(ListBoxKind, kind);
    QFETCH(SurroundingStep, step);

    Surroundings around;
    EditorPartsComboBox *box = makeEditorBox(kind, around.parent);
    around.parent->layout()->addWidget(box);
    box->setItemTexts(listTexts());
    step(*box, *around.parent, *around.styledParent);
    // Neither the filling nor the step may have made a list by now.
    QVERIFY(itemViewsOf(*box).isEmpty());

    QAbstractItemView *list = box->dropDownList();
    // Both ways to ask for the list must give the same object; the lines below also rule out a
    // second list beside it and a new one on a repeated call.
    QCOMPARE(list, box->view());
    QCOMPARE(itemViewsOf(*box), QList<QAbstractItemView *>{list});
    QCOMPARE(list->model(), box->model());
    QCOMPARE(box->dropDownList(), list);
}

void TestComboBoxDropDownList::boxAndListMatchQComboBox_data()
{
    addSteps();
}

void TestComboBoxDropDownList::boxAndListMatchQComboBox()
{
    QFETCH(ListBoxKind, kind);
    QFETCH(SurroundingStep, step);

    Surroundings around;
    EditorPartsComboBox *box = makeEditorBox(kind, around.parent);
    QComboBox *reference = makeQComboBox(kind, around.parent);
    for (QComboBox *each : {static_cast<QComboBox *>(box), reference}) {
        around.parent->layout()->addWidget(each);
        each->addItems(listTexts());
    }
    QAbstractItemModelTester tester(box->model());
    // A step that changes the parent runs twice on it, which is harmless because it sets the same
    // values again.
    step(*box, *around.parent, *around.styledParent);
    step(*reference, *around.parent, *around.styledParent);
    around.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&around.window));

    COMPARE_LIST_PROPERTY("size hint", box->sizeHint(), reference->sizeHint());
    // Layouts ask a QWidgetItem, which also weighs in size policy and limits, so this hint can
    // differ where the widget's own does not.
    COMPARE_LIST_PROPERTY("layout size hint", QWidgetItem(box).sizeHint(), QWidgetItem(reference).sizeHint());
    COMPARE_LIST_PROPERTY("focus policy", int(box->focusPolicy()), int(reference->focusPolicy()));
    // Has to pass before the next block: it ensures that the reference has a line edit whenever
    // the box has one.
    QCOMPARE(box->isEditable(), reference->isEditable());
    if (QLineEdit *edit = box->lineEdit()) {
        QLineEdit *referenceEdit = reference->lineEdit();
        QCOMPARE(box->completer(), nullptr);
        COMPARE_LIST_PROPERTY("line edit geometry", edit->geometry(), referenceEdit->geometry());
        COMPARE_LIST_PROPERTY("line edit palette", edit->palette(), referenceEdit->palette());
        COMPARE_LIST_PROPERTY("line edit font", edit->font(), referenceEdit->font());
        COMPARE_LIST_PROPERTY("line edit direction", int(edit->layoutDirection()), int(referenceEdit->layoutDirection()));
    }

    const OpenedList own = openedList(*box);
    const OpenedList qt = openedList(*reference);
    COMPARE_LIST_PROPERTY("list size", own.size, qt.size);
    COMPARE_LIST_PROPERTY("list font", own.font, qt.font);
    COMPARE_LIST_PROPERTY("list palette", own.palette, qt.palette);
    COMPARE_LIST_PROPERTY("list frame", own.frameStyle, qt.frameStyle);
    COMPARE_LIST_PROPERTY("list direction", own.direction, qt.direction);
    COMPARE_LIST_PROPERTY("view font", own.viewFont, qt.viewFont);
    COMPARE_LIST_PROPERTY("mouse tracking", own.mouseTracking, qt.mouseTracking);
    COMPARE_LIST_PROPERTY("delegate", own.delegate, qt.delegate);
    // The list of the names box keeps its scroll bar on, as nameListIsResizable checks. The
    // reference does not, so neither the policy nor the picture could match for that kind.
    if (kind != ListBoxKind::PsLookup) {
        COMPARE_LIST_PROPERTY("scroll bar", own.scrollBarPolicy, qt.scrollBarPolicy);
        QCOMPARE(own.image, qt.image);
    }
}

// The names box's list has a scroll bar at all times and a size grip.
void TestComboBoxDropDownList::nameListIsResizable()
{
    // The first box gets its list from dropDownList() without being shown, the second by opening
    // its popup; both ways must set up the scroll bar and the grip.
    QWidget window;
    auto *box = new PsLookupComboBox(&window);
    QAbstractItemView *list = box->dropDownList();
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The grip sits in the corner beside the scroll bar, a place that is there at all times only
    // because the bar is.
    QVERIFY(qobject_cast<QSizeGrip *>(list->cornerWidget()));

    auto *opened = new PsLookupComboBox(&window);
    opened->setItemTexts(listTexts());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    opened->showPopup();
    QTRY_VERIFY(opened->view()->isVisible());
    QCOMPARE(opened->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(qobject_cast<QSizeGrip *>(opened->view()->cornerWidget()));
    opened->hidePopup();
}

QTEST_MAIN(TestComboBoxDropDownList)
#include "tst_comboboxdropdownlist.moc"
