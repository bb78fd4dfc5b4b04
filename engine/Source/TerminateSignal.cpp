#include "TerminateSignal.h"

#include <csignal>
#include <initializer_list>

#include <signal.h>

namespace qor::TerminateSignal {
namespace {

// Written by the handler, read by the frame loop: all a handler may touch.
volatile std::sig_atomic_t gPending = 0;

void noteSignal(int signal)
{
    gPending = signal;
}

} // namespace

void install()
{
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
}

} // namespace qor::TerminateSignal
