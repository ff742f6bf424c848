/*
 * Drives the log window and the progress window through their own controls, found by object name,
 * and compares what they show. Log lines are appended to a form, and the typed filter together
 * with the include or exclude choice decides which rows of its list are visible. For the progress
 * window a BoxWatcher has to be set up before the cancel button is clicked, because the question
 * opens and is answered inside that click.
 */
#include "boxwatcher.h"
#include "heavyprocessmessenger.h"
#include "logform.h"
#include "progressbarform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>
#include <limits>
#include <memory>

using kez::ted::data::HeavyProcessMessenger;
using kez::ted::gui::LogForm;
using kez::ted::gui::ProgressBarForm;

namespace {

const QStringList SampleLines = {QStringLiteral("Note On"), QStringLiteral("note off"), QStringLiteral("CC 7")};

// Answers null when no child has both this object name and this type, so the names in the forms
// are part of what these tests rely on.
template <typename T>
T *child(QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QLatin1String(name));
}

QStringList visibleLines(QListWidget *log)
{
    QStringList lines;
    for (int row = 0; row < log->count(); ++row) {
        if (!log->item(row)->isHidden())
            lines.append(log->item(row)->text());
    }
    return lines;
}

} // namespace

class TestUtilityForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logFilter_data();
    void logFilter();
    void logLinesFollowTheFilter();
    void logFollowsNewLinesOnlyWhenAsked();
    void logByteLines_data();
    void logByteLines();
    void logClear();

    void progressFraction_data();
    void progressFraction();
    void cancelAsksFirst_data();
    void cancelAsksFirst();
    void autoDeleteOnClose_data();
    void autoDeleteOnClose();
    void attachedMessenger();
};

void TestUtilityForms::logFilter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("behavior"); // 0 include, 1 exclude
    QTest::addColumn<QStringList>("shown");
    // An empty pattern matches every line, so include shows all and exclude none. An expression
    // that does not compile matches nothing, which turns the two around.
    QTest::newRow("empty, include") << "" << 0 << SampleLines;
    QTest::newRow("empty, exclude") << "" << 1 << QStringList();
    QTest::newRow("upper-case pattern, include") << "NOTE" << 0 << SampleLines.mid(0, 2);
    QTest::newRow("lower-case pattern, exclude") << "note" << 1 << SampleLines.mid(2);
    QTest::newRow("invalid, include") << "(" << 0 << QStringList();
    QTest::newRow("invalid, exclude") << "(" << 1 << SampleLines;
    QTest::newRow("anchored expression") << "^cc \\d$" << 0 << SampleLines.mid(2);
    // Matching ignores case and works anywhere in the line: the pattern is found in "Note On" and
    // "note off", not in "CC 7".
    QTest::newRow("found inside the line") << "e o" << 0 << SampleLines.mid(0, 2);
}

void TestUtilityForms::logFilter()
{
    QFETCH(QString, pattern);
    QFETCH(int, behavior);
    QFETCH(QStringList, shown);
    LogForm form;
    auto *log = child<QListWidget>(form, "log");
    QVERIFY(log);
    for (const QString &line : SampleLines)
        form.append(line);

    QTest::keyClicks(child<QLineEdit>(form, "filter"), pattern);
    child<QComboBox>(form, "filterBehavior")->setCurrentIndex(behavior);

    QCOMPARE(visibleLines(log), shown);
    QCOMPARE(log->count(), SampleLines.size()); // filtering only hides
}

void TestUtilityForms::logLinesFollowTheFilter()
{
    // Here the pattern is in place before the lines arrive, so append() itself has to hide a line.
    // The hidden one stays in the list and comes back when the choice is turned to exclude.
    LogForm form;
    auto *log = child<QListWidget>(form, "log");
    QTest::keyClicks(child<QLineEdit>(form, "filter"), QStringLiteral("note"));
    form.append(QStringLiteral("Note On"));
    form.append(QStringLiteral("Program 5"));
    QCOMPARE(visibleLines(log), QStringList{QStringLiteral("Note On")});

    child<QComboBox>(form, "filterBehavior")->setCurrentIndex(1);
    QCOMPARE(visibleLines(log), QStringList{QStringLiteral("Program 5")});
    child<QComboBox>(form, "filterBehavior")->setCurrentIndex(0);
    QCOMPARE(visibleLines(log), QStringList{QStringLiteral("Note On")});

    // Editing the pattern re-filters every line: "notes" matches nothing, "note(" is invalid.
    QTest::keyClicks(child<QLineEdit>(form, "filter"), QStringLiteral("s"));
    QCOMPARE(visibleLines(log), QStringList());
    QTest::keyClick(child<QLineEdit>(form, "filter"), Qt::Key_Backspace);
    QCOMPARE(visibleLines(log), QStringList{QStringLiteral("Note On")});
    QTest::keyClicks(child<QLineEdit>(form, "filter"), QStringLiteral("("));
    QCOMPARE(visibleLines(log), QStringList());
}

void TestUtilityForms::logFollowsNewLinesOnlyWhenAsked()
{
    LogForm form;
    // Small enough for 60 lines to overflow, and shown, because the scroll bar gets its range from
    // the laid-out list.
    form.resize(300, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *log = child<QListWidget>(form, "log");
    QScrollBar *bar = log->verticalScrollBar();
    auto *follow = child<QCheckBox>(form, "followNewLogCheckBox");
    QVERIFY(follow->isChecked());

    for (int i = 0; i < 60; ++i)
        form.append(QStringLiteral("line %1").arg(i));
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    follow->setChecked(false);
    bar->setValue(3);
    const int before = bar->maximum();
    for (int i = 0; i < 20; ++i)
        form.append(QStringLiteral("more %1").arg(i));
    // The list may lay out its new rows later, so the growth is waited for; only then does an
    // unmoved value of 3 mean that the view did not follow.
    QTRY_VERIFY(bar->maximum() > before);
    QCOMPARE(bar->value(), 3);

    follow->setChecked(true);
    form.append(QStringLiteral("last"));
    QCOMPARE(bar->value(), bar->maximum());
}

void TestUtilityForms::logByteLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("system exclusive") << QByteArray::fromHex("f043f7") << "F0 43 F7";
    // No bytes still make a line, an empty one, as the test expects one row in each case.
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("one byte") << QByteArray::fromHex("0a") << "0A";
    QTest::newRow("zero bytes") << QByteArray(2, '\0') << "00 00";
}

void TestUtilityForms::logByteLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    LogForm form;
    auto *log = child<QListWidget>(form, "log");
    form.append(bytes);
    QCOMPARE(log->count(), 1);
    QCOMPARE(log->item(0)->text(), line);
}

void TestUtilityForms::logClear()
{
    LogForm form;
    auto *log = child<QListWidget>(form, "log");
    for (const QString &line : SampleLines)
        form.append(line);
    QTest::mouseClick(child<QPushButton>(form, "clear"), Qt::LeftButton);
    QCOMPARE(log->count(), 0);
    form.append(QStringLiteral("after"));
    QCOMPARE(visibleLines(log), QStringList{QStringLiteral("after")});
}

void TestUtilityForms::progressFraction_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("shown"); // the bar starts at 7
    QTest::newRow("half") << 0.5 << 50;
    // 99.9 is cut to 99, not rounded up, so an unfinished run does not show 100.
    QTest::newRow("truncated") << 0.999 << 99;
    QTest::newRow("whole") << 1.0 << 100;
    QTest::newRow("none") << 0.0 << 0;
    // Values that are not finite or lie outside 0 to 1 are ignored and leave the earlier 7; 0 and
    // 1 themselves count as inside.
    QTest::newRow("not a number") << std::nan("") << 7;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 7;
    QTest::newRow("below 0") << -0.1 << 7;
    QTest::newRow("above 1") << 1.5 << 7;
}

void TestUtilityForms::progressFraction()
{
    QFETCH(double, fraction);
    QFETCH(int, shown);
    ProgressBarForm form;
    // The int overload takes percent, the double overload a fraction: 7 shows as 7, 0.5 as 50.
    form.setProgress(7);
    form.setProgress(fraction);
    QCOMPARE(form.progress(), shown);
}

void TestUtilityForms::cancelAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("no") << int(QMessageBox::No) << false;
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
}

void TestUtilityForms::cancelAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, cancelled);
    ProgressBarForm form;
    form.setSubject(QStringLiteral("Exporting"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy clicked(&form, &ProgressBarForm::cancelClicked);
    BoxWatcher watcher{QMessageBox::StandardButton(answer)};

    child<QPushButton>(form, "cancel")->click();

    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().title, QStringLiteral("Question"));
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Cancel ?"));
    QCOMPARE(watcher.seen.first().buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so a stray Enter key does not cancel the operation.
    QCOMPARE(watcher.seen.first().defaultButton, QMessageBox::No);
    QCOMPARE(clicked.size(), cancelled ? 1 : 0);
    // Yes closes the form and emits cancelClicked once; No leaves it open and emits nothing.
    QCOMPARE(form.isVisible(), !cancelled);
    QCOMPARE(form.subject(), QStringLiteral("Exporting"));
}

void TestUtilityForms::autoDeleteOnClose_data()
{
    QTest::addColumn<bool>("autoDelete");
    QTest::newRow("auto-delete") << true;
    QTest::newRow("kept") << false;
}

void TestUtilityForms::autoDeleteOnClose()
{
    QFETCH(bool, autoDelete);
    auto owned = std::make_unique<QWidget>();
    QPointer<ProgressBarForm> form = new ProgressBarForm(owned.get());
    // A child widget would show inside its parent, which is never shown here; the window flag
    // makes the form a window of its own that can be exposed. The parent still owns it and frees
    // it in the kept case.
    form->setWindowFlags(Qt::Window);
    form->setAutoDeleteOnClose(autoDelete);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    BoxWatcher watcher{QMessageBox::Yes};

    child<QPushButton>(*form, "cancel")->click();
    // Deferred deletes wait for an event loop, and none runs after the click, so they are
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(form.isNull(), autoDelete);
}

void TestUtilityForms::attachedMessenger()
{
    HeavyProcessMessenger messenger;
    ProgressBarForm form;
    form.attachMessenger(&messenger);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The long operation reports from its own thread.
    std::unique_ptr<QThread> worker(QThread::create([&messenger] { emit messenger.progressSignal(0.25); }));
    worker->start();
    QVERIFY(worker->wait(5000));
    // The signal was emitted in the worker, while the form belongs to the main thread. This wait
    // runs the event loop, so a queued call can still arrive after the worker has ended; 0.25 then
    // shows as 25.
    QTRY_COMPARE(form.progress(), 25);

    // A confirmed cancel is passed on through the signal of the attached messenger, and the form
    // closes as it does without one.
    QSignalSpy cancelled(&messenger, &HeavyProcessMessenger::cancelSignal);
    BoxWatcher watcher{QMessageBox::Yes};
    child<QPushButton>(form, "cancel")->click();
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestUtilityForms)
#include "tst_utilityforms.moc"
