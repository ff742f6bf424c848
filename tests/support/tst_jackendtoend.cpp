#include "bulkreceivecommand.h"
#include "bulksendcommand.h"
#include "devicehandler.h"
#include "iprexecutecommand.h"
#include "iprencoder.h"
#include "jackserver.h"
#include "pstypes.h"

#include <QBuffer>
#include <QProcess>
#include <QTest>

#include <algorithm>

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
    void searchAsSoonAsThePortsAreListed();
    void searchReadSendReceive();

private:
    // Starts the stand-alone instrument with these further arguments.
    static void startInstrument(QProcess &tool, const QStringList &arguments);
    static void stopInstrument(QProcess &tool);

    QProcess tool_;
    DeviceHandler handler_;
    QList<QByteArray> sent_;
};

namespace {

QByteArray sample(int size, int seed)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 11 + seed) & 0xFF));
    return data;
}

const QByteArray StoredOnInstrument = sample(200, 3);
const QByteArray SentByProgram = sample(100, 9);

template<typename List>
bool listsClient(const List &ports, const QString &client)
{
    return std::any_of(ports.begin(), ports.end(),
                       [&client](const DeviceInfo &port) { return port.name().startsWith(client); });
}

} // namespace

void TestJackEndToEnd::initTestCase()
{
    const qztest::JackServerCheck jack = qztest::checkTestJackServer();
    if (!jack.failure.isEmpty())
        QFAIL(jack.failure.constData());
    if (!jack.reachable)
        QSKIP("no JACK server is running, so the end-to-end test cannot run; scripts/test starts one "
              "with the dummy driver");
    // Everything the program writes, by any path, in order.
    connect(&handler_, &DeviceHandler::sent, this, [this](const QByteArray &msg) { sent_.append(msg); },
            Qt::DirectConnection);
}

void TestJackEndToEnd::cleanupTestCase()
{
    handler_.close();
    stopInstrument(tool_);
}

void TestJackEndToEnd::startInstrument(QProcess &tool, const QStringList &arguments)
{
    tool.setProgram(QStringLiteral(QZ_TEST_INSTRUMENT));
    tool.setArguments(QStringList{QStringLiteral("--api"), QStringLiteral("jack")} + arguments);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start();
    QVERIFY2(tool.waitForStarted(5000), qPrintable(tool.errorString()));
}

void TestJackEndToEnd::stopInstrument(QProcess &tool)
{
    if (tool.state() == QProcess::NotRunning)
        return;
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000))
        tool.kill();
}

// The server shows a new client's ports from its next cycle on; a search
// started as soon as the program lists them finds the instrument.
void TestJackEndToEnd::searchAsSoonAsThePortsAreListed()
{
    const QString client = QStringLiteral("QZ Fresh Instrument");
    for (int round = 0; round < 3; ++round) {
        QProcess fresh;
        startInstrument(fresh, {QStringLiteral("--client"), client});
        DeviceHandler handler;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     handler.refreshDeviceInfoLists();
                                     return listsClient(handler.inDeviceInfoList(), client)
                                            && listsClient(handler.outDeviceInfoList(), client);
                                 }()),
                                 10000);
        QVERIFY2(handler.openBySearch(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(handler.inName().startsWith(client));
        QVERIFY(handler.outName().startsWith(client));
        handler.close();
        stopInstrument(fresh);
    }
}

void TestJackEndToEnd::searchReadSendReceive()
{
    startInstrument(tool_, {QStringLiteral("--area"),
                            QStringLiteral("9:0:5:%1:Synth 005").arg(QString::fromLatin1(StoredOnInstrument.toHex()))});
    QVERIFY(tool_.waitForReadyRead(10000));
    QCOMPARE(tool_.readLine().trimmed(), QByteArray("ready"));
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
    // the sent set is stored. A read it answers after them shows that it has
    // heard them all.
    kez::ted::comm::IprExecuteCommand last(&handler_, model);
    last.execute();
    QCOMPARE(last.errorCode(), CommandErrorCode::NoError);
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
