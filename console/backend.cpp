#include "console/backend.h"

#include <cstdlib>
#include <thread>

#include "console/memory_backend.h"

namespace con {

namespace {

MemoryBackend& default_backend() {
    // The console is the process's one screen and keyboard, as the DOS
    // console services it stands in for were.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static MemoryBackend b;
    return b;
}

// The console in use and what ends the program when its input ends.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
Backend* current_backend = nullptr;
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
HangupHandler current_hangup_handler = nullptr;

}  // namespace

std::optional<KeyWord> Backend::read_key_within(const Screen& screen,
                                                std::chrono::milliseconds limit) {
    present(screen);
    std::this_thread::sleep_for(limit);
    return std::nullopt;
}

Backend& backend() {
    return current_backend ? *current_backend : default_backend();
}
void set_backend(Backend* b) {
    current_backend = b;
}

void set_hangup_handler(HangupHandler handler) {
    current_hangup_handler = handler;
}

void hang_up() {
    if (current_hangup_handler) current_hangup_handler();
    // No handler, or one that returned: a program that reads keys without
    // saying how it ends is broken, and going on would spin on a dead input.
    std::abort();
}

}  // namespace con
