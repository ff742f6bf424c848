/*
 * Checks four small widgets and helpers one at a time, without a main window: a path field, a
 * pixmap scaler with opacity, a reload button and a tab widget. A test with a "_data" partner runs
 * once per row, and its QFETCH lines must use the column names and types the partner declares.
 * Signals are counted with QSignalSpy, so one sent twice fails as surely as one not sent. Each
 * test builds its own widgets, so the order of the tests does not matter.
 */
#include "maintabwidget.h"
#include "pathlineedit.h"
#include "reloadbutton.h"
#include "translucentpixmap.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTest>

using namespace kez::dman::gui;

class TestShellWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setPathTextReportsOnce_data();
    void setPathTextReportsOnce();
    void typingReportsWholeText();
    void translucentAlpha_data();
    void translucentAlpha();
    void translucentSize_data();
    void translucentSize();
    void translucentKeepsTransparentParts();
    void reloadButtonRequests();
    void tabsLockAndUnlock();
    void tabStyleOwnFusion();
};

void TestShellWidgets::setPathTextReportsOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("absolute") << "/home/a/UserData";
    QTest::newRow("drive form") << "C:/Users/a/UserData";
    QTest::newRow("empty") << "";
}

void TestShellWidgets::setPathTextReportsOnce()
{
    QFETCH(QString, path);
    PathLineEdit edit;
    // Without other text first, the "empty" row would not change the field at all. The spy is made
    // after this call, so this change is not counted.
    edit.setText("something else");
    QSignalSpy spy(&edit, &PathLineEdit::textChangedOriginal);
    edit.setPathText(path);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), path);
    // The signal carries the path as it was given, while the field shows native separators: on
    // Windows "C:/Users/a/UserData" reads "C:\Users\a\UserData".
    QCOMPARE(edit.text(), QDir::toNativeSeparators(path));

    // The same path again still reports once.
    edit.setPathText(path);
    // QLineEdit stays silent when its text does not change, so this second report cannot come from
    // textChanged alone.
    QCOMPARE(spy.size(), 2);
}

void TestShellWidgets::typingReportsWholeText()
{
    PathLineEdit edit;
    edit.setPathText("/home/a");
    QSignalSpy spy(&edit, &PathLineEdit::textChangedOriginal);
    edit.setFocus();
    // Moves the cursor to the end without selecting, so the typed letter is added to the path
    // instead of replacing it.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_B);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), "/home/ab");
}

void TestShellWidgets::translucentAlpha_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("alpha");
    // 0.5 * 255 is 127.5, cut to 127 and not rounded to 128. Opacities outside 0..1 count as the
    // nearer end.
    QTest::newRow("half truncates") << 0.5 << 127;
    QTest::newRow("opaque") << 1.0 << 255;
    QTest::newRow("invisible") << 0.0 << 0;
    QTest::newRow("below zero") << -0.5 << 0;
    QTest::newRow("above one") << 1.5 << 255;
}

void TestShellWidgets::translucentAlpha()
{
    QFETCH(double, opacity);
    QFETCH(int, alpha);
    QPixmap source(20, 10);
    // The source is opaque, so the alpha found in the result comes from the opacity alone.
    source.fill(QColor(200, 40, 10));
    const QImage result = translucentPixmap(source, 1.0, opacity).toImage();
    QCOMPARE(result.size(), source.size());
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x)
            QCOMPARE(result.pixelColor(x, y).alpha(), alpha);
    }
}

void TestShellWidgets::translucentSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("half of 26") << QSize(26, 26) << 0.5 << QSize(13, 13);
    // 25 * 0.5 is 12.5, cut to 12.
    QTest::newRow("truncated") << QSize(25, 25) << 0.5 << QSize(12, 12);
    QTest::newRow("enlarged") << QSize(10, 20) << 1.5 << QSize(15, 30);
    QTest::newRow("zero scale") << QSize(26, 26) << 0.0 << QSize();
    QTest::newRow("negative scale") << QSize(26, 26) << -1.0 << QSize();
    // 26 * 1e12 does not fit an int, so no pixmap is expected, as for a zero or negative scale.
    QTest::newRow("absurd scale") << QSize(26, 26) << 1e12 << QSize();
}

void TestShellWidgets::translucentSize()
{
    QFETCH(QSize, source);
    QFETCH(double, scale);
    QFETCH(QSize, expected);
    QPixmap pixmap(source);
    pixmap.fill(Qt::blue);
    const QPixmap result = translucentPixmap(pixmap, scale, 0.5);
    // QSize() is (-1, -1) but a null pixmap reports (0, 0), so comparing sizes would fail here.
    if (expected.isEmpty())
        QVERIFY(result.isNull());
    else
        QCOMPARE(result.size(), expected);
}

void TestShellWidgets::translucentKeepsTransparentParts()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted. Columns 0 to 3 become red, the
        // rest stays clear.
        QPainter painter(&image);
        painter.fillRect(0, 0, 4, 8, Qt::red);
    }
    const QImage result = translucentPixmap(QPixmap::fromImage(image), 1.0, 0.5).toImage();
    QCOMPARE(result.pixelColor(1, 1).alpha(), 127);
    // The opacity scales the alpha already there: 255 becomes 127, and 0 stays 0.
    QCOMPARE(result.pixelColor(6, 6).alpha(), 0);
}

void TestShellWidgets::reloadButtonRequests()
{
    ReloadButton button;
    QSignalSpy spy(&button, &ReloadButton::requested);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    // A request from code is reported by the same signal as a click.
    button.request();
    QCOMPARE(spy.size(), 2);
}

void TestShellWidgets::tabsLockAndUnlock()
{
    MainTabWidget tabs;
    for (int i = 0; i < 4; ++i)
        tabs.addTab(new QWidget, QString::number(i));
    tabs.setCurrentIndex(2);

    tabs.disableTabWithoutCurrent();
    for (int i = 0; i < tabs.count(); ++i)
        QCOMPARE(tabs.isTabEnabled(i), i == 2);

    tabs.enableAllTab();
    for (int i = 0; i < tabs.count(); ++i)
        QVERIFY(tabs.isTabEnabled(i));
}

void TestShellWidgets::tabStyleOwnFusion()
{
    MainTabWidget first;
    MainTabWidget second;
    // Document mode is off by default, so it is turned on to show that applyStyle() turns it off.
    first.setDocumentMode(true);
    first.applyStyle();
    second.applyStyle();
    QVERIFY(!first.documentMode());
    QCOMPARE(first.style()->name().toLower(), "fusion");
    // Qt does not hand a widget's style on to its children, so the tab bar has to be given it as
    // well.
    QCOMPARE(first.tabBar()->style(), first.style());
    QVERIFY(first.style() != second.style());
    QVERIFY(first.style() != QApplication::style());
}

QTEST_MAIN(TestShellWidgets)
#include "tst_shellwidgets.moc"
