#include "pagescrollarea.h"

#include <QScrollBar>
#include <QTest>

using kez::dman::gui::PageScrollArea;

namespace pagescrolltest {

// A page that asks for `hint` and, as the editor pages do, does not shrink below it.
class HintedPage : public QWidget
{
public:
    explicit HintedPage(const QSize &hint)
        : m_hint(hint)
    {
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

} // namespace pagescrolltest

// The page keeps its own size where the room is short, and scrolls there,
// each way on its own; with room to spare it fills the room.
class TestPageScrollArea : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageKeepsItsSize_data();
    void pageKeepsItsSize();
};

void TestPageScrollArea::pageKeepsItsSize_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<bool>("scrollsSideways");
    QTest::addColumn<bool>("scrollsDown");
    QTest::newRow("short both ways") << QSize(300, 200) << true << true;
    QTest::newRow("narrow") << QSize(300, 700) << true << false;
    QTest::newRow("low") << QSize(900, 200) << false << true;
    QTest::newRow("room to spare") << QSize(900, 700) << false << false;
}

void TestPageScrollArea::pageKeepsItsSize()
{
    QFETCH(QSize, room);
    QFETCH(bool, scrollsSideways);
    QFETCH(bool, scrollsDown);
    PageScrollArea area;
    const QSize hint(600, 400);
    auto *page = new pagescrolltest::HintedPage(hint);
    area.setWidget(page);
    // The area asks for the whole page.
    QCOMPARE(area.sizeHint(), hint);
    area.resize(room);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    QTRY_COMPARE(page->size(), area.viewport()->size().expandedTo(hint));
    QCOMPARE(area.horizontalScrollBar()->maximum() > 0, scrollsSideways);
    QCOMPARE(area.verticalScrollBar()->maximum() > 0, scrollsDown);
    // The scroll bars reach the page's far corner.
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    const QPoint corner = page->mapTo(area.viewport(), QPoint(page->width(), page->height()));
    QCOMPARE(corner, QPoint(area.viewport()->width(), area.viewport()->height()));
}

QTEST_MAIN(TestPageScrollArea)
#include "tst_pagescrollarea.moc"
