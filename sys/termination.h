// How the program ends when it is told to (hang-up, SIGTERM) or crashes:
// signal handlers only record; whoever waits (the key reader, a long copy)
// sees the request and reports it, and the program calls finish(), which
// runs the registered clean-up steps newest first and ends the process. A crash only runs the one
// emergency step, which must be async-signal-safe, and then dies of the same
// signal with its default action (so a core dump or the shell's report still
// tells what happened).
#pragma once

#include <functional>

namespace sys {

// Installs the handlers for SIGHUP, SIGTERM, SIGINT, SIGQUIT and the crash
// signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), and runs the clean-up
// steps at a normal exit() too. The handlers do not restart interrupted
// calls: a read waiting on the terminal returns EINTR so its caller can look
// at termination_requested().
void install_termination_handlers();

// True once SIGHUP or SIGTERM (or SIGINT/SIGQUIT from outside) arrived.
bool termination_requested();

// Registers a clean-up step run by finish() and at a normal end; returns an
// id for unregister. Steps run in the main flow, never in a handler, so they
// may do anything.
int on_termination(std::function<void()> step);
void unregister(int id);
// Runs every registered step (newest first) once. Safe to call more than once.
void run_cleanups();
// run_cleanups, then ends the process with `code`.
[[noreturn]] void finish(int code);

// Emergency step for a crash: a function that only makes async-signal-safe
// calls (writing the terminal reset string). It runs at most once.
void set_crash_step(void (*step)());

}  // namespace sys
