#pragma once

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

} // namespace qztest
