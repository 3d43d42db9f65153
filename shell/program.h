// The whole run of the program, from the configuration step on the plain
// console to the exit screen left on the terminal.
#pragma once

namespace shell {

// Exit code when the full screen cannot start: standard input or output is
// not a terminal.
constexpr int kNoTerminalExitCode = 2;

// Runs the program; returns its exit code.
int run_program();

}  // namespace shell
