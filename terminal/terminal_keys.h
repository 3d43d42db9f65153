// The next PC key from the bytes a terminal in raw mode sends, for both
// consoles that read a terminal: the full screen and the lines before it.
#pragma once

#include <chrono>
#include <optional>

#include "console/keys.h"
#include "terminal/input_reader.h"
#include "terminal/key_decoder.h"

namespace terminal {

struct TerminalKey {
    enum class Status {
        kKey,    // `key` was typed
        kWoken,  // `wake` said so, or a signal came, before a whole key
        kGone,   // end of input: the terminal is gone
    };
    Status status = Status::kWoken;
    con::KeyWord key = 0;
};

// Decodes the bytes read ahead; waits for more while they begin a longer
// sequence, a lone Esc only until kEscapeTimeout. Bytes that mean nothing
// are dropped. Keys after the one returned stay read ahead, undecoded. With
// `until`, no key by then is kWoken.
TerminalKey read_terminal_key(
    InputReader& input, const KeyDecoder& decoder, bool (*wake)(),
    std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

}  // namespace terminal
