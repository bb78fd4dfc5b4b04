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

} // namespace TerminateSignal
} // namespace qor
