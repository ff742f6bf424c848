#pragma once

#include "childprocess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>

#include <jack/jack.h>

namespace qztest {

// Whether the JACK server of JACK_DEFAULT_SERVER answers a client, keeping
// libjack's messages out of the test's output.
inline bool jackServerReachable()
{
    static const auto quiet = [](const char *) {};
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status;
    jack_client_t *client = jack_client_open("QZ Data Editor test check", JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

// The JACK server a test may use. scripts/test names the server it started
// (QZ_TEST_JACK_SERVER): one that does not answer, after time to start on a
// busy machine, is a fault (`failure` says so); without that name a missing
// server only means the test cannot run (`reachable` false, no failure).
struct JackServerCheck
{
    bool reachable = false;
    QByteArray failure;
};

inline JackServerCheck checkTestJackServer()
{
    const QByteArray started = qgetenv("QZ_TEST_JACK_SERVER");
    JackServerCheck check;
    check.reachable = started.isEmpty() ? jackServerReachable() : QTest::qWaitFor(jackServerReachable, 20000);
    if (!check.reachable && !started.isEmpty())
        check.failure = "the JACK server \"" + started + "\" that scripts/test started does not answer";
    return check;
}

// A JACK server of the test's own on the dummy driver, at the rate and period
// of scripts/test's server. start() sets its name in JACK_DEFAULT_SERVER, so
// the test and every process it starts afterwards use this server. It can
// stop and start again under the same name; it stops with the object, or with
// the test when that ends without its own cleanup (a crash, a kill).
//
// JACK keeps a small table of servers per machine (eight), shared by every
// user of JACK; a server that does not end cleanly keeps its entry, and only
// a server of the same name takes it back. So the name is `prefix` and the
// test program's path: no other build tree's run uses it, and the next run
// in this tree takes back what a killed one left.
class OwnJackServer
{
public:
    // `options`: the server's options besides --no-realtime, before the
    // driver's (e.g. --sync).
    OwnJackServer(const QByteArray &prefix, const QStringList &options)
        : m_name(prefix
                 + QCryptographicHash::hash(QCoreApplication::applicationFilePath().toUtf8(), QCryptographicHash::Md5)
                       .toHex()
                       .left(12))
        , m_options(options)
    {
    }
    ~OwnJackServer() { stop(); }
    OwnJackServer(const OwnJackServer &) = delete;
    OwnJackServer &operator=(const OwnJackServer &) = delete;

    // The server program; empty when it is not installed.
    static QString jackd() { return QStandardPaths::findExecutable(QStringLiteral("jackd")); }

    // Whether the test can run on a server of its own. Without jackd it
    // cannot; that is a fault only where scripts/test said JACK runs
    // (QZ_TEST_JACK_SERVER), as for checkTestJackServer().
    static JackServerCheck check()
    {
        JackServerCheck check;
        check.reachable = !jackd().isEmpty();
        if (!check.reachable && !qgetenv("QZ_TEST_JACK_SERVER").isEmpty())
            check.failure = "jackd is not installed, yet scripts/test says a JACK server runs";
        return check;
    }

    // Starts the server and waits until it answers a client, as long as
    // scripts/test waits for its own; false when it ended or stayed silent
    // instead (output() then says why).
    bool start()
    {
        qputenv("JACK_DEFAULT_SERVER", m_name);
        // Its messages go to a file: a pipe nobody reads while the test
        // waits on its programs would fill and stop the server.
        if (!m_log.isOpen() && !m_log.open())
            return false;
        m_process.setStandardOutputFile(m_log.fileName(), QIODevice::Append);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        endWithTest(m_process, SIGTERM);
        m_process.start(jackd(), QStringList{QStringLiteral("-n"), QString::fromLocal8Bit(m_name),
                                             QStringLiteral("--no-realtime")}
                                     + m_options
                                     + QStringList{QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
                                                   QStringLiteral("48000"), QStringLiteral("-p"),
                                                   QStringLiteral("256")});
        if (!m_process.waitForStarted(10000))
            return false;
        const auto answeredOrEnded = [this] {
            return jackServerReachable() || m_process.state() != QProcess::Running;
        };
        return QTest::qWaitFor(answeredOrEnded, 20000) && m_process.state() == QProcess::Running;
    }

    // A synchronous server still waiting out a killed client's cycles would
    // end without giving up its table entry: it stops once it answers again.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        if (!QTest::qWaitFor(jackServerReachable, 60000))
            qInfo("the JACK server \"%s\" still does not answer; it is stopped anyway", m_name.constData());
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    // What the server wrote so far (e.g. why it did not come up), with the
    // error of a start that failed before it ran.
    QByteArray output()
    {
        m_log.seek(0);
        QByteArray text = m_log.readAll();
        if (m_process.error() == QProcess::FailedToStart)
            text += m_process.errorString().toLocal8Bit();
        return text;
    }

    QByteArray name() const { return m_name; }

private:
    const QByteArray m_name;
    const QStringList m_options;
    QTemporaryFile m_log;
    QProcess m_process;
};

} // namespace qztest
