/*
 * Checks single commands in the test's own thread, mostly through execute() and without a
 * communicator, so that signals, hooks and error codes can be compared as soon as the call
 * returns. A ScriptedCommand notes its begin, step and end, and a string list takes its signals in
 * order. The tests vary what happens before or during the step: a cancel, a failure, ports that
 * are closed. The device handler is null, never opened, or opened on the loopback instrument, and
 * the expected outcome depends on which.
 */
#include "abstractcommand.h"
#include "devicehandler.h"
#include "loopbackinstrument.h"
#include "scriptedcommand.h"

#include <QTest>

using namespace kez::dman::comm;

namespace {

// Records every signal of a command, in the order emitted.
QStringList *recordSignals(AbstractCommand *command, QStringList *log)
{
    // No context object is given, so each lambda runs at once in the emitting thread and the log
    // keeps the order of emission. The list must outlive the last signal.
    QObject::connect(command, &AbstractCommand::started, [log](const QVariant &) { *log << "started"; });
    QObject::connect(command, qOverload<const QString &>(&AbstractCommand::finished),
                     [log](const QString &text) { *log << "finished(QString):" + text; });
    QObject::connect(command, qOverload<const QVariant &>(&AbstractCommand::finished),
                     [log](const QVariant &) { *log << "finished(QVariant)"; });
    QObject::connect(command, &AbstractCommand::cancelRequested, [log] { *log << "cancelRequested"; });
    return log;
}

} // namespace

class TestAbstractCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalOrder_data();
    void signalOrder();
    void closedHandlerFailsWithoutStep_data();
    void closedHandlerFailsWithoutStep();
    void nullHandlerRuns();
    void cancelTwiceChangesNothing();
    void batchCancelKeepsFailingCommandsCode();
    void checkDeviceOpen();
    void failureWithThePortsGoneIsTheDisconnection_data();
    void failureWithThePortsGoneIsTheDisconnection();
};

void TestAbstractCommand::signalOrder_data()
{
    QTest::addColumn<int>("failWith");
    QTest::addColumn<bool>("cancelFirst");
    QTest::addColumn<QVariant>("outcome");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("code");

    QTest::newRow("success") << 0 << false << QVariant(7)
                             << QStringList{"started", "finished(QVariant)"} << 0;
    // The 4 goes into finishWith() and has to come back from errorCode(). A failing command asks
    // for the cancel before it reports its end, so the rest of a batch is cancelled before anyone
    // hears finished.
    QTest::newRow("failure") << 4 << false << QVariant()
                             << QStringList{"started", "cancelRequested", "finished(QVariant)"} << 4;
    // cancel() emits before execute() is reached, so cancelRequested leads. The command still
    // sends started and finished, so whoever waits for its end hears of it although the step never
    // runs.
    QTest::newRow("cancelled while queued") << 0 << true << QVariant()
                             << QStringList{"cancelRequested", "started", "finished(QVariant)"} << 5;
    // A string outcome is announced through both overloads, the QString one first; the number 7 in
    // the first row goes through the QVariant one alone.
    QTest::newRow("string result") << 0 << false << QVariant(QStringLiteral("done"))
                             << QStringList{"started", "finished(QString):done", "finished(QVariant)"} << 0;
}

void TestAbstractCommand::signalOrder()
{
    QFETCH(int, failWith);
    QFETCH(bool, cancelFirst);
    QFETCH(QVariant, outcome);
    ScriptedCommand command(nullptr);
    command.outcome = outcome;
    command.onStep = [failWith](ScriptedCommand &c) { c.finishWith(CommandErrorCode::T(failWith)); };
    QStringList log;
    recordSignals(&command, &log);
    if (cancelFirst)
        command.cancel();
    command.execute();
    QTEST(log, "expected");
    QTEST(int(command.errorCode()), "code");
    // Only the row cancelled beforehand skips the step; begin and end enclose the run in all four
    // rows.
    QCOMPARE(command.calls.contains("step"), !cancelFirst);
    QCOMPARE(command.calls.first(), QStringLiteral("begin"));
    QCOMPARE(command.calls.last(), QStringLiteral("end"));
}

void TestAbstractCommand::closedHandlerFailsWithoutStep_data()
{
    QTest::addColumn<bool>("cancelFirst");
    QTest::newRow("fresh") << false;
    // The closed port outweighs the earlier cancel: this row too ends with CommunicationError, not
    // with Cancelled.
    QTest::newRow("cancelled before") << true;
}

void TestAbstractCommand::closedHandlerFailsWithoutStep()
{
    QFETCH(bool, cancelFirst);
    // Never opened, which is not the same as null: nullHandlerRuns expects a command without a
    // handler to reach its step.
    kez::dman::midi::DeviceHandler handler;
    ScriptedCommand command(&handler);
    if (cancelFirst)
        command.cancel();
    command.execute();
    QCOMPARE(command.errorCode(), CommandErrorCode::CommunicationError);
    QCOMPARE(command.calls, (QStringList{"begin", "end"}));
}

void TestAbstractCommand::nullHandlerRuns()
{
    ScriptedCommand command(nullptr);
    command.execute();
    QCOMPARE(command.errorCode(), CommandErrorCode::NoError);
    QCOMPARE(command.calls, (QStringList{"begin", "step", "end"}));
}

void TestAbstractCommand::cancelTwiceChangesNothing()
{
    ScriptedCommand command(nullptr);
    command.cancel();
    command.cancel();
    QCOMPARE(command.errorCode(), CommandErrorCode::Cancelled);
    QVERIFY(command.isCancelled());
}

void TestAbstractCommand::batchCancelKeepsFailingCommandsCode()
{
    ScriptedCommand failing(nullptr);
    ScriptedCommand sibling(nullptr);
    // The communicator's relay cancels every command of the batch.
    for (ScriptedCommand *target : {&failing, &sibling})
        connect(&failing, &AbstractCommand::cancelRequested, target, &AbstractCommand::cancel);
    // finishWith() sets Rejected before it calls finish(). The relay above is direct, so cancel()
    // also reaches the failing command itself while it is still ending; it must leave the code
    // alone and not mark the command cancelled. The sibling has no code yet and becomes Cancelled.
    failing.onStep = [](ScriptedCommand &c) { c.finishWith(CommandErrorCode::Rejected); };
    failing.execute();
    QCOMPARE(failing.errorCode(), CommandErrorCode::Rejected);
    QVERIFY(!failing.isCancelled());
    QCOMPARE(sibling.errorCode(), CommandErrorCode::Cancelled);
    QVERIFY(sibling.isCancelled());
}

void TestAbstractCommand::checkDeviceOpen()
{
    kez::dman::midi::DeviceHandler handler;
    ScriptedCommand command(&handler);
    QStringList log;
    recordSignals(&command, &log);
    // Called outside execute(), so neither started nor finished may appear in the log: the failed
    // check sets the code, marks the command done and asks for the cancel.
    QVERIFY(!command.deviceOpenCheck());
    QCOMPARE(command.errorCode(), CommandErrorCode::CommunicationError);
    QVERIFY(command.done());
    QCOMPARE(log, QStringList{"cancelRequested"});
}

void TestAbstractCommand::failureWithThePortsGoneIsTheDisconnection_data()
{
    QTest::addColumn<int>("failWith");
    QTest::addColumn<bool>("portsGone"); // the ports closed before the command finished
    QTest::addColumn<int>("code");

    using C = CommandErrorCode::T;
    QTest::newRow("other data, ports gone") << int(C::KeyboardDataDifferent) << true << int(C::CommunicationError);
    QTest::newRow("memory full, ports gone") << int(C::MemoryFull) << true << int(C::CommunicationError);
    QTest::newRow("given up, ports gone") << int(C::Rejected) << true << int(C::CommunicationError);
    QTest::newRow("file write, ports gone") << int(C::FileWriteError) << true << int(C::CommunicationError);
    QTest::newRow("communication, ports gone") << int(C::CommunicationError) << true << int(C::CommunicationError);
    // Cancelled and NoError survive the loss of the ports; only a failure is turned into
    // CommunicationError.
    QTest::newRow("cancelled, ports gone") << int(C::Cancelled) << true << int(C::Cancelled);
    QTest::newRow("success, ports gone") << int(C::NoError) << true << int(C::NoError);
    QTest::newRow("other data, ports open") << int(C::KeyboardDataDifferent) << false << int(C::KeyboardDataDifferent);
    QTest::newRow("memory full, ports open") << int(C::MemoryFull) << false << int(C::MemoryFull);
}

// What a command made of the instrument's last answers is no verdict once
// the instrument has gone: the command tells the disconnection.
void TestAbstractCommand::failureWithThePortsGoneIsTheDisconnection()
{
    QFETCH(int, failWith);
    QFETCH(bool, portsGone);
    QFETCH(int, code);

    qztest::LoopbackInstrument instrument;
    kez::dman::midi::DeviceHandler handler;
    QVERIFY(handler.open(instrument.portName(), instrument.portName()));
    ScriptedCommand command(&handler);
    // The ports close inside the step, after execute() has found them open, so the changed code
    // can come only from the way the command ends.
    command.onStep = [&handler, failWith, portsGone](ScriptedCommand &c) {
        if (portsGone)
            handler.close();
        c.finishWith(CommandErrorCode::T(failWith));
    };
    command.execute();
    QCOMPARE(int(command.errorCode()), code);
    // The detail text goes with the final code, not with the one the step gave: MemoryFull with
    // the ports gone has the text, MemoryFull with them open has none.
    const bool told = code == CommandErrorCode::CommunicationError;
    QCOMPARE(command.errorDetail(), told ? AbstractCommand::disconnectedText() : QString());
}

QTEST_GUILESS_MAIN(TestAbstractCommand)
#include "tst_abstractcommand.moc"
