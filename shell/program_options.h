// The only options qv30 reads: --help (-h) and --version, which print and
// end without touching a file, --check [FILE...], which checks the node
// lists without a screen, and --key, which prints the public signing key. Every other argument is
// ignored, as it always was: the program takes everything from the BBS directory it starts in.
#pragma once

#include <string>
#include <vector>

namespace shell {

enum class ProgramRequest { kRun, kHelp, kVersion, kCheck, kKey };

// The first of --help, -h, --version, --check and --key on the command line; kRun
// without.
ProgramRequest requested_by(int argc, const char* const* argv);

// The arguments after the first --check: the files it checks.
std::vector<std::string> files_to_check(int argc, const char* const* argv);

// The short usage for --help.
std::string usage_text();
// "qv30 3.0" and the libraries the build links, one to a line.
std::string version_text();

}  // namespace shell
