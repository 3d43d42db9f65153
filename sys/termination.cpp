#include "sys/termination.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <utility>
#include <vector>

namespace sys {
namespace {

// Signal flags: the handlers record here, the main flow reads.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile sig_atomic_t g_requested = 0;
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<void (*)()> g_crash_step{nullptr};

struct Step {
    int id;
    std::function<void()> run;
};

// Never destroyed: the steps must still be there when exit() runs them
// after the static destructors have started.
std::vector<Step>& steps() {
    // The process's clean-up steps, which exit() runs too.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static auto* list = new std::vector<Step>;
    return *list;
}
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
int g_next_id = 1;

extern "C" void record_request(int) {
    g_requested = 1;
}

extern "C" void run_crash_step(int sig) {
    // The handler was installed with SA_RESETHAND, so the action is the
    // default again; the exchange makes sure the step runs only once even
    // when it crashes itself.
    if (void (*step)() = g_crash_step.exchange(nullptr)) step();
    ::raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, nullptr);
}

void run_cleanups_at_exit() {
    run_cleanups();
}

}  // namespace

void install_termination_handlers() {
    // No SA_RESTART: a read blocked on the terminal returns with EINTR, so
    // the key reader gets to see the request at once.
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) install(sig, record_request, 0);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        install(sig, run_crash_step, static_cast<int>(SA_RESETHAND | SA_NODEFER));
    }
    // Once per process, as atexit counts.
    [[maybe_unused]] static const int at_exit = std::atexit(run_cleanups_at_exit);
}

bool termination_requested() {
    return g_requested != 0;
}

int on_termination(std::function<void()> step) {
    int id = g_next_id++;
    steps().push_back({id, std::move(step)});
    return id;
}

void unregister(int id) {
    std::vector<Step>& list = steps();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            list.erase(it);
            return;
        }
    }
}

void run_cleanups() {
    std::vector<Step>& list = steps();
    while (!list.empty()) {
        Step step = std::move(list.back());
        list.pop_back();
        try {
            step.run();
        } catch (...) {
            // One failed step must not keep the others (the terminal reset
            // among them) from running.
        }
    }
}

void finish(int code) {
    run_cleanups();
    std::exit(code);
}

void set_crash_step(void (*step)()) {
    g_crash_step.store(step);
}

}  // namespace sys
