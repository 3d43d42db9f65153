// The value of a typed number, built digit by digit: the full screen's and
// standard input's numbers are read the same way.
#pragma once

namespace con {

class NumberParser {
  public:
    static bool is_sign(int c) { return c == '+' || c == '-'; }
    static bool is_digit(int c) { return c >= '0' && c <= '9'; }

    void sign(int c) { negative_ = c == '-'; }
    void digit(int c) {
        has_digits_ = true;
        if (value_ < kNumberCeiling) value_ = value_ * 10 + (c - '0');
    }
    bool has_digits() const { return has_digits_; }
    long long value() const { return negative_ ? -value_ : value_; }

  private:
    // Entries far beyond 16 bits stop growing here, so callers can still
    // tell "too large" without an overflow.
    static constexpr long long kNumberCeiling = 1'000'000'000'000LL;

    bool has_digits_ = false;
    bool negative_ = false;
    long long value_ = 0;
};

}  // namespace con
