#include "TerminateSignal.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace qor::TerminateSignal {
namespace {

// Written by the handler, read by the frame loop.
volatile std::sig_atomic_t gPending = 0;
// The handler also writes a byte here (a self-pipe, made before the handler
// is set): a wait in poll wakes whichever thread the signal reached.
int gWake[2] = {-1, -1};

void noteSignal(int signal)
{
    gPending = signal;
    if (gWake[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(gWake[1], &byte, 1);
        errno = saved;
    }
}

void drainWake()
{
    char drained[64];
    while (gWake[0] >= 0 && ::read(gWake[0], drained, sizeof drained) > 0) {
    }
}

} // namespace

void install()
{
    if (gWake[0] < 0 && ::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0)
        gWake[0] = gWake[1] = -1;
    struct sigaction action {};
    action.sa_handler = &noteSignal;
    sigemptyset(&action.sa_mask);
    // Blocking calls go on: the loop sees the flag at its next turn.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int pending()
{
    return gPending;
}

void clear()
{
    gPending = 0;
    drainWake();
}

bool waitFor(int descriptor)
{
    for (;;) {
        if (gPending != 0)
            return false;
        pollfd watched[2] = {{descriptor, POLLIN, 0}, {gWake[0], POLLIN, 0}};
        const int ready = ::poll(watched, gWake[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return true; // nothing left to wait on
        }
        if (watched[0].revents != 0)
            return gPending == 0;
        drainWake();
    }
}

} // namespace qor::TerminateSignal
