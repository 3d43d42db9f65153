#include "receive/update_names.h"

#include <algorithm>

#include "dos/ascii_case.h"
#include "dos/wildcard.h"
#include "netfiles/update_contents.h"

namespace receive {

namespace {

constexpr size_t kLongestBase = 8;
constexpr size_t kLongestExtension = 3;

// Letters, digits and the few marks DOS names commonly carry; no separator,
// no wildcard, no control or non-ASCII byte.
bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '$' || c == '~' || c == '!' || c == '#';
}

// An empty part fails too, so "BBSLIST." and ".NET" are both refused.
bool is_plain_part(std::string_view part, size_t longest) {
    return !part.empty() && part.size() <= longest &&
           std::all_of(part.begin(), part.end(), is_name_character);
}

// "BBSLIST.*, CONNECT.*, ..." from the table.
std::string carried_names() {
    std::string names;
    for (const netfiles::CarriedFile& file : netfiles::carried_files()) {
        if (!names.empty()) names += ", ";
        names += file.name;
    }
    return names;
}

}  // namespace

std::optional<std::string> why_not_an_update_name(std::string_view name) {
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos)
        return "it has a directory part";
    if (name.find("..") != std::string_view::npos) return "it leads out of the directory";
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // A group's list may have a number of any length for its extension
    // (BBSLIST.1000), as the coordinator's editor names it.
    if (!is_plain_part(base, kLongestBase) ||
        (dot != std::string_view::npos && !is_plain_part(extension, kLongestExtension) &&
         !dos::is_group_name(name)))
        return "it is no plain DOS 8.3 name";
    if (dos::equal_ignoring_case(name, "CALLOUT.NET"))
        return "CALLOUT.NET holds this system's own passwords";
    // Every file an update carries has an extension.
    if (dot != std::string_view::npos && netfiles::carried_file_of(name)) return std::nullopt;
    return "it is none of " + carried_names();
}

}  // namespace receive
