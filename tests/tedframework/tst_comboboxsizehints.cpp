/*
 * Drives editor combo boxes and a QComboBox through the same steps and requires equal size hints
 * from both. Each data row names a kind of box, a set-up step and an action. The test builds the
 * box and, for the kinds that need one, a reference beside it under one parent, then compares both
 * hints after construction, set-up, action and a restyle. A second test fills two boxes from one
 * string list and changes each in its own way, so that neither box's hints may follow the other's
 * changes.
 */
#include "editorpartscombobox.h"
#include "editorpartsstyle.h"
#include "laidoutchild.h"
#include "lookupcombobox.h"
#include "pslistcombobox.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <array>
#include <functional>
#include <utility>
#include <memory>

using namespace kez::ted::gui;

namespace {

// Picks both the class under test and what it is compared with: Plain builds an
// EditorPartsComboBox, PsList a PsListComboBox and Lookup a LookupComboBox. A new kind needs a
// case in the test's switch and a decision in makeReference.
enum class BoxKind { Plain, PsList, Lookup };

// What a case does to the box or its parent.
using BoxStep = std::function<void(QComboBox &box, QWidget &parent)>;

// The widest text is neither the first nor the last, so a hint that measures only some of the
// items comes out too narrow.
QStringList longList()
{
    QStringList texts;
    // The tail is i % 23 letters long, wide for odd i and narrow for even i. Item 22 ends in 22
    // times "i" and item 45 (45 % 23 = 22, odd) in 22 times "W", while item 23 has no tail at all.
    for (int i = 0; i < 300; ++i)
        texts.append(QStringLiteral("Wave %1 %2").arg(i).arg(QString(i % 23, QLatin1Char(i % 2 ? 'W' : 'i'))));
    return texts;
}

QIcon redIcon()
{
    QPixmap pixmap(20, 12);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Larger and bold, so both the width and the height of a text change against the application's
// font.
QFont otherFont()
{
    QFont font = QApplication::font();
    font.setPointSize(font.pointSize() + 5);
    font.setBold(true);
    return font;
}

// An editor box's items through its own setter, a plain QComboBox's anew.
void setTexts(QComboBox &box, const QStringList &texts)
{
    // The cast tells the box under test from its reference, since steps get both as a plain
    // QComboBox. A PsListComboBox or LookupComboBox is assigned to an EditorPartsComboBox pointer
    // in the test and so takes this way as well.
    if (auto *editorBox = qobject_cast<EditorPartsComboBox *>(&box)) {
        editorBox->setItemTexts(texts);
        return;
    }
    // addItems() appends, so without clearing a second fill would double the list.
    box.clear();
    box.addItems(texts);
}

void fillLongList(QComboBox &box, QWidget &)
{
    setTexts(box, longList());
}

void noStep(QComboBox &, QWidget &)
{
}

// QComboBox keeps its own hints only while its drop-down list exists, and a
// plain or lookup box puts its list off: such a box is compared with a
// QComboBox made QComboBox's own way, which takes every step too. A numbered
// list box makes its list at once and is compared with its own QComboBox.
QComboBox *makeReference(BoxKind kind, QWidget *parent)
{
    // Null tells the caller to compare the box with its own base class instead of a second widget.
    if (kind == BoxKind::PsList)
        return nullptr;
    auto *box = new QComboBox(parent);
    box->setStyle(editorPartsStyle());
    box->view();
    if (kind == BoxKind::Lookup) {
        // setEditable() must come first: it creates the line edit, and with it the default
        // completer that the last call takes away. Without a line edit setCompleter() has no
        // effect.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
    }
    return box;
}

} // namespace

// QTest keeps column values by meta-type, so both types must be declared before addColumn() and
// QFETCH use them. The macro specializes a Qt template and must stand outside any namespace.
Q_DECLARE_METATYPE(BoxKind)
Q_DECLARE_METATYPE(BoxStep)

// The boxes' own hints must equal QComboBox's, when both are asked at the
// same moments: before and after each action, and after a restyle.
class TestComboBoxSizeHints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest finds the rows by the _data suffix: the name must stay that of the test slot plus the
    // suffix.
    void hintsEqualQComboBoxHints_data();
    void hintsEqualQComboBoxHints();
    void boxesSharingOneListKeepTheirOwnHints();
};

void TestComboBoxSizeHints::hintsEqualQComboBoxHints_data()
{
    QTest::addColumn<BoxKind>("kind");
    QTest::addColumn<BoxStep>("setUp");
    QTest::addColumn<BoxStep>("action");

    const BoxStep insert = [](QComboBox &box, QWidget &) {
        // In an empty box index 3 lies past the end, and QComboBox then appends: the row "empty,
        // items inserted" gets its item at index 0.
        box.insertItem(3, QStringLiteral("A much longer text than any other item of the list"));
    };
    const BoxStep removeLongest = [](QComboBox &box, QWidget &) {
        // Goes backwards because removing an item shifts those after it. From the long list this
        // takes out items 45, 91, 137, 183, 229 and 275, so the hint has to be able to shrink too.
        for (int i = box.count() - 1; i >= 0; --i) {
            if (box.itemText(i).endsWith(QString(22, QLatin1Char('W'))))
                box.removeItem(i);
        }
    };
    const BoxStep changeText = [](QComboBox &box, QWidget &) {
        box.setItemText(0, QStringLiteral("Changed to a rather long text, longer than all"));
    };
    const BoxStep setFont = [](QComboBox &box, QWidget &) { box.setFont(otherFont()); };
    const BoxStep show = [](QComboBox &, QWidget &parent) {
        parent.window()->show();
        // A failed QVERIFY returns from this lambda only. The loop over the steps notices it
        // through QTest::currentTestFailed().
        QVERIFY(QTest::qWaitForWindowExposed(parent.window()));
    };
    const BoxStep boxSheet = [](QComboBox &box, QWidget &) {
        box.setStyleSheet(QStringLiteral("QComboBox { padding: 3px 9px; font-size: 15px; border: 2px solid gray; }"));
    };
    const BoxStep parentSheet = [](QComboBox &, QWidget &parent) {
        parent.setStyleSheet(QStringLiteral("QWidget { font: 13px; } QComboBox { min-height: 30px; padding-left: 5px; }"));
    };
    // Every seventh item gets an icon, from 0 to 294, so items with and without one are measured
    // together.
    const BoxStep icons = [](QComboBox &box, QWidget &) {
        setTexts(box, longList());
        for (int i = 0; i < box.count(); i += 7)
            box.setItemIcon(i, redIcon());
    };
    const BoxStep editable = [](QComboBox &box, QWidget &) {
        box.setEditable(true);
        setTexts(box, longList());
    };
    const BoxStep adjustToContents = [](QComboBox &box, QWidget &) {
        box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    };
    const BoxStep minimumLengthWithIcon = [](QComboBox &box, QWidget &) {
        box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box.setMinimumContentsLength(12);
    };
    const BoxStep minimumLength = [](QComboBox &box, QWidget &) { box.setMinimumContentsLength(40); };
    const BoxStep iconSize = [](QComboBox &box, QWidget &) { box.setIconSize(QSize(40, 30)); };
    const BoxStep placeholder = [](QComboBox &box, QWidget &) {
        box.setPlaceholderText(QStringLiteral("Choose one of the waves of the long list, please"));
    };

    // The rows wrap plain functions in BoxStep because QTest requires the exact type of the
    // column. A bare function pointer would not match it.
    QTest::newRow("empty") << BoxKind::Plain << BoxStep(noStep) << BoxStep(noStep);
    QTest::newRow("empty, items inserted") << BoxKind::Plain << BoxStep(noStep) << insert;
    QTest::newRow("long list") << BoxKind::Plain << BoxStep(fillLongList) << BoxStep(noStep);
    QTest::newRow("long list, inserted") << BoxKind::Plain << BoxStep(fillLongList) << insert;
    QTest::newRow("long list, removed") << BoxKind::Plain << BoxStep(fillLongList) << removeLongest;
    QTest::newRow("long list, changed") << BoxKind::Plain << BoxStep(fillLongList) << changeText;
    QTest::newRow("long list, font changed") << BoxKind::Plain << BoxStep(fillLongList) << setFont;
    QTest::newRow("long list, shown") << BoxKind::Plain << BoxStep(fillLongList) << show;
    QTest::newRow("shown, then inserted") << BoxKind::Plain << show << insert;
    // From here the look is set first and the list filled afterwards; the rows above fill first.
    // Both orders matter, as a hint may be worked out before or after the look changes.
    QTest::newRow("other font") << BoxKind::Plain << setFont << BoxStep(fillLongList);
    QTest::newRow("style sheet on the box") << BoxKind::Plain << boxSheet << BoxStep(fillLongList);
    QTest::newRow("style sheet on the parent") << BoxKind::Plain << parentSheet << BoxStep(fillLongList);
    QTest::newRow("long list, then parent style sheet") << BoxKind::Plain << BoxStep(fillLongList) << parentSheet;
    QTest::newRow("icons") << BoxKind::Plain << icons << iconSize;
    QTest::newRow("icons, minimum length with icon") << BoxKind::Plain << icons << minimumLengthWithIcon;
    QTest::newRow("editable") << BoxKind::Plain << editable << insert;
    QTest::newRow("adjust to contents") << BoxKind::Plain << adjustToContents << insert;
    QTest::newRow("minimum contents length") << BoxKind::Plain << BoxStep(fillLongList) << minimumLength;
    QTest::newRow("minimum contents length, then adjust to contents") << BoxKind::Plain << minimumLength
                                                                      << adjustToContents;
    QTest::newRow("placeholder") << BoxKind::Plain << placeholder << BoxStep(noStep);
    QTest::newRow("numbered list") << BoxKind::PsList << BoxStep(fillLongList) << removeLongest;
    QTest::newRow("numbered list, font changed") << BoxKind::PsList << BoxStep(fillLongList) << setFont;
    QTest::newRow("lookup") << BoxKind::Lookup << BoxStep(fillLongList) << insert;
    QTest::newRow("lookup, style sheet on the parent") << BoxKind::Lookup << parentSheet << BoxStep(fillLongList);
}

void TestComboBoxSizeHints::hintsEqualQComboBoxHints()
{
    QFETCH(BoxKind, kind);
    QFETCH(BoxStep, setUp);
    QFETCH(BoxStep, action);

    // Declared first, so it is destroyed last: the boxes are its descendants and the model tester
    // below must go before the box's model does.
    QWidget window;
    QWidget *parent = addLaidOutChild(window);
    QLayout *layout = parent->layout();
    EditorPartsComboBox *box = nullptr;
    switch (kind) {
    case BoxKind::Plain:
        box = new EditorPartsComboBox(parent);
        break;
    case BoxKind::PsList:
        box = new PsListComboBox(parent);
        break;
    case BoxKind::Lookup:
        box = new LookupComboBox(parent);
        break;
    }
    layout->addWidget(box);
    QComboBox *reference = makeReference(kind, parent);
    if (reference)
        layout->addWidget(reference);
    // Watches the model through all steps and reports a change that breaks the rules of item
    // models, such as an insertion without its signals.
    QAbstractItemModelTester tester(box->model());

    const auto compareHints = [box, reference](const char *when) {
        const auto text = [when](const char *hint, QSize own, QSize qt) {
            return QByteArray(hint) + " after " + when + ": " + QByteArray::number(own.width()) + "x"
                + QByteArray::number(own.height()) + ", QComboBox " + QByteArray::number(qt.width()) + "x"
                + QByteArray::number(qt.height());
        };
        const QSize own = box->sizeHint();
        // Without a reference the qualified call passes over the override and asks QComboBox's
        // code on the same object.
        const QSize qt = reference ? reference->sizeHint() : box->QComboBox::sizeHint();
        QVERIFY2(own == qt, text("size hint", own, qt).constData());
        const QSize ownMinimum = box->minimumSizeHint();
        const QSize qtMinimum = reference ? reference->minimumSizeHint() : box->QComboBox::minimumSizeHint();
        QVERIFY2(ownMinimum == qtMinimum, text("minimum size hint", ownMinimum, qtMinimum).constData());
    };
    // The box under test comes first, then the reference. A step that acts on the parent therefore
    // runs twice for the same parent, so steps must bear repeating.
    const auto forEachBox = [box, reference](const std::function<void(QComboBox &)> &step) {
        step(*box);
        if (reference)
            step(*reference);
    };
    QEvent styleChange(QEvent::StyleChange);
    // The first step does nothing, so that the hints are asked once before any change. A hint
    // remembered from an earlier step and not renewed then differs from the reference after the
    // next one.
    const std::array<std::pair<const char *, std::function<void()>>, 4> steps{{
        {"construction", [] {}},
        {"set-up", [&] { forEachBox([&](QComboBox &each) { setUp(each, *parent); }); }},
        {"action", [&] { forEachBox([&](QComboBox &each) { action(each, *parent); }); }},
        {"restyle", [&] { forEachBox([&](QComboBox &each) { QApplication::sendEvent(&each, &styleChange); }); }},
    }};
    for (const auto &[when, step] : steps) {
        step();
        compareHints(when);
        // The checks inside the lambdas cannot end the test, so it stops here. Otherwise one
        // mismatch would be reported again after the later steps.
        if (QTest::currentTestFailed())
            return;
    }
}

// Boxes filled from one table list share it until one of them edits an item:
// each box's hints stay those of a QComboBox holding the same items.
void TestComboBoxSizeHints::boxesSharingOneListKeepTheirOwnHints()
{
    QWidget window;
    QWidget *parent = addLaidOutChild(window);
    const QStringList table = longList();
    std::array<EditorPartsComboBox *, 2> boxes{};
    std::array<QComboBox *, 2> references{};
    // Each box has its own reference, filled with the same texts, as the pairs are changed
    // differently below.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = new EditorPartsComboBox(parent);
        boxes[i]->setItemTexts(table);
        references[i] = makeReference(BoxKind::Plain, parent);
        references[i]->addItems(table);
        parent->layout()->addWidget(boxes[i]);
        parent->layout()->addWidget(references[i]);
    }
    // A restyle makes every box measure its items again.
    const auto compareAfterRestyle = [&boxes, &references] {
        QEvent styleChange(QEvent::StyleChange);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            QApplication::sendEvent(boxes[i], &styleChange);
            QApplication::sendEvent(references[i], &styleChange);
            QCOMPARE(boxes[i]->sizeHint(), references[i]->sizeHint());
            QCOMPARE(boxes[i]->minimumSizeHint(), references[i]->minimumSizeHint());
        }
    };
    compareAfterRestyle();

    const QString longest = QStringLiteral("An edited entry, longer than every wave of the table");
    // Only the first pair gets the longer text, and only the second the other font. If the boxes
    // shared measurements beyond the edit, the second would grow with a text it does not hold.
    boxes[0]->setItemText(1, longest);
    references[0]->setItemText(1, longest);
    boxes[1]->setFont(otherFont());
    references[1]->setFont(otherFont());
    compareAfterRestyle();
    // The edit must not reach the caller's list either: item 1 is still "Wave 1 W", as in a
    // freshly made list.
    QCOMPARE(table.at(1), longList().at(1));
}

// Supplies main() with a QApplication, which widgets need. The class is declared in a source file,
// so its moc output has to be included below it.
QTEST_MAIN(TestComboBoxSizeHints)
#include "tst_comboboxsizehints.moc"
