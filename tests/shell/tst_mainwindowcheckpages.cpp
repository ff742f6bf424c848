/*
 * Drives the two operator pages of a built main window against a loopback instrument. The rig is
 * started once for the whole run, while the window is built before each data row and torn down
 * after it, so no row inherits another's current page or lock. A row finds its page by object
 * name, makes it current, stores a data area in the instrument and clicks the page's receive
 * button. It then follows the effects outwards and back: mode buttons locked, request heard by the
 * instrument, text shown or modes released.
 */
#include "boxwatcher.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "pstypes.h"
#include "sysexmessage.h"

#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;

// The operator pages in the built window, the instrument on a loopback pair.
class TestMainWindowCheckPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageIsInPlaceAndReceives_data();
    void pageIsInPlaceAndReceives();
    void receiveEndReleasesTheModes_data();
    void receiveEndReleasesTheModes();

private:
    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowCheckPages::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestMainWindowCheckPages::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowCheckPages::init()
{
    m_rig.prepare();
    m_rig.build();
}

void TestMainWindowCheckPages::cleanup()
{
    m_rig.tearDown();
}

void TestMainWindowCheckPages::pageIsInPlaceAndReceives_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("button");
    QTest::newRow("check") << "pageForCheck" << "kez::dman::gui::TransferForCheckWidget" << 8
                           << "toolButtonForCheck";
    QTest::newRow("multiple") << "pageForMultiple" << "kez::dman::gui::MultipleTransferForCheckWidget" << 9
                              << "toolButtonForMultiple";
}

void TestMainWindowCheckPages::pageIsInPlaceAndReceives()
{
    QFETCH(QString, page);
    QFETCH(QString, className);
    QFETCH(int, index);
    QFETCH(QString, button);
    auto *stack = m_rig.window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *widget = m_rig.window->findChild<QWidget *>(page);
    QVERIFY(stack && widget);
    // The meta-object gives the run-time class, so a plain placeholder widget carrying the right
    // object name fails here.
    QCOMPARE(widget->metaObject()->className(), className.toLatin1());
    QCOMPARE(stack->indexOf(widget), index);
    // isVisibleTo asks whether the button would show along with the window, so a window that is
    // not on screen cannot make this pass by itself.
    QVERIFY(!m_rig.window->findChild<QToolButton *>(button)->isVisibleTo(m_rig.window.get()));

    // Made current by code, the page sets off none of the mode transitions.
    std::vector<std::unique_ptr<QSignalSpy>> transitions;
    const QMetaObject *window = m_rig.window->metaObject();
    // Starting at methodOffset skips the signals inherited from the base classes.
    for (int i = window->methodOffset(); i < window->methodCount(); ++i) {
        const QMetaMethod method = window->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("ModeTransitioned"))
            transitions.push_back(std::make_unique<QSignalSpy>(m_rig.window.get(), method));
    }
    // Without this lower bound, renamed signals would leave the list empty and the loop below
    // would pass with nothing checked.
    QVERIFY(transitions.size() >= 8);
    stack->setCurrentWidget(widget);
    QTRY_VERIFY(widget->isVisible());
    for (const auto &spy : transitions)
        QCOMPARE(spy->size(), 0);

    // Its receive reaches the instrument. Being heavy work it locks the modes
    // while it runs.
    BoxWatcher boxes;
    const QByteArray data(64, '\x11');
    m_rig.instrument().setArea(sysex::PS::Tone, sysex::PS::User, 0, data);
    // Drops what was heard before the click, so the wait for one HBR below can only be met by a
    // request sent after it.
    m_rig.instrument().clearTranscript();
    QTest::mouseClick(widget->findChild<QPushButton *>(QStringLiteral("receiveButton")), Qt::LeftButton);
    // Checked without waiting: the lock has to be in place by the time the click returns.
    QVERIFY(!m_rig.window->findChild<QWidget *>(QStringLiteral("frameModeChanger"))->isEnabled());
    QVERIFY(m_rig.instrument().waitForReceived(sysex::MsgKind::HBR, 1, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(!widget->findChild<QTextEdit *>(QStringLiteral("receiveText"))->toPlainText().isEmpty(),
                             20000);
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowCheckPages::receiveEndReleasesTheModes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("succeeds");
    for (const char *page : {"pageForCheck", "pageForMultiple"}) {
        // Two pages with two outcomes give four rows, for example "pageForMultiple, failed".
        QTest::addRow("%s, received", page) << page << true;
        QTest::addRow("%s, failed", page) << page << false;
    }
}

// The operator pages never show the progress indicator, so they release the
// heavy-work lock themselves when their command ends, whatever the outcome.
void TestMainWindowCheckPages::receiveEndReleasesTheModes()
{
    QFETCH(QString, page);
    QFETCH(bool, succeeds);
    auto *widget = m_rig.window->findChild<QWidget *>(page);
    m_rig.window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->setCurrentWidget(widget);
    QTRY_VERIFY(widget->isVisible());
    m_rig.instrument().setArea(sysex::PS::Tone, sysex::PS::User, 0, QByteArray(64, '\x11'));
    if (!succeeds) {
        // The fault is set once the window is built and lists only the HBR kind, so it takes no
        // part in the window's start.
        qztest::InstrumentFaults faults;
        faults.errOnKinds = {int(sysex::MsgKind::HBR)};
        m_rig.instrument().setFaults(faults);
    }
    BoxWatcher boxes;
    QWidget *modes = m_rig.window->findChild<QWidget *>(QStringLiteral("frameModeChanger"));
    QWidget *backup = m_rig.window->findChild<QWidget *>(QStringLiteral("pageBackup"));
    auto *receiveText = widget->findChild<QTextEdit *>(QStringLiteral("receiveText"));
    QTest::mouseClick(widget->findChild<QPushButton *>(QStringLiteral("receiveButton")), Qt::LeftButton);
    // The modes must be seen locked first, or the wait for their release below could pass before
    // the receive had begun.
    QVERIFY(!modes->isEnabled());
    QVERIFY(m_rig.instrument().waitForReceived(sysex::MsgKind::HBR, 1, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(modes->isEnabled(), 20000);
    // Not polled: the backup page has to be usable as soon as the modes are.
    QVERIFY(backup->isEnabled());
    // Text must be present exactly when the receive succeeded: a received row compares false with
    // false, a failed row true with true.
    QCOMPARE(receiveText->toPlainText().isEmpty(), !succeeds);
    // A failed receive raises no message box either.
    QCOMPARE(boxes.seen.size(), 0);
}

QTEST_MAIN(TestMainWindowCheckPages)
#include "tst_mainwindowcheckpages.moc"
