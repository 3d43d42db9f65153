// The console on plain standard input and output: what the program uses
// before the full screen starts (the configuration step) and when there is
// no terminal at all. Output goes out at once; a line is the host's own line
// input (on a terminal: its canonical mode with echo and line editing).
// Output to a terminal shows every byte as its PC glyph, as the full screen
// does, so that text from a file is shown and never obeyed; output to a
// file or a pipe gets the bytes as they are.
#pragma once

#include <string>
#include <string_view>

#include "console/backend.h"
#include "terminal/input_reader.h"

namespace con {

class PlainBackend : public Backend {
  public:
    PlainBackend(InputReader& input, int out_fd);

    bool plain() const override { return true; }
    void write_plain(std::string_view bytes) override;
    bool read_plain_line(std::string& line) override;

    // One byte as a key; on a terminal echo and line editing are off for
    // that one read. End of input reads as Ctrl-Z, the DOS end-of-file
    // character, so a scripted run whose keys run out moves on.
    KeyWord read_key(const Screen& screen) override;
    void present(const Screen&) override {}
    void bell() override { write_plain("\a"); }

  private:
    // Reads more input, until bytes come, input ends or the program is told
    // to end (the caller reports the hang-up once its terminal modes are back).
    enum class Read { kData, kEnd, kTerminate };
    Read read_more();

    InputReader& input_;
    int out_fd_;
    bool out_is_terminal_;
};

}  // namespace con
