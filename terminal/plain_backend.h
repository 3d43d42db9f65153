// The console on plain standard input and output: what the program uses
// before the full screen starts (the configuration step) and when there is
// no terminal at all. Output goes out at once, as lines. Output to a terminal
// shows every byte as its PC glyph, as the full screen does, so that text
// from a file is shown and never obeyed; output to a file or a pipe gets the
// bytes as they are.
//
// Input depends on what standard input is. A terminal is held in raw mode
// (keeping its own line ends for the output) and read through the key
// decoder of the full screen, so every key is its PC code from the first key
// on, and keys typed ahead wait undecoded for whoever reads next, the full
// screen included; lines are typed key by key with the console's own echo.
// Anything else is read byte by byte, lines as they come, so a first run can
// be scripted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "terminal/input_reader.h"
#include "terminal/key_decoder.h"
#include "terminal/tty_modes.h"

namespace terminal {

class PlainBackend : public con::Backend {
  public:
    // `modes` are standard input's terminal modes, shared with the full
    // screen.
    PlainBackend(InputReader& input, TtyModes& modes, int out_fd);
    ~PlainBackend() override;

    // Puts a terminal on standard input into raw mode until the full screen
    // takes it over or the program ends (also by a hang-up, SIGTERM or a
    // crash), and back into it when the program goes on after a stop from
    // outside. Nothing when standard input is no terminal.
    void hold_terminal();
    // The full screen has the terminal in its own raw mode and gives the
    // modes back itself.
    void hand_over_terminal();
    // `handler` runs when output goes to a pipe that was closed (SIGPIPE
    // ignored): nobody reads what the program says any more.
    void on_output_lost(void (*handler)()) { output_lost_ = handler; }

    bool plain() const override { return true; }
    bool host_lines() const override { return !in_is_terminal_; }
    void write_plain(std::string_view bytes) override;
    bool read_plain_line(std::string& line) override;

    con::KeyWord read_key(const con::Screen& screen) override;
    void present(const con::Screen&) override {}
    void bell() override { write_plain("\a"); }

  private:
    // Reads more input, until bytes come, input ends or the program is told
    // to end (the caller reports the hang-up once its terminal modes are back).
    enum class Read { kData, kEnd, kTerminate };
    Read read_more();
    // One byte as a key. End of input reads as Ctrl-Z, the DOS end-of-file
    // character, so a scripted run whose keys run out moves on.
    con::KeyWord read_byte_key();
    void release_terminal();

    InputReader& input_;
    TtyModes& modes_;
    int out_fd_;
    void (*output_lost_)() = nullptr;
    bool out_is_terminal_;
    bool in_is_terminal_ = false;
    // Made at the first key: a start that asks nothing needs none.
    std::optional<KeyDecoder> decoder_;
    bool holding_ = false;
    int cleanup_id_ = 0;
};

}  // namespace terminal
