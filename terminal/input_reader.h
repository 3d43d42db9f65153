// The one reader of standard input. Both the plain and the terminal backend
// take their bytes from it, so keys typed ahead survive a switch between
// them, and nothing mixes FILE* buffering with raw reads.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace terminal {

class InputReader {
  public:
    explicit InputReader(int fd) : fd_(fd) {}

    int fd() const { return fd_; }

    // Bytes read but not yet used; callers erase what they take.
    std::string& pending() { return pending_; }

    // When the last byte arrived (for the lone-Esc timeout).
    std::chrono::steady_clock::time_point last_arrival() const { return last_arrival_; }

    enum class Fill {
        kData,     // new bytes were appended to pending()
        kTimeout,  // nothing arrived in time
        kWoken,    // a signal came, or `stop` said so, before any byte
        kEnd,      // end of input, or the terminal is gone
    };

    // Waits for bytes, up to `timeout` (none: for ever). `stop` is asked with
    // the usual signals blocked, and they are unblocked only inside the wait,
    // so a signal that arrives just before the wait still wakes it.
    Fill fill(std::optional<std::chrono::milliseconds> timeout, bool (*stop)());

  private:
    int fd_;
    std::string pending_;
    std::chrono::steady_clock::time_point last_arrival_{};
};

// Writes all of `bytes` to `fd`, through partial writes and interruptions;
// false when the terminal is gone.
bool write_all(int fd, const std::string& bytes);

}  // namespace terminal
