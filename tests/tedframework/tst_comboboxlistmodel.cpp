/*
 * Runs the same calls on two EditorPartsComboBox objects, one with its ComboBoxListModel and one
 * given a QStandardItemModel, and demands the same signals and contents from both after each call.
 * A table row is a list of Step values built by small helper functions. SignalLog notes what a box
 * and its model emit, and describeBox turns the box's state into strings, so that a failed
 * comparison can be read. The remaining tests cover string sharing after a fill, two boxes filled
 * from one list, and a box whose model was set from outside.
 */
#include "comboboxlistmodel.h"
#include "editorpartscombobox.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTest>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

using namespace kez::ted::gui;

namespace {

// A call on a box. QComboBox adds items to a model other than its own as
// empty rows whose data it sets next, and handles the new rows only then: for
// such a step the box's signals and the model's are compared each on its own.
struct Step
{
    // Needed for the lists of steps to be stored in and fetched from the test table.
    Step() = default;
    // Not explicit, so a helper can return a bare lambda, or a lambda and a flag in braces, as a
    // Step. The condition admits only what can be called with a box.
    template<typename Call, typename = std::enable_if_t<std::is_invocable_v<Call, EditorPartsComboBox &>>>
    Step(Call call, bool emptyRows = false)
        : run(std::move(call))
        , addsEmptyRows(emptyRows)
    {
    }

    std::function<void(EditorPartsComboBox &)> run;
    bool addsEmptyRows = false;
};
using Steps = QList<Step>;

const QStringList Waves = {"Sine", "Saw", "Square", "Triangle", "Noise"};
// Chosen against Waves for the refill cases: "Saw" moves from index 1 to 2, "Triangle" is missing,
// and "Pulse" is new.
const QStringList OtherWaves = {"Pulse", "Sine", "Saw"};
const QStringList PaddedWaves = {" Sine ", "Saw\t", "  ", "Square"};

// The roles the boxes and their lists read.
const QList<int> ReadRoles = {Qt::DisplayRole, Qt::EditRole, Qt::DecorationRole, Qt::ToolTipRole,
                              Qt::UserRole, Qt::UserRole + 1};

QIcon dotIcon()
{
    // One icon for the whole run: describe() prints its cache key, which would differ between two
    // icons drawn alike. It is made on the first call, since a pixmap needs the application to
    // exist.
    static const QIcon icon = [] {
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    }();
    return icon;
}

QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("-");
    if (value.metaType().id() == QMetaType::QIcon)
        return QStringLiteral("icon %1").arg(value.value<QIcon>().cacheKey());
    // The type name tells values apart whose texts agree: the number 7 gives "int 7", the text
    // gives "QString 7".
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), value.toString());
}

// Keeps the roles in the order the signal carried them, so "0,2" and "2,0" count as different.
QString describeRoles(const QList<int> &roles)
{
    QStringList texts;
    for (int role : roles)
        texts.append(QString::number(role));
    return texts.join(QLatin1Char(','));
}

// Every signal of a box and of its model, in the order they came, with the
// box's current item at that moment.
class SignalLog
{
public:
    struct Entry
    {
        // The three parts stay apart so that entryTexts can later filter by sender and leave out
        // the box's state.
        bool fromBox;
        QString signal;
        QString boxState;
    };

    // With `skipDataOfAddedRows`, the data changes of rows just added (as
    // QComboBox sets the data of the empty rows it added) are left out.
    SignalLog(EditorPartsComboBox &box, bool skipDataOfAddedRows)
        : m_box(box)
        , m_skipDataOfAddedRows(skipDataOfAddedRows)
    {
        // The model is looked up once, here, so a box must have its final model before its log is
        // made.
        QAbstractItemModel *model = box.model();
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) { addModel("aboutToInsert", first, last); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             addModel("inserted", first, last);
                             // Set after addModel, because add() clears the range of new rows; the
                             // other way round the range would be lost at once.
                             m_addedFirst = first;
                             m_addedLast = last;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) { addModel("aboutToRemove", first, last); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) { addModel("removed", first, last); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                             // After an insertion at row 5 the range is 5 to 5, and a change of
                             // row 5 is passed over while one of row 4 is logged. With the range
                             // at -1 nothing is skipped, since the bottom row of a real change is
                             // above -1. A skipped change leaves the range as it is, so several
                             // roles can be set in turn.
                             if (m_skipDataOfAddedRows && topLeft.row() >= m_addedFirst
                                 && bottomRight.row() <= m_addedLast)
                                 return;
                             addModel("dataChanged " + describeRoles(roles), topLeft.row(), bottomRight.row());
                         });
        // Both signals get the same text, so one reset shows up as two entries, with -1 for the
        // rows.
        for (auto signal : {&QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset})
            QObject::connect(model, signal, &m_context, [this] { addModel("reset", -1, -1); });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_context,
                         [this] { addModel("layout", -1, -1); });
        QObject::connect(&box, &QComboBox::currentIndexChanged, &m_context,
                         [this](int index) { addBox(QStringLiteral("currentIndexChanged %1").arg(index)); });
        QObject::connect(&box, &QComboBox::currentTextChanged, &m_context,
                         [this](const QString &text) { addBox("currentTextChanged " + text); });
        QObject::connect(&box, &QComboBox::editTextChanged, &m_context,
                         [this](const QString &text) { addBox("editTextChanged " + text); });
        QObject::connect(&box, &EditorPartsComboBox::psDataChangeRequired, &m_context,
                         [this](const QString &text) { addBox("psDataChangeRequired " + text); });
    }

    // The entries since the last call, of the box, of the model or of both.
    QList<Entry> take()
    {
        // Forgets the new rows along with the entries, so that data set by the next step on rows
        // added in this one is logged.
        m_addedFirst = m_addedLast = -1;
        return std::exchange(m_entries, {});
    }

private:
    void addModel(const QString &what, int first, int last)
    {
        add(false, QStringLiteral("%1 %2-%3").arg(what).arg(first).arg(last));
    }

    void addBox(const QString &what) { add(true, what); }

    void add(bool fromBox, const QString &what)
    {
        // A logged signal, from box or model, ends the time in which changes to new rows are
        // skipped.
        m_addedFirst = m_addedLast = -1;
        // The current item is read while the signal is being delivered, so a box that emits before
        // it has updated itself gives a different entry.
        m_entries.append({fromBox, what, QStringLiteral("current %1 '%2'").arg(m_box.currentIndex()).arg(m_box.currentText())});
    }

    EditorPartsComboBox &m_box;
    bool m_skipDataOfAddedRows;
    int m_addedFirst = -1;
    int m_addedLast = -1;
    // Receiver of the connections above. It goes when the log goes and takes them along, so no
    // lambda runs with a dangling log.
    QObject m_context;
    QList<Entry> m_entries;
};

// The entries' texts, with the box's state at each: all of them, or those
// of the box alone, or those of the model alone without the box's state.
enum class From { All, Box, Model };
// For an item added at row 5, All gives "inserted 5-5 (current 1 'Saw')" and Model just "inserted
// 5-5". The state is dropped there because a box that is handed empty rows catches up later than
// one that is handed finished rows.
QStringList entryTexts(const QList<SignalLog::Entry> &entries, From from)
{
    QStringList texts;
    for (const SignalLog::Entry &entry : entries) {
        if (from == From::Model && !entry.fromBox)
            texts.append(entry.signal);
        else if (from == From::All || (from == From::Box && entry.fromBox))
            texts.append(entry.signal + " (" + entry.boxState + ")");
    }
    return texts;
}

// What the box, its line edit and its model hold.
QStringList describeBox(const EditorPartsComboBox &box)
{
    QStringList state{QStringLiteral("count %1 current %2 '%3'").arg(box.count()).arg(box.currentIndex()).arg(
        box.currentText())};
    if (box.lineEdit())
        state.append(QStringLiteral("edit '%1'").arg(box.lineEdit()->text()));
    const QAbstractItemModel *model = box.model();
    state.append(QStringLiteral("rows %1 columns %2 root flags %3")
                     .arg(model->rowCount())
                     .arg(model->columnCount())
                     .arg(int(model->flags(QModelIndex()))));
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        QStringList item{QStringLiteral("item %1 '%2' flags %3").arg(row).arg(box.itemText(row)).arg(
            int(model->flags(index)))};
        // The roles are read one by one here and as a map through itemData below, since a model
        // answers the two by different functions and they could disagree.
        for (int role : ReadRoles)
            item.append(QStringLiteral("role %1: %2").arg(role).arg(describe(model->data(index, role))));
        const QMap<int, QVariant> roles = model->itemData(index);
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            item.append(QStringLiteral("itemData %1: %2").arg(it.key()).arg(describe(it.value())));
        state.append(item.join(QStringLiteral("; ")));
    }
    // Covers a text from both lists, its lower-case form, a null text and one that Waves lacks.
    // Each is searched with the default exact match and with the string match, which compare
    // differently in the model.
    for (const QString &text : {QStringLiteral("Saw"), QStringLiteral("saw"), QString(), QStringLiteral("Pulse")}) {
        state.append(QStringLiteral("findText '%1': %2 %3")
                         .arg(text)
                         .arg(box.findText(text))
                         .arg(box.findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive)));
    }
    // A number, a text and an invalid value; the first two are the user data that the table's
    // steps attach.
    for (const QVariant &value : {QVariant(7), QVariant(QStringLiteral("seven")), QVariant()})
        state.append(QStringLiteral("findData %1: %2").arg(describe(value)).arg(box.findData(value)));
    return state;
}

// Like the helpers below, captures its arguments by value: the step runs long after this call has
// returned.
Step fill(const QStringList &texts)
{
    return [texts](EditorPartsComboBox &box) { box.setItemTexts(texts); };
}

Step select(int index)
{
    return [index](EditorPartsComboBox &box) { box.setCurrentIndex(index); };
}

Step setValue(const QString &text)
{
    return [text](EditorPartsComboBox &box) {
        // A text the box has no item for is thrown back, and the selection stays.
        try {
            box.setValueFromString(text);
        } catch (const QString &thrown) {
            // On failure this leaves just the lambda, so the test loop has to ask whether the test
            // has failed.
            QCOMPARE(thrown, text.trimmed());
        }
    };
}

Step clear()
{
    return [](EditorPartsComboBox &box) { box.clear(); };
}

Step addItem(const QString &text, const QVariant &userData = QVariant())
{
    return {[text, userData](EditorPartsComboBox &box) { box.addItem(text, userData); }, true};
}

Step insertItem(int index, const QString &text)
{
    // Sets icon, text and user data at once, which is several data changes on one new row. An
    // index beyond the end, such as 99, appends the item.
    return {[index, text](EditorPartsComboBox &box) { box.insertItem(index, dotIcon(), text, 7); }, true};
}

Step addItems(const QStringList &texts)
{
    return {[texts](EditorPartsComboBox &box) { box.addItems(texts); }, true};
}

Step removeItem(int index)
{
    return [index](EditorPartsComboBox &box) { box.removeItem(index); };
}

Step setItemText(int index, const QString &text)
{
    return [index, text](EditorPartsComboBox &box) { box.setItemText(index, text); };
}

Step setItemData(int index, const QVariant &value, int role = Qt::UserRole)
{
    return [index, value, role](EditorPartsComboBox &box) { box.setItemData(index, value, role); };
}

Step setItemIcon(int index)
{
    return [index](EditorPartsComboBox &box) { box.setItemIcon(index, dotIcon()); };
}

// Goes straight to the model, as QComboBox has no call that sets several roles together.
Step setModelItemData(int index, const QMap<int, QVariant> &roles)
{
    return [index, roles](EditorPartsComboBox &box) {
        QAbstractItemModel *model = box.model();
        // The model has to report success even when the values are already there; the table sends
        // one map twice to check that.
        QVERIFY(model->setItemData(model->index(index, 0), roles));
    };
}

Step setMaxCount(int count)
{
    return [count](EditorPartsComboBox &box) { box.setMaxCount(count); };
}

Step makeEditable()
{
    return [](EditorPartsComboBox &box) { box.setEditable(true); };
}

// Types into an editable box's line edit, then Return when asked.
Step type(const QString &text, bool enter)
{
    // Return on an unknown text makes QComboBox add it as an item, hence the flag; typing alone
    // adds no row. The box must be editable by then, or it has no line edit.
    return {[text, enter](EditorPartsComboBox &box) {
        // Selected text is replaced by the first key, so the typed text does not join what was
        // there.
        box.lineEdit()->selectAll();
        QTest::keyClicks(box.lineEdit(), text);
        if (enter)
            QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    }, enter};
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestComboBoxListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void behavesAsQComboBoxOwnModel_data();
    void behavesAsQComboBoxOwnModel();
    void fillSharesTheTableList();
    void editingOneBoxLeavesTheOtherAlone();
    void ownModelOfASubclassIsFilledItsWay();
};

void TestComboBoxListModel::behavesAsQComboBoxOwnModel_data()
{
    QTest::addColumn<Steps>("steps");

    QTest::newRow("fill an empty box") << Steps{fill(Waves)};
    QTest::newRow("fill with nothing") << Steps{fill({})};
    QTest::newRow("padded texts") << Steps{fill(PaddedWaves), select(1)};
    // This row and the next two cover the outcomes of a refill: the current text is found at the
    // same index, found at another (1 becomes 2), or missing from the new list.
    QTest::newRow("refill keeps the current text at its index") << Steps{fill(Waves), select(1), fill(Waves)};
    QTest::newRow("refill finds the current text elsewhere") << Steps{fill(Waves), select(1), fill(OtherWaves)};
    QTest::newRow("refill loses the current text") << Steps{fill(Waves), select(3), fill(OtherWaves)};
    QTest::newRow("refill with nothing") << Steps{fill(Waves), select(2), fill({})};
    QTest::newRow("refill after no selection") << Steps{fill(Waves), select(-1), fill(OtherWaves)};
    QTest::newRow("clear") << Steps{fill(Waves), select(2), clear(), clear()};
    QTest::newRow("value from string") << Steps{fill(Waves), setValue("Square"), setValue("1"), setValue(QString())};
    // "Pulse" ends up at 5 and again at 7 with other data, so a search by text must stop at the
    // first while a search for "seven" reaches the last.
    QTest::newRow("add items with user data")
        << Steps{fill(Waves), addItem("Pulse", 7), addItem("Ramp"), select(5), addItem("Pulse", "seven")};
    QTest::newRow("add items to an empty box") << Steps{addItem("Pulse", 7), addItem("Ramp")};
    // The insertion at 0 moves the current item from 2 to 3 without changing its text; the one at
    // 99 lands at index 6.
    QTest::newRow("insert an item with an icon")
        << Steps{fill(Waves), select(2), insertItem(0, "Pulse"), insertItem(99, "Ramp"), fill(OtherWaves)};
    QTest::newRow("add a list") << Steps{fill(Waves), select(4), addItems(OtherWaves), addItems({})};
    // Removing 0 moves the current "Square" from 2 to 1, removing 3 drops "Noise" behind it, and
    // removing 1 takes the current item itself. Index 9 is out of range and must change nothing.
    QTest::newRow("remove items")
        << Steps{fill(Waves), select(2), removeItem(0), removeItem(3), removeItem(1), removeItem(9)};
    QTest::newRow("remove all items one by one")
        << Steps{fill(OtherWaves), removeItem(0), removeItem(0), removeItem(0), fill(Waves)};
    // The second identical text shows whether a change that changes nothing is signalled alike by
    // both models.
    QTest::newRow("set item texts")
        << Steps{fill(Waves), select(1), setItemText(1, "Ramp"), setItemText(1, "Ramp"), setItemText(0, "Saw")};
    // Repeats values, clears them with an invalid one and clears twice. Display and edit role
    // stand for the same text, so item 1 reads "12" in the end and can be picked by it.
    // QStandardItem keeps its flags in the role just below UserRole, so the value for item 4
    // alters what may be done with it.
    QTest::newRow("set item data in each role")
        << Steps{fill(Waves),         select(1),
                 setItemData(0, 7),   setItemData(0, 7),
                 setItemData(0, 8),   setItemData(0, QVariant()),
                 setItemData(0, QVariant()), setItemData(2, "tip", Qt::ToolTipRole),
                 setItemData(1, "Pulse", Qt::DisplayRole), setItemData(1, 12, Qt::EditRole),
                 setItemData(3, QVariant(), Qt::DisplayRole), setItemData(4, int(Qt::ItemIsEnabled), Qt::UserRole - 1),
                 setItemIcon(2), setValue("12"), setValue("Square"), setValue("Triangle"), fill(Waves)};
    // The 7 set on row 3 has to move up to row 2 with its item when row 1 goes.
    QTest::newRow("data kept across removal and refill")
        << Steps{fill(Waves), setItemData(3, 7), removeItem(1), addItems(OtherWaves), fill(Waves)};
    // Mixes text and user data in one call, repeats a map, and removes one role while setting
    // another.
    QTest::newRow("set several roles at once")
        << Steps{fill(Waves),
                 select(0),
                 setModelItemData(0, {{Qt::DisplayRole, "Pulse"}, {Qt::UserRole, 7}}),
                 setModelItemData(0, {{Qt::DisplayRole, "Pulse"}, {Qt::UserRole, 7}}),
                 setModelItemData(1, {{Qt::DisplayRole, "Ramp"}}),
                 setModelItemData(2, {{Qt::UserRole, 7}}),
                 setModelItemData(2, {{Qt::UserRole, QVariant()}, {Qt::ToolTipRole, "tip"}})};
    // The second list exactly fills the limit of 3, so the item added last meets a full box.
    QTest::newRow("at most max count items")
        << Steps{setMaxCount(3), fill(Waves), select(2), fill(OtherWaves), addItem("Ramp")};
    QTest::newRow("editable box: typing picks and adds")
        << Steps{fill(Waves),         makeEditable(), select(1), type("Squ", false),
                 type("Square", true), type("Ramp", true),      fill(OtherWaves)};
    QTest::newRow("editable box: refill keeps the typed text")
        << Steps{makeEditable(), fill(Waves), type("Tri", false), fill(OtherWaves), setItemText(0, "Ramp")};
}

void TestComboBoxListModel::behavesAsQComboBoxOwnModel()
{
    QFETCH(Steps, steps);

    QWidget window;
    auto *box = new EditorPartsComboBox(&window);
    QVERIFY(qobject_cast<ComboBoxListModel *>(box->model()));
    auto *reference = new EditorPartsComboBox(&window);
    // The reference is of the same class, which leaves the model as the one difference. Its model
    // must be in place before the tester and the log attach to it.
    reference->setModel(new QStandardItemModel(0, 1, reference));
    QAbstractItemModelTester tester(box->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester referenceTester(reference->model(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
    // QComboBox hands a QStandardItemModel finished items, but gives this box's model empty rows
    // and then their data. Those extra data changes are skipped here and nothing is skipped in the
    // reference's log.
    SignalLog log(*box, true);
    SignalLog referenceLog(*reference, false);

    for (const Step &step : steps) {
        // Both boxes are compared after each step, so a failure points at the first step that
        // differs and is not hidden by later ones.
        step.run(*reference);
        step.run(*box);
        // A check that fails inside a step ends that step's lambda, not this function.
        if (QTest::currentTestFailed())
            return;
        const QList<SignalLog::Entry> entries = log.take();
        const QList<SignalLog::Entry> referenceEntries = referenceLog.take();
        // Steps that add empty rows may interleave box and model signals differently, so each
        // sender's order is checked by itself. For other steps the joint order has to agree as
        // well.
        for (From from : step.addsEmptyRows ? QList<From>{From::Box, From::Model} : QList<From>{From::All})
            QCOMPARE(entryTexts(entries, from), entryTexts(referenceEntries, from));
        QCOMPARE(describeBox(*box), describeBox(*reference));
    }
}

void TestComboBoxListModel::fillSharesTheTableList()
{
    EditorPartsComboBox box;
    box.setItemTexts(Waves);
    // Created after the fill, so it counts only changes signalled while the model is being read.
    QSignalSpy changes(box.model(), &QAbstractItemModel::dataChanged);
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    const auto *model = qobject_cast<ComboBoxListModel *>(box.model());
    QVERIFY(model);
    // QComboBox's own model is gone with its replacement.
    QVERIFY(box.findChildren<QStandardItemModel *>().isEmpty());
    // The texts are the table's own: the first item's text is the same string data.
    QCOMPARE(model->index(0).data().toString().constData(), Waves.first().constData());
    QCOMPARE(changes.count(), 0);
}

void TestComboBoxListModel::editingOneBoxLeavesTheOtherAlone()
{
    // Shares its data with Waves, and both boxes are filled from it, so an edit that wrote through
    // the sharing would show up in the table or in the second box.
    QStringList table = Waves;
    EditorPartsComboBox first;
    EditorPartsComboBox second;
    first.setItemTexts(table);
    second.setItemTexts(table);

    first.setItemText(0, QStringLiteral("Ramp"));
    // After this the first box holds "Ramp", "Square", "Triangle", "Noise", which is why its row 1
    // is compared with Waves.at(2) below.
    first.removeItem(1);
    first.setItemData(0, 7);

    QCOMPARE(table, Waves);
    QCOMPARE(second.count(), Waves.size());
    for (int i = 0; i < Waves.size(); ++i) {
        QCOMPARE(second.itemText(i), Waves.at(i));
        // User data must stay with the one box too, not just the texts.
        QCOMPARE(second.itemData(i), QVariant());
    }
    QCOMPARE(first.itemText(0), QStringLiteral("Ramp"));
    QCOMPARE(first.itemText(1), Waves.at(2));
}

// A box given another model after construction has to keep it and be filled through it, with the
// texts trimmed.
void TestComboBoxListModel::ownModelOfASubclassIsFilledItsWay()
{
    EditorPartsComboBox box;
    auto *own = new QStandardItemModel(0, 1, &box);
    box.setModel(own);
    box.setItemTexts(PaddedWaves);

    // The text made of blanks alone still gets its row: four texts give four rows, and row 2 is
    // empty after trimming.
    QCOMPARE(own->rowCount(), PaddedWaves.size());
    QCOMPARE(own->item(0)->text(), QStringLiteral("Sine"));
    QCOMPARE(own->item(2)->text(), QString());
}

QTEST_MAIN(TestComboBoxListModel)
#include "tst_comboboxlistmodel.moc"
