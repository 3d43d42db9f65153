// The DOS wildcard matcher on arbitrary specs and names, checked against a
// plain table matcher (slow, but obviously right) and for case blindness.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dos/wildcard.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// * any run, ? one character or none at the end, letters without case:
// the table of which pattern suffix matches which text suffix.
bool reference_part(std::string_view p, std::string_view t) {
    std::vector<std::vector<char>> m(p.size() + 1, std::vector<char>(t.size() + 1, 0));
    m[p.size()][t.size()] = 1;
    for (size_t i = p.size(); i-- > 0;) {
        bool wild = p[i] == '*' || p[i] == '?';
        m[i][t.size()] = wild && m[i + 1][t.size()];
        for (size_t j = t.size(); j-- > 0;) {
            if (p[i] == '*') {
                m[i][j] = m[i + 1][j] || m[i][j + 1];
            } else if (p[i] == '?' || upper(p[i]) == upper(t[j])) {
                m[i][j] = m[i + 1][j + 1];
            }
        }
    }
    return m[0][0];
}

// One to eight characters, then nothing or a dot and up to three more
// without another dot; or a dot and a group's number of any length.
bool dos_name(std::string_view name) {
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) return !name.empty() && name.size() <= 8;
    if (dot < 1 || dot > 8) return false;
    std::string_view ext = name.substr(dot + 1);
    if (ext.size() <= 3 && ext.find('.') == std::string_view::npos) return true;
    if (!ext.empty() && ext[0] == '-') ext.remove_prefix(1);
    return !ext.empty() && ext.find_first_not_of("0123456789") == std::string_view::npos;
}

bool reference(std::string_view filespec, std::string_view name) {
    if (filespec.find_first_of("*?") != std::string_view::npos && !dos_name(name)) return false;
    size_t s = filespec.find('.');
    size_t n = name.find('.');
    std::string_view spec_ext = s == std::string_view::npos ? "" : filespec.substr(s + 1);
    std::string_view name_ext = n == std::string_view::npos ? "" : name.substr(n + 1);
    return reference_part(filespec.substr(0, s), name.substr(0, n)) &&
           reference_part(spec_ext, name_ext);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    size_t cut = std::min<size_t>(data[0], size - 1);
    std::string filespec(reinterpret_cast<const char*>(data) + 1, cut);
    std::string name(reinterpret_cast<const char*>(data) + 1 + cut, size - 1 - cut);

    bool matches = dos::dos_wildcard_match(filespec, name);
    std::string spec_up = filespec;
    std::string name_low = name;
    for (char& c : spec_up) c = upper(c);
    for (char& c : name_low) c = lower(c);
    check(dos::dos_wildcard_match(spec_up, name_low) == matches);
    check(dos::dos_wildcard_match("*.*", name) == dos::takes_wildcards(name));
    if (name.find_first_of("*?") == std::string::npos || dos::takes_wildcards(name))
        check(dos::dos_wildcard_match(name, name_low));
    if (filespec.size() <= 64 && name.size() <= 64) check(reference(filespec, name) == matches);
    return 0;
}
