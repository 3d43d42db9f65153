// Text that came from outside (an archive's entry names, a list's lines,
// a library's message about a packet, a file name found on disk) as it may
// go to a terminal and into the log: a byte that could move the cursor, start an escape sequence or
// end the line is shown as \xNN, so a sender can neither paint over the
// sysop's screen nor write a log line of its own.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Printable ASCII as it is; any other byte, and the backslash itself, as
// \xNN (0x9b is a terminal's escape in eight bits too).
std::string shown(std::string_view outside);

// Only the control bytes (below 0x20, and 0x7f) as \xNN: for the log's own
// lines, whose paths may hold UTF-8 names.
std::string without_controls(std::string_view text);

// A file or directory name as it may reach a terminal and still be one
// line of the output: printable UTF-8 as it is, every control byte and
// every other byte escaped ("\n", "\x1b").
std::string one_line_name(std::string_view name);

}  // namespace dos
