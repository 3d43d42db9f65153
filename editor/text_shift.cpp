/*
 * Shifts the tail of the text with memmove, as the old and new places overlap, then moves endloc
 * by the same count.
 */
#include "editor/text_shift.h"

#include <cstring>

#include "editor/state.h"

namespace editor {

bool has_room_for(const EditorState& ed, size_t n) {
    return static_cast<size_t>(ed.endloc - ed.buf) + n <= kMaxText;
}

void open_gap(EditorState& ed, char* at, size_t n) {
    std::memmove(at + n, at, static_cast<size_t>(ed.endloc - at) + 1);
    ed.endloc += n;
}

void remove_chars(EditorState& ed, char* at, size_t n) {
    // When at + n is endloc only the NUL moves, which ends the text at `at`.
    std::memmove(at, at + n, static_cast<size_t>(ed.endloc - (at + n)) + 1);
    ed.endloc -= n;
}

}  // namespace editor
