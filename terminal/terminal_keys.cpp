/*
 * Takes one key off the front of the pending bytes, reading more only when they do not settle it.
 * Each turn decodes before it waits, so a key already buffered is returned even if `until` has
 * passed.
 */
#include "terminal/terminal_keys.h"

#include <algorithm>
#include <optional>

namespace terminal {

TerminalKey read_terminal_key(InputReader& input, const KeyDecoder& decoder, bool (*wake)(),
                              std::optional<std::chrono::steady_clock::time_point> until) {
    using std::chrono::milliseconds;
    std::string& pending = input.pending();
    for (;;) {
        std::optional<std::chrono::milliseconds> wait;  // none: until a key comes
        if (!pending.empty()) {
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - input.last_arrival());
            const DecodeResult r = decoder.decode(pending, quiet);
            if (r.status != DecodeStatus::kPartial) {
                // Bytes that made no key are dropped as well, and the rest is decoded without
                // waiting.
                pending.erase(0, r.used);
                if (r.status == DecodeStatus::kKey) return {TerminalKey::Status::kKey, r.key};
                continue;
            }
            // Counts from the last arrival, and a timeout already over gives a zero wait, not a
            // negative one.
            wait = std::max(kEscapeTimeout - quiet, milliseconds(0));
        }
        if (until) {
            const auto now = std::chrono::steady_clock::now();
            // A passed deadline also reports kWoken, so the caller has to check the clock itself.
            if (now >= *until) return {TerminalKey::Status::kWoken, 0};
            // Rounded up, so the wait does not end just short of `until`.
            const auto left = std::chrono::ceil<milliseconds>(*until - now);
            wait = wait ? std::min(*wait, left) : left;
        }
        switch (input.fill(wait, wake)) {
            case InputReader::Fill::kData:
            // After a timeout the same bytes are decoded again with a longer quiet time.
            case InputReader::Fill::kTimeout:
                break;
            case InputReader::Fill::kWoken:
                return {TerminalKey::Status::kWoken, 0};
            case InputReader::Fill::kEnd:
                return {TerminalKey::Status::kGone, 0};
        }
    }
}

}  // namespace terminal
