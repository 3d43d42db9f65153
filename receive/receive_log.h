// Every action of a run as one dated line, on standard output (network2's
// log shows it) and appended to the log file in qv30-receive/ of the
// network directory, where a sysop finds what happened to each update.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "sys/owned.h"

namespace receive {

class ReceiveLog {
  public:
    // Lines go to standard output only until a file is opened. A file of
    // 8 MiB or more is renamed to <file>.old first, so that the log and its
    // old part stay near twice that. False when the file cannot be opened
    // for appending.
    bool open_file(const std::string& host_path);
    void line(std::string_view text);
    // The line in the file only, for what standard error told already.
    void line_to_file(std::string_view text);

  private:
    sys::UniqueFd file_;
};

// "2026-12-26 01:45:29 " in local time, as the sysop's other logs are.
std::string dated(std::string_view text);

enum class Clock { kUtc, kLocal };

// `t` in strftime's `format`, as UTC or as this system's local time.
std::string time_text(std::time_t t, const char* format, Clock clock);

}  // namespace receive
