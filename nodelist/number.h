// Numbers as WWIV 5 reads them in the node lists: strtoul or strtol (leading
// blanks skipped, an optional sign, the digits up to the first other
// character), then clamped to the field's type. What matters beyond the
// value is ERANGE: WWIV never clears errno, so after one number too large
// for a long every later number of the same run reads as 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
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

namespace number_detail {

constexpr uint64_t kUnsignedLongMax = std::numeric_limits<unsigned long>::max();
constexpr uint64_t kLongMax = std::numeric_limits<long>::max();

// isspace in the C locale, which strtoul skips in front of a number.
inline bool is_c_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Nineteen digits always fit in 64 bits (10^19 - 1 < 2^64), so only the
// digits beyond them need the check against the type's limit.
constexpr size_t kDigitsThatFit = 19;

// The digits from `at`; `limit` is the largest magnitude the type reads.
inline ReadNumber read_digits_from(std::string_view text, size_t at, uint64_t limit, ReadNumber n) {
    const size_t first = at;
    const size_t fast_end = std::min(text.size(), at + kDigitsThatFit);
    for (; at < fast_end && is_digit(text[at]); ++at) {
        n.magnitude = n.magnitude * 10 + static_cast<uint64_t>(text[at] - '0');
    }
    n.too_large = n.magnitude > limit;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - '0');
        if (n.magnitude > (limit - digit) / 10) n.too_large = true;
        if (!n.too_large) n.magnitude = n.magnitude * 10 + digit;
    }
    n.has_digits = at > first;
    n.end = n.has_digits ? at : 0;
    return n;
}

}  // namespace number_detail

// Reads a number from the start of `text` as strtoul/strtol would. (Inline:
// the lists hold a few numbers a line, hundreds of thousands in a large one.)
inline ReadNumber read_number(std::string_view text, NumberType type) {
    size_t at = 0;
    while (at < text.size() && number_detail::is_c_space(text[at])) ++at;
    ReadNumber n;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        n.negative = text[at] == '-';
        ++at;
    }
    // strtol takes one more below zero than above; the node lists never
    // come near either edge except with far too many digits.
    const uint64_t limit = type == NumberType::kUnsigned
                               ? number_detail::kUnsignedLongMax
                               : number_detail::kLongMax + (n.negative ? 1 : 0);
    return number_detail::read_digits_from(text, at, limit, n);
}

// Digits only, from the start of `text` (connect.net's node and destination
// fields take no blanks or sign).
inline ReadNumber read_digits(std::string_view text) {
    return number_detail::read_digits_from(text, 0, number_detail::kUnsignedLongMax, ReadNumber{});
}

// The value a 16-bit unsigned field keeps: values over 65535 and negative
// ones (huge as unsigned) clamp to 65535.
inline uint16_t clamp_to_uint16(const ReadNumber& n) {
    constexpr uint16_t kMax = std::numeric_limits<uint16_t>::max();
    if (n.too_large || (n.negative && n.magnitude != 0) || n.magnitude > kMax) return kMax;
    return static_cast<uint16_t>(n.magnitude);
}

}  // namespace nodelist
