// qv30 --check [FILE...]: the node lists checked as WWIV 5's network
// software reads them, without a screen. Run in the BBS's main directory:
// the lists of QV30.CFG's network (without QV30.CFG, of every network the
// BBS lists), or just the files named. Writes nothing.
#pragma once

#include <span>
#include <string>

namespace shell {

// Prints each finding as "name:line: error: text" (or "warning"), then a
// summary line, on standard output; a problem with the BBS's own files on
// standard error. 0 when there is no error, 1 when there is one or a file
// cannot be read.
int run_check(std::span<const std::string> files);

}  // namespace shell
