/*
 * Drives a progress strip that counts registered and finished commands and hides itself some time
 * after the last one is done. Each case gets a strip in a shown window from init(), takes it
 * through registration, start and finish calls, and reads the result from child widgets found by
 * object name and from the hided signal. The delayed hide is not waited for: hideNow() checks the
 * pending timer and shortens it, and the case then lets the event loop run until the strip is
 * gone.
 */
#include "boxwatcher.h"
#include "commandprogressindicator.h"

#include <QApplication>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace kez::dman::gui;

namespace {

// Counts the hide events a widget receives, spontaneous or not.
class HideCounter : public QObject
{
public:
    // Hides that come from the window system, such as those of a minimised window.
    int spontaneous = 0;
    // Hides caused inside the application, such as a call to hide().
    int plain = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++(event->spontaneous() ? spontaneous : plain);
        // Returning false passes the event on, so the strip still handles the hide that was
        // counted.
        return false;
    }
};

} // namespace

class TestCommandProgressIndicator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void oneCommand();
    void commandsInARowKeepTheStrip();
    void registrationCallsOffTheHide();
    void finishWithoutRegistration();
    void progressScale_data();
    void progressScale();
    void cancel_data();
    void cancel();
    void totalBarFollowsTheStart();
    void disabledCancelLastsUntilAStart();
    void minimisingEndsNoBatch();
    void languageChangeKeepsTheCounts();

private:
    // The lookup goes by object name, so a child renamed in the strip makes it return null, which
    // the cases use without a check.
    QProgressBar *total() const { return m_indicator->findChild<QProgressBar *>("progressBarTotal"); }
    QProgressBar *current() const { return m_indicator->findChild<QProgressBar *>("progressBarCurrent"); }
    QPushButton *cancelButton() const { return m_indicator->findChild<QPushButton *>("cancelPushButton"); }
    QTimer *hideTimer() const { return m_indicator->findChild<QTimer *>("hideTimer"); }
    bool hideNow() const;
    // Item 1 of the strip's layout has to be the spacer, since spacerItem() returns null for other
    // kinds of item.
    int gap() const { return m_indicator->layout()->itemAt(1)->spacerItem()->sizeHint().width(); }

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so it is valid from init() until cleanup() deletes the
    // window.
    CommandProgressIndicator *m_indicator = nullptr;
    std::unique_ptr<QSignalSpy> m_hided;
};

// The strip in a shown window, hidden as the main window leaves it.
void TestCommandProgressIndicator::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(new QWidget);
    m_indicator = new CommandProgressIndicator(m_window.get());
    layout->addWidget(m_indicator);
    m_window->resize(640, 200);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Showing the window has shown the strip too. It is hidden before the spy exists, so that
    // m_hided starts at 0 in each case.
    m_indicator->hide();
    m_hided = std::make_unique<QSignalSpy>(m_indicator, &CommandProgressIndicator::hided);
}

void TestCommandProgressIndicator::cleanup()
{
    // Deleting the window deletes the strip, so the spy lets go of it first.
    m_hided.reset();
    m_window.reset();
}

// Fires the pending hide at once, once it is seen to be the strip's own
// delayed hide: the cases check what the hide does, not that it waits.
bool TestCommandProgressIndicator::hideNow() const
{
    QTimer *timer = hideTimer();
    // A timer already shortened by this method has interval 0 and is refused too, until the strip
    // starts it again with its own delay.
    if (!timer->isActive() || timer->interval() != CommandProgressIndicator::HideDelayMs)
        return false;
    // A zero timeout fires from the event loop and not inside this call, so callers wait for the
    // hide with a QTRY_ macro.
    timer->start(0);
    return true;
}

// Follows one command through its whole life: 0/1 with the strip still hidden, shown once by
// start(), 1/1 with the strip still visible, and back to 0/0 after the hide.
void TestCommandProgressIndicator::oneCommand()
{
    QSignalSpy showed(m_indicator, &CommandProgressIndicator::showed);
    m_indicator->incrementCommandCountMax();
    QCOMPARE(total()->format(), QStringLiteral("0/1"));
    QVERIFY(m_indicator->isHidden());

    m_indicator->start(QStringLiteral("T"));
    QVERIFY(m_indicator->isVisible());
    QCOMPARE(showed.count(), 1);
    QCOMPARE(current()->text(), QStringLiteral("T    (0%)"));
    QVERIFY(total()->isVisible());

    m_indicator->incrementCommandCountCurrent();
    QCOMPARE(total()->format(), QStringLiteral("1/1"));
    QCOMPARE(total()->value(), 1);
    QVERIFY(m_indicator->isVisible());
    QVERIFY(hideTimer()->isActive());
    // The literal pins the delay itself, as hideNow() compares with the constant and would follow
    // any change of it.
    QCOMPARE(hideTimer()->interval(), 500);
    QVERIFY(hideNow());
    QTRY_VERIFY(m_indicator->isHidden());
    QCOMPARE(m_hided->count(), 1);
    // The hide resets the counts, so the next batch begins at 0/0 and does not go on from 1/1.
    QCOMPARE(total()->format(), QStringLiteral("0/0"));
    QCOMPARE(m_indicator->commandCountDone(), 0);
    QCOMPARE(m_indicator->commandCountTotal(), 0);
}

// Each command registered, started and finished before the next one: every
// start calls off the pending hide, so the strip ends once, after the last.
void TestCommandProgressIndicator::commandsInARowKeepTheStrip()
{
    for (int i = 1; i <= 3; ++i) {
        m_indicator->incrementCommandCountMax();
        m_indicator->start(QStringLiteral("Sending %1").arg(i));
        QVERIFY(!hideTimer()->isActive());
        m_indicator->incrementCommandCountCurrent();
        // arg() replaces both markers, so the second round expects 2/2: the counts add up for as
        // long as the strip has not hidden.
        QCOMPARE(total()->format(), QStringLiteral("%1/%1").arg(i));
        QVERIFY(hideTimer()->isActive());
        QVERIFY(m_indicator->isVisible());
    }
    QCOMPARE(m_hided->count(), 0);
    QVERIFY(hideNow());
    QTRY_VERIFY(m_indicator->isHidden());
    QCOMPARE(m_hided->count(), 1);

    // Registered at once: no hide is due before the last finish.
    for (int i = 0; i < 3; ++i)
        m_indicator->incrementCommandCountMax();
    QCOMPARE(total()->format(), QStringLiteral("0/3"));
    for (int i = 1; i <= 3; ++i) {
        m_indicator->start(QStringLiteral("Sending %1").arg(i));
        m_indicator->incrementCommandCountCurrent();
        QCOMPARE(total()->format(), QStringLiteral("%1/3").arg(i));
        // The first two finishes leave 1/3 and 2/3, so the timer runs only after the third.
        QCOMPARE(hideTimer()->isActive(), i == 3);
    }
    QVERIFY(hideNow());
    QTRY_COMPARE(m_hided->count(), 2);
}

// A command registered while the hide of a finished batch is due (a drop
// just after it, whose command waits behind other work) keeps the strip until
// it has finished too: the hide tells that every transfer is over.
void TestCommandProgressIndicator::registrationCallsOffTheHide()
{
    m_indicator->incrementCommandCountMax();
    m_indicator->start(QStringLiteral("First"));
    m_indicator->incrementCommandCountCurrent();
    QVERIFY(hideTimer()->isActive());

    m_indicator->incrementCommandCountMax();
    // The finished command still counts, because the reset comes with the hide and that has not
    // happened yet: 1/1 becomes 1/2.
    QCOMPARE(total()->format(), QStringLiteral("1/2"));
    QVERIFY(!hideTimer()->isActive());
    QVERIFY(m_indicator->isVisible());
    m_indicator->start(QStringLiteral("Second"));
    m_indicator->incrementCommandCountCurrent();
    QVERIFY(hideNow());
    QTRY_VERIFY(m_indicator->isHidden());
    QCOMPARE(m_hided->count(), 1);
}

// More commands may finish than were registered. The counts then read 1/0 and 2/0, and each such
// finish still starts the hide, so the strip does not stay open.
void TestCommandProgressIndicator::finishWithoutRegistration()
{
    m_indicator->start(QStringLiteral("T"));
    m_indicator->incrementCommandCountCurrent();
    QCOMPARE(total()->format(), QStringLiteral("1/0"));
    QVERIFY(hideTimer()->isActive());
    // Stopped by hand, so that a running timer further down can come only from the second finish.
    hideTimer()->stop();
    m_indicator->incrementCommandCountCurrent();
    QCOMPARE(total()->format(), QStringLiteral("2/0"));
    QVERIFY(hideTimer()->isActive());
    QVERIFY(hideNow());
    QTRY_VERIFY(m_indicator->isHidden());
    QCOMPARE(total()->format(), QStringLiteral("0/0"));
}

// With a total, the bar shows done / total scaled to its maximum and cut to a whole number: 37 of
// 200 is 18.5 of 100, shown as 18. Results are held inside the range, so -1 of 5 gives 0 and 7 of
// 5 gives 100, and a total of 0 gives 0.
void TestCommandProgressIndicator::progressScale_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total"); // 0x7fffffff: `done` is set as the value itself
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // progressScale() compares with the same number written out, so the two have to change
    // together.
    constexpr int Direct = 0x7fffffff;
    QTest::newRow("37 of 200") << 37 << 200 << 100 << 18;
    QTest::newRow("negative done") << -1 << 5 << 100 << 0;
    QTest::newRow("no total") << 3 << 0 << 100 << 0;
    QTest::newRow("past the total") << 7 << 5 << 100 << 100;
    QTest::newRow("all done") << 5 << 5 << 100 << 100;
    QTest::newRow("a third of 1000") << 1 << 3 << 1000 << 333;
    // 2000000000 times 100 does not fit into 32 bits, so this row fails if the scaling multiplies
    // in int. The exact share is 95.2, cut to 95.
    QTest::newRow("large counts") << 2000000000 << 2100000000 << 100 << 95;
    QTest::newRow("value above the range") << 150 << Direct << 100 << 100;
    QTest::newRow("value below the range") << -5 << Direct << 100 << 0;
    QTest::newRow("value inside the range") << 42 << Direct << 100 << 42;
}

void TestCommandProgressIndicator::progressScale()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, maximum);
    QFETCH(int, value);
    current()->setMaximum(maximum);
    // No row expects 7, so a call that leaves the bar untouched is noticed.
    current()->setValue(7);
    if (total == 0x7fffffff)
        m_indicator->setProgressValue(done);
    else
        m_indicator->setProgressValue(done, total);
    QCOMPARE(current()->value(), value);
}

// In each row the commands are suspended while the question is open and resumed afterwards. A Yes
// sends its cancel before the resume.
void TestCommandProgressIndicator::cancel_data()
{
    QTest::addColumn<int>("answer"); // QMessageBox::StandardButton; NoButton: the strip hides first
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{"suspend", "cancel", "resume"};
    QTest::newRow("no") << int(QMessageBox::No) << QStringList{"suspend", "resume"};
    QTest::newRow("strip hides") << int(QMessageBox::NoButton) << QStringList{"suspend", "resume"};
}

void TestCommandProgressIndicator::cancel()
{
    QFETCH(int, answer);
    QFETCH(QStringList, sent);
    QStringList log;
    connect(m_indicator, &CommandProgressIndicator::suspendChangeRequested, this,
            [&](bool on) { log.append(on ? "suspend" : "resume"); });
    connect(m_indicator, &CommandProgressIndicator::cancelRequested, this, [&] { log.append("cancel"); });
    m_indicator->incrementCommandCountMax();
    m_indicator->start(QStringLiteral("T"));
    const bool hides = answer == QMessageBox::NoButton;
    // Finishing the only command starts the hide timer that hideNow() has to find active once the
    // box is open.
    if (hides)
        m_indicator->incrementCommandCountCurrent();
    // When the strip is to close the box, Yes comes only as a late fallback
    // (and fails the case) should the box stay open.
    BoxWatcher watcher(hides ? QMessageBox::Yes : QMessageBox::StandardButton(answer), hides ? 20000 : 0);
    // The pending hide fires as soon as the box is open.
    QTimer boxOpen;
    // Stays false in the rows that never start boxOpen, which is what the comparison with `hides`
    // expects there.
    bool hiddenNow = false;
    connect(&boxOpen, &QTimer::timeout, this, [&] {
        const QWidget *box = QApplication::activeModalWidget();
        if (box && box->isVisible()) {
            // Stopped first, because another tick would call hideNow() again and overwrite the
            // result with false.
            boxOpen.stop();
            hiddenNow = hideNow();
        }
    });
    if (hides)
        boxOpen.start(2);
    // Nothing waits after the click, so the whole exchange, box included, has to be over when
    // click() returns. That is why the watcher and the timer are set up before it.
    cancelButton()->click();
    QCOMPARE(hiddenNow, hides);
    QCOMPARE(log, sent);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Cancel?"));
    QCOMPARE(watcher.seen.first().defaultButton, QMessageBox::No);
    QCOMPARE(m_indicator->isHidden(), hides);
    QVERIFY(!QApplication::activeModalWidget());
}

// The kind of start decides about the total bar: startWithoutTotalProgress() hides it and closes
// the gap beside it to 0, and start() brings both back.
void TestCommandProgressIndicator::totalBarFollowsTheStart()
{
    m_indicator->startWithoutTotalProgress(QVariant(QStringLiteral("Backup")));
    QVERIFY(m_indicator->isVisible());
    QVERIFY(total()->isHidden());
    QCOMPARE(gap(), 0);
    QCOMPARE(current()->text(), QStringLiteral("Backup    (0%)"));
    m_indicator->start(QVariant(QStringLiteral("Send")));
    QVERIFY(total()->isVisible());
    QCOMPARE(gap(), 10);
    QCOMPARE(total()->width(), 100);
}

// A disabled Cancel button outlasts startWithoutTotalProgress() and is enabled again by the next
// start().
void TestCommandProgressIndicator::disabledCancelLastsUntilAStart()
{
    m_indicator->start(QStringLiteral("Send"));
    m_indicator->disableCancel();
    m_indicator->startWithoutTotalProgress(QStringLiteral("Backup"));
    QVERIFY(!cancelButton()->isEnabled());
    m_indicator->start(QStringLiteral("Send"));
    QVERIFY(cancelButton()->isEnabled());
}

// A minimised window sends the strip a hide event although the batch goes on, so hided must not
// follow. A hide() from code does send it.
void TestCommandProgressIndicator::minimisingEndsNoBatch()
{
    HideCounter hides;
    // The filter sees each event before the strip does, so the count proves that the hide arrived
    // even where no signal follows.
    m_indicator->installEventFilter(&hides);
    m_indicator->start(QStringLiteral("Send"));
    m_window->setWindowState(Qt::WindowMinimized);
    QCOMPARE(hides.spontaneous, 1);
    QCOMPARE(m_hided->count(), 0);
    m_indicator->hide();
    QCOMPARE(hides.plain, 1);
    QCOMPARE(m_hided->count(), 1);
}

// The total bar's format carries the counts, so writing the texts anew has to build it from them
// again: one finish of two registrations must still read 1/2.
void TestCommandProgressIndicator::languageChangeKeepsTheCounts()
{
    m_indicator->incrementCommandCountMax();
    m_indicator->incrementCommandCountMax();
    m_indicator->incrementCommandCountCurrent();
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once, so the checks below need no event loop.
    QApplication::sendEvent(m_indicator, &change);
    QCOMPARE(total()->format(), QStringLiteral("1/2"));
    QCOMPARE(cancelButton()->text(), QStringLiteral("Cancel"));
}

QTEST_MAIN(TestCommandProgressIndicator)
#include "tst_commandprogressindicator.moc"
