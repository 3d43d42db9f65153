/*
 * Turns the text of two JSON files into a host configuration and a list of networks. Both public
 * parsers first let parse_section pick one top-level member of the wanted kind, then pull typed
 * fields out of it with the small member helpers. Nothing here throws for bad JSON or a wrong
 * field: the first fault found ends the read and its message goes into `problem`. Values read
 * before that fault stay in `value`, so `problem` has to be looked at first.
 */
#include "bbs/wwiv5_json.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace bbs {

namespace {

using nlohmann::json;

constexpr size_t kWhole = std::numeric_limits<size_t>::max();
constexpr uint64_t kLargestSysnum = 65535;

// "line 3, column 5" for the byte the parser stopped at (counted from 1).
std::string position_of(std::string_view text, size_t byte) {
    const std::string_view read = text.substr(0, byte > 0 ? byte - 1 : 0);
    const size_t line = 1 + static_cast<size_t>(std::count(read.begin(), read.end(), '\n'));
    const size_t line_start = read.rfind('\n') == std::string_view::npos ? 0 : read.rfind('\n') + 1;
    return "line " + std::to_string(line) + ", column " +
           std::to_string(read.size() - line_start + 1);
}

// The top-level member `key` of the file, when the file is JSON and the
// member is of the kind wanted; otherwise nothing, and `problem` says why.
std::optional<json> parse_section(std::string_view text, const char* key, json::value_t kind,
                                  const char* missing, std::string& problem) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        problem = "it is not valid JSON (" + position_of(text, e.byte) + ")";
        return std::nullopt;
    } catch (const json::out_of_range&) {
        // The parser throws this for a number beyond a double, such as 1e400.
        problem = "it holds a number too large to read";
        return std::nullopt;
    }
    // A root that is an array or a plain value takes the same way out as an object without the
    // key.
    const auto it = root.is_object() ? root.find(key) : root.end();
    if (it == root.end() || it->type() != kind) {
        problem = missing;
        return std::nullopt;
    }
    // The section is moved out of the local tree, which spares a deep copy of it.
    return std::move(*it);
}

// A text member, cut at a NUL and at `width`; nothing when it is missing or
// not a text.
std::optional<std::string> text_member(const json& object, const char* key, size_t width) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    // Without a NUL, find gives npos and `width` decides. "AB\0CD" with width 80 gives min(2, 80),
    // so "AB".
    return text.substr(0, std::min(text.find('\0'), width));
}

std::string missing_text(const std::string& where) {
    return where + " is missing or not a text";
}

std::optional<uint16_t> sysnum_member(const json& object) {
    const auto it = object.find("sysnum");
    // The parser stores whole numbers from 0 up as unsigned, so -1, 1.5 and "1" are all turned
    // down here.
    if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
    const uint64_t n = it->get<uint64_t>();
    // Checked before the cast, which would otherwise turn 65536 into 0.
    if (n > kLargestSysnum) return std::nullopt;
    return static_cast<uint16_t>(n);
}

}  // namespace

JsonRead<HostConfig> parse_config_json(std::string_view text) {
    JsonRead<HostConfig> read;
    const std::optional<json> config = parse_section(text, "config", json::value_t::object,
                                                     "it has no config section", read.problem);
    if (!config) return read;
    const struct {
        const char* key;
        size_t width;
        // Refers straight into `read.value`, so the loop below fills the result itself.
        std::string& into;
    } fields[] = {
        {"systemname", configrec::kSystemnameWidth, read.value.systemname},
        {"sysopname", configrec::kSysopnameWidth, read.value.sysopname},
        {"datadir", configrec::kDatadirWidth, read.value.datadir},
    };
    for (const auto& f : fields) {
        const std::optional<std::string> value = text_member(*config, f.key, f.width);
        if (!value) {
            read.problem = missing_text(std::string("config.") + f.key);
            return read;
        }
        f.into = *value;
    }
    return read;
}

JsonRead<std::vector<NetworkEntry>> parse_networks_json(std::string_view text) {
    JsonRead<std::vector<NetworkEntry>> read;
    const std::optional<json> networks = parse_section(text, "networks", json::value_t::array,
                                                       "it has no networks list", read.problem);
    if (!networks) return read;
    // Taken from the record's own array, so the cut follows the field if its size changes.
    constexpr size_t kNameWidth = net_networks_rec{}.name.size();
    for (size_t i = 0; i < networks->size(); ++i) {
        const json& net = (*networks)[i];
        const std::string where = "networks[" + std::to_string(i) + "].";
        if (!net.is_object()) {
            read.problem = "networks[" + std::to_string(i) + "] is not a network";
            return read;
        }
        const std::optional<std::string> name = text_member(net, "name", kNameWidth);
        const std::optional<std::string> dir = text_member(net, "dir", kWhole);
        const std::optional<uint16_t> sysnum = sysnum_member(net);
        if (!name || !dir) {
            // When both are missing, the name is the one reported.
            read.problem = missing_text(where + (name ? "dir" : "name"));
            return read;
        }
        if (!sysnum) {
            read.problem = where + "sysnum is missing or not a number from 0 to 65535";
            return read;
        }
        // Reached only when all three members are good, so no half-filled network enters the list.
        read.value.push_back({*name, *dir, *sysnum});
    }
    return read;
}

}  // namespace bbs
