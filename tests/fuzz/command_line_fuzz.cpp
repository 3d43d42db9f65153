// The archiver's command-line parser on arbitrary lines: words are the
// non-blank runs, nothing is lost or added, and every word splits into a
// directory and a bare pattern that add up to it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dos/command_line.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words = dos::split_command_line(line);

    std::string without_blanks;
    size_t runs = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (is_blank(line[i])) continue;
        without_blanks += line[i];
        if (i == 0 || is_blank(line[i - 1])) ++runs;
    }
    std::string joined;
    for (const std::string& w : words) {
        check(!w.empty());
        for (char c : w) check(!is_blank(c));
        joined += w;

        dos::FileSpec fs = dos::split_file_spec(w);
        check(fs.directory + fs.pattern == w);
        check(fs.pattern.find_first_of("\\/") == std::string::npos);
        dos::names_archiver(w);
    }
    check(words.size() == runs);
    check(joined == without_blanks);
    return 0;
}
