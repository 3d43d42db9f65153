#include "terminal/tty_signals.h"

#include <signal.h>

namespace terminal {

namespace {

// A signal flag: the handler records, the key reader reads.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile sig_atomic_t g_continued = 0;

extern "C" void record_continue(int) {
    g_continued = 1;
}

}  // namespace

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a waiting read must wake up
    sigaction(sig, &sa, nullptr);
}

void record_continues() {
    set_handler(SIGCONT, record_continue);
}

void stop_recording_continues() {
    set_handler(SIGCONT, SIG_DFL);
}

bool continued() {
    return g_continued != 0;
}

bool take_continued() {
    // Several SIGCONTs before this call count as one; one that comes after the clearing is kept
    // for the next call.
    if (!g_continued) return false;
    g_continued = 0;
    return true;
}

}  // namespace terminal
