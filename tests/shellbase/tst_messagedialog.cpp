/*
 * Opens the real boxes of MessageDialog and checks what a user would see in them and which answer
 * comes back. Each test sets up a BoxWatcher first, which records a box in `seen` and answers it,
 * as a modal box would otherwise wait for a click. Error boxes are only requested and open later
 * from the event loop, so their tests wait with the QTRY macros; the confirm functions block until
 * they have an answer. All tests share the one instance that initTestCase creates.
 */
#include "boxwatcher.h"
#include "messagedialog.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSize>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using namespace kez::dman::gui;
using kez::dman::comm::CommandErrorCode::T;

// QTest columns and QFETCH carry their values in a QVariant, which needs these types declared as
// metatypes.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

namespace {

const QString ErrorTitle = QStringLiteral("VORNE Data Editor Error");
const QString ConfirmationTitle = QStringLiteral("VORNE Data Editor Confirmation");

// Receives waitRequired() forwarded through connectRequest.
class Forwarder : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // Takes no arguments, like the dialog's signal of this name, because the SIGNAL strings given
    // to connectRequest must fit each other. The body comes from moc, hence the .moc include at
    // the end.
    void waitRequired();
};

// One confirm function with the box it must open.
struct Question
{
    const char *name;
    // Kept as a callable, so that building the table opens no box.
    std::function<QMessageBox::StandardButton()> ask;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// Turns the answer of the bool questions into a button, so that they can be compared in the same
// way as the questions that return one.
QMessageBox::StandardButton yesNo(bool answer)
{
    return answer ? QMessageBox::Yes : QMessageBox::No;
}

const QMessageBox::StandardButtons YesNo = QMessageBox::Yes | QMessageBox::No;
const QMessageBox::StandardButtons YesNoCancel = YesNo | QMessageBox::Cancel;

// Rows are addressed by index from questions_data() and questions(). The list is static, so both
// see the same rows and the returned references stay valid.
const QList<Question> &questionTable()
{
    // The default button is the answer that does no harm: Cancel where there is one, otherwise No.
    // The question "cancel" gets a null sender and signal, so only a button can close it. The name
    // with <i> in it must appear with its tags, not in italics.
    static const QList<Question> list = {
        {"save user wave", [] { return MessageDialog::confirmSaveUserWaveTone(); },
         "User Wave Tone Data has Changed.\nSave Changes?", YesNoCancel, QMessageBox::Cancel},
        {"save package", [] { return MessageDialog::confirmSavePackage(); },
         "Package Data has Changed.\nSave Changes?", YesNoCancel, QMessageBox::Cancel},
        {"cancel", [] { return yesNo(MessageDialog::confirmCancel(nullptr, nullptr)); }, "Cancel?", YesNo,
         QMessageBox::No},
        {"exit", [] { return yesNo(MessageDialog::confirmExit()); }, "Exit?", YesNo, QMessageBox::No},
        {"reset", [] { return yesNo(MessageDialog::confirmReset()); }, "Reset Current Data,\nSure?", YesNo,
         QMessageBox::No},
        {"send package", [] { return yesNo(MessageDialog::confirmSendPackage("<i>Live</i> set")); },
         "Send Package \"<i>Live</i> set\",\nSure?", YesNo, QMessageBox::No},
        {"restore", [] { return yesNo(MessageDialog::confirmRestore("backup.QZB")); },
         "Restore from \"backup.QZB\",\nSure?", YesNo, QMessageBox::No},
        {"discard received data", [] { return yesNo(MessageDialog::confirmDiscardReceivedData()); },
         "The received data has not been saved.\nDiscard it?", YesNo, QMessageBox::No},
        {"replace", [] { return MessageDialog::confirmReplace("TONE01.QZT"); }, "Replace TONE01.QZT,\nSure?",
         QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll, QMessageBox::No},
    };
    return list;
}

} // namespace

// Qt Test runs initTestCase() first and then the slots in this order; a slot ending in _data fills
// the rows for the slot of the same name.
class TestMessageDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void messageTexts_data();
    void messageTexts();
    void nullDetailEmitsOneArgumentSignal();
    void commandErrors_data();
    void commandErrors();
    void fileResults_data();
    void fileResults();
    void communicationErrorOneBoxAtATime();
    void requestedBoxesOpenInOrder();
    void questions_data();
    void questions();
    void escapeOnQuestions();
    void confirmCancelClosesOnSignal_data();
    void confirmCancelClosesOnSignal();
    void confirmReplaceFromWorker_data();
    void confirmReplaceFromWorker();
    void confirmReplaceInGuiThread();

private:
    // Requests nothing itself; checks that one error box showed `text`.
    void expectOneErrorBox(const BoxWatcher &watcher, const QString &text);
};

// Has to come first, because the other tests use the instance without creating it.
void TestMessageDialog::initTestCase()
{
    MessageDialog::createInstance();
    QVERIFY(MessageDialog::instance());
}

// A failed check leaves only this function. The test is then marked as failed, but the caller
// carries on with its next line.
void TestMessageDialog::expectOneErrorBox(const BoxWatcher &watcher, const QString &text)
{
    QTRY_COMPARE(watcher.seen.size(), 1);
    // A box is recorded while it may still be open. Waiting for it to go keeps it out of the way
    // of the next request.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const BoxWatcher::Seen &box = watcher.seen.first();
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, ErrorTitle);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The single OK button is not set as default explicitly, in contrast to the questions, which
    // each name one.
    QCOMPARE(box.defaultButton, QMessageBox::NoButton);
}

void TestMessageDialog::messageTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("detail");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer detail") << 2 << QVariant(12) << "File Read Error\n12";
    // An empty detail must not leave a trailing line break behind.
    QTest::newRow("empty detail") << 2 << QVariant(QString()) << "File Read Error";
    // QVariant cannot convert a QSize to a string, so the message stands alone here too.
    QTest::newRow("detail without text form") << 2 << QVariant(QSize(1, 2)) << "File Read Error";
    QTest::newRow("write error") << 3 << QVariant("out.QZP") << "File Write Error\nout.QZP";
    QTest::newRow("markup shown literally") << 4 << QVariant("<b>x</b>") << "File Format Error\n<b>x</b>";
    // Messages 5, 6, 9 and 11 are complete in themselves and drop the detail "x".
    QTest::newRow("already running") << 5 << QVariant("x") << "Already Running";
    QTest::newRow("memory full ignores detail") << 6 << QVariant("x") << "Memory Full";
    QTest::newRow("model mismatch") << 7 << QVariant("a.QZT") << "Model Name Mismatch\na.QZT";
    QTest::newRow("too large") << 8 << QVariant("a.QZT") << "File Too Large\na.QZT";
    QTest::newRow("data differs") << 9 << QVariant("x") << "Keyboard Data is Different";
    QTest::newRow("phrase convert") << 10 << QVariant("song.mid") << "Phrase Convert Error\nsong.mid";
    QTest::newRow("sync mode")
        << 11 << QVariant("x")
        << "MIDI Sync Mode Error\n\nPlease change\n\"SETTING -> MIDI -> Sync Mode\"\nto\n\"Off\" or \"Slave\".\n"
           "Then, please restart QZ.";
    QTest::newRow("sound output")
        << 12 << QVariant("No sound output device was found.")
        << "Sound Output Error\nNo sound output device was found.";
    QTest::newRow("refusal") << 13 << QVariant("why") << "Not Done\nwhy";
    // An id without a message gives an empty text, yet messageTexts() still expects a box for it.
    // Only id 0 shows nothing, see nullDetailEmitsOneArgumentSignal().
    QTest::newRow("unknown id") << 14 << QVariant("x") << "";
    QTest::newRow("negative id") << -3 << QVariant() << "";
}

// Checks the text twice, as composed directly and as shown after a trip through the request and
// the event loop.
void TestMessageDialog::messageTexts()
{
    QFETCH(int, id);
    QFETCH(QVariant, detail);
    QFETCH(QString, text);

    QCOMPARE(composeMessage(id, detail), text);
    BoxWatcher watcher;
    MessageDialog::request(id, detail);
    expectOneErrorBox(watcher, text);
}

void TestMessageDialog::nullDetailEmitsOneArgumentSignal()
{
    MessageDialog *dialog = MessageDialog::instance();
    // The signal `requested` is overloaded, so qOverload has to pick which one a spy listens to.
    QSignalSpy bare(dialog, qOverload<int>(&MessageDialog::requested));
    QSignalSpy withDetail(dialog, qOverload<int, const QVariant &>(&MessageDialog::requested));
    BoxWatcher watcher;

    MessageDialog::request(2);
    QCOMPARE(bare.size(), 1);
    QCOMPARE(withDetail.size(), 0);
    // A QVariant that holds an empty string is still a valid one, so this request takes the
    // two-argument signal, although its box reads the same as the one before.
    MessageDialog::request(2, QString());
    QCOMPARE(withDetail.size(), 1);

    // Nothing is shown before the event loop runs, even from the GUI thread.
    QVERIFY(watcher.seen.isEmpty());
    QTRY_COMPARE(watcher.seen.size(), 2);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(watcher.seen.at(0).text, "File Read Error");
    QCOMPARE(watcher.seen.at(1).text, "File Read Error");

    // Id 0 requests nothing visible, once its queued request is taken.
    MessageDialog::request(0, "x");
    // Calls the slot directly as well, so that both ways to id 0 are covered.
    MessageDialog::instance()->show(0);
    // The size is already 2, so a QTRY check would pass at once. The events have to run first for
    // an unwanted third box to have its chance to appear.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 2);
}

void TestMessageDialog::commandErrors_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("passesDetail");
    QTest::addColumn<QString>("text");
    // With the report of a failed drop, which shows below every message.
    QTest::addColumn<QString>("reported");

    // The test passes these lines without the leading line break; the dialog has to put it between
    // message and report.
    const QString report = QStringLiteral("\nNothing was sent to B.\nSent whole: A.");
    QTest::newRow("0 none") << 0 << 0 << false << "" << "";
    QTest::newRow("1 communication") << 1 << 1 << true << "Communication Error\nTONE.QZT"
                                     << "Communication Error" + report;
    // The two texts differ in kind here: the file name is dropped for this code, but a report is
    // still shown.
    QTest::newRow("2 memory full") << 2 << 6 << false << "Memory Full" << "Memory Full" + report;
    QTest::newRow("3 data format") << 3 << 4 << true << "File Format Error\nTONE.QZT"
                                   << "File Format Error" + report;
    QTest::newRow("4 rejected") << 4 << 1 << true << "Communication Error\nTONE.QZT"
                                << "Communication Error" + report;
    QTest::newRow("5 cancelled") << 5 << 0 << false << "" << "";
    QTest::newRow("6 file read") << 6 << 2 << true << "File Read Error\nTONE.QZT" << "File Read Error" + report;
    QTest::newRow("7 file write") << 7 << 3 << false << "File Write Error" << "File Write Error" + report;
    QTest::newRow("8 data differs") << 8 << 9 << false << "Keyboard Data is Different"
                                    << "Keyboard Data is Different" + report;
    // Uses composeMessage() for the long text, whose wording the "sync mode" row of
    // messageTexts_data() pins down.
    QTest::newRow("9 sync mode") << 9 << 11 << false << composeMessage(11, QVariant())
                                 << composeMessage(11, QVariant()) + report;
    QTest::newRow("10 card copy") << 10 << 0 << false << "" << "";
    QTest::newRow("99 unknown") << 99 << 0 << false << "" << "";
    QTest::newRow("-1 unknown") << -1 << 0 << false << "" << "";
}

// Takes each code through three steps: with a file name as detail, with a report, and with an
// empty report. Codes that map to id 0 must stay silent and leave after the second step.
void TestMessageDialog::commandErrors()
{
    QFETCH(int, code);
    QFETCH(int, id);
    QFETCH(bool, passesDetail);
    QFETCH(QString, text);
    QFETCH(QString, reported);

    const CommandErrorMessage message = messageForCommandError(code);
    QCOMPARE(message.id, id);
    QCOMPARE(message.passesDetail, passesDetail);

    MessageDialog *dialog = MessageDialog::instance();
    QSignalSpy bare(dialog, qOverload<int>(&MessageDialog::requested));
    QSignalSpy withDetail(dialog, qOverload<int, const QVariant &>(&MessageDialog::requested));
    {
        // The scope ends this watcher before the next one starts, so each counts only the boxes of
        // its own request.
        BoxWatcher watcher;
        // The cast lets codes outside the enumeration, such as 99 and -1, reach the function.
        MessageDialog::requestCommandError(static_cast<T>(code), QStringLiteral("TONE.QZT"));
        if (id == 0) {
            QCOMPARE(bare.size() + withDetail.size(), 0);
        } else {
            // Code 6 passes the file name on and gives 1 here; code 7 drops it, goes out through
            // the one-argument signal and gives 0.
            QCOMPARE(withDetail.size(), passesDetail ? 1 : 0);
            expectOneErrorBox(watcher, text);
        }
    }
    // The spies outlive both scopes. Without clearing, code 6 would count 2 instead of 1 after the
    // report.
    withDetail.clear();
    bare.clear();
    {
        BoxWatcher watcher;
        MessageDialog::requestCommandReport(static_cast<T>(code),
                                            QStringLiteral("Nothing was sent to B.\nSent whole: A."));
        if (id == 0) {
            QCOMPARE(bare.size() + withDetail.size(), 0);
            return;
        }
        // A report always travels as the detail, even for codes whose passesDetail is false.
        QCOMPARE(withDetail.size(), 1);
        expectOneErrorBox(watcher, reported);
    }
    // Without lines to add the box is the message alone.
    BoxWatcher plain;
    MessageDialog::requestCommandReport(static_cast<T>(code), QString());
    expectOneErrorBox(plain, composeMessage(id, QVariant()));
}

void TestMessageDialog::fileResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("id");

    // Results 1 to 3 map to the id one higher, but 4 and 5 jump to 7 and 8, so the id cannot be
    // calculated from the result.
    QTest::newRow("0 success") << 0 << 0;
    QTest::newRow("1 cannot read") << 1 << 2;
    QTest::newRow("2 cannot write") << 2 << 3;
    QTest::newRow("3 invalid content") << 3 << 4;
    QTest::newRow("4 other model") << 4 << 7;
    QTest::newRow("5 too large") << 5 << 8;
    QTest::newRow("9 unknown") << 9 << 0;
    QTest::newRow("-1 unknown") << -1 << 0;
}

void TestMessageDialog::fileResults()
{
    QFETCH(int, result);
    QFETCH(int, id);

    QCOMPARE(messageForFileResult(result), id);

    const QString fileName = QStringLiteral("/home/u/Tone 1.QZT");
    QSignalSpy withDetail(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    BoxWatcher watcher;
    MessageDialog::requestFileError(result, fileName);
    if (id == 0) {
        // A file name is a valid detail, so a request would have shown up in this two-argument
        // spy.
        QCOMPARE(withDetail.size(), 0);
        return;
    }
    expectOneErrorBox(watcher, composeMessage(id, fileName));
    // The path is shown whole, with its directory and space, as the last line.
    QVERIFY(watcher.seen.first().text.endsWith("\n" + fileName));
}

void TestMessageDialog::communicationErrorOneBoxAtATime()
{
    // The delay of 50 ms keeps the first box open while the other requests are taken from the
    // queue.
    BoxWatcher watcher(QMessageBox::Ok, 50);
    // Three different functions lead to message 1 here, Rejected by way of its command code, and
    // all are called before the event loop runs. Together they may open one box only.
    MessageDialog::requestCommunicationError();
    MessageDialog::request(1, "ignored");
    MessageDialog::requestCommandError(kez::dman::comm::CommandErrorCode::Rejected, QVariant());
    QTRY_COMPARE(watcher.seen.size(), 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Gives a second box the chance to open before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, "Communication Error");

    // A new one after it was closed.
    MessageDialog::request(1);
    QTRY_COMPARE(watcher.seen.size(), 2);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(watcher.seen.at(1).text, "Communication Error");
}

// Boxes requested together open one after another, in the order requested.
void TestMessageDialog::requestedBoxesOpenInOrder()
{
    BoxWatcher watcher(QMessageBox::Ok, 50);
    MessageDialog::request(6);
    MessageDialog::request(3, QStringLiteral("a.ZAL"));
    MessageDialog::requestCommunicationError();
    MessageDialog::requestCommunicationError(); // one box for a burst
    // Four requests make three boxes, since the two communication errors share one.
    QTRY_COMPARE(watcher.seen.size(), 3);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 3);
    QCOMPARE(watcher.seen.at(0).text, "Memory Full");
    QVERIFY(watcher.seen.at(1).text.startsWith("File Write Error"));
    QCOMPARE(watcher.seen.at(2).text, "Communication Error");
}

void TestMessageDialog::questions_data()
{
    // The row holds an index because Question, with its std::function, is not a metatype. Nine
    // questions with two answers each make 18 rows.
    QTest::addColumn<int>("index");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    for (int i = 0; i < questionTable().size(); ++i) {
        const Question &q = questionTable().at(i);
        QTest::addRow("%s yes", q.name) << i << QMessageBox::Yes;
        QTest::addRow("%s no", q.name) << i << QMessageBox::No;
    }
}

void TestMessageDialog::questions()
{
    QFETCH(int, index);
    QFETCH(QMessageBox::StandardButton, answer);
    const Question &q = questionTable().at(index);

    BoxWatcher watcher(answer);
    // ask() returns only after the watcher has pressed the button, so the record is complete and
    // needs no QTRY.
    QCOMPARE(q.ask(), answer);
    QCOMPARE(watcher.seen.size(), 1);
    const BoxWatcher::Seen &box = watcher.seen.first();
    QCOMPARE(box.text, q.text);
    QCOMPARE(box.title, ConfirmationTitle);
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.buttons, q.buttons);
    QCOMPARE(box.defaultButton, q.defaultButton);
}

void TestMessageDialog::escapeOnQuestions()
{
    {
        // The last argument makes the watcher try Escape first. Yes would be pressed only if the
        // box survived that, so a result of Cancel proves that Escape closed it.
        BoxWatcher watcher(QMessageBox::Yes, 0, true);
        QCOMPARE(MessageDialog::confirmSavePackage(), QMessageBox::Cancel);
        QCOMPARE(watcher.seen.size(), 1);
        QVERIFY(!watcher.seen.first().survivedEscape);
    }
    {
        BoxWatcher watcher(QMessageBox::Yes, 0, true);
        // Without a Cancel button, Escape counts as No.
        QVERIFY(!MessageDialog::confirmExit());
        QVERIFY(!watcher.seen.first().survivedEscape);
    }
}

void TestMessageDialog::confirmCancelClosesOnSignal_data()
{
    QTest::addColumn<bool>("bySignature");
    QTest::newRow("signature string") << true;
    QTest::newRow("member pointer") << false;
}

void TestMessageDialog::confirmCancelClosesOnSignal()
{
    QFETCH(bool, bySignature);
    QTimer source;
    source.setSingleShot(true);
    // Started before the box opens; the timer fires inside the event loop that the open box runs.
    source.start(30);
    // With NoButton the watcher presses nothing, so the box can close only through the signal.
    BoxWatcher watcher(QMessageBox::NoButton);
    const bool answer = bySignature ? MessageDialog::confirmCancel(&source, SIGNAL(timeout()))
                                    : MessageDialog::confirmCancel(&source, &QTimer::timeout);
    // Being closed by the signal counts as not confirmed.
    QVERIFY(!answer);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, "Cancel?");
}

void TestMessageDialog::confirmReplaceFromWorker_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("yes") << QMessageBox::Yes;
    QTest::newRow("yes to all") << QMessageBox::YesToAll;
    QTest::newRow("no") << QMessageBox::No;
    QTest::newRow("no to all") << QMessageBox::NoToAll;
}

// Asks from a worker thread while the GUI thread shows the box. The worker must stay blocked until
// the answer is there and emit waitRequired() meanwhile.
void TestMessageDialog::confirmReplaceFromWorker()
{
    QFETCH(QMessageBox::StandardButton, answer);

    std::atomic<int> waits{0};
    std::atomic<bool> waitedInWorker{true};
    QThread *const guiThread = QThread::currentThread();
    // The direct connection runs the lambda in the emitting thread, which is what the thread check
    // relies on and why the counters are atomic. An automatic connection would queue it to the GUI
    // thread.
    const QMetaObject::Connection counting = connect(
        MessageDialog::instance(), &MessageDialog::waitRequired, this,
        [&] {
            ++waits;
            if (QThread::currentThread() == guiThread)
                waitedInWorker = false;
        },
        Qt::DirectConnection);
    Forwarder forwarder;
    QSignalSpy forwarded(&forwarder, &Forwarder::waitRequired);
    QVERIFY(MessageDialog::connectRequest(true, SIGNAL(waitRequired()), &forwarder, SIGNAL(waitRequired())));

    // Escape first: the box must stay open until a button is pressed. It is
    // answered once the worker has told of its wait three times, however
    // long a busy machine takes to let it (a worker that never tells gets the
    // answer all the same, so that the test ends).
    BoxWatcher watcher(answer, 80, true);
    // The limit of 5000 ms lies below the 10000 ms allowed for the worker, so the late answer
    // still arrives in time.
    QElapsedTimer asked;
    asked.start();
    watcher.answerOnlyWhen([&waits, &asked] { return waits >= 3 || asked.hasExpired(5000); });
    // Plain variables are enough, as the worker writes them and this thread reads them only after
    // wait().
    QMessageBox::StandardButton result = QMessageBox::NoButton;
    qint64 blockedMs = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QElapsedTimer clock;
        clock.start();
        result = MessageDialog::confirmReplace(QStringLiteral("<b>A</b>.QZT"));
        blockedMs = clock.elapsed();
    }));
    worker->start();
    // Keeps the event loop running so that the box can open here. A bare wait() would block the
    // GUI thread while the worker waits for its answer.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    worker->wait();
    // The lambda refers to local variables, so the connection must not outlive this function.
    disconnect(counting);
    QVERIFY(MessageDialog::connectRequest(false, SIGNAL(waitRequired()), &forwarder, SIGNAL(waitRequired())));

    QCOMPARE(result, answer);
    QCOMPARE(watcher.seen.size(), 1);
    // Escape has no single button to stand for when the box offers both No and No to All.
    QVERIFY(watcher.seen.first().survivedEscape);
    QCOMPARE(watcher.seen.first().text, "Replace <b>A</b>.QZT,\nSure?");
    QVERIFY(blockedMs >= 80);
    // One signal per 10 ms slice, from the waiting thread.
    QVERIFY2(waits >= 3, qPrintable(QString::number(waits)));
    // The upper bound catches a wait that signals without pausing: 95 ms blocked allow 95 / 10 + 1
    // = 10 signals.
    QVERIFY2(waits <= blockedMs / 10 + 1, qPrintable(QStringLiteral("%1 in %2 ms").arg(waits).arg(blockedMs)));
    QVERIFY(waitedInWorker);
    // Delivers forwarded signals that may still be queued for this thread.
    QCoreApplication::processEvents();
    QVERIFY(forwarded.size() > 0);
}

// Asked in the GUI thread, the box opens directly and no thread has to wait, so waitRequired()
// stays silent.
void TestMessageDialog::confirmReplaceInGuiThread()
{
    QSignalSpy waits(MessageDialog::instance(), &MessageDialog::waitRequired);
    BoxWatcher watcher(QMessageBox::NoToAll, 20);
    QCOMPARE(MessageDialog::confirmReplace("x.QZT"), QMessageBox::NoToAll);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(waits.size(), 0);
}

QTEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"
