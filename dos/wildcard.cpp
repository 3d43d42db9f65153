/*
 * Matches a file name against a filespec by cutting both at their first dot and comparing the
 * halves separately, letter case aside. Checks on the form of the name decide whether a filespec
 * with wildcards may take it at all. Both public matchers share one comparison but use that check
 * in opposite ways, so no pair satisfies both.
 */
#include "dos/wildcard.h"

#include "dos/ascii_case.h"

namespace dos {
namespace {

// The parts of a DOS file name.
constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 3;

bool is_wildcard(char c) {
    return c == '*' || c == '?';
}

// One part (name or extension). Backtracks only to the last *, so the work
// stays linear in the pattern times the name whatever the input.
bool match_part(std::string_view pattern, std::string_view text) {
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || fold_case(pattern[p]) == fold_case(text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // The last * takes one more character and the pattern after it is tried again: for
            // A*BC against ABABC, star_text moves from 1 to 3, so * takes BA and BC matches the
            // end.
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && is_wildcard(pattern[p])) ++p;
    return p == pattern.size();
}

struct Parts {
    std::string_view name;
    std::string_view extension;
};

Parts split_at_first_dot(std::string_view s) {
    size_t dot = s.find('.');
    if (dot == std::string_view::npos) return {s, {}};
    // The dot goes to neither part, so "LIST." splits like "LIST"; later dots stay in the
    // extension.
    return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

bool is_dos_name(std::string_view name) {
    const Parts n = split_at_first_dot(name);
    // A.B.C has the extension B.C, which fits in three characters, so only the search for a dot
    // turns it down.
    return !n.name.empty() && n.name.size() <= kNameLength &&
           n.extension.size() <= kExtensionLength &&
           n.extension.find('.') == std::string_view::npos;
}

bool is_group_name(std::string_view name) {
    const Parts n = split_at_first_dot(name);
    // Equal sizes mean that there was no dot.
    if (n.name.empty() || n.name.size() > kNameLength || n.name.size() == name.size()) return false;
    std::string_view number = n.extension;
    // Only one minus comes off: "-" leaves nothing and "--5" leaves "-5", and both are refused.
    if (number.starts_with('-')) number.remove_prefix(1);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

bool takes_wildcards(std::string_view name) {
    return is_dos_name(name) || is_group_name(name);
}

namespace {

bool is_wild(std::string_view filespec) {
    return filespec.find_first_of("*?") != std::string_view::npos;
}

bool parts_match(std::string_view filespec, std::string_view name) {
    const Parts s = split_at_first_dot(filespec);
    const Parts n = split_at_first_dot(name);
    return match_part(s.name, n.name) && match_part(s.extension, n.extension);
}

}  // namespace

bool dos_wildcard_match(std::string_view filespec, std::string_view name) {
    if (is_wild(filespec) && !takes_wildcards(name)) return false;
    return parts_match(filespec, name);
}

bool looks_like_a_match(std::string_view filespec, std::string_view name) {
    return is_wild(filespec) && !takes_wildcards(name) && parts_match(filespec, name);
}

}  // namespace dos
