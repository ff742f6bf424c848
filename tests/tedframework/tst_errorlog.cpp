/*
 * Checks what reportError() and reportErrors() leave behind: one logged message per call holding
 * the whole list, and one row per report in the log form. The form is a single shared instance, so
 * rows would carry over between tests if init() did not empty the tree first. A MessageCatcher
 * collects message texts while it is in scope, and the buttons and the tree are reached by object
 * name.
 */
#include "errorlogform.h"
#include "messagecatcher.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

using namespace kez::ted::gui;

class TestErrorLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reportIsOneCriticalMessage_data();
    void reportIsOneCriticalMessage();
    void reportAddsHiddenRows();
    void otherThreadsOnlyWriteTheMessage();
    void copyGivesOneLinePerSelectedRow();
    void clearOnEmptyLogDoesNothing();
    void formShowsItsColumns();

private:
    static ErrorLogForm *form() { return ErrorLogForm::instance(); }
    // The object names "log", "copyButton" and "clearButton" must match the form: findChild()
    // returns null for a name it cannot find, and these helpers' callers dereference the result at
    // once.
    static QTreeWidget *log() { return form()->findChild<QTreeWidget *>(QStringLiteral("log")); }
    static void click(const char *button)
    {
        form()->findChild<QPushButton *>(QLatin1String(button))->click();
    }
};

void TestErrorLog::init()
{
    QVERIFY(form());
    log()->clear();
}

void TestErrorLog::reportIsOneCriticalMessage_data()
{
    QTest::addColumn<QList<ErrorReport>>("reports");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty place") << QList<ErrorReport>{{"", "Bulk Receive Error"}}
                                 << R"((QPair("","Bulk Receive Error")))";
    // Quotes and backslashes inside a report come out escaped, so C:\x is expected as C:\\x, and
    // the pairs are joined by a comma and a space.
    QTest::newRow("two, quotes and backslashes")
            << QList<ErrorReport>{{R"(Patch "A")", R"(File Not Found: C:\x)"}, {"b", "c"}}
            << R"((QPair("Patch \"A\"","File Not Found: C:\\x"), QPair("b","c")))";
    // An empty list still writes one message, "()", but adds no row.
    QTest::newRow("none") << QList<ErrorReport>{} << "()";
}

void TestErrorLog::reportIsOneCriticalMessage()
{
    QFETCH(QList<ErrorReport>, reports);
    QFETCH(QString, message);
    MessageCatcher catcher;
    reportErrors(reports);
    QCOMPARE(catcher.texts(), QStringList{message});
    QCOMPARE(form()->rowCount(), reports.size());
}

void TestErrorLog::reportAddsHiddenRows()
{
    MessageCatcher catcher;
    reportError(QString(), QStringLiteral("Bulk Receive Error"));
    QCOMPARE(catcher.texts(), QStringList{R"((QPair("","Bulk Receive Error")))"});
    QCOMPARE(log()->topLevelItemCount(), 1);
    QCOMPARE(log()->topLevelItem(0)->text(0), QString());
    QCOMPARE(log()->topLevelItem(0)->text(1), QStringLiteral("Bulk Receive Error"));
    QVERIFY(form()->isHidden());
    QCOMPARE(form(), ErrorLogForm::instance());
}

void TestErrorLog::otherThreadsOnlyWriteTheMessage()
{
    MessageCatcher catcher;
    std::unique_ptr<QThread> thread(QThread::create([] { reportError(QStringLiteral("a"), QStringLiteral("b")); }));
    thread->start();
    // Waiting for the thread to end ensures its message has been written before the catcher is
    // read.
    QVERIFY(thread->wait(5000));
    QCOMPARE(catcher.texts(), QStringList{R"((QPair("a","b")))"});
    QCOMPARE(form()->rowCount(), 0);
}

void TestErrorLog::copyGivesOneLinePerSelectedRow()
{
    MessageCatcher catcher;
    reportErrors({{"at 1", "one"}, {"at 2", "two"}, {"", "three"}, {"at 4", "four"}});
    // Three of the four rows are selected, so "at 4" must stay out of the copied text.
    for (int row : {0, 1, 2})
        log()->topLevelItem(row)->setSelected(true);

    click("copyButton");

    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    QVERIFY(text.endsWith('\n'));
    // Without chopping the final newline, split() would return a fourth, empty entry.
    const QStringList lines = text.chopped(1).split('\n');
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines)
        QCOMPARE(line.count('\t'), 1);
    QVERIFY(lines.contains("at 2\ttwo"));
    // A report with an empty place keeps its tab, so every line still splits into two columns.
    QVERIFY(lines.contains("\tthree"));
}

void TestErrorLog::clearOnEmptyLogDoesNothing()
{
    // This first click meets the tree that init() has just emptied; the second one below has a row
    // to remove.
    click("clearButton");
    QCOMPARE(form()->rowCount(), 0);
    MessageCatcher catcher;
    reportError("a", "b");
    click("clearButton");
    QCOMPARE(form()->rowCount(), 0);
}

void TestErrorLog::formShowsItsColumns()
{
    QCOMPARE(form()->windowTitle(), QStringLiteral("Error Log"));
    QCOMPARE(log()->headerItem()->text(0), QStringLiteral("At"));
    QCOMPARE(log()->headerItem()->text(1), QStringLiteral("Incident"));
    QCOMPARE(log()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!form()->parentWidget());
}

QTEST_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
