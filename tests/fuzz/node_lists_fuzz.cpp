// The node-list checker on arbitrary bytes: a bbslist.net, connect.net and
// callout.net cut from the input at each "\xff\xfe" and checked together,
// as files or, by the first byte, as the editor's buffer. Every finding must
// name a list given, a line the text has, in order, with a text; and the
// bbslist fed in pieces (of a size the first byte gives) must give what it
// gives whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "nodelist/check.h"
#include "nodelist/list_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// More than the lines an editor can count in `text`.
size_t line_bound(std::string_view text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n') +
                               std::count(text.begin(), text.end(), '\r')) +
           1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool editor_buffer = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* names[] = {"bbslist.net", "connect.net", "callout.net"};
    const nodelist::ListKind kinds[] = {nodelist::ListKind::kBbsList, nodelist::ListKind::kConnect,
                                        nodelist::ListKind::kCallout};
    std::vector<nodelist::ListText> lists;
    for (size_t i = 0; i < 3 && (i == 0 || !rest.empty()); ++i) {
        const size_t cut = i == 2 ? std::string_view::npos : rest.find("\xff\xfe");
        const std::string_view text = rest.substr(0, cut);
        lists.push_back({names[i], kinds[i], text, editor_buffer});
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
    }
    const std::vector<nodelist::Finding> found = nodelist::check_lists(lists, {});
    size_t file = 0;
    size_t line = 0;
    for (const nodelist::Finding& f : found) {
        while (file < lists.size() && lists[file].name != f.file) {
            ++file;
            line = 0;
        }
        check(file < lists.size());
        check(f.line >= line && f.line <= line_bound(lists[file].text));
        line = f.line;
        check(!f.text.empty());
        check(nodelist::format_finding(f).starts_with(f.file));
    }

    const auto check_first = [&](size_t piece) {
        std::vector<nodelist::Finding> out;
        nodelist::ListNodes nodes;
        nodelist::Report report(lists[0].name, out);
        nodelist::ListChecker checker(lists[0], report, nodes);
        const std::string_view text = lists[0].text;
        for (size_t at = 0; at < text.size(); at += piece) checker.feed(text.substr(at, piece));
        checker.finish();
        std::string all;
        for (const nodelist::Finding& f : out) all += nodelist::format_finding(f) + "\n";
        return all;
    };
    check(check_first(static_cast<size_t>(data[0] >> 1) + 1) == check_first(size));
    return 0;
}
