#include "nodelist/number.h"

#include <limits>

namespace nodelist {

namespace {

constexpr uint64_t kUnsignedLongMax = std::numeric_limits<unsigned long>::max();
constexpr uint64_t kLongMax = std::numeric_limits<long>::max();

// isspace in the C locale, which strtoul skips in front of a number.
bool is_c_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The digits from `at`; `limit` is the largest magnitude the type reads.
ReadNumber read_digits_from(std::string_view text, size_t at, uint64_t limit, ReadNumber n) {
    for (; at < text.size() && is_digit(text[at]); ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - '0');
        n.has_digits = true;
        if (n.magnitude > (limit - digit) / 10) n.too_large = true;
        if (!n.too_large) n.magnitude = n.magnitude * 10 + digit;
    }
    n.end = n.has_digits ? at : 0;
    return n;
}

}  // namespace

ReadNumber read_number(std::string_view text, NumberType type) {
    size_t at = 0;
    while (at < text.size() && is_c_space(text[at])) ++at;
    ReadNumber n;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        n.negative = text[at] == '-';
        ++at;
    }
    // strtol takes one more below zero than above; the node lists never
    // come near either edge except with far too many digits.
    const uint64_t limit =
        type == NumberType::kUnsigned ? kUnsignedLongMax : kLongMax + (n.negative ? 1 : 0);
    return read_digits_from(text, at, limit, n);
}

ReadNumber read_digits(std::string_view text) {
    return read_digits_from(text, 0, kUnsignedLongMax, ReadNumber{});
}

uint16_t clamp_to_uint16(const ReadNumber& n) {
    constexpr uint16_t kMax = std::numeric_limits<uint16_t>::max();
    if (n.too_large || (n.negative && n.magnitude != 0) || n.magnitude > kMax) return kMax;
    return static_cast<uint16_t>(n.magnitude);
}

}  // namespace nodelist
