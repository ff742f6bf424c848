#include "detachabletabwidget.h"

#include "detachablewindow.h"
#include "ownedfusionstyle.h"

#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kez::dman::gui {

namespace {

QList<DetachableTabWidget *> &registeredWidgets()
{
    static QList<DetachableTabWidget *> widgets;
    return widgets;
}

// What a tab shows besides its page; kept while the page is swapped.
struct TabLooks
{
    QString text;
    QIcon icon;
    QString toolTip;
    QString whatsThis;
    QVariant data;
    QColor textColor;
    bool enabled = true;
    bool visible = true;
};

TabLooks looksOf(const QTabWidget &tabs, int index)
{
    return {tabs.tabText(index),
            tabs.tabIcon(index),
            tabs.tabToolTip(index),
            tabs.tabWhatsThis(index),
            tabs.tabBar()->tabData(index),
            tabs.tabBar()->tabTextColor(index),
            tabs.isTabEnabled(index),
            tabs.isTabVisible(index)};
}

void applyLooks(QTabWidget &tabs, int index, const TabLooks &looks)
{
    tabs.setTabToolTip(index, looks.toolTip);
    tabs.setTabWhatsThis(index, looks.whatsThis);
    tabs.tabBar()->setTabData(index, looks.data);
    tabs.tabBar()->setTabTextColor(index, looks.textColor);
    tabs.setTabEnabled(index, looks.enabled);
    tabs.setTabVisible(index, looks.visible);
}

// The page shown in a detached tab's place: the label on top, space below.
QWidget *newPlaceholderPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(DetachableTabWidget::tr("Detached."), page));
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Expanding));
    return page;
}

// The window opens where the page was, at the size its contents ask for
// (at least `leastSize`), with its frame within the screen's free area. Its
// frame is taken to be as large as that of `home`, a window shown already.
void fitWindowToScreen(QWidget *window, const QSize &leastSize, const QPoint &position, const QWidget *home)
{
    // The contents measure themselves in the window's style.
    window->ensurePolished();
    QSize size = window->sizeHint().expandedTo(leastSize);
    QPoint topLeft = position;
    if (const QScreen *screen = home->screen()) {
        const QSize frame = home->frameGeometry().size() - home->size();
        const QRect room = screen->availableGeometry();
        size = size.boundedTo(room.size() - frame);
        const QSize outer = size + frame;
        topLeft.setX(std::clamp(topLeft.x(), room.left(), room.right() + 1 - outer.width()));
        topLeft.setY(std::clamp(topLeft.y(), room.top(), room.bottom() + 1 - outer.height()));
    }
    window->resize(size);
    window->move(topLeft);
}

} // namespace

DetachableTabWidget::DetachableTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabBar(), &QWidget::customContextMenuRequested,
            this, &DetachableTabWidget::onPopupMenuRequested);

    QStyle *style = newOwnedFusionStyle(this);
    setStyle(style);
    tabBar()->setStyle(style);

    registeredWidgets().append(this);
}

DetachableTabWidget::~DetachableTabWidget()
{
    registeredWidgets().removeAll(this);
    // The windows hold this widget's pages; they go with it.
    for (DetachableWindow *window : std::as_const(m_detachedWindows)) {
        disconnect(window, nullptr, this, nullptr);
        delete window;
    }
}

const QList<DetachableTabWidget *> &DetachableTabWidget::instances()
{
    return registeredWidgets();
}

void DetachableTabWidget::detach(int index, bool show)
{
    if (m_detachedWindows.contains(index))
        return;
    QWidget *page = widget(index);
    if (!page)
        return;

    const QSize pageSize = page->size();
    const QPoint pagePosition = page->mapToGlobal(QPoint(0, 0));
    auto *window = new DetachableWindow(nullptr);
    window->setWindowTitle(tabText(index));
    replacePage(index, newPlaceholderPage());
    window->setContents(page, index);
    connect(window, &DetachableWindow::closing, this, &DetachableTabWidget::restoreTab);

    m_detachedWindows.insert(index, window);

    const bool keepPageSize = page->property("RESIZE_AT_DETACH").toBool();
    fitWindowToScreen(window, keepPageSize ? pageSize : QSize(), pagePosition, this->window());
    if (show)
        window->show();
}

bool DetachableTabWidget::isDetached(int index) const
{
    return m_detachedWindows.contains(index);
}

QWidget *DetachableTabWidget::tabWindow(int index) const
{
    if (DetachableWindow *window = m_detachedWindows.value(index))
        return window;
    return widget(index);
}

QString DetachableTabWidget::settingsId(int index) const
{
    return property("ID").toString() + QLatin1Char('-') + tabText(index);
}

void DetachableTabWidget::setDetachedWindowVisibles(bool visible)
{
    for (DetachableWindow *window : std::as_const(m_detachedWindows))
        window->setVisible(visible);
}

void DetachableTabWidget::onPopupMenuRequested(const QPoint &pos)
{
    const int index = tabBar()->tabAt(pos);
    // No parent: the menu must not die with this widget while it runs.
    QMenu menu;
    QAction *detachAction = menu.addAction(tr("Detach"));
    detachAction->setEnabled(!isDetached(index));

    const QPointer<DetachableTabWidget> self(this);
    QAction *chosen = menu.exec(QCursor::pos());
    if (self && chosen == detachAction)
        detach(index, true);
}

void DetachableTabWidget::restoreTab(QLayout *layout, int index)
{
    // The window knows its page; the layout it reports is that page's own.
    Q_UNUSED(layout)
    DetachableWindow *window = m_detachedWindows.take(index);
    if (!window)
        return;
    QWidget *page = window->takeContents();
    if (!page)
        return; // the page went away while detached; keep the placeholder
    // The placeholder page takes its "Detached." label with it.
    delete replacePage(index, page);
}

QWidget *DetachableTabWidget::replacePage(int index, QWidget *replacement)
{
    // To the outside the tab stays where it was and stays current.
    const QSignalBlocker blocker(this);
    const bool wasCurrent = currentIndex() == index;
    const TabLooks looks = looksOf(*this, index);
    QWidget *previous = widget(index);
    removeTab(index);
    insertTab(index, replacement, looks.icon, looks.text);
    applyLooks(*this, index, looks);
    if (wasCurrent)
        setCurrentIndex(index);
    return previous;
}

} // namespace kez::dman::gui
