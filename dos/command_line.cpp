/*
 * Cuts a line into words and a path into directory and name; the program check and the filespec
 * split share one rule, that the name starts after the last slash or backslash.
 */
#include "dos/command_line.h"

#include "dos/ascii_case.h"

namespace dos {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

size_t after_last_separator(std::string_view s) {
    size_t sep = s.find_last_of("\\/");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // After trailing blanks start equals the line's size, and this test keeps an empty word
        // out.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

bool names_archiver(std::string_view program) {
    std::string_view base = program.substr(after_last_separator(program));
    return equal_ignoring_case(base, "PKZIP") || equal_ignoring_case(base, "PKZIP.EXE");
}

FileSpec split_file_spec(std::string_view filespec) {
    size_t cut = after_last_separator(filespec);
    // "C:BBSLIST.*" names the working directory of drive C:, which is ours.
    if (cut == 0 && filespec.size() >= 2 && filespec[1] == ':') cut = 2;
    // For "C:BBSLIST.*" cut goes from 0 to 2, giving "C:" and "BBSLIST.*".
    return {std::string(filespec.substr(0, cut)), std::string(filespec.substr(cut))};
}

}  // namespace dos
