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

namespace con {

struct KeySequence {
    std::string bytes;
    KeyWord key = 0;
};

enum class DecodeStatus {
    kKey,      // `key` was typed; it took `used` bytes
    kPartial,  // the bytes so far begin a longer sequence: wait for more
    kNoMatch,  // the first `used` bytes mean nothing here: drop them
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::kPartial;
    KeyWord key = 0;
    size_t used = 0;
};

// How long a lone Esc (or Alt-O, Alt-[) waits for the rest of a sequence.
// Long enough for a sequence split over a slow link, short enough that Esc
// still feels immediate.
constexpr std::chrono::milliseconds kEscapeTimeout{100};

class KeyDecoder {
  public:
    // The built-in table; rows of `overrides` (the terminal's own key
    // capabilities) replace built-in rows with the same bytes.
    explicit KeyDecoder(const std::vector<KeySequence>& overrides = {});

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

// The key capabilities (cursor keys, Home, F1 ...) of the terminal described
// by the terminfo entry set up last (setupterm), as table rows.
std::vector<KeySequence> terminfo_key_sequences();

}  // namespace con
