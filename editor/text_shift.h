// Opening and closing room in the text. The text is one contiguous array, so
// every insertion or removal moves the tail, NUL included, in one memmove.
#pragma once

#include <cstddef>

#include "editor/state.h"

namespace editor {

// Whether n more characters still fit under the text limit.
bool has_room_for(const EditorState& ed, size_t n);

// Moves the text from `at` on (NUL included) n places right; endloc follows.
// The caller has checked has_room_for(n) and fills the gap.
void open_gap(EditorState& ed, char* at, size_t n);

// Removes n characters at `at` (at + n <= endloc); endloc follows.
void remove_chars(EditorState& ed, char* at, size_t n);

}  // namespace editor
