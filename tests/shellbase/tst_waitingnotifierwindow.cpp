/*
 * Checks the "Please Wait" window and its rule that only the outermost of the living windows
 * shows. Whether a window may show is settled when it is constructed and stays so, which makes the
 * order of construction and setSuppressed() matter. The instance count and the suppressed flag are
 * shared by all windows, so they have to be back at their start values between tests.
 */
#include "waitingnotifierwindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using kez::dman::gui::WaitingNotifierWindow;

class TestWaitingNotifierWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void nestedBoxesShowOnlyTheOuter();
    void innerBoxStaysSilentAfterOuterGoes();
    void suppressedBoxNeverShows();
    void activeBoxLooksAndCloses();
};

void TestWaitingNotifierWindow::init()
{
    // A window left over from an earlier test would make the next one nested and therefore silent.
    QCOMPARE(WaitingNotifierWindow::instanceCount(), 0);
}

void TestWaitingNotifierWindow::cleanup()
{
    // Runs after a failed test too, so the flag cannot silence the windows of later tests.
    WaitingNotifierWindow::setSuppressed(false);
}

void TestWaitingNotifierWindow::nestedBoxesShowOnlyTheOuter()
{
    {
        WaitingNotifierWindow outer;
        QCOMPARE(WaitingNotifierWindow::instanceCount(), 1);
        outer.showNotice();
        QVERIFY(outer.isVisible());
        {
            WaitingNotifierWindow inner;
            QCOMPARE(WaitingNotifierWindow::instanceCount(), 2);
            inner.showNotice();
            QVERIFY(!inner.isActive());
            QVERIFY(!inner.isVisible());
            QVERIFY(outer.isVisible());
        }
        QCOMPARE(WaitingNotifierWindow::instanceCount(), 1);
        QVERIFY(outer.isVisible());
    }
    QCOMPARE(WaitingNotifierWindow::instanceCount(), 0);
}

void TestWaitingNotifierWindow::innerBoxStaysSilentAfterOuterGoes()
{
    // Held by pointer so that the outer window can go before the inner one, which scopes alone
    // would not allow.
    auto outer = std::make_unique<WaitingNotifierWindow>();
    WaitingNotifierWindow inner;
    outer.reset();
    QCOMPARE(WaitingNotifierWindow::instanceCount(), 1);
    inner.showNotice();
    QVERIFY(!inner.isVisible());
    // The inner one still lives, so a third box is nested too.
    WaitingNotifierWindow third;
    QVERIFY(!third.isActive());
}

void TestWaitingNotifierWindow::suppressedBoxNeverShows()
{
    WaitingNotifierWindow::setSuppressed(true);
    {
        WaitingNotifierWindow box;
        // Cleared before showNotice() to show that the box keeps the state it was constructed
        // with.
        WaitingNotifierWindow::setSuppressed(false);
        box.showNotice();
        QVERIFY(!box.isActive());
        QVERIFY(!box.isVisible());
        // While the silent box lives, no other box shows either.
        WaitingNotifierWindow nested;
        QVERIFY(!nested.isActive());
    }
    // Both silent boxes are gone and the flag is clear, so this one is outermost again.
    WaitingNotifierWindow later;
    later.showNotice();
    QVERIFY(later.isVisible());
}

void TestWaitingNotifierWindow::activeBoxLooksAndCloses()
{
    WaitingNotifierWindow box;
    QVERIFY(box.isActive());
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("<font color=\"white\">Please Wait ...</font>"));
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags.testFlag(Qt::Tool));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    // Qt keeps the opacity in steps of 1/255, so 0.9 does not come back exactly.
    QVERIFY(qAbs(box.windowOpacity() - 0.9) < 0.01);
    QCOMPARE(box.size(), QSize(334, 85));
    QCOMPARE(box.frameGeometry().center(),
             QGuiApplication::primaryScreen()->availableGeometry().center());

    // Closing only hides: no rejection as a dialog would report it.
    box.showNotice();
    // Closing a visible QDialog normally rejects it and emits finished(), so a count of 0 shows
    // that the window only hides.
    QSignalSpy finished(&box, &QDialog::finished);
    QVERIFY(box.close());
    QVERIFY(!box.isVisible());
    QCOMPARE(finished.count(), 0);
}

QTEST_MAIN(TestWaitingNotifierWindow)
#include "tst_waitingnotifierwindow.moc"
