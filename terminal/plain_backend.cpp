/*
 * Serves text output, line reads and key reads over two descriptors. Line and byte reads refill
 * the InputReader's pending buffer through read_more and consume it from the front; key reads on a
 * terminal go through the decoder instead. read_key takes the byte path until hold_terminal has
 * found a terminal. holding_ says whether this object owes the terminal its saved modes:
 * hold_terminal sets it, release_terminal or hand_over_terminal clears it.
 */
#include "terminal/plain_backend.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "sys/termination.h"
#include "terminal/cp437.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_profile.h"
#include "terminal/tty_signals.h"

namespace terminal {

using con::ascii;
using con::hang_up;
using con::KeyWord;
using con::Screen;
namespace ch = con::ch;

namespace {

bool termination_pending() {
    return sys::termination_requested();
}

// What wakes a key read on the terminal besides a key.
bool key_read_must_wake() {
    // read_key answers both conditions at the top of its loop; a condition added here needs a step
    // there too.
    return sys::termination_requested() || continued();
}

}  // namespace

// The output is probed once, so the choice between glyphs and raw bytes holds for the object's
// life.
PlainBackend::PlainBackend(InputReader& input, TtyModes& modes, int out_fd)
    : input_(input), modes_(modes), out_fd_(out_fd), out_is_terminal_(isatty(out_fd) == 1) {}

PlainBackend::~PlainBackend() {
    if (!holding_) return;
    sys::unregister(cleanup_id_);
    release_terminal();
}

void PlainBackend::hold_terminal() {
    if (holding_) return;
    const int fd = input_.fd();
    if (!in_is_terminal_) {
        // Saved once: a later hold skips this and reuses the modes kept in modes_.
        if (!isatty(fd) || !modes_.save(fd)) return;
        in_is_terminal_ = true;
    }
    cleanup_id_ = sys::on_termination([this] { release_terminal(); });
    // Armed before enter_raw, so a crash just after the switch already has the saved modes to put
    // back.
    arm_emergency_restore(fd, modes_.saved(), "");
    sys::set_crash_step(emergency_restore);
    record_continues();
    modes_.enter_raw(TtyModes::Output::kLines);
    holding_ = true;
}

// Drops just the callback and the claim; raw mode, crash step and continue recording stay as they
// are.
void PlainBackend::hand_over_terminal() {
    if (!holding_) return;
    sys::unregister(cleanup_id_);
    holding_ = false;
}

// Also the termination callback, so unregistering is left to the destructor.
void PlainBackend::release_terminal() {
    if (!holding_) return;
    sys::set_crash_step(nullptr);
    disarm_emergency_restore();
    stop_recording_continues();
    modes_.restore();
    holding_ = false;
}

void PlainBackend::write_plain(std::string_view bytes) {
    const bool written =
        write_all(out_fd_, out_is_terminal_ ? cp437_text_utf8(bytes) : std::string(bytes));
    if (!written && errno == EPIPE && output_lost_) output_lost_();
}

PlainBackend::Read PlainBackend::read_more() {
    for (;;) {
        switch (input_.fill(std::nullopt, termination_pending)) {
            case InputReader::Fill::kData:
                return Read::kData;
            case InputReader::Fill::kEnd:
                return Read::kEnd;
            case InputReader::Fill::kTimeout:
            case InputReader::Fill::kWoken:
                if (sys::termination_requested()) return Read::kTerminate;
                // Leaves the switch, not the loop: a wake without a termination request waits
                // again.
                break;
        }
    }
}

bool PlainBackend::read_plain_line(std::string& line) {
    std::string& pending = input_.pending();
    for (;;) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            // With "ab\r\ncd" pending, end is 3: "ab\r" is copied, trimmed to "ab", and erasing 4
            // bytes leaves "cd".
            line.assign(pending, 0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending.erase(0, end + 1);
            return true;
        }
        const Read got = read_more();
        if (got == Read::kTerminate) hang_up();
        if (got == Read::kEnd) {
            // A last line without its end still counts.
            if (pending.empty()) return false;
            line = std::move(pending);
            // A moved-from string has unspecified content; the next read needs it empty.
            pending.clear();
            return true;
        }
    }
}

KeyWord PlainBackend::read_byte_key() {
    std::string& pending = input_.pending();
    if (pending.empty()) {
        const Read got = read_more();
        if (got == Read::kTerminate) hang_up();
        if (got == Read::kEnd) return ascii(ch::kCtrlZ);
    }
    // Unsigned, so bytes from 0x80 up do not turn negative.
    const auto byte = static_cast<uint8_t>(pending[0]);
    pending.erase(0, 1);
    return ascii(byte == 0x7f ? ch::kBackspace : byte);
}

KeyWord PlainBackend::read_key(const Screen&) {
    if (!in_is_terminal_) return read_byte_key();
    hold_terminal();
    if (!decoder_) decoder_.emplace(load_terminal_profile(std::getenv("TERM"), input_.fd()).keys);
    for (;;) {
        if (sys::termination_requested()) hang_up();
        // Whoever stopped us may have put the terminal back into its own modes.
        if (take_continued()) modes_.enter_raw(TtyModes::Output::kLines);
        const TerminalKey k = read_terminal_key(input_, *decoder_, key_read_must_wake);
        if (k.status == TerminalKey::Status::kKey) return k.key;
        // The terminal is gone without a hang-up signal: as if one came.
        if (k.status == TerminalKey::Status::kGone) hang_up();
    }
}

}  // namespace terminal
