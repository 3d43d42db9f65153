// Where the console's screen model is shown and its keys come from: the real
// terminal, plain standard input and output, or memory (tests).
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "console/keys.h"
#include "console/screen.h"

namespace con {

class Backend {
  public:
    virtual ~Backend() = default;

    // Waits for one key. Shows the screen first, so a whole batch of output
    // reaches the terminal as one frame.
    virtual KeyWord read_key(const Screen& screen) = 0;

    // The same, waiting at most `limit`: nothing when no key came. For a
    // wait that watches something else meanwhile (a file of the network
    // software). A backend without keys of its own just lets the time pass.
    virtual std::optional<KeyWord> read_key_within(const Screen& screen,
                                                   std::chrono::milliseconds limit);

    // Brings the display up to date without waiting (progress lines of a long
    // operation).
    virtual void present(const Screen& screen) = 0;

    virtual void bell() = 0;

    // A plain backend has no screen: standard output goes out as bytes (the
    // configuration step before the full screen, or no terminal at all).
    virtual bool plain() const { return false; }
    virtual void write_plain(std::string_view /*bytes*/) {}
    // Whether lines of standard input come whole from the host
    // (read_plain_line), as from a file or a pipe, rather than typed key by
    // key with the console's own echo and editing.
    virtual bool host_lines() const { return false; }
    // Reads one line from standard input without its line end; false at end
    // of input.
    virtual bool read_plain_line(std::string& /*line*/) { return false; }
};

// A backend whose keys end for good (a hang-up, SIGTERM, the terminal gone)
// calls hang_up(); so does work that a termination request cancelled. The
// console never ends the process itself: the program installs how it ends,
// and the handler must not return.
using HangupHandler = void (*)();
void set_hangup_handler(HangupHandler handler);
[[noreturn]] void hang_up();

// The backend the console services use; the memory backend is installed by
// default so that nothing touches the real terminal unless asked to.
Backend& backend();
void set_backend(Backend* b);

}  // namespace con
