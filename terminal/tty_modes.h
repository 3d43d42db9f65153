// Terminal modes: the raw mode the full screen needs, and getting back every
// mode the terminal had, also from a crash (async-signal-safe).
#pragma once

#include <termios.h>

#include <string>

namespace terminal {

class TtyModes {
  public:
    // Remembers the modes of `fd`; false when it is not a terminal.
    bool save(int fd);
    bool is_saved() const { return fd_ >= 0; }

    // What raw mode keeps of output processing: nothing for the full screen,
    // which places every byte itself; the terminal's own line ends (a line
    // feed as CR LF) for lines written to standard output.
    enum class Output { kAsIs, kLines };
    // No echo, no line editing, no signal or flow-control keys (Ctrl-C,
    // Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-Y reach the program), 8-bit input.
    bool enter_raw(Output output = Output::kAsIs) const;
    // The modes saved last.
    void restore() const;

    const termios& saved() const { return saved_; }

  private:
    int fd_ = -1;
    termios saved_{};
};

// Arms the crash restore: the modes and the bytes (colour reset and the like)
// that a crash handler sends back to the terminal. Only plain data is kept,
// so that emergency_restore() needs no allocation or lock.
void arm_emergency_restore(int fd, const termios& modes, const std::string& reset_bytes);
void disarm_emergency_restore();
// Async-signal-safe: writes the reset bytes and puts the modes back.
void emergency_restore();

}  // namespace terminal
