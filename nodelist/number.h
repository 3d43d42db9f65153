// Numbers as WWIV 5 reads them in the node lists: strtoul or strtol (leading
// blanks skipped, an optional sign, the digits up to the first other
// character), then clamped to the field's type. What matters beyond the
// value is ERANGE: WWIV never clears errno, so after one number too large
// for a long every later number of the same run reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nodelist {

enum class NumberType { kUnsigned, kSigned };  // strtoul or strtol

struct ReadNumber {
    uint64_t magnitude = 0;  // the digits' value (meaningless when too_large)
    bool negative = false;
    bool has_digits = false;
    bool too_large = false;  // ERANGE: beyond what the type reads
    size_t end = 0;          // offset just after what was read (0 without digits)
};

// Reads a number from the start of `text` as strtoul/strtol would.
ReadNumber read_number(std::string_view text, NumberType type);

// The value a 16-bit unsigned field keeps: values over 65535 and negative
// ones (huge as unsigned) clamp to 65535.
uint16_t clamp_to_uint16(const ReadNumber& n);

// Digits only, from the start of `text` (connect.net's node and destination
// fields take no blanks or sign).
ReadNumber read_digits(std::string_view text);

}  // namespace nodelist
