#include "terminal/terminal_backend.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "sys/termination.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminfo.h"

namespace con {

namespace {

volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

extern "C" void record_resize(int) {
    g_resized = 1;
}
extern "C" void record_continue(int) {
    g_continued = 1;
}

// What wakes a waiting key read besides a key.
bool reader_must_wake() {
    return sys::termination_requested() || g_resized || g_continued;
}

void crash_restore() {
    emergency_restore();
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a waiting read must wake up
    sigaction(sig, &sa, nullptr);
}

// After a hang-up or SIGTERM the shell starts below the line the cursor
// was on, not in the middle of the last frame.
constexpr const char* kLeaveFrameBelow = "\r\n";

}  // namespace

TerminalBackend::~TerminalBackend() {
    if (open_) restore_terminal("");
}

bool TerminalBackend::open() {
    if (open_) return true;
    if (!isatty(input_.fd()) || !isatty(out_fd_)) return false;
    if (!terminfo::load(nullptr, out_fd_)) return false;
    TermCaps caps = load_term_caps();
    if (caps.cup.empty() || (!modes_.is_saved() && !modes_.save(input_.fd()))) return false;

    reset_bytes_ = caps.sgr0;
    clear_bytes_ = caps.clear;
    decoder_.emplace(terminfo_key_sequences());
    renderer_.emplace(std::move(caps));

    sys::install_termination_handlers();
    set_handler(SIGWINCH, record_resize);
    set_handler(SIGCONT, record_continue);
    cleanup_id_ = sys::on_termination([this] { restore_terminal(kLeaveFrameBelow); });
    arm_emergency_restore(out_fd_, modes_.saved(), reset_bytes_ + kLeaveFrameBelow);
    sys::set_crash_step(crash_restore);
    modes_.enter_raw();
    open_ = true;
    follow_size();
    return true;
}

void TerminalBackend::restore_terminal(const std::string& last_bytes) {
    sys::set_crash_step(nullptr);
    disarm_emergency_restore();
    write_all(out_fd_, reset_bytes_ + last_bytes);
    modes_.restore();
    set_handler(SIGWINCH, SIG_DFL);
    set_handler(SIGCONT, SIG_DFL);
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
    return cols_ >= kCols && rows_ >= kRows;
}

void TerminalBackend::draw_size_notice(std::string& frame) {
    frame += reset_bytes_;
    frame += clear_bytes_;
    frame += "Please make this window at least " + std::to_string(kCols) + " x " +
             std::to_string(kRows) + " (it is " + std::to_string(cols_) + " x " +
             std::to_string(rows_) + " now).";
    notice_shown_ = true;
    renderer_->invalidate();
}

void TerminalBackend::present(const Screen& screen) {
    if (!open_) return;
    if (g_continued) {
        // Whoever stopped us may have changed the modes and the screen.
        g_continued = 0;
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

KeyWord TerminalBackend::read_key(const Screen& screen) {
    present(screen);
    for (;;) {
        if (sys::termination_requested()) hang_up();
        if (g_resized || g_continued) {
            present(screen);
            continue;
        }
        if (!large_enough()) {
            // Keys wait in the terminal's buffer until the screen can be seen.
            input_.wait_for_signal(reader_must_wake);
            continue;
        }
        const TerminalKey k = read_terminal_key(input_, *decoder_, reader_must_wake);
        if (k.status == TerminalKey::Status::kKey) return k.key;
        if (k.status == TerminalKey::Status::kGone) {
            // The terminal is gone without a hang-up signal: as if one came.
            hang_up();
        }
    }
}

}  // namespace con
