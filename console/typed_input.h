// Typed console input: a whole key, a number by its rules, a word of a given
// width, a number from standard input. Each read returns what its caller
// needs (the key, the number, cancelled, end of input) rather than leaving
// it in a side channel. Beside them, getch keeps the DOS way of two codes
// per extended key for the screens that want its quirks.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/keys.h"

namespace con {

// One whole key, an extended one as one key word. A scan code that getch
// left pending comes first, as the character it then reads as.
KeyWord read_key();

// A whole key if one is typed within `limit`, else nothing: for a wait that
// looks at something else between keys. A scan code getch left pending
// stays for the next read_key.
std::optional<KeyWord> read_key_within(std::chrono::milliseconds limit);

// The codes getch gives for `key`, in order: 0 and then the scan code for an
// extended key, the character code alone for any other.
struct DosCodes {
    std::array<uint8_t, 2> codes{};
    size_t count = 0;
    const uint8_t* begin() const { return codes.data(); }
    const uint8_t* end() const { return codes.data() + count; }
};
DosCodes dos_codes(KeyWord key);

// How a typed entry ended.
enum class EntryEnd {
    kTaken,       // the entry is there to use
    kCancelled,   // Esc (the full screen), or Ctrl-C or Esc before it
    kEndOfInput,  // standard input ended
};

// What may follow the digits of a number typed on the full screen.
enum class AfterDigits {
    // Text after the number refuses the entry.
    kRefused,
    // Text after the number goes with it; after a blank that ended it, the
    // rest of its line goes unseen, so none of it reaches the next screen as
    // typing.
    kDropped,
};

struct NumberRules {
    long long min;
    long long max;
    AfterDigits after_digits;
};

struct TypedNumber {
    enum class Kind {
        kNumber,     // value holds it, within the rules' range
        kNoDigits,   // nothing but blanks, a sign or other text was typed
        kRefused,    // digits out of range, or text after them (kRefused)
        kCancelled,  // Esc, anywhere in the entry
    };
    Kind kind = Kind::kNoDigits;
    long long value = 0;
};

// A number typed on the full screen at the cursor, echoed, and taken as it
// shows: Backspace erases the last character typed, on the screen too;
// extended keys are no part of it; typing stops at column 78, so the entry
// never wraps. Blanks and Enter before it are skipped; Enter, or a blank
// right after the digits, ends it.
TypedNumber read_number(const NumberRules& rules);

// A word typed on the full screen at the cursor, echoed: blanks and Enter
// before it are skipped, a blank or Enter ends it and goes with it. At most
// `width` characters are kept. Cancelled when it held an Esc.
struct TypedWord {
    EntryEnd end = EntryEnd::kTaken;
    std::string word;
};
TypedWord read_word(size_t width);

// A number from standard input, skipping blanks and line ends before it,
// across lines. The rest of its line stays for the next read; after an
// entry that is not a number (has_digits false) all of it stays, until
// discard_input_line(). The value keeps its sign and saturates far beyond
// 16 bits, so the caller can tell "too large".
struct InputNumber {
    EntryEnd end = EntryEnd::kTaken;
    bool has_digits = false;
    long long value = 0;
};
InputNumber read_input_number();

}  // namespace con
