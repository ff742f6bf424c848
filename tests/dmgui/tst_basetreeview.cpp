/*
 * Tests BaseTreeView by sending synthetic drag, drop, mouse and wheel events to the viewport of a
 * shown window and checking the selection, the signals and the event's accepted flag afterwards.
 * The Probe subclasses note in a ProbeRecord what the view handed them and stand in for the
 * blocking drag. A test that needs a view calls build() first, which sets m_view and fills the
 * model; cleanup() takes all of it down again. Drag moves and drops go through enter() beforehand.
 */
#include "basetreeview.h"
#include "boxwatcher.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "remotetreeview.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <set>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

// What a probe view saw of drops and drags.
struct ProbeRecord
{
    int drops = 0;
    // Stays -2 when no drop arrived, which keeps "not called" apart from "called with no row".
    int dropRow = -2; // -1: invalid target
    int internalDrops = 0;
    int internalDropRow = -2;
    int dragRuns = 0;
    bool sourceSetDuringDrag = false;
    // Signal counts taken inside execDrag(); -1 means that execDrag() has not run.
    int startedDuringDrag = -1;
    int endedDuringDrag = -1;
    bool payloadCarried = false;
};

// A view of three columns with settable refused rows that records its drops
// and replaces the blocking drag by a note.
template <class Base>
class Probe : public Base
{
public:
    // Base is a template parameter, so its inherited functions are found only through this->. The
    // spies attach here, before a test can send the first event.
    explicit Probe(QWidget *parent) : Base(parent)
    {
        this->setSelectionMode(QAbstractItemView::ExtendedSelection);
        started = std::make_unique<QSignalSpy>(this, &BaseTreeView::dragStarted);
        ended = std::make_unique<QSignalSpy>(this, &BaseTreeView::dragEnded);
    }

    using Base::sizeText;

    ProbeRecord record;
    std::set<int> refusedRows;
    // Has an effect only where Base is BaseTreeView; see acceptsUrlDrops().
    bool urlDrops = false;
    bool nullPayload = false;
    // The spies belong to the view they watch; as members of the derived class they are destroyed
    // before its QObject part.
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> ended;

    void sendToTrash() override {}

protected:
    // A drop that hits no row arrives with an invalid target and is noted as row -1.
    void processDrop(const QModelIndex &target, const QMimeData *) override
    {
        ++record.drops;
        record.dropRow = target.isValid() ? target.row() : -1;
    }
    // The payload names this view as its source. Null means that there is nothing to drag, and
    // rowDrag() checks that no drag starts then.
    data::MimeData *createMimeData(const QModelIndexList &) override
    {
        return nullPayload ? nullptr : new data::MimeData(this);
    }
    // An empty text means that the row may take a drop. With refusedRows {3, 5}, row 3 gives "Row
    // 3 is busy.", the text that drop() expects in the box.
    QString dropRefusal(const QModelIndex &index) const override
    {
        return refusedRows.count(index.row()) > 0 ? QStringLiteral("Row %1 is busy.").arg(index.row()) : QString();
    }
    // The flag replaces the answer of the plain base view only. For a remote view the real answer
    // is kept, so the test with urlDrops set still checks that view's own rule.
    bool acceptsUrlDrops() const override
    {
        if constexpr (std::is_same_v<Base, BaseTreeView>)
            return urlDrops;
        else
            return Base::acceptsUrlDrops();
    }
    // Runs at the point where the real drag would block, so it can look at the state in the middle
    // of a drag: the source must be set, dragStarted sent and dragEnded still to come. Returning
    // CopyAction lets the view go on as after a successful drop.
    Qt::DropAction execDrag(QDrag *drag) override
    {
        ++record.dragRuns;
        record.sourceSetDuringDrag = BaseTreeView::currentDragSource() == this;
        record.startedDuringDrag = int(started->count());
        record.endedDuringDrag = int(ended->count());
        record.payloadCarried = qobject_cast<data::MimeData *>(drag->mimeData()) != nullptr;
        return Qt::CopyAction;
    }
};

class RemoteProbe : public Probe<RemoteTreeView>
{
public:
    using Probe::Probe;

protected:
    // A remote view sends a drop of its own payload here instead of to processDrop(), so the two
    // are counted apart.
    void processInternalDrop(const QModelIndex &target, const QMimeData *) override
    {
        ++record.internalDrops;
        record.internalDropRow = target.isValid() ? target.row() : -1;
    }
};

using BaseProbe = Probe<BaseTreeView>;

// The first two are data::MimeData and differ in their source; the last two are plain QMimeData.
// Whether URLs are set is decided by the urlCount column, not by this value.
enum class Payload { Ours, OursFromTheView, PlainUrls, PlainEmpty };

// The files are not created: the tests depend on the number of URLs, as one row is marked for
// each.
QList<QUrl> urls(int count)
{
    QList<QUrl> list;
    for (int i = 0; i < count; ++i)
        list.append(QUrl::fromLocalFile(QStringLiteral("/data/file%1.ZSY").arg(i)));
    return list;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data
// supplies the rows for the test of the same name, and cleanup() runs after every one of these
// rows.
class TestBaseTreeView : public QObject
{
    Q_OBJECT
public:
    // sizeText reads the system locale: pin it before the application exists.
    static void initMain()
    {
        // LC_ALL would override LC_NUMERIC, so it has to go for the next line to count.
        qunsetenv("LC_ALL");
        qputenv("LC_NUMERIC", "de_DE.UTF-8");
    }

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void dragMove_data();
    void dragMove();
    void drop_data();
    void drop();
    void pressInTheLastColumnGivesUpSelectionAndFocus();
    void sweepSelectsWholeRows();
    void otherButtonsChangeNothing();
    void rowDrag_data();
    void rowDrag();
    void reloadKeepsTheViewState();
    void selectionLooksTheSameWithoutFocus();
    void disabledViewHasNoAlternatingColours();
    void sizeTextUsesTheSystemLocale();
    void blankIconIsTransparent();
    void payloadHasNoFormatOfItsOwn();

private:
    template <class View = BaseProbe>
    View *build(int rows);
    void fill(int rows);
    QPoint cellCentre(int row, int column) const;
    QPoint belowTheLastRow() const;
    QList<int> selectedRows() const;
    void selectRow(int row);
    // Qt delivers moves and drops only to a widget that took the drag's entry.
    void enter(const QPoint &pos, const QMimeData *data);
    void mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons);
    int wheel();

    std::unique_ptr<QWidget> m_window;
    // Not owned: the view is a child of m_window. Null until build() has run.
    BaseTreeView *m_view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestBaseTreeView::initTestCase()
{
    initDmGuiResources();
    MessageDialog::createInstance();
}

void TestBaseTreeView::cleanup()
{
    // The tester goes first, so it no longer watches the model while the view is torn down.
    // Deleting the window deletes the view, hence the null pointer afterwards.
    m_tester.reset();
    m_window.reset();
    m_view = nullptr;
}

// Creates a fresh window with one view of the given type and `rows` rows of three columns. The
// result is typed, so a test can reach the probe's settings, while the helpers work through
// m_view.
template <class View>
View *TestBaseTreeView::build(int rows)
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    auto *view = new View(m_window.get());
    layout->addWidget(view);
    // Has to be set before fill(), which works on m_view.
    m_view = view;
    // Attached while the model is still empty, so the changes made by fill() are checked too.
    m_tester = std::make_unique<QAbstractItemModelTester>(view->standardModel());
    fill(rows);
    // The height must leave room for one more row below eight rows, which belowTheLastRow()
    // checks, and be too small for forty, so that the scrolling tests have a range.
    m_window->resize(320, 300);
    m_window->show();
    // QVERIFY leaves the enclosing function by a plain return, which a function with a result
    // cannot contain; the lambda gives it a void one. On failure the test is marked as failed, but
    // build() goes on and still returns the view.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_window.get())); }();
    return view;
}

// Also serves as the reload in reloadKeepsTheViewState(), where it replaces the rows of a view in
// use.
void TestBaseTreeView::fill(int rows)
{
    QStandardItemModel *model = m_view->standardModel();
    // Removes the header items along with the rows, so the labels have to be set again below.
    model->clear();
    for (int row = 0; row < rows; ++row) {
        QList<QStandardItem *> items;
        for (int column = 0; column < 3; ++column)
            items.append(new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
        items.first()->setIcon(BaseTreeView::blankIcon());
        model->appendRow(items);
    }
    m_view->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Size")});
    // New items come with Qt's default flags, so this has to run after every refill, once the rows
    // exist.
    m_view->applySelectableColumns(model);
}

// The result is in viewport coordinates, which the events sent to the viewport use.
QPoint TestBaseTreeView::cellCentre(int row, int column) const
{
    return m_view->visualRect(m_view->standardModel()->index(row, column)).center();
}

// Moves one row height down from the middle of the last row, to where the next row would be: with
// rows 20 high and the last centre at 150 that is 170. The model needs at least one row, or there
// is no rectangle to start from.
QPoint TestBaseTreeView::belowTheLastRow() const
{
    const int last = m_view->standardModel()->rowCount() - 1;
    const QRect lastRow = m_view->visualRect(m_view->standardModel()->index(last, 0));
    const QPoint point = lastRow.center() + QPoint(0, lastRow.height());
    [&] { QVERIFY(point.y() < m_view->viewport()->height()); }();
    return point;
}

// Several selected cells of a row give one number, and the set puts the numbers in ascending
// order. A row counts as soon as one of its cells is selected.
QList<int> TestBaseTreeView::selectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return QList<int>(rows.begin(), rows.end());
}

// Goes through the selection model and not through a click, so it neither moves the focus nor
// begins a drag.
void TestBaseTreeView::selectRow(int row)
{
    m_view->selectionModel()->select(m_view->standardModel()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Each payload used here must be accepted on entry, even one that the following move or drop
// refuses. A failed check leaves only this helper, and the calling test runs on.
void TestBaseTreeView::enter(const QPoint &pos, const QMimeData *data)
{
    QDragEnterEvent event(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &event);
    QVERIFY(event.isAccepted());
}

// `button` is the one that changed and `buttons` are those held after the event: Left and Left for
// a press, NoButton and Left for a move, Left and NoButton for a release.
void TestBaseTreeView::mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *viewport = m_view->viewport();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// One wheel step down over the view; returns the vertical scroll position after it.
int TestBaseTreeView::wheel()
{
    QWidget *viewport = m_view->viewport();
    const QPoint pos = viewport->rect().center();
    // The event reports the left button as held on every call, even after the release in
    // sweepSelectsWholeRows(). What makes the difference there is the band the view keeps, not the
    // button state of the wheel event.
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::LeftButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
    return m_view->verticalScrollBar()->value();
}

void TestBaseTreeView::dragMove_data()
{
    QTest::addColumn<Payload>("payload");
    QTest::addColumn<int>("urlCount");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("urlDrops");
    QTest::addColumn<bool>("rowTargeted");
    QTest::addColumn<int>("row"); // -1: below the last row
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("selected"); // row 0 is selected before the move

    using L = QList<int>;
    // One row is marked for each URL, starting at the target: three URLs on row 2 mark rows 2, 3
    // and 4.
    QTest::newRow("three files on row 2") << Payload::Ours << 3 << false << false << true << 2 << 0 << L{} << true
                                          << L{2, 3, 4};
    // Refused only on the drop, which tells why: a refused move would end
    // the drag without a word.
    QTest::newRow("a refused row among them") << Payload::Ours << 3 << false << false << true << 2 << 1 << L{3}
                                              << true << L{2, 3, 4};
    // The marked range ends with the model: of rows 7, 8 and 9 only row 7 exists.
    QTest::newRow("three files on the last row") << Payload::Ours << 3 << false << false << true << 7 << 0 << L{}
                                                 << true << L{7};
    QTest::newRow("below the last row, row-targeted") << Payload::Ours << 1 << false << false << true << -1 << 0
                                                      << L{} << false << L{0};
    QTest::newRow("below the last row, anywhere") << Payload::Ours << 1 << false << false << false << -1 << 0 << L{}
                                                  << true << L{0};
    // Refused as well, but here the old selection is cleared, whereas a refusal below the last row
    // leaves it.
    QTest::newRow("the last column") << Payload::Ours << 1 << false << false << true << 2 << 2 << L{} << false
                                     << L{};
    QTest::newRow("from the same view") << Payload::OursFromTheView << 1 << false << false << true << 2 << 0 << L{}
                                        << false << L{0};
    // Accepted, but with no URLs there is no row to mark, so the old selection just goes.
    QTest::newRow("a payload without URLs") << Payload::Ours << 0 << false << false << true << 3 << 0 << L{} << true
                                            << L{};
    QTest::newRow("plain URLs where taken") << Payload::PlainUrls << 2 << false << true << true << 5 << 0 << L{}
                                            << true << L{5, 6};
    QTest::newRow("plain URLs where not taken") << Payload::PlainUrls << 2 << false << false << true << 5 << 0
                                                << L{} << false << L{0};
    QTest::newRow("plain URLs on a remote view") << Payload::PlainUrls << 2 << true << true << true << 5 << 0 << L{}
                                                 << false << L{0};
    // Drops anywhere and URL drops are both allowed here, so the lack of URLs alone leads to the
    // refusal.
    QTest::newRow("neither ours nor URLs") << Payload::PlainEmpty << 0 << false << true << false << 2 << 0 << L{}
                                           << false << L{0};
}

void TestBaseTreeView::dragMove()
{
    QFETCH(Payload, payload);
    QFETCH(int, urlCount);
    QFETCH(bool, remote);
    QFETCH(bool, urlDrops);
    QFETCH(bool, rowTargeted);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QList<int>, refused);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, selected);

    if (remote) {
        build<RemoteProbe>(8)->urlDrops = urlDrops;
    } else {
        BaseProbe *view = build(8);
        view->urlDrops = urlDrops;
        view->refusedRows = std::set<int>(refused.begin(), refused.end());
    }
    m_view->setRowTargetedDrops(rowTargeted);

    // Serves only as a source that is not the view.
    QObject stranger;
    std::unique_ptr<QMimeData> data;
    if (payload == Payload::Ours || payload == Payload::OursFromTheView)
        data = std::make_unique<data::MimeData>(payload == Payload::Ours ? &stranger : m_view);
    else
        data = std::make_unique<QMimeData>();
    if (urlCount > 0)
        data->setUrls(urls(urlCount));

    const QPoint pos = row < 0 ? belowTheLastRow() : cellCentre(row, column);
    enter(pos, data.get());
    // Selected after the entry, so that a change seen below comes from the move itself.
    selectRow(0);
    QDragMoveEvent event(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &event);
    QCOMPARE(event.isAccepted(), accepted);
    QCOMPARE(selectedRows(), selected);
}

void TestBaseTreeView::drop_data()
{
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("fromTheView");
    QTest::addColumn<bool>("rowTargeted");
    QTest::addColumn<int>("row"); // -1: below the last row
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("drops");
    QTest::addColumn<int>("dropRow");
    QTest::addColumn<int>("internalDrops");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("selected"); // row 0 is selected before the drop
    QTest::addColumn<int>("urlCount");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("told"); // the box that says why the drop was refused; empty: none

    using L = QList<int>;
    QTest::newRow("on a row") << false << false << true << 2 << 0 << 1 << 2 << 0 << true << L{} << 1 << L{}
                              << QString();
    // Three URLs on row 2 go to rows 2, 3 and 4. Row 3 is refused, so no row receives anything,
    // the box names row 3 and the selection is cleared; row 5 lies outside the range and is not
    // mentioned.
    QTest::newRow("a refused row among the receiving ones")
        << false << false << true << 2 << 0 << 0 << -2 << 0 << false << L{} << 3 << L{5, 3}
        << QStringLiteral("Not Done\nRow 3 is busy.");
    QTest::newRow("a refused row past the receiving ones")
        << false << false << true << 2 << 0 << 1 << 2 << 0 << true << L{} << 3 << L{5} << QString();
    // Without row targets the refusals are not asked for, not even for the row under the pointer.
    QTest::newRow("a refused row, dropped anywhere")
        << false << false << false << 2 << 0 << 1 << 2 << 0 << true << L{} << 1 << L{2} << QString();
    // The drop is taken here with an invalid target, although dragMove() expects the move at the
    // same place to be refused.
    QTest::newRow("below the last row") << false << false << true << -1 << 0 << 1 << -1 << 0 << true << L{} << 1
                                        << L{} << QString();
    QTest::newRow("below the last row, anywhere") << false << false << false << -1 << 0 << 1 << -1 << 0 << true
                                                  << L{} << 1 << L{} << QString();
    QTest::newRow("last column, row-targeted") << false << false << true << 2 << 2 << 0 << -2 << 0 << false << L{0}
                                               << 1 << L{} << QString();
    QTest::newRow("last column, anywhere") << false << false << false << 2 << 2 << 1 << 2 << 0 << true << L{} << 1
                                           << L{} << QString();
    QTest::newRow("from the same view") << false << true << true << 2 << 0 << 0 << -2 << 0 << false << L{0} << 1
                                        << L{} << QString();
    QTest::newRow("remote, from another") << true << false << true << 2 << 0 << 1 << 2 << 0 << true << L{} << 1
                                          << L{} << QString();
    // A remote view takes its own payload on a row as an internal drop and keeps the selection;
    // below the last row, in the next case, it takes nothing.
    QTest::newRow("remote, from itself on a row") << true << true << true << 2 << 0 << 0 << -2 << 1 << true << L{0}
                                                  << 1 << L{} << QString();
    QTest::newRow("remote, from itself below the last row") << true << true << true << -1 << 0 << 0 << -2 << 0
                                                            << false << L{0} << 1 << L{} << QString();
}

void TestBaseTreeView::drop()
{
    QFETCH(bool, remote);
    QFETCH(bool, fromTheView);
    QFETCH(bool, rowTargeted);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, drops);
    QFETCH(int, dropRow);
    QFETCH(int, internalDrops);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, selected);
    QFETCH(int, urlCount);
    QFETCH(QList<int>, refused);
    QFETCH(QString, told);

    // The two probe types share no probe base class, but their records have the same type, so the
    // checks below need only this pointer.
    ProbeRecord *record = nullptr;
    if (remote) {
        record = &build<RemoteProbe>(8)->record;
    } else {
        BaseProbe *view = build(8);
        view->refusedRows = std::set<int>(refused.begin(), refused.end());
        record = &view->record;
    }
    m_view->setRowTargetedDrops(rowTargeted);
    QObject stranger;
    data::MimeData data(fromTheView ? static_cast<QObject *>(m_view) : &stranger);
    data.setUrls(urls(urlCount));
    const QPoint pos = row < 0 ? belowTheLastRow() : cellCentre(row, column);
    enter(pos, &data);
    selectRow(0);
    BoxWatcher boxes;
    QDropEvent event(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &event);
    // The box may appear after sendEvent() has returned, so an expected one is waited for. Running
    // the event loop once more then gives an unwanted box the chance to show up before the count
    // is checked.
    if (!told.isEmpty())
        QTRY_COMPARE(boxes.seen.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.seen.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QCOMPARE(boxes.seen.first().text, told);
    QCOMPARE(record->drops, drops);
    QCOMPARE(record->dropRow, dropRow);
    QCOMPARE(record->internalDrops, internalDrops);
    if (internalDrops > 0)
        QCOMPARE(record->internalDropRow, row);
    QCOMPARE(event.isAccepted(), accepted);
    QCOMPARE(selectedRows(), selected);
}

// A widget has the focus only in an active window, so the test activates the window first;
// otherwise the final check would pass without the press having done anything.
void TestBaseTreeView::pressInTheLastColumnGivesUpSelectionAndFocus()
{
    build(8);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_view->setFocus();
    QVERIFY(m_view->hasFocus());
    selectRow(1);
    mouse(QEvent::MouseButtonPress, cellCentre(4, 2), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(selectedRows().isEmpty());
    QVERIFY(!m_view->hasFocus());
}

void TestBaseTreeView::sweepSelectsWholeRows()
{
    // Forty rows give the scroll bar a range; without one, the unchanged position during the sweep
    // would prove nothing.
    build(40);
    const int top = m_view->verticalScrollBar()->value();
    // A press in the last column starts a selection band, where a press in the first column would
    // prepare a row drag as in rowDrag().
    mouse(QEvent::MouseButtonPress, cellCentre(1, 2), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, cellCentre(3, 0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(selectedRows(), (QList<int>{1, 2, 3}));
    // selectedRows() is content with one selected cell, so another column is checked as well.
    for (int row = 1; row <= 3; ++row)
        QVERIFY(m_view->selectionModel()->isSelected(m_view->standardModel()->index(row, 1)));
    QCOMPARE(wheel(), top);
    mouse(QEvent::MouseButtonRelease, cellCentre(3, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(selectedRows(), (QList<int>{1, 2, 3}));
    // With the band gone the wheel scrolls again.
    QVERIFY(wheel() > top);
    auto *probe = static_cast<BaseProbe *>(m_view);
    QCOMPARE(probe->record.dragRuns, 0);
}

// The move from row 5 to row 7 is long enough to start a drag with the left button, which makes
// the zero count at the end meaningful.
void TestBaseTreeView::otherButtonsChangeNothing()
{
    BaseProbe *view = build(8);
    selectRow(2);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        mouse(QEvent::MouseButtonPress, cellCentre(5, 0), button, button);
        mouse(QEvent::MouseMove, cellCentre(7, 0), Qt::NoButton, button);
        mouse(QEvent::MouseButtonRelease, cellCentre(7, 0), button, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, cellCentre(6, 0), button, button);
        QCOMPARE(selectedRows(), QList<int>{2});
    }
    QCOMPARE(view->record.dragRuns, 0);
}

void TestBaseTreeView::rowDrag_data()
{
    QTest::addColumn<bool>("nullPayload");
    QTest::newRow("payload") << false;
    QTest::newRow("no payload") << true;
}

void TestBaseTreeView::rowDrag()
{
    QFETCH(bool, nullPayload);
    BaseProbe *view = build(8);
    view->nullPayload = nullPayload;
    mouse(QEvent::MouseButtonPress, cellCentre(2, 0), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(selectedRows(), QList<int>{2});
    // Within the drag distance nothing happens.
    mouse(QEvent::MouseMove, cellCentre(2, 0) + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(view->record.dragRuns, 0);
    // Two rows further is past the drag distance. The probe's execDrag() does not block, so the
    // whole drag, including its end, is over when this call returns.
    mouse(QEvent::MouseMove, cellCentre(4, 0), Qt::NoButton, Qt::LeftButton);
    QVERIFY(!BaseTreeView::currentDragSource());
    // Without a payload the drag is given up before any signal, and the pressed row stays
    // selected.
    if (nullPayload) {
        QCOMPARE(view->record.dragRuns, 0);
        QCOMPARE(view->started->count(), 0);
        QCOMPARE(selectedRows(), QList<int>{2});
        return;
    }
    QCOMPARE(view->record.dragRuns, 1);
    QVERIFY(view->record.sourceSetDuringDrag);
    QVERIFY(view->record.payloadCarried);
    QCOMPARE(view->record.startedDuringDrag, 1);
    QCOMPARE(view->record.endedDuringDrag, 0);
    QCOMPARE(view->started->count(), 1);
    QCOMPARE(view->ended->count(), 1);
    // A completed drag clears the selection.
    QVERIFY(selectedRows().isEmpty());
}

void TestBaseTreeView::reloadKeepsTheViewState()
{
    build(40);
    // 260 and 140 together are wider than the 320 pixel window, which gives the horizontal scroll
    // bar its range.
    m_view->setColumnWidth(0, 260);
    m_view->setColumnWidth(1, 140);
    m_view->verticalScrollBar()->setValue(12);
    // The range is updated later than the widths. A value set too early would be cut to the old
    // maximum, so the test waits until 35 is possible.
    QTRY_VERIFY(m_view->horizontalScrollBar()->maximum() >= 35);
    m_view->horizontalScrollBar()->setValue(35);
    QCOMPARE(m_view->verticalScrollBar()->value(), 12);
    QCOMPARE(m_view->horizontalScrollBar()->value(), 35);
    const int lastWidth = m_view->columnWidth(2);

    m_view->saveViewState();
    fill(40);
    // Shows that the refill really lost the width, so the values below come from
    // restoreViewState().
    QVERIFY(m_view->columnWidth(0) != 260);
    m_view->restoreViewState();
    QCOMPARE(m_view->columnWidth(0), 260);
    QCOMPARE(m_view->columnWidth(1), 140);
    QCOMPARE(m_view->columnWidth(2), lastWidth);
    QCOMPARE(m_view->verticalScrollBar()->value(), 12);
    QCOMPARE(m_view->horizontalScrollBar()->value(), 35);
}

void TestBaseTreeView::selectionLooksTheSameWithoutFocus()
{
    build(8);
    const QPalette original = QApplication::palette();
    // The palette belongs to the whole application, and a failed check returns early; the guard
    // restores it in either case.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
    QPalette changed = original;
    // Four different colours, so the result tells which group it was taken from: the inactive
    // colours of the view must equal the active ones set here.
    changed.setColor(QPalette::Active, QPalette::Highlight, QColor(12, 200, 40));
    changed.setColor(QPalette::Inactive, QPalette::Highlight, QColor(90, 90, 90));
    changed.setColor(QPalette::Active, QPalette::HighlightedText, QColor(250, 240, 1));
    changed.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    // The change reaches the widgets through posted events.
    QTRY_COMPARE(m_view->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(12, 200, 40));
    QCOMPARE(m_view->palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(250, 240, 1));
}

// disable() switches the alternating colours off, and enable() must bring back the setting made
// before.
void TestBaseTreeView::disabledViewHasNoAlternatingColours()
{
    build(8);
    m_view->setAlternatingRowColors(true);
    m_view->disable();
    QVERIFY(!m_view->isEnabled());
    QVERIFY(!m_view->alternatingRowColors());
    m_view->enable();
    QVERIFY(m_view->alternatingRowColors());
}

void TestBaseTreeView::sizeTextUsesTheSystemLocale()
{
    BaseProbe *view = build(1);
    QCOMPARE(view->sizeText(0), QStringLiteral("0 byte"));
    QCOMPARE(view->sizeText(1234567), QStringLiteral("1.234.567 byte"));
    // The largest 64-bit number, which would turn negative in a signed type.
    QCOMPARE(view->sizeText(Q_UINT64_C(18446744073709551615)), QStringLiteral("18.446.744.073.709.551.615 byte"));
}

void TestBaseTreeView::blankIconIsTransparent()
{
    const QIcon icon = BaseTreeView::blankIcon();
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    // Checked before the loop, since an empty image would pass it without a single comparison.
    QCOMPARE(image.size(), QSize(24, 24));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
}

// A payload with nothing added offers no format to other programs. Views recognise it by its type
// instead, through a qobject_cast from the plain QMimeData pointer.
void TestBaseTreeView::payloadHasNoFormatOfItsOwn()
{
    QObject source;
    data::MimeData payload(&source);
    QVERIFY(payload.formats().isEmpty());
    QVERIFY(payload.trashable);
    QCOMPARE(payload.source, &source);
    QMimeData *plain = &payload;
    QCOMPARE(qobject_cast<data::MimeData *>(plain), &payload);
    QMimeData other;
    QVERIFY(!qobject_cast<data::MimeData *>(&other));
}

QTEST_MAIN(TestBaseTreeView)
#include "tst_basetreeview.moc"
