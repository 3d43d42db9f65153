// The console on a real terminal: the screen model rendered through
// terminfo on the normal screen (no alternate screen, so the last frame stays
// when the program ends), keys decoded from the terminal's bytes, raw mode
// for as long as the full screen runs, and every mode given back at the end,
// on a hang-up, SIGTERM or a crash.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/backend.h"
#include "terminal/input_reader.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "terminal/terminal_problem.h"
#include "terminal/tty_modes.h"

namespace terminal {

class TerminalBackend : public con::Backend {
  public:
    // `modes` are standard input's terminal modes, shared with the plain
    // console: whichever console saved them first saved the terminal's own.
    TerminalBackend(InputReader& input, TtyModes& modes, int out_fd)
        : input_(input), modes_(modes), out_fd_(out_fd) {}
    ~TerminalBackend() override;

    // Takes the terminal over: its terminfo entry ($TERM), raw mode, its
    // size, SIGWINCH. Otherwise (and nothing changed) why it cannot.
    TerminalProblem open();
    // Shows `last` once more with the cursor at its cursor and gives every
    // mode back, so a shell goes on right there.
    void close(const con::Screen& last);
    bool is_open() const { return open_; }

    con::KeyWord read_key(const con::Screen& screen) override;
    std::optional<con::KeyWord> read_key_within(const con::Screen& screen,
                                                std::chrono::milliseconds limit) override;
    void present(const con::Screen& screen) override;
    void bell() override { bell_pending_ = true; }

  private:
    bool large_enough() const;
    void follow_size();
    void draw_size_notice(std::string& frame);
    void drop_keys_at_size_notice(const con::Screen& screen);
    // A key, or nothing once `until` has passed.
    std::optional<con::KeyWord> wait_for_key(
        const con::Screen& screen, std::optional<std::chrono::steady_clock::time_point> until);
    void restore_terminal(const std::string& last_bytes);

    InputReader& input_;
    TtyModes& modes_;
    int out_fd_;
    bool open_ = false;
    std::optional<KeyDecoder> decoder_;
    std::optional<Renderer> renderer_;
    std::string reset_bytes_;  // colours back to the terminal's own
    std::string clear_bytes_;
    int cols_ = 0, rows_ = 0;
    bool notice_shown_ = false;
    bool bell_pending_ = false;
    int cleanup_id_ = 0;
};

}  // namespace terminal
