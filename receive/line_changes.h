// How a list changes, in lines, for the sysop: the lines of the new text
// that the old one lacks (added) and those of the old one the new one lacks
// (removed), each line counted as often as it occurs. Node lists are sets
// of lines whose order rarely matters, so this is what a review needs, at
// the cost of one pass over each text.
#pragma once

#include <cstddef>
#include <string_view>

namespace receive {

struct LineChanges {
    size_t added = 0;
    size_t removed = 0;
};

// Lines end at LF, a CR before it is part of the line end; a last line
// without one counts too.
LineChanges line_changes(std::string_view old_text, std::string_view new_text);

}  // namespace receive
