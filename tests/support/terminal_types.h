// The terminal types every terminal test runs on: the common emulators, the
// multiplexers, the Linux console and a terminal without colour.
#pragma once

#include <string>
#include <vector>

namespace e2e {

inline const std::vector<std::string> kTerminalTypes = {
    "xterm-256color", "xterm", "screen-256color", "tmux-256color", "linux", "vt100"};

// A gtest-safe name part for a text such as a TERM value ("-" is not allowed).
inline std::string test_name_of(std::string text) {
    for (char& c : text)
        if (c == '-') c = '_';
    return text;
}

}  // namespace e2e
