/*
 * Plays queued keys and lines back in order, and installs such a backend for a scope. Both key
 * reads run the `before_key` hook first and differ only when the queue is empty.
 */
#include "console/memory_backend.h"

#include "console/services.h"

namespace con {

void MemoryBackend::type(std::string_view text) {
    for (const char c : text) keys_.push_back(ascii(static_cast<uint8_t>(c)));
}

KeyWord MemoryBackend::read_key(const Screen& screen) {
    if (before_key) before_key(screen);
    // Tested after the hook, so a key the hook queues still counts.
    if (keys_.empty()) throw KeysExhausted();
    const KeyWord k = keys_.front();
    keys_.pop_front();
    return k;
}

std::optional<KeyWord> MemoryBackend::read_key_within(const Screen& screen,
                                                      std::chrono::milliseconds) {
    if (before_key) before_key(screen);
    if (keys_.empty()) {
        // Keys queued by this hook wait for the next call.
        if (while_waiting) while_waiting();
        return std::nullopt;
    }
    const KeyWord k = keys_.front();
    keys_.pop_front();
    return k;
}

bool MemoryBackend::read_plain_line(std::string& line) {
    if (plain_lines_.empty()) return false;
    line = std::move(plain_lines_.front());
    plain_lines_.pop_front();
    return true;
}

// The old backend is remembered before the body replaces it, so nested scopes restore in reverse
// order.
ScopedMemoryConsole::ScopedMemoryConsole(bool plain, PlainInput input)
    : MemoryBackend(plain, input), previous_(&backend()) {
    set_backend(this);
    reset_console();
}

ScopedMemoryConsole::~ScopedMemoryConsole() {
    set_backend(previous_);
    reset_console();
}

}  // namespace con
