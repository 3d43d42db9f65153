#include "receive/line_changes.h"

#include <unordered_map>

namespace receive {

namespace {

template <class Each>
void for_each_line(std::string_view text, Each each) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        each(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// Whether the last `k` bytes of `text` start a line.
bool starts_line(std::string_view text, size_t k) {
    return k == text.size() || text[text.size() - k - 1] == '\n';
}

// The texts without the whole lines they start and end with alike: those
// are in both, so they change no count, and in an update most lines are.
void trim_common_lines(std::string_view& a, std::string_view& b) {
    size_t start = 0;  // just after the last line end of the common start
    size_t k = 0;
    for (; k < a.size() && k < b.size() && a[k] == b[k]; ++k) {
        if (a[k] == '\n') start = k + 1;
    }
    if (k == a.size() && k == b.size()) start = k;  // the same text
    a.remove_prefix(start);
    b.remove_prefix(start);
    size_t end = 0;  // bytes of whole lines alike at the end
    for (k = 1; k <= a.size() && k <= b.size() && a[a.size() - k] == b[b.size() - k]; ++k) {
        if (starts_line(a, k) && starts_line(b, k)) end = k;
    }
    a.remove_suffix(end);
    b.remove_suffix(end);
}

}  // namespace

LineChanges line_changes(std::string_view old_text, std::string_view new_text) {
    trim_common_lines(old_text, new_text);
    // Each old line counts one up, each new one down: what is left above
    // zero was removed, below zero added.
    std::unordered_map<std::string_view, long> balance;
    balance.reserve(old_text.size() / 32 + 16);
    for_each_line(old_text, [&](std::string_view line) { ++balance[line]; });
    for_each_line(new_text, [&](std::string_view line) { --balance[line]; });
    LineChanges changes;
    for (const auto& [line, count] : balance) {
        if (count > 0) changes.removed += static_cast<size_t>(count);
        if (count < 0) changes.added += static_cast<size_t>(-count);
    }
    return changes;
}

}  // namespace receive
