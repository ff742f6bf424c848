#include "bulkreceivecommand.h"
#include "bulksendcommand.h"
#include "devicehandler.h"
#include "iprexecutecommand.h"
#include "iprencoder.h"
#include "pstypes.h"

#include <QBuffer>
#include <QProcess>
#include <QTest>

#include <jack/jack.h>

using namespace kez::dman::midi;
using namespace kez::dman::sysex;
using namespace kez::dman::comm;

// Runs the stand-alone test instrument on a JACK server and talks to it through
// the program's real port layer: search, a parameter read and a bulk send and
// receive, checking the bytes on both sides.
class TestJackEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void searchReadSendReceive();

private:
    QProcess tool_;
    DeviceHandler handler_;
    QList<QByteArray> sent_;
};

namespace {

void quiet(const char *)
{
}

bool jackServerReachable()
{
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    jack_status_t status;
    jack_client_t *client = jack_client_open("QZ Data Editor test check", JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

QByteArray sample(int size, int seed)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 11 + seed) & 0xFF));
    return data;
}

const QByteArray StoredOnInstrument = sample(200, 3);
const QByteArray SentByProgram = sample(100, 9);

} // namespace

void TestJackEndToEnd::initTestCase()
{
    // scripts/test names the server it started; then a missing one is a fault,
    // once it has had time to answer on a busy machine.
    const QByteArray started = qgetenv("QZ_TEST_JACK_SERVER");
    const bool reachable = started.isEmpty() ? jackServerReachable()
                                             : QTest::qWaitFor(jackServerReachable, 20000);
    if (!reachable) {
        if (!started.isEmpty())
            QFAIL(QByteArray("the JACK server \"" + started + "\" that scripts/test started does not answer"));
        QSKIP("no JACK server is running, so the end-to-end test cannot run; scripts/test starts one "
              "with the dummy driver");
    }
    tool_.setProgram(QStringLiteral(QZ_TEST_INSTRUMENT));
    tool_.setArguments({QStringLiteral("--api"), QStringLiteral("jack"), QStringLiteral("--area"),
                        QStringLiteral("9:0:5:%1:Synth 005").arg(QString::fromLatin1(StoredOnInstrument.toHex()))});
    tool_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool_.start();
    QVERIFY2(tool_.waitForStarted(5000), qPrintable(tool_.errorString()));
    QVERIFY(tool_.waitForReadyRead(10000));
    QCOMPARE(tool_.readLine().trimmed(), QByteArray("ready"));
    // Everything the program writes, by any path, in order.
    connect(&handler_, &DeviceHandler::sent, this, [this](const QByteArray &msg) { sent_.append(msg); },
            Qt::DirectConnection);
}

void TestJackEndToEnd::cleanupTestCase()
{
    handler_.close();
    if (tool_.state() != QProcess::NotRunning) {
        tool_.closeWriteChannel();
        if (!tool_.waitForFinished(10000))
            tool_.kill();
    }
}

void TestJackEndToEnd::searchReadSendReceive()
{
    QVERIFY(handler_.openBySearch());
    QVERIFY(handler_.inName().startsWith(QLatin1String("QZ Test Instrument")));

    // Parameter read through the program's command: the model name.
    IPREncoder model(PS::System, PS::User);
    model.setLength(7);
    kez::ted::comm::IprExecuteCommand read(&handler_, model);
    QVariant values;
    connect(&read, qOverload<const QVariant &>(&kez::dman::comm::AbstractCommand::finished), this,
            [&values](const QVariant &result) { values = result; }, Qt::DirectConnection);
    read.execute();
    QCOMPARE(read.errorCode(), kez::dman::comm::CommandErrorCode::NoError);
    QCOMPARE(kez::dman::comm::IndividualParameterCommand::valuesToString(
                 values.value<kez::ted::comm::IprExecuteCommandResult>()),
             QStringLiteral("QZ-N5   "));

    // Bulk send of one small set through the program's command.
    QBuffer outgoing;
    outgoing.setData(SentByProgram);
    BulkSendCommand sendSet(&handler_, PS::Synth, 7, &outgoing);
    sendSet.setMemoryType(PS::User);
    sendSet.execute();
    QCOMPARE(sendSet.errorCode(), CommandErrorCode::NoError);

    // Bulk receive of the set the instrument holds.
    QBuffer incoming;
    BulkReceiveCommand receiveSet(&handler_, PS::Synth, 5, &incoming);
    receiveSet.setMemoryType(PS::User);
    QVariant outcome;
    connect(&receiveSet, qOverload<const QVariant &>(&AbstractCommand::finished), this,
            [&outcome](const QVariant &result) { outcome = result; }, Qt::DirectConnection);
    receiveSet.execute();
    const auto received = outcome.value<BulkReceiveCommandResult>();
    QVERIFY(received.success);
    QCOMPARE(received.error, CommandErrorCode::NoError);
    QCOMPARE(received.data, StoredOnInstrument);
    QCOMPARE(received.name, QStringLiteral("Synth 005"));

    // The instrument's side: every message arrived unchanged and in order, and
    // the sent set is stored.
    QTest::qWait(200);
    handler_.close();
    tool_.closeWriteChannel();
    QVERIFY(tool_.waitForFinished(10000));
    QCOMPARE(tool_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool_.exitCode(), 0);
    QList<QByteArray> heard;
    QByteArray stored;
    for (const QByteArray &line : tool_.readAllStandardOutput().split('\n')) {
        if (line.startsWith("RCV "))
            heard.append(QByteArray::fromHex(line.mid(4)));
        else if (line.startsWith("AREA 9 0 7 "))
            stored = QByteArray::fromHex(line.mid(11));
    }
    QVERIFY(heard.size() >= sent_.size());
    QCOMPARE(heard.mid(heard.size() - sent_.size()), sent_);
    QCOMPARE(stored, SentByProgram);
}

QTEST_GUILESS_MAIN(TestJackEndToEnd)
#include "tst_jackendtoend.moc"
