// Runs a program in a pseudo-terminal and reads its screen back through a
// real terminal emulator (libvterm), for end-to-end tests and byte-counting
// benchmarks. Every wait has a timeout, so no test can hang.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/terminal_types.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

using std::chrono::milliseconds;

// One cell as the emulator shows it.
struct VtCell {
    std::string utf8;   // the character, "" for an empty cell
    char32_t code = 0;  // its code point (0 for empty)
    int fore = -1;      // PC colour 0-15 (ANSI order converted), -1: default
    int back = -1;      // PC colour 0-15, -1: default
    bool bold = false;
    // The foreground as the PC would show it: bold turns 0-7 into 8-15 on
    // terminals that show bright colours as bold.
    int pc_fore() const { return fore >= 0 && fore < 8 && bold ? fore + 8 : fore; }
};

// What bytes made the terminal do besides drawing cells: each terminal
// property they set (window title, icon name, alternate screen, cursor
// visibility, shape and blink, reverse video, mouse), as "name=value", and
// every answer the terminal sent back to a query (a cursor position report,
// a device attributes request). A program that only draws leaves both empty.
struct TerminalEffects {
    std::vector<std::string> properties;
    std::string answers;
};

// A terminal emulator screen fed with bytes; usable without a pty (tests of
// the renderer feed it directly).
class VtScreen {
  public:
    VtScreen(int cols, int rows);
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int cols, int rows);
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    VtCell cell(int x, int y) const;
    // A row as UTF-8 (empty cells as blanks, trailing blanks kept).
    std::string row_text(int y) const;
    // A row as PC bytes (code page 437; '?' for a character it lacks).
    std::string row_cp437(int y) const;
    // All rows joined by '\n', trailing blanks of each row cut.
    std::string text() const;
    bool contains(std::string_view utf8) const;
    int cursor_x() const;
    int cursor_y() const;
    // Since the emulator was made (its own reset is not counted).
    const TerminalEffects& effects() const { return effects_; }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
    int cols_, rows_;
    TerminalEffects effects_;
};

struct PtyOptions {
    int cols = 80;
    int rows = 25;
    std::string term = "xterm-256color";  // "" leaves TERM unset
    std::string cwd;                      // "" keeps the current directory
    std::vector<std::string> env;         // extra NAME=value settings
};

// A child program on the slave side of a pty; everything it writes goes
// into a VtScreen and is counted.
class PtySession {
  public:
    PtySession(const std::vector<std::string>& argv, const PtyOptions& options = {});
    ~PtySession();  // kills the child if it still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view bytes);
    // Reads whatever the child wrote, waiting up to `wait` for the first byte.
    void pump(milliseconds wait = milliseconds(0));

    // Waits until `ready` holds (checked after each read); false on timeout.
    bool wait_until(const std::function<bool()>& ready, milliseconds timeout = milliseconds(5000));
    bool wait_for_text(std::string_view utf8, milliseconds timeout = milliseconds(5000));
    // Waits until the child has written nothing for `quiet`.
    void settle(milliseconds quiet = milliseconds(150), milliseconds timeout = milliseconds(5000));
    // Sends `bytes` and reads until the child, once it has answered (within
    // `first`), has been quiet for `quiet`: the time from the write to the
    // last byte read, or nullopt when nothing came. The emulator is fed only
    // afterwards, so its work does not count.
    std::optional<std::chrono::nanoseconds> time_reply(std::string_view bytes,
                                                       std::chrono::microseconds quiet,
                                                       milliseconds first = milliseconds(1000));

    const VtScreen& screen() const { return screen_; }

    // Bytes the child wrote since the start, and since mark().
    size_t bytes_written() const { return output_.size(); }
    void mark() { mark_ = output_.size(); }
    size_t bytes_since_mark() const { return output_.size() - mark_; }
    std::string output_since_mark() const { return output_.substr(mark_); }
    const std::string& output() const { return output_; }

    void signal(int sig);
    // Closes the master side, as when the terminal window is closed or the
    // line drops: the child gets SIGHUP and its terminal is gone. Nothing
    // can be sent or read afterwards.
    void hang_up();
    // Resizes the pty (TIOCSWINSZ, which sends SIGWINCH) and the emulator.
    void resize(int cols, int rows);
    // The pty's terminal modes, those its programs see.
    termios modes() const;

    // Waits for the child to end; its wait status, or nullopt on timeout.
    std::optional<int> wait_exit(milliseconds timeout = milliseconds(5000));
    pid_t pid() const { return pid_; }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    VtScreen screen_;
    std::string output_;
    size_t mark_ = 0;
};

// The child of `parent` (the program a shell in the pty runs), or -1.
pid_t child_of(pid_t parent);

// Path of a test helper program built next to the test binaries.
std::string helper_path(const std::string& name);

}  // namespace e2e
