// The whole run of the program, from the configuration step on the plain
// console to the exit screen left on the terminal.
#pragma once

namespace shell {

// Runs the program; returns its exit code.
int run_program();

}  // namespace shell
