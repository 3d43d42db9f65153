#include "editor/text_shift.h"

#include <cstring>

#include "editor/state.h"

namespace editor {

bool has_room_for(size_t n) {
    return static_cast<size_t>(endloc - buf) + n <= kMaxText;
}

void open_gap(char* at, size_t n) {
    std::memmove(at + n, at, static_cast<size_t>(endloc - at) + 1);
    endloc += n;
}

void remove_chars(char* at, size_t n) {
    std::memmove(at, at + n, static_cast<size_t>(endloc - (at + n)) + 1);
    endloc -= n;
}

}  // namespace editor
