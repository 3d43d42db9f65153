#include "terminal/terminal_backend.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "sys/termination.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminfo.h"
#include "terminal/tty_signals.h"
#include "terminal/view.h"

namespace terminal {

using con::hang_up;
using con::kCols;
using con::KeyWord;
using con::kRows;
using con::Screen;

namespace {

// A signal flag: the handler records, the key reader reads.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile sig_atomic_t g_resized = 0;

extern "C" void record_resize(int) {
    g_resized = 1;
}

// What wakes a waiting key read besides a key.
bool reader_must_wake() {
    return sys::termination_requested() || g_resized || continued();
}

void crash_restore() {
    emergency_restore();
}

// After a hang-up or SIGTERM the shell starts below the line the cursor
// was on, not in the middle of the last frame.
constexpr const char* kLeaveFrameBelow = "\r\n";

// Ctrl-C and Ctrl-\, the keys that end a program in a terminal's own modes.
constexpr const char* kEndKeys = "\x03\x1c";

}  // namespace

TerminalBackend::~TerminalBackend() {
    if (open_) restore_terminal("");
}

TerminalProblem TerminalBackend::open() {
    if (open_) return TerminalProblem::kNone;
    const bool input_tty = isatty(input_.fd()), output_tty = isatty(out_fd_);
    if (!input_tty && !output_tty) return TerminalProblem::kNeitherATty;
    if (!input_tty) return TerminalProblem::kInputNotATty;
    if (!output_tty) return TerminalProblem::kOutputNotATty;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return TerminalProblem::kTermUnset;
    TerminalProfile profile = load_terminal_profile(term, out_fd_);
    if (!profile.described)
        return terminfo::database_holds(kSuggestedTerm) ? TerminalProblem::kTermUnknown
                                                        : TerminalProblem::kNoTerminfoDatabase;
    if (profile.caps.cup.empty()) return TerminalProblem::kCannotPlaceCursor;
    if (!modes_.is_saved() && !modes_.save(input_.fd())) return TerminalProblem::kModesUnreadable;

    reset_bytes_ = profile.caps.sgr0;
    clear_bytes_ = profile.caps.clear;
    decoder_.emplace(std::move(profile.keys));
    renderer_.emplace(std::move(profile.caps));

    sys::install_termination_handlers();
    set_handler(SIGWINCH, record_resize);
    record_continues();
    cleanup_id_ = sys::on_termination([this] { restore_terminal(kLeaveFrameBelow); });
    arm_emergency_restore(out_fd_, modes_.saved(), reset_bytes_ + kLeaveFrameBelow);
    sys::set_crash_step(crash_restore);
    modes_.enter_raw();
    open_ = true;
    follow_size();
    return TerminalProblem::kNone;
}

void TerminalBackend::restore_terminal(const std::string& last_bytes) {
    sys::set_crash_step(nullptr);
    disarm_emergency_restore();
    write_all(out_fd_, reset_bytes_ + last_bytes);
    modes_.restore();
    set_handler(SIGWINCH, SIG_DFL);
    stop_recording_continues();
    open_ = false;
}

void TerminalBackend::close(const Screen& last) {
    if (!open_) return;
    present(last);
    sys::unregister(cleanup_id_);
    restore_terminal("");
}

void TerminalBackend::follow_size() {
    g_resized = 0;
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
    } else {
        cols_ = kCols;  // a terminal that does not say: assume the PC's size
        rows_ = kRows;
    }
    renderer_->set_terminal_size(cols_, rows_);
    notice_shown_ = false;
}

bool TerminalBackend::large_enough() const {
    return cols_ >= kCols && rows_ >= kMinTerminalRows;
}

void TerminalBackend::draw_size_notice(std::string& frame) {
    frame += reset_bytes_;
    frame += clear_bytes_;
    frame += "Please make this window at least " + std::to_string(kCols) + " x " +
             std::to_string(kMinTerminalRows) + " (it is " + std::to_string(cols_) + " x " +
             std::to_string(rows_) + " now).\r\nCtrl-C ends qv30.";
    notice_shown_ = true;
    renderer_->invalidate();
}

void TerminalBackend::present(const Screen& screen) {
    if (!open_) return;
    if (take_continued()) {
        // Whoever stopped us may have changed the modes and the screen.
        modes_.enter_raw();
        renderer_->invalidate();
        notice_shown_ = false;
    }
    if (g_resized) follow_size();
    std::string frame;
    if (bell_pending_) frame += '\a';
    bell_pending_ = false;
    if (!large_enough()) {
        if (!notice_shown_) draw_size_notice(frame);
    } else {
        renderer_->render(screen, frame);
    }
    write_all(out_fd_, frame);
}

// Keys typed at the notice are typed blind: they are read and thrown away,
// with a bell, so that none reaches the program once the screen is back.
// What was read before the notice came up stays. Ctrl-C and Ctrl-\ are the
// way out of a window that cannot grow: they end the program as a hang-up
// does.
void TerminalBackend::drop_keys_at_size_notice(const Screen& screen) {
    std::string& pending = input_.pending();
    const size_t typed_before = pending.size();
    switch (input_.fill(std::nullopt, reader_must_wake)) {
        case InputReader::Fill::kData:
            if (pending.find_first_of(kEndKeys, typed_before) != std::string::npos) hang_up();
            pending.resize(typed_before);
            bell();
            present(screen);
            break;
        case InputReader::Fill::kEnd:
            hang_up();  // the terminal is gone
        case InputReader::Fill::kTimeout:
        case InputReader::Fill::kWoken:
            break;
    }
}

std::optional<KeyWord> TerminalBackend::wait_for_key(
    const Screen& screen, std::optional<std::chrono::steady_clock::time_point> until) {
    present(screen);
    while (!until || std::chrono::steady_clock::now() < *until) {
        if (sys::termination_requested()) hang_up();
        if (g_resized || continued()) {
            present(screen);
            continue;
        }
        if (!large_enough()) {
            drop_keys_at_size_notice(screen);
            continue;
        }
        const TerminalKey k = read_terminal_key(input_, *decoder_, reader_must_wake, until);
        if (k.status == TerminalKey::Status::kKey) return k.key;
        if (k.status == TerminalKey::Status::kGone) {
            // The terminal is gone without a hang-up signal: as if one came.
            hang_up();
        }
    }
    return std::nullopt;
}

KeyWord TerminalBackend::read_key(const Screen& screen) {
    return *wait_for_key(screen, std::nullopt);  // without a time limit only a key ends it
}

std::optional<KeyWord> TerminalBackend::read_key_within(const Screen& screen,
                                                        std::chrono::milliseconds limit) {
    return wait_for_key(screen, std::chrono::steady_clock::now() + limit);
}

}  // namespace terminal
