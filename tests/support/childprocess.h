#pragma once

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace qztest {

// Makes the kernel send `signal` to the process `process` starts as soon as
// the test ends by any path its own cleanup does not run on: a crash, an
// abort by QtTest's watchdog or a sanitizer, a kill. Without it such a child
// (a JACK server, a started program) would keep running for good.
inline void endWithTest(QProcess &process, int signal)
{
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test, signal] {
        ::prctl(PR_SET_PDEATHSIG, signal);
        // The test may have ended between the fork and the line above.
        if (::getppid() != test)
            ::_exit(1);
    });
}

} // namespace qztest
