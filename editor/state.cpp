/*
 * Holds the text of the editor's one-row key help.
 */
#include "editor/state.h"

namespace editor {

const char* const helpline =
    "F1: Save  F2: Load  F3: Find  F4: Replace   ^K: Kill line  ^Y: Yank  ^Z: Quit";

}  // namespace editor
