// Every exit code the program ends with, in one place.
#pragma once

namespace sys {

// A start-up that cannot go on (the configuration step printed why).
constexpr int kStartupFailureExitCode = 1;
// qv30 --check found an error in a node list, or could not read one (or
// the BBS's files that name the lists).
constexpr int kCheckProblemExitCode = 1;
// qv30 --key found no key it could read or make, or could not print it.
constexpr int kKeyProblemExitCode = 1;
// The full screen cannot start: no tty, or no usable TERM.
constexpr int kNoTerminalExitCode = 2;
// Ended by a hang-up or SIGTERM, as a shell reports a program that SIGTERM
// (15) ended.
constexpr int kTerminatedExitCode = 128 + 15;

}  // namespace sys
