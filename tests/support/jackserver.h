#pragma once

#include <QByteArray>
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

} // namespace qztest
