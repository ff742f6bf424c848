#include "childprocess.h"
#include "jackserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>

// The real program, started again and again beside a test instrument that
// keeps running on the JACK server, as a user restarts it with the instrument
// on. Each run is killed (no clean close), some in the middle of their
// exchange with the instrument, as a crash or a kill would leave them.
//
// The server is the test's own, so that no other test's ports meet the
// program's searches. Unlike the suite's shared server it runs asynchronously:
// a synchronous one waits out every client of a killed program (ten client
// time-outs each) before it answers anyone again, so each start would mostly
// wait for the last run's clients. A reply that a client the busy machine runs
// late misses there is lost; the program tries again, as for any lost reply.
class TestProgramRestart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyStartConnects();
    void lostFirstAnswerIsTriedAgain();

private:
    void startInstrument(const QStringList &arguments);
    void stopInstrument();
    void startProgram(QProcess &program) const;
    // Waits until the program's log holds `line`; false at `timeoutMs`.
    static bool waitForLine(QProcess &program, QByteArray &log, const QByteArray &line, int timeoutMs);
    static void kill(QProcess &program, QByteArray &log);
    static void printLog(const QByteArray &log);

    qztest::OwnJackServer m_server{"qzrestart-", {}};
    QProcess m_instrument;
};

namespace {

// The program's log lines the test waits for.
const QByteArray ConnectedLine = "qz.shell: connected to";
const QByteArray SearchLine = "qz.shell: connection: searching the ports";
// The program's first JACK client is open, and with it JACK's metadata
// database, which every JACK client of the user shares: a process killed while
// it opens that database leaves it locked, and every later client (of any
// test, and this test's own) waits for the lock for ever. So no run is killed
// before this line.
const QByteArray JackOpenedLine = "qz.midi: jack: port list client opened";
const QByteArray FailedLine = "qz.shell: connection: failed";
// Either the schedule's next attempt or one a port change brought forward.
const QByteArray RetryLine = "attempt in";

constexpr int Starts = 20;
// Far beyond a start of the sanitized program on a loaded machine; a start
// that stays disconnected waits for nothing and fails here.
constexpr int ConnectTimeoutMs = 60000;

} // namespace

void TestProgramRestart::initTestCase()
{
    const qztest::JackServerCheck jack = qztest::OwnJackServer::check();
    if (!jack.failure.isEmpty())
        QFAIL(jack.failure.constData());
    if (!jack.reachable)
        QSKIP("jackd is not installed; scripts/deps installs jackd2");
    QVERIFY2(m_server.start(), m_server.output().constData());
}

void TestProgramRestart::cleanup()
{
    stopInstrument();
}

void TestProgramRestart::startInstrument(const QStringList &arguments)
{
    m_instrument.setProgram(QStringLiteral(QZ_TEST_INSTRUMENT));
    m_instrument.setArguments(QStringList{QStringLiteral("--api"), QStringLiteral("jack")} + arguments);
    m_instrument.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_instrument.start();
    QVERIFY(m_instrument.waitForReadyRead(30000));
    QCOMPARE(m_instrument.readLine().trimmed(), QByteArray("ready"));
}

void TestProgramRestart::stopInstrument()
{
    if (m_instrument.state() == QProcess::NotRunning)
        return;
    m_instrument.closeWriteChannel();
    if (!m_instrument.waitForFinished(10000))
        m_instrument.kill();
    m_instrument.waitForFinished(10000);
}

void TestProgramRestart::startProgram(QProcess &program) const
{
    // The test's own settings and runtime folders (set by CTest) and JACK
    // server, and the connection's steps in the log.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qz.shell.debug=true\nqz.midi.debug=true"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProgram(QStringLiteral(QZ_DATA_EDITOR));
    program.setProcessChannelMode(QProcess::MergedChannels);
    qztest::endWithTest(program, SIGKILL);
    program.start();
}

bool TestProgramRestart::waitForLine(QProcess &program, QByteArray &log, const QByteArray &line, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!log.contains(line)) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || program.state() == QProcess::NotRunning)
            return false;
        program.waitForReadyRead(left);
        log += program.readAll();
    }
    return true;
}

// The whole log line by line: a failure message would be cut short.
void TestProgramRestart::printLog(const QByteArray &log)
{
    for (const QByteArray &line : log.split('\n'))
        qInfo("  | %s", line.constData());
}

// Not before the program's JACK client is open (a run that never opens one is
// killed once it stopped waiting for it).
void TestProgramRestart::kill(QProcess &program, QByteArray &log)
{
    waitForLine(program, log, JackOpenedLine, ConnectTimeoutMs);
    program.kill();
    program.waitForFinished(10000);
}

// Killed after it connected (while it still reads the instrument's memory);
// before every fifth start one more run is killed in its port search: the
// next start connects every time, some only on a later attempt (the killed
// run's ports still listed, or a reply lost on the busy server).
void TestProgramRestart::everyStartConnects()
{
    startInstrument({});
    qint64 worstMs = 0;
    QStringList times;
    for (int start = 0; start < Starts; ++start) {
        // The server's messages from here on (its waits for killed clients)
        // go with a failure.
        const qsizetype serverLogAt = m_server.output().size();
        if (start % 5 == 4) {
            QProcess interrupted;
            QByteArray log;
            startProgram(interrupted);
            QVERIFY2(waitForLine(interrupted, log, SearchLine, ConnectTimeoutMs), log.constData());
            kill(interrupted, log);
        }
        QProcess program;
        QByteArray log;
        QElapsedTimer clock;
        clock.start();
        startProgram(program);
        const bool connected = waitForLine(program, log, ConnectedLine, ConnectTimeoutMs);
        const qint64 elapsed = clock.elapsed();
        kill(program, log);
        if (!connected) {
            printLog(log);
            qInfo("the JACK server's messages since the start began:");
            printLog(m_server.output().mid(serverLogAt));
        }
        QVERIFY2(connected, qPrintable(QStringLiteral("start %1 did not connect (its log is above)").arg(start)));
        worstMs = std::max(worstMs, elapsed);
        times << QString::number(elapsed);
    }
    qInfo("worst time from start to connection: %lld ms (each start: %s ms)", worstMs,
          qPrintable(times.join(QLatin1Char(' '))));
}

// The instrument's answer to the first probe is lost: the failed attempt is
// followed by another one that connects. Usually the schedule makes it; a port
// change on the JACK server (the ports of the killed run before going) may
// bring it forward, which is as good.
void TestProgramRestart::lostFirstAnswerIsTriedAgain()
{
    startInstrument({QStringLiteral("--lose-first-reply")});
    QProcess program;
    QByteArray log;
    startProgram(program);
    const bool connected = waitForLine(program, log, ConnectedLine, ConnectTimeoutMs);
    kill(program, log);
    const qsizetype connectedAt = log.indexOf(ConnectedLine);
    const qsizetype failedAt = log.indexOf(FailedLine);
    const qsizetype retryAt = log.indexOf(RetryLine);
    const bool triedAgain = failedAt >= 0 && failedAt < connectedAt && retryAt >= 0 && retryAt < connectedAt;
    if (!connected || !triedAgain)
        printLog(log);
    QVERIFY(connected);
    QVERIFY(triedAgain);
}

QTEST_GUILESS_MAIN(TestProgramRestart)
#include "tst_programrestart.moc"
