// Terminal bytes to PC key words. A pure decoder over one lookup table: it
// never reads, never sleeps; the caller passes in how long the input has been
// quiet, which settles a lone Esc against the start of a longer sequence.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace terminal {

struct KeySequence {
    std::string bytes;
    con::KeyWord key = 0;
};

enum class DecodeStatus {
    kKey,      // `key` was typed; it took `used` bytes
    kPartial,  // the bytes so far begin a longer sequence: wait for more
    kNoMatch,  // the first `used` bytes mean nothing here: drop them
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::kPartial;
    con::KeyWord key = 0;
    size_t used = 0;
};

// How long a lone Esc (or Alt-O, Alt-[) waits for the rest of a sequence.
// Long enough for a sequence split over a slow link, short enough that Esc
// still feels immediate.
constexpr std::chrono::milliseconds kEscapeTimeout{100};

class KeyDecoder {
  public:
    // The rows every terminal shares (characters, Ctrl-letters, Alt-keys),
    // after `terminal_rows` (the terminal profile's): of rows with the same
    // bytes, the first counts.
    explicit KeyDecoder(const std::vector<KeySequence>& terminal_rows = {});

    // The first key in `pending`. `quiet` is the time since the last of these
    // bytes arrived; from kEscapeTimeout on, a prefix no longer waits. Never
    // returns kPartial for non-empty input once the timeout has passed.
    DecodeResult decode(std::string_view pending, std::chrono::milliseconds quiet) const;

    // Every row, sorted by bytes (for tests and the fuzzer).
    const std::vector<KeySequence>& table() const { return table_; }

  private:
    std::vector<KeySequence> table_;
    size_t longest_row_ = 1;
};

}  // namespace terminal
