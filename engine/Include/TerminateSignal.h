#pragma once

namespace qor {

// A terminate signal (SIGINT, SIGTERM, SIGHUP: Ctrl+C, `kill`, logout,
// shutdown) ends the game through its quit path instead of at once: the
// handler only notes the signal, and the frame loop asks for it. The loop
// keeps turning while it is noted, paused or not, so the quit gets its frame.
namespace TerminateSignal {

// Takes the three signals for the process; call before the platform starts.
void install();
// The signal noted since start (or since clear), 0 when none.
int pending();
// Forgets a noted signal (tests).
void clear();
// Waits until `descriptor` can be read (or its other end is closed), or a
// terminate signal is noted, whichever thread the signal reaches: true for
// the descriptor, false for a signal (noted before the call too). Without
// install only the descriptor ends the wait.
bool waitFor(int descriptor);

} // namespace TerminateSignal
} // namespace qor
