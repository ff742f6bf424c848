/*
 * Checks what a splash window shows once built, and how setProgress() turns a fraction into a bar
 * value. The bar runs from 0 to 1000, so it counts whole thousandths. Child widgets are looked up
 * by object name, so renaming one in the form breaks these tests.
 */
#include "splashwindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include <limits>

using kez::dman::gui::SplashWindow;

class TestSplashWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsEmptyWithProgramTexts();
    void progressIsTruncatedPerMille_data();
    void progressIsTruncatedPerMille();
};

void TestSplashWindow::startsEmptyWithProgramTexts()
{
    // The window is not shown in this test, so its texts, flags and position must all be in place
    // when the constructor returns.
    SplashWindow splash;
    auto *bar = splash.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QVERIFY(bar);
    // The form's own value is replaced before the window is seen.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 1000);
    QVERIFY(bar->style() != QApplication::style());

    QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("version"))->text(),
             QStringLiteral("Version 1.1.3"));
    QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("name"))->text(),
             QStringLiteral("VORNE Data Editor for QZ-N5"));
    // A task bar or window list names it after the program.
    QCOMPARE(splash.windowTitle(), QStringLiteral("VORNE Data Editor for QZ-N5"));
    // A label without a loaded image gives a null pixmap.
    QVERIFY(!splash.findChild<QLabel *>(QStringLiteral("icon"))->pixmap().isNull());

    const Qt::WindowFlags flags = splash.windowFlags();
    QVERIFY(splash.isWindow());
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(splash.frameGeometry().center(),
             QGuiApplication::primaryScreen()->availableGeometry().center());

    // Also as the main window's child it is a window of its own.
    QWidget owner;
    // Deleted together with `owner`.
    auto *child = new SplashWindow(&owner);
    QVERIFY(child->isWindow());
}

void TestSplashWindow::progressIsTruncatedPerMille_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("value");
    QTest::newRow("half") << 0.5 << 500;
    // 0.3333 * 1000 is 333.3, cut to 333. Likewise 0.9999 gives 999, so the bar is not full before
    // the end.
    QTest::newRow("a third") << 0.3333 << 333;
    QTest::newRow("just below the end") << 0.9999 << 999;
    QTest::newRow("done") << 1.0 << 1000;
    QTest::newRow("nothing") << 0.0 << 0;
    // Fractions outside 0..1 stay on the bar instead of overflowing the value.
    QTest::newRow("negative") << -0.5 << 0;
    // 1e300 * 1000 is far outside an int, and C++ leaves such a conversion undefined, so the value
    // must be limited before it is converted.
    QTest::newRow("beyond the end") << 1e300 << 1000;
    // Comparisons with NaN are false, so a plain range check can let it through; 0 is expected.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestSplashWindow::progressIsTruncatedPerMille()
{
    QFETCH(double, fraction);
    QFETCH(int, value);
    SplashWindow splash;
    splash.show();
    auto *bar = splash.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // No row expects 42, so a setProgress() that left the bar alone would fail in every row, those
    // expecting 0 included.
    bar->setValue(42);
    splash.setProgress(fraction);
    QCOMPARE(bar->value(), value);
}

QTEST_MAIN(TestSplashWindow)
#include "tst_splashwindow.moc"
