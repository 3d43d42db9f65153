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

}  // namespace

LineChanges line_changes(std::string_view old_text, std::string_view new_text) {
    // Each old line counts one up, each new one down: what is left above
    // zero was removed, below zero added.
    std::unordered_map<std::string_view, long> balance;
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
