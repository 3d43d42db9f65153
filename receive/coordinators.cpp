#include "receive/coordinators.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace receive {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

// strtoul as WWIV reads a node number: leading spaces skipped, stopped at
// the first non-digit, clamped to 65535.
uint16_t node_number_at(std::string_view rest) {
    const std::string text(rest.substr(0, 32));
    const unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
    return n > std::numeric_limits<uint16_t>::max() ? std::numeric_limits<uint16_t>::max()
                                                    : static_cast<uint16_t>(n);
}

struct NodeLine {
    uint16_t node = 0;
    bool coordinator = false;
};

NodeLine read_line(std::string_view line) {
    NodeLine out;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        auto skip_to = [&](auto stop) {
            while (i + 1 < line.size() && !stop(line[i + 1])) ++i;
            ++i;
        };
        switch (c) {
            case '@':
                out.node = node_number_at(line.substr(i + 1));
                break;
            case '*':
                skip_to(is_blank);
                break;
            case '[':
                skip_to([](char d) { return d == ']'; });
                break;
            case '"':
                skip_to([](char d) { return d == '"'; });
                break;
            case '%':
            case '&':
                out.coordinator = true;
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace

std::set<uint16_t> coordinators_in(std::string_view bbslist_text) {
    std::set<uint16_t> seen, coordinators;
    while (!bbslist_text.empty()) {
        const size_t end = bbslist_text.find('\n');
        const std::string_view line = trimmed(bbslist_text.substr(0, end));
        bbslist_text.remove_prefix(end == std::string_view::npos ? bbslist_text.size() : end + 1);
        if (line.empty() || line.front() != '@') continue;
        const NodeLine node = read_line(line);
        if (!seen.insert(node.node).second) continue;
        if (node.coordinator) coordinators.insert(node.node);
    }
    return coordinators;
}

}  // namespace receive
