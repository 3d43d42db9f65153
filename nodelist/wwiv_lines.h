// A list's bytes split into lines as WWIV 5 reads them: fgets into a
// 4096-byte buffer, so at LF only (a CR-only file is one line), each piece
// of at most 4095 bytes a line of its own, then trimmed, and read only up
// to a NUL byte. The checker (shown_lines.h, list_file.h) and the reader of
// a bbslist's nodes share these rules, so that both see the lines WWIV
// sees.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nodelist {

// fgets into WWIV's 4096-byte buffer takes at most 4095 bytes of a line; the
// rest is read as further lines.
constexpr size_t kLongestRead = 4095;

// What StringTrim removes at both ends.
inline bool is_trimmed(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline std::string_view trim(std::string_view s) {
    size_t from = 0;
    while (from < s.size() && is_trimmed(s[from])) ++from;
    size_t to = s.size();
    while (to > from && is_trimmed(s[to - 1])) --to;
    return s.substr(from, to - from);
}

// A line WWIV reads as a node's (every other line it skips).
inline bool is_node_line(std::string_view trimmed) {
    return !trimmed.empty() && trimmed[0] == '@';
}

// What WWIV reads of a trimmed line: its C strings end at the first NUL
// byte, so the line is what comes before one, trimmed again.
inline std::string_view before_nul(std::string_view trimmed) {
    const size_t nul = trimmed.find('\0');
    return nul == std::string_view::npos ? trimmed : trim(trimmed.substr(0, nul));
}

// Hands each line of the text fed, without its LF, to `on_line`. The text
// comes in pieces of any size (a file read a buffer at a time, never
// whole), so that a large list costs no more memory than one of its lines.
// The editor's buffer becomes a file with a line end for each CR, so with
// `cr_ends_lines` a CR ends the line as well.
class WwivLines {
  public:
    explicit WwivLines(bool cr_ends_lines) : cr_ends_lines_(cr_ends_lines) {}

    // The next piece of the text, in order; a piece may end inside a line.
    template <typename OnLine>
    void feed(std::string_view piece, OnLine&& on_line) {
        size_t at = 0;
        if (!carry_.empty()) {
            const size_t end = end_of_line(piece, 0);
            carry_.append(piece.substr(0, end));
            if (end == piece.size()) return;
            on_line(std::string_view(carry_));
            carry_.clear();
            at = end + 1;
        }
        while (at < piece.size()) {
            const size_t end = end_of_line(piece, at);
            if (end == piece.size()) {
                carry_.assign(piece.substr(at));
                return;
            }
            on_line(piece.substr(at, end - at));
            at = end + 1;
        }
    }

    // The end of the text: the last line, when it has no line end.
    template <typename OnLine>
    void finish(OnLine&& on_line) {
        if (!carry_.empty()) on_line(std::string_view(carry_));
        carry_.clear();
    }

  private:
    // Where the line from `at` ends: at the next line end, or the end of the
    // text.
    size_t end_of_line(std::string_view text, size_t at) const {
        const size_t end = cr_ends_lines_ ? text.find_first_of("\r\n", at) : text.find('\n', at);
        return end == std::string_view::npos ? text.size() : end;
    }

    bool cr_ends_lines_;
    std::string carry_;  // the start of a line the last piece cut
};

}  // namespace nodelist
