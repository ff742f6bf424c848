/*
 * Checks a combo box that lists the data categories of a keyboard model and announces the current
 * one by signal. Each case gets a fresh combo and fills it with reload(), either from the current
 * model's category table or from a list picked by key name. It then compares the rows, the current
 * index and the announcements caught by a spy. The current model is global state, so it is set
 * before each combo is made.
 */
#include "datacategorycombobox.h"
#include "dataresources.h"
#include "keyboardinfo.h"

#include <QAbstractItemModelTester>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::gui;
using data::DataCategory;
using data::DataCategoryList;

namespace {

// initTestCase() checks once that this is not null, so the cases use it without a test of their
// own.
const data::KeyboardInfo *model()
{
    return data::KeyboardInfo::firstSupportedInfo();
}

// Keeps the order of the model's table, which is also the row order expected of the combo.
DataCategoryList modelCategories()
{
    DataCategoryList categories;
    for (const data::CategoryAreaRange &row : model()->categoryTable())
        categories.append(row.category);
    return categories;
}

// The model's categories named by their key names, in the order given.
DataCategoryList byKeyNames(const QStringList &keys)
{
    DataCategoryList categories;
    // The outer loop runs over the keys, so the result follows their order and not the table's. A
    // key the model does not have is left out silently and shortens the list.
    for (const QString &key : keys) {
        for (const DataCategory *category : modelCategories()) {
            if (category->keyName() == key)
                categories.append(category);
        }
    }
    return categories;
}

// Brings an icon to one size and one pixel format, so that two icons can be compared pixel by
// pixel.
QImage image(const QIcon &icon)
{
    return icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The signal's first argument, unpacked from the spy's variant. `i` has to be below spy.count().
const DataCategory *announced(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(0).value<data::const_DataCategory *>();
}

} // namespace

class TestDataCategoryComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listsTheModelsCategories_data();
    void listsTheModelsCategories();
    void refillKeepsTheRow_data();
    void refillKeepsTheRow();
    void reannouncingTheCurrentCategory();
    void announcementsOutsideTheListAreIgnored();
    void withoutAModelNothingIsReloaded();

private:
    std::unique_ptr<DataCategoryComboBox> m_combo;
    // Fails the running case when a change to the combo's rows breaks the rules for item models.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// A failure here keeps the cases from running, as they all need the resources and a supported
// model.
void TestDataCategoryComboBox::initTestCase()
{
    data::initDataResources();
    QVERIFY(model());
}

void TestDataCategoryComboBox::init()
{
    // Set again for each case, because withoutAModelNothingIsReloaded() leaves it null.
    data::setCurrentKeyboardInfo(model());
    m_combo = std::make_unique<DataCategoryComboBox>();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_combo->model());
}

void TestDataCategoryComboBox::cleanup()
{
    // The tester watches the combo's model, so it goes before the combo.
    m_tester.reset();
    m_combo.reset();
}

void TestDataCategoryComboBox::listsTheModelsCategories_data()
{
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<bool>("allListed");

    QTest::newRow("all-data category masked") << QStringList{"ALL"} << false;
    // Neither "all" nor "ALL " equals the key name "ALL", so nothing is masked and the full list
    // is expected.
    QTest::newRow("mask compared exactly") << QStringList{"all", "ALL "} << true;
    QTest::newRow("no mask") << QStringList{} << true;
}

void TestDataCategoryComboBox::listsTheModelsCategories()
{
    QFETCH(QStringList, mask);
    QFETCH(bool, allListed);

    // The form sets the mask through the property system.
    QVERIFY(m_combo->setProperty("categoryMask", mask));
    QCOMPARE(m_combo->categoryMask(), mask);
    QSignalSpy spy(m_combo.get(), &DataCategoryComboBox::currentCategoryChanged);
    m_combo->reload();

    DataCategoryList expected = modelCategories();
    // The masked category has to be the last of the table, because removeLast() below is what
    // takes it out of the expected list.
    QCOMPARE(expected.last()->keyName(), QStringLiteral("ALL"));
    if (!allListed)
        expected.removeLast();
    QCOMPARE(m_combo->count(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        const DataCategory *category = expected.at(row);
        QCOMPARE(m_combo->itemText(row), category->displayName());
        QCOMPARE(m_combo->itemData(row, Qt::UserRole).value<data::const_DataCategory *>(), category);
        QCOMPARE(m_combo->categoryAt(row), category);
        const QIcon icon = m_combo->itemIcon(row);
        // Asking for 64 pixels must still give 16: the icon holds nothing larger.
        QCOMPARE(icon.actualSize(QSize(64, 64)), QSize(16, 16));
        QCOMPARE(image(icon), image(category->icon16()));
    }
    QCOMPARE(m_combo->currentIndex(), 0);
    // The fill inserts several rows and selects the first, yet it sends a single announcement.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(announced(spy, 0), expected.first());
    QCOMPARE(m_combo->lastCategory(), expected.first());
}

// A refill keeps the row number and not the category: row 3 goes from DRAWBAR to ARPEGGIO when the
// list changes. A row past the end of the new list falls back to 0, and a list without visible
// entries gives -1.
void TestDataCategoryComboBox::refillKeepsTheRow_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("category");

    const QStringList full{"PATCH", "SYNTH", "LAYERTONE", "DRAWBAR", "MELODY", "DRUM", "ALL"};
    QTest::newRow("same list, fourth row") << full << 3 << full << 3 << "DRAWBAR";
    QTest::newRow("other category lands on the row")
        << full << 3 << QStringList{"DSP", "PHRASE", "STEPSEQ", "ARPEGGIO", "ALL"} << 3 << "ARPEGGIO";
    QTest::newRow("row past the new list") << full << 5 << QStringList{"DSP", "PHRASE", "ALL"} << 0 << "DSP";
    // The masked entry before the row does not move the selection.
    const QStringList maskedFirst{"PATCH", "ALL", "SYNTH", "MELODY", "DRUM"};
    // ALL stands at position 1 of the list but gets no row, so row 1 is SYNTH.
    QTest::newRow("masked entry at the row's list position") << maskedFirst << 1 << maskedFirst << 1 << "SYNTH";
    QTest::newRow("masked entry before the row") << maskedFirst << 2 << maskedFirst << 2 << "MELODY";
    // Two rows are left after masking, so row 4 falls back to row 0. That is DSP, as the masked
    // ALL before it takes no row.
    QTest::newRow("masked entry first, row past the list")
        << full << 4 << QStringList{"ALL", "DSP", "PHRASE"} << 0 << "DSP";
    QTest::newRow("empty list") << full << 2 << QStringList{} << -1 << "";
    QTest::newRow("only masked entries") << full << 2 << QStringList{"ALL"} << -1 << "";
}

void TestDataCategoryComboBox::refillKeepsTheRow()
{
    QFETCH(QStringList, before);
    QFETCH(int, current);
    QFETCH(QStringList, after);
    QFETCH(int, row);
    QFETCH(QString, category);

    m_combo->setCategoryMask({"ALL"});
    m_combo->reload(byKeyNames(before));
    m_combo->setCurrentIndex(current);
    QCOMPARE(m_combo->currentIndex(), current);

    // Made after the first fill and the move, so it counts only what the refill sends.
    QSignalSpy spy(m_combo.get(), &DataCategoryComboBox::currentCategoryChanged);
    m_combo->reload(byKeyNames(after));

    QCOMPARE(m_combo->currentIndex(), row);
    // Without rows there is nothing to announce, and the case ends before it would ask for the
    // category of row -1.
    if (row < 0) {
        QCOMPARE(m_combo->count(), 0);
        QCOMPARE(spy.count(), 0);
        return;
    }
    QCOMPARE(m_combo->categoryAt(row)->keyName(), category);
    // One announcement, even when neither the row nor the category changed.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(announced(spy, 0)->keyName(), category);
    QCOMPARE(m_combo->lastCategory()->keyName(), category);
}

void TestDataCategoryComboBox::reannouncingTheCurrentCategory()
{
    QSignalSpy spy(m_combo.get(), &DataCategoryComboBox::currentCategoryChanged);
    // An empty combo announces nothing.
    m_combo->emitCurrentCategoryChangedSignal();
    QCOMPARE(spy.count(), 0);

    // Filled and moved without an announcement: row 0 is announced first.
    const DataCategoryList categories = byKeyNames({"PATCH", "SYNTH", "DSP"});
    {
        // The blocker ends with this scope, so the calls after it reach the spy again.
        const QSignalBlocker quiet(m_combo.get());
        for (const DataCategory *category : categories)
            m_combo->addItem(category->icon16(), category->displayName(), QVariant::fromValue(category));
        m_combo->setCurrentIndex(2);
    }
    // Null shows that nothing has been announced yet, the state in which the next call picks row 0
    // although row 2 is current.
    QCOMPARE(m_combo->lastCategory(), nullptr);
    m_combo->emitCurrentCategoryChangedSignal();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(announced(spy, 0), categories.at(0));

    // Once something was announced, the current row is.
    m_combo->emitCurrentCategoryChangedSignal();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(announced(spy, 1), categories.at(2));

    // While the list is refilled nothing passes, not even a request from outside.
    QObject::connect(m_combo->model(), &QAbstractItemModel::rowsInserted, m_combo.get(), [this] {
        m_combo->emitCurrentCategoryChangedSignal();
        m_combo->emitCurrentCategoryChangedSignal(0);
    });
    // The refill keeps row 2, so the one announcement expected is that of DSP, although the lambda
    // asks for two more on each insert it is told of.
    spy.clear();
    m_combo->reload(categories);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(announced(spy, 0), categories.at(2));
}

// Valid rows run from 0 to count - 1. With two rows, -1 and 2 send nothing, and row 2 becomes
// valid once a third item is added.
void TestDataCategoryComboBox::announcementsOutsideTheListAreIgnored()
{
    m_combo->reload(byKeyNames({"PATCH", "SYNTH"}));
    QSignalSpy spy(m_combo.get(), &DataCategoryComboBox::currentCategoryChanged);
    m_combo->emitCurrentCategoryChangedSignal(-1);
    m_combo->emitCurrentCategoryChangedSignal(2);
    QCOMPARE(spy.count(), 0);

    // A row without a category announces null.
    m_combo->addItem(QStringLiteral("no category"));
    m_combo->emitCurrentCategoryChangedSignal(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(announced(spy, 0), nullptr);
}

// Without a current model reload() has no table to read and leaves the list alone: the two old
// rows stay and nothing is announced.
void TestDataCategoryComboBox::withoutAModelNothingIsReloaded()
{
    m_combo->reload(byKeyNames({"PATCH", "SYNTH"}));
    data::setCurrentKeyboardInfo(nullptr);
    QSignalSpy spy(m_combo.get(), &DataCategoryComboBox::currentCategoryChanged);
    m_combo->reload();
    QCOMPARE(m_combo->count(), 2);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestDataCategoryComboBox)
#include "tst_datacategorycombobox.moc"
