/*
 * Converts between fixed-size character arrays and strings; reading accepts a full array that has
 * no NUL.
 */
#pragma once

#include <algorithm>
#include <cstring>

namespace bbs {

template <size_t N>
std::string field_text(const std::array<char, N>& f) {
    const auto* end = std::find(f.begin(), f.end(), '\0');
    return std::string(f.begin(), end);
}

template <size_t N>
void set_field_text(std::array<char, N>& f, const std::string& s) {
    f.fill('\0');
    // Copying at most N - 1 bytes leaves the last zero as terminator.
    std::memcpy(f.data(), s.data(), std::min(s.size(), N - 1));
}

}  // namespace bbs
