// The full-screen list editor.
#pragma once

#include "editor/state.h"

namespace editor {

// Loads `fname` (a DOS path of at most 79 characters; a missing file starts
// the empty text), paints the window and the help line, and handles keys
// until Ctrl-Z. Nothing is saved on leaving; only F1 saves. A longer path is
// refused with a message before anything is loaded.
void edit(EditorState& ed, const char* fname);

}  // namespace editor
