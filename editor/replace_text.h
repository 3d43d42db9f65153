// The text change of F4: every occurrence of one string from a place on,
// replaced by another, in a single pass over the text.
#pragma once

#include "editor/state.h"

namespace editor {

// Replaces, from `from` (in buf, at most endloc) up to the first NUL, each
// occurrence of `find` (not empty) by `with`: matches are taken left to
// right, never overlap, and the scan goes on after the inserted text, so
// the result is that of removing and inserting one character at a time.
// Nothing before `from` changes; the rest of the text after that NUL moves
// with the end. When the result would not fit under kMaxText nothing
// changes and the result is false.
bool replace_all(EditorState& ed, char* from, const char* find, const char* with);

}  // namespace editor
