/*
 * Checks a tab widget whose pages can be moved into windows of their own and back. detach() puts a
 * page's contents into a DetachableWindow and leaves a placeholder in the tab; closing the window
 * signals the layout and tab index, and the same page returns. Most tests start from newTabs() and
 * then inspect the tab through tabWindow(), isDetached() and the number of placeholders. The menu
 * tests go through runMenu(), which answers the popup from a timer. initTestCase() has to run
 * first, as it sets the current keyboard info.
 */
#include "detachabletabwidget.h"
#include "detachablewindow.h"
#include "keyboardinfo.h"
#include "pagescrollarea.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using kez::dman::data::KeyboardInfo;
using kez::dman::gui::DetachableTabWidget;
using kez::dman::gui::DetachableWindow;
using kez::dman::gui::PageScrollArea;

namespace {

// Three tabs "Tab 0" to "Tab 2", each page holding a group box "contents<n>"
// in a layout of its own, as a form builds them.
std::unique_ptr<DetachableTabWidget> newTabs()
{
    auto tabs = std::make_unique<DetachableTabWidget>();
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *box = new QGroupBox(QStringLiteral("Group %1").arg(i), page);
        box->setObjectName(QStringLiteral("contents%1").arg(i));
        new QVBoxLayout(box);
        box->layout()->addWidget(new QLabel(QStringLiteral("Unit %1").arg(i), box));
        layout->addWidget(box);
        tabs->addTab(page, QStringLiteral("Tab %1").arg(i));
    }
    // This size makes the pages differ from their size hints, which windowSize() depends on.
    tabs->resize(480, 360);
    return tabs;
}

// For an attached tab tabWindow() gives the page itself, so the cast yields null unless the tab is
// detached.
DetachableWindow *windowOf(const DetachableTabWidget &tabs, int index)
{
    return qobject_cast<DetachableWindow *>(tabs.tabWindow(index));
}

// Finds placeholders at any depth below `root` by their exact text, so a change of that wording
// must be made here too. Each match adds 1, as a bool converts to 0 or 1.
int placeholderCount(const QWidget &root)
{
    int count = 0;
    for (const QLabel *label : root.findChildren<QLabel *>())
        count += label->text() == QStringLiteral("Detached.");
    return count;
}

} // namespace

class TestDetachableTabWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void detachAndCloseRoundTrip();
    void contextMenu_data();
    void contextMenu();
    void windowSize_data();
    void windowSize();
    void hidingKeepsTabsDetached();
    void invalidDetachesChangeNothing();
    void instancesFollowLifetime();
    void settingsIdJoinsIdAndText_data();
    void settingsIdJoinsIdAndText();

private:
    // Opens the tab bar's menu at `pos` and answers it: choose the entry or
    // close the menu. Gives whether the entry was enabled; empty when no menu
    // opened.
    std::optional<bool> runMenu(DetachableTabWidget &tabs, const QPoint &pos, bool choose);
};

void TestDetachableTabWidget::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant, which needs a registered type; `closing`
    // carries a QLayout pointer.
    qRegisterMetaType<QLayout *>();
    // The style sheet of a detached window is later compared with this model's, so it must be the
    // current one before the first detach.
    kez::dman::data::setCurrentKeyboardInfo(KeyboardInfo::firstSupportedInfo());
    QVERIFY(kez::dman::data::currentKeyboardInfo());
}

void TestDetachableTabWidget::detachAndCloseRoundTrip()
{
    auto tabs = newTabs();
    tabs->setCurrentIndex(1);
    // A tab that is removed and inserted again loses its tool tip and data, so both are set here
    // to reveal such a loss.
    tabs->setTabToolTip(1, QStringLiteral("Unit one"));
    tabs->tabBar()->setTabData(1, 7);
    tabs->show();
    // Taken before the detach, so that the checks after closing can tell the same objects from
    // rebuilt ones.
    QWidget *page = tabs->widget(1);
    QLayout *layout = page->layout();
    auto *contents = page->findChild<QGroupBox *>(QStringLiteral("contents1"));
    // Swapping out the current page could easily emit currentChanged. The count must stay 0
    // through both the detach and the close, so that listeners see no tab change.
    QSignalSpy currentChanges(tabs.get(), &QTabWidget::currentChanged);

    tabs->detach(1, true);
    DetachableWindow *window = windowOf(*tabs, 1);
    QVERIFY(window);
    QVERIFY(tabs->isDetached(1));
    QVERIFY(window->isVisible());
    QVERIFY(contents->isVisible());
    QCOMPARE(contents->window(), window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Tab 1"));
    QCOMPARE(window->styleSheet(),
             KeyboardInfo::firstSupportedInfo()->groupBoxStyleSheet(QStringLiteral("QGroupBox")));
    QVERIFY(window->style() != QApplication::style());
    // The tab stays in place, current, and shows the placeholder.
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Tab 1"));
    QCOMPARE(tabs->tabToolTip(1), QStringLiteral("Unit one"));
    QCOMPARE(tabs->tabBar()->tabData(1), QVariant(7));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(placeholderCount(*tabs->widget(1)), 1);
    QVERIFY(tabs->widget(1)->isVisible());
    QCOMPARE(currentChanges.count(), 0);

    QSignalSpy closing(window, &DetachableWindow::closing);
    // Becomes null when the window is deleted; the plain pointer is not used after the close.
    const QPointer<DetachableWindow> closed(window);
    QVERIFY(window->close());
    QCOMPARE(closing.count(), 1);
    // These two arguments tell which layout comes back and to which tab.
    QCOMPARE(closing.at(0).at(0).value<QLayout *>(), layout);
    QCOMPARE(closing.at(0).at(1).toInt(), 1);

    QVERIFY(!tabs->isDetached(1));
    QCOMPARE(tabs->widget(1), page);
    QCOMPARE(tabs->tabWindow(1), page);
    QCOMPARE(page->layout(), layout);
    QCOMPARE(contents->window(), tabs.get());
    QVERIFY(contents->isVisible());
    QCOMPARE(placeholderCount(*tabs), 0);
    QCOMPARE(tabs->tabToolTip(1), QStringLiteral("Unit one"));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(currentChanges.count(), 0);
    // QTRY_VERIFY runs the event loop while it waits, so a deletion put off until then is seen
    // too.
    QTRY_VERIFY(closed.isNull());

    // A fresh window the second time, hidden when asked so.
    tabs->detach(1, false);
    QVERIFY(tabs->isDetached(1));
    QVERIFY(windowOf(*tabs, 1));
    QVERIFY(!windowOf(*tabs, 1)->isVisible());
    QCOMPARE(contents->window(), windowOf(*tabs, 1));
}

std::optional<bool> TestDetachableTabWidget::runMenu(DetachableTabWidget &tabs,
                                                     const QPoint &pos, bool choose)
{
    std::optional<bool> enabled;
    // Set before the event is sent, because the menu must be answered while sendEvent() is still
    // running: `enabled` is returned right after it.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The result then stays empty, which the caller can tell from a disabled entry (false).
        if (!menu)
            return;
        // value(0) gives null for an empty list, so the count is checked before the entry is used.
        QAction *entry = menu->actions().value(0);
        QCOMPARE(menu->actions().count(), 1);
        QCOMPARE(entry->text(), QStringLiteral("Detach"));
        enabled = entry->isEnabled();
        if (choose && entry->isEnabled()) {
            // Return triggers the active entry, so that is set first.
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Also taken when the entry is disabled, even if `choose` is true.
            menu->close();
        }
    });
    QTabBar *bar = tabs.tabBar();
    // The event needs the position twice, in the bar's own coordinates and in those of the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, bar->mapToGlobal(pos));
    QApplication::sendEvent(bar, &event);
    return enabled;
}

void TestDetachableTabWidget::contextMenu_data()
{
    QTest::addColumn<bool>("detachedBefore");
    QTest::newRow("attached tab") << false;
    QTest::newRow("detached tab") << true;
}

void TestDetachableTabWidget::contextMenu()
{
    QFETCH(bool, detachedBefore);
    auto tabs = newTabs();
    tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(tabs.get()));
    // Detached hidden, so that a menu wrongly showing the window again would be noticed below.
    if (detachedBefore)
        tabs->detach(2, false);
    QWidget *before = tabs->tabWindow(2);

    const std::optional<bool> enabled
        = runMenu(*tabs, tabs->tabBar()->tabRect(2).center(), true);
    QVERIFY(enabled.has_value());
    // A tab can be detached only once: the entry is enabled for an attached tab and disabled for a
    // detached one, whose window must stay the same.
    QCOMPARE(*enabled, !detachedBefore);
    QVERIFY(tabs->isDetached(2));
    if (detachedBefore) {
        QCOMPARE(tabs->tabWindow(2), before);
        QVERIFY(!before->isVisible());
    } else {
        QVERIFY(tabs->tabWindow(2)->isVisible());
    }
    // The menu was for that tab alone.
    QVERIFY(!tabs->isDetached(0));
    QVERIFY(!tabs->isDetached(1));
}

void TestDetachableTabWidget::windowSize_data()
{
    QTest::addColumn<bool>("resizeAtDetach");
    QTest::addColumn<QSize>("contents"); // the size of a box the page holds; empty: the page as built
    QTest::newRow("page size") << true << QSize();
    QTest::newRow("size hint") << false << QSize();
    // Larger than any page of the 480 x 360 tab widget, so the contents must decide the window's
    // size.
    QTest::newRow("contents beyond the page") << true << QSize(700, 500);
    QTest::newRow("contents beyond the screen") << false << QSize(3000, 2000);
}

// The window opens at its contents' size, no less than the page's with
// "RESIZE_AT_DETACH", and always within the screen's free area.
void TestDetachableTabWidget::windowSize()
{
    QFETCH(bool, resizeAtDetach);
    QFETCH(QSize, contents);
    auto tabs = newTabs();
    QWidget *page = tabs->widget(0);
    if (contents.isValid()) {
        // The box in a page scroll area, as the editor pages hold their editors.
        auto *box = page->findChild<QGroupBox *>(QStringLiteral("contents0"));
        box->setMinimumSize(contents);
        auto *area = new PageScrollArea(page);
        // replaceWidget() hands the old layout item to the caller, who must delete it. The box
        // itself lives on and moves into the scroll area.
        delete page->layout()->replaceWidget(box, area);
        area->setWidget(box);
    }
    tabs->show();
    // Set before detach(), which has to find it on the page when it sizes the window.
    page->setProperty("RESIZE_AT_DETACH", resizeAtDetach);
    const QSize pageSize = page->size();
    // If both were equal, the rows with and without the property could expect the same size and
    // prove nothing.
    QVERIFY(pageSize != page->sizeHint());

    tabs->detach(0, true);
    DetachableWindow *window = windowOf(*tabs, 0);
    QVERIFY(window);
    const QRect room = window->screen()->availableGeometry();
    // expandedTo() takes the larger value in each direction: a hint of 700 x 300 and a page of 470
    // x 330 give 700 x 330.
    const QSize wanted = resizeAtDetach ? window->sizeHint().expandedTo(pageSize) : window->sizeHint();
    // The frame must fit on the screen as well, so its share is taken off the room: a frame adding
    // 10 x 30 leaves 790 x 770 of 800 x 800.
    const QSize frameSize = window->frameGeometry().size() - window->size();
    QCOMPARE(window->size(), wanted.boundedTo(room.size() - frameSize));
    QVERIFY(room.contains(window->frameGeometry()));
    // Contents inside a scroll area must widen the window instead of only being scrolled. This is
    // checked only where they fit the screen, since otherwise the room sets the width.
    if (contents.isValid() && contents.width() < room.width())
        QVERIFY(window->width() > pageSize.width());
}

void TestDetachableTabWidget::hidingKeepsTabsDetached()
{
    auto tabs = newTabs();
    tabs->show();
    tabs->detach(0, true);
    // One window starts shown and one hidden, so showing both below has to change this one.
    tabs->detach(2, false);
    const QPointer<QWidget> first = tabs->tabWindow(0);
    const QPointer<QWidget> last = tabs->tabWindow(2);

    tabs->setDetachedWindowVisibles(true);
    QVERIFY(first->isVisible());
    QVERIFY(last->isVisible());

    tabs->setDetachedWindowVisibles(false);
    // Carries out pending deleteLater() calls, so windows that were closed instead of hidden would
    // be gone and their pointers null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first && last);
    QVERIFY(!first->isVisible());
    QVERIFY(!last->isVisible());
    QVERIFY(tabs->isDetached(0));
    QVERIFY(tabs->isDetached(2));
    QCOMPARE(placeholderCount(*tabs), 2);
    QVERIFY(!tabs->isDetached(1));

    // The windows go with their tab widget.
    tabs.reset();
    // No event loop runs in between, so the windows must be deleted along with the tab widget and
    // not later.
    QVERIFY(first.isNull());
    QVERIFY(last.isNull());
}

void TestDetachableTabWidget::invalidDetachesChangeNothing()
{
    auto tabs = newTabs();
    tabs->show();
    tabs->detach(1, true);
    QWidget *window = tabs->tabWindow(1);
    // Counting all top-level widgets also reveals a stray window that belongs to no tab.
    const int windows = QApplication::topLevelWidgets().count();

    tabs->detach(1, true);
    // With three tabs the valid indexes are 0 to 2, so -1 and 3 lie just outside at either end.
    tabs->detach(-1, true);
    tabs->detach(3, true);
    QCOMPARE(QApplication::topLevelWidgets().count(), windows);
    QCOMPARE(tabs->tabWindow(1), window);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(placeholderCount(*tabs), 1);
    QVERIFY(!tabs->isDetached(-1));
    QVERIFY(!tabs->tabWindow(3));

    // The menu beside the tabs offers the entry, which then does nothing.
    QTabBar *bar = tabs->tabBar();
    // 20 pixels past the bar's right edge, where no tab lies. The event is sent to the bar
    // directly, so it arrives all the same.
    const QPoint beside(bar->width() + 20, bar->height() / 2);
    QCOMPARE(bar->tabAt(beside), -1);
    QCOMPARE(runMenu(*tabs, beside, true), std::optional<bool>(true));
    QCOMPARE(QApplication::topLevelWidgets().count(), windows);
}

void TestDetachableTabWidget::instancesFollowLifetime()
{
    // Later counts are relative to this one, so the test does not need the list to be empty at the
    // start.
    const qsizetype before = DetachableTabWidget::instances().count();
    auto first = std::make_unique<DetachableTabWidget>();
    {
        QWidget owner;
        auto *second = new DetachableTabWidget(&owner);
        QCOMPARE(DetachableTabWidget::instances().count(), before + 2);
        // New instances are added at the end, in the order they were made.
        QCOMPARE(DetachableTabWidget::instances().at(before), first.get());
        QCOMPARE(DetachableTabWidget::instances().at(before + 1), second);
        QCOMPARE(second->tabBar()->style(), second->style());
        QVERIFY(second->style() != QApplication::style());
    }
    // `owner` has deleted its child here. The entry must go by identity and not by position, as
    // the older `first` stays.
    QCOMPARE(DetachableTabWidget::instances().count(), before + 1);
    QCOMPARE(DetachableTabWidget::instances().last(), first.get());
    first.reset();
    QCOMPARE(DetachableTabWidget::instances().count(), before);
}

void TestDetachableTabWidget::settingsIdJoinsIdAndText_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("expected");
    // The parts are joined with a dash, which stays when there is no ID: "-Tab 2".
    QTest::newRow("with id") << QVariant(QStringLiteral("PatchEditor")) << "PatchEditor-Tab 2";
    QTest::newRow("without id") << QVariant() << "-Tab 2";
}

void TestDetachableTabWidget::settingsIdJoinsIdAndText()
{
    QFETCH(QVariant, id);
    QFETCH(QString, expected);
    auto tabs = newTabs();
    tabs->setProperty("ID", id);
    QCOMPARE(tabs->settingsId(2), expected);
    tabs->detach(2, false);
    // The id must not change on detaching, so that whatever is kept under it is found in both
    // states.
    QCOMPARE(tabs->settingsId(2), expected);
}

QTEST_MAIN(TestDetachableTabWidget)
#include "tst_detachabletabwidget.moc"
